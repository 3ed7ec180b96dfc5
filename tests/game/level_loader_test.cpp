// LevelLoader: the stored level index clamped to the list and never written back, the two
// failures and their messages, where the level goes, and the loadout forced again on every
// Item_Loader of the new level, inactive ones included.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Player/Item_Loader.h"
#include "Flow/LevelLoader.h"
#include "Persistence/SaveManager.h"
#include "support/TestWorld.h"

using namespace engine;
using engine::testing::TestWorld;

namespace {

void StoreLevel(int level) {
    SaveData d = SaveManager::Load();
    d.lastSelectedLevelId = level;
    SaveManager::Save(d);
}

/// A loader over templates "L0", "L1", ... for each 'x' of `levels` ('.' an empty entry).
LevelLoader& MakeLoader(TestWorld& tw, const std::string& levels) {
    auto& loader = tw->CreateObject("LevelLoader").AddComponent<LevelLoader>();
    for (size_t i = 0; i < levels.size(); ++i)
        loader.levelPrefabs.emplace_back(levels[i] == 'x' ? &tw->CreateTemplate("L" + std::to_string(i)) : nullptr);
    return loader;
}

TEST(LevelLoader, LoadsTheStoredLevelClampedToTheListOrSaysWhyNot) {
    struct Case {
        const char* levels;
        int stored;
        const char* loaded;  // the level's name, or null when nothing loads
        const char* info;    // the load message, or the error when nothing loads
    };
    const Case cases[] = {
        {"xxxxx", 0, "L0", "[LevelLoader] levelId 0 프리팹 로드 완료"},
        {"xxxxx", 2, "L2", "[LevelLoader] levelId 2 프리팹 로드 완료"},
        {"xxxxx", 9, "L4", "[LevelLoader] levelId 4 프리팹 로드 완료"},
        {"x", 3, "L0", "[LevelLoader] levelId 0 프리팹 로드 완료"},
        {"", 0, nullptr, "[LevelLoader] levelPrefabs가 비어 있습니다."},
        {"xxx.x", 3, nullptr, "[LevelLoader] levelId 3에 해당하는 프리팹이 없습니다."},
        {"xxxx.", 7, nullptr, "[LevelLoader] levelId 4에 해당하는 프리팹이 없습니다."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("levels \"") + c.levels + "\", stored " + std::to_string(c.stored));
        TestWorld tw;
        StoreLevel(c.stored);
        LevelLoader& loader = MakeLoader(tw, c.levels);
        tw.Step();
        if (c.loaded) {
            ASSERT_NE(loader.LoadedLevel(), nullptr);
            EXPECT_EQ(loader.LoadedLevel()->name(), c.loaded);
            EXPECT_EQ(loader.transform().childCount(), 1u) << "under the loader itself without a parent";
            EXPECT_TRUE(tw.log().Contains(LogLevel::Info, c.info));
            EXPECT_TRUE(tw.log().Contains(LogLevel::Info, "[LevelLoader] Item_Loader ForceReapply count=0"));
            EXPECT_EQ(tw.log().Count(LogLevel::Error), 0);
        } else {
            EXPECT_EQ(loader.LoadedLevel(), nullptr);
            EXPECT_EQ(loader.transform().childCount(), 0u);
            EXPECT_EQ(tw.log().Messages(LogLevel::Error), std::vector<std::string>{c.info});
        }
        // A level played in place of the one asked for is the one the save names from then on;
        // when nothing loads, the save keeps what it said.
        const int played = c.loaded ? std::stoi(std::string(c.loaded).substr(1)) : c.stored;
        EXPECT_EQ(SaveManager::Load().lastSelectedLevelId, played);
        EXPECT_EQ(tw.log().Count(LogLevel::Warning), played != c.stored ? 1 : 0);
    }
}

TEST(LevelLoader, TheLevelGoesUnderItsParentAtTheParentsPlaceUnturned) {
    TestWorld tw;
    SceneObject& parent = tw->CreateObject("Levels");
    parent.transform().SetPosition({3, -2, 0});
    parent.transform().SetRotation(Quaternion::Euler(0, 0, 30));
    LevelLoader& loader = MakeLoader(tw, "x");
    loader.levelPrefabs[0]->transform().SetPosition({10, 10, 0});
    loader.levelParent = &parent.transform();
    tw.Step();
    SceneObject* level = loader.LoadedLevel();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->transform().parent(), &parent.transform());
    EXPECT_EQ(level->transform().position(), Vector3(3, -2, 0));
    EXPECT_NEAR(level->transform().rotation().EulerZ(), 0, 1e-3f);
}

TEST(LevelLoader, EveryItemLoaderOfTheLevelIsForcedInactiveOnesIncluded) {
    TestWorld tw;
    LevelLoader& loader = MakeLoader(tw, "x");
    SceneObject& level = *loader.levelPrefabs[0];
    // One loader on the level's root, one on an inactive child: both are counted; the inactive
    // one starts nothing (and refuses nothing) until its object is switched on.
    level.AddComponent<Item_Loader>();
    SceneObject& off = tw->CreateObject("Off", &level.transform());
    off.SetActive(false);
    off.AddComponent<Item_Loader>();
    tw.Step();
    EXPECT_TRUE(tw.log().Contains(LogLevel::Info, "[LevelLoader] Item_Loader ForceReapply count=2"));
    EXPECT_EQ(tw.log().Count(LogLevel::Error), 0);
    const std::vector<Item_Loader*> loaders = loader.LoadedLevel()->GetComponentsInChildren<Item_Loader>(true);
    ASSERT_EQ(loaders.size(), 2u);
    EXPECT_FALSE(loaders[1]->co.IsRunning());
}

}  // namespace
