// The menu's panels and the level select: one panel at a time, levels opening in order,
// locked buttons, the cleared list's clean-up, and starting a level.
#include <gtest/gtest.h>

#include <limits>
#include <set>

#include "Menu/LevelButtonUI.h"
#include "Menu/LevelSelectManager.h"
#include "Persistence/SaveManager.h"
#include "Menu/UIManager.h"
#include "engine/render/Sprite.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "support/TestWorld.h"

using namespace engine;
using engine::testing::TestWorld;

namespace {

// Counts how often its panel is shown.
class EnableProbe : public Behaviour {
    ENGINE_COMPONENT(EnableProbe, Behaviour)
public:
    // Tests compare differences rather than totals, since building the panel and earlier clicks
    // can already have raised the count.
    int enables = 0;
    void OnEnable() override { ++enables; }
    static void Describe(Reflect<EnableProbe>&) {}
};
ENGINE_REGISTER(EnableProbe);

TEST(MenuPanels, OneAtATimeAndTheSameShopTwiceRefreshesIt) {
    TestWorld tw;
    UIManager& ui = tw->CreateObject("Menu").AddComponent<UIManager>();
    SceneObject* panels[5];
    // The position in this array is the panel's index in the shown sets below: 1 is the level
    // select, 4 the top bar.
    const char* names[5] = {"Home", "Levels", "Guns", "Characters", "Top"};
    for (int i = 0; i < 5; ++i) {
        panels[i] = &tw->CreateObject(names[i]);
        panels[i]->AddComponent<EnableProbe>();
    }
    ui.mainHomeUI = panels[0];
    ui.levelSelectUI = panels[1];
    ui.gun_ShopUI = panels[2];
    ui.character_ShopUI = panels[3];
    ui.topUI = panels[4];

    struct Step {
        void (UIManager::*click)();
        const char* name;
        std::set<int> shown;
    };
    // The steps run in order on the same menu, so each starts from the panels the one before left
    // open. The top bar accompanies the home panel and both shops, but not the level select.
    const Step steps[] = {
        {&UIManager::OnClickPlay, "play", {1}},
        {&UIManager::OnClick_Gun_Shop, "gun shop", {2, 4}},
        {&UIManager::OnClick_Character_Shop, "character shop", {3, 4}},
        {&UIManager::OnClickBack, "back", {0, 4}},
    };
    for (const Step& s : steps) {
        (ui.*s.click)();
        // All five panels are checked after each click, so one that wrongly stays open fails as
        // surely as one that does not open.
        for (int i = 0; i < 5; ++i) EXPECT_EQ(panels[i]->activeSelf(), s.shown.count(i) == 1) << s.name << ": " << names[i];
    }

    // The shop shown again is hidden and shown, so its rows are set up again.
    const int before = panels[2]->GetComponent<EnableProbe>()->enables;
    // The character shop and back clicks left the gun shop hidden. The first click here shows it,
    // the second hides and shows it while open, which makes two enables.
    ui.OnClick_Gun_Shop();
    ui.OnClick_Gun_Shop();
    EXPECT_EQ(panels[2]->GetComponent<EnableProbe>()->enables, before + 2);

    // A panel missing from the scene: a warning naming it, and nothing moves.
    ui.topUI = nullptr;
    ui.OnClickPlay();
    EXPECT_TRUE(tw.log().Contains(LogLevel::Warning, "topUI is not set"));
    EXPECT_TRUE(panels[2]->activeSelf());
}

TEST(LevelSelect, TheClearedListKeepsOnlyTheRunFromLevelZero) {
    std::vector<int> upTo45;
    for (int i = 0; i <= 45; ++i) upTo45.push_back(i);
    // The first forty entries, ids 0 to 39. Ids from 40 up are dropped even though the run reaches
    // them without a gap.
    std::vector<int> upTo39(upTo45.begin(), upTo45.begin() + 40);
    const struct {
        std::vector<int> cleared, kept;
    } cases[] = {
        {{0, 1, 3}, {0, 1}},
        {{1, 2}, {}},
        {upTo45, upTo39},
        {{2, 0, 1, 1, -3, 7}, {2, 0, 1, 1, -3}},  // order, repeats and negatives stay
        {{}, {}},
    };
    for (const auto& c : cases) {
        SaveData d;
        d.clearedLevelIds = c.cleared;
        // Works on the SaveData in place and stores nothing. In the fourth case 0, 1 and 2 form
        // the run whatever their order, and 7 goes because 3 is missing.
        LevelSelectManager::NormalizeClearedLevels(d);
        EXPECT_EQ(d.clearedLevelIds, c.kept) << ::testing::PrintToString(c.cleared);
    }
}

// A level select with `count` buttons numbered 1..count, hidden until Show().
struct LevelScreen {
    TestWorld tw;
    LevelSelectManager* manager = nullptr;
    std::vector<LevelButtonUI*> buttons;
    std::shared_ptr<Sprite> lock = Sprite::CreateSolid(4, 4, Color(0.3f, 0.3f, 0.3f, 1));
    std::vector<std::shared_ptr<Sprite>> pictures;

    explicit LevelScreen(int count, int pictureCount) {
        SceneObject& screen = tw->CreateObject("LevelSelect");
        // Hidden before the manager is added, so a test can store its save and change buttons
        // before anything is set up from them.
        screen.SetActive(false);
        manager = &screen.AddComponent<LevelSelectManager>();
        manager->gameSceneName = "Game_Scene";
        // The pictures all look alike. Tests tell them apart by pointer, so each must be a
        // separate sprite.
        for (int i = 0; i < pictureCount; ++i) pictures.push_back(Sprite::CreateSolid(4, 4, Color(0, 0, 1, 1)));
        manager->levelButtonSprites = pictures;
        SceneObject& page = tw->CreateObject("Page", &screen.transform());
        for (int n = 1; n <= count; ++n) {
            SceneObject& b = tw->CreateObject("Level " + std::to_string(n), &page.transform());
            b.AddComponent<Image>();
            b.AddComponent<Button>();
            auto& ui = b.AddComponent<LevelButtonUI>();
            // Numbers count from 1 as the player sees them, while saved level ids count from 0:
            // button 2 stands for id 1.
            ui.levelNumber = n;
            ui.lockSprite = lock;
            ui.clearedMark = &tw->CreateObject("Cleared", &b.transform());
            buttons.push_back(&ui);
        }
    }
    // Enables the screen and runs one step, so that the manager's first start, which cleans the
    // save, has happened on return.
    void Show() {
        manager->object().SetActive(true);
        tw.Step();
    }
    // This and the two helpers below take the level number, not the id, and hold what the last
    // Show set up.
    bool Pressable(int n) { return buttons[static_cast<size_t>(n - 1)]->button->interactable; }
    const Sprite* Picture(int n) { return buttons[static_cast<size_t>(n - 1)]->iconImage->sprite.get(); }
    bool Marked(int n) { return buttons[static_cast<size_t>(n - 1)]->clearedMark->activeSelf(); }
};

// Level n is open if it is the first or if id n - 2 is cleared. With {0, 1, 3} level 5 opens
// because id 3 is there, while level 4 stays locked without id 2, although its own id 3 is
// cleared. That is also why it has no mark.
TEST(LevelSelect, LevelsOpenOnceTheOneBeforeIsCleared) {
    const struct {
        std::vector<int> cleared;
        std::vector<int> open;    // level numbers as the player sees them
        std::vector<int> marked;
    } cases[] = {
        {{}, {1}, {}},                     // a fresh save: only the first level
        {{0, 1, 3}, {1, 2, 3, 5}, {1, 2}}, // the gap is still in the save on first showing
        {{1, 2}, {1, 3, 4}, {3}},          // likewise without level 0; a locked level carries no mark
    };
    for (const auto& c : cases) {
        LevelScreen s(6, 6);
        SaveData d;
        d.clearedLevelIds = c.cleared;
        // Must come before Show, because the buttons are set up from the stored save.
        SaveManager::Save(d);
        s.Show();
        for (int n = 1; n <= 6; ++n) {
            const bool open = std::count(c.open.begin(), c.open.end(), n) == 1;
            SCOPED_TRACE(::testing::PrintToString(c.cleared) + " level " + std::to_string(n));
            EXPECT_EQ(s.Pressable(n), open);
            EXPECT_EQ(s.Picture(n), open ? s.pictures[static_cast<size_t>(n - 1)].get() : s.lock.get());
            EXPECT_EQ(s.Marked(n), std::count(c.marked.begin(), c.marked.end(), n) == 1);
        }
    }
}

TEST(LevelSelect, TheFirstStartCleansTheSaveAndTheNextShowingUsesIt) {
    LevelScreen s(6, 6);
    SaveData d;
    d.clearedLevelIds = {0, 1, 3};
    d.gold = 40;
    SaveManager::Save(d);
    s.Show();
    EXPECT_TRUE(s.Pressable(5)) << "set up before the clean-up";
    EXPECT_EQ(SaveManager::Load().clearedLevelIds, (std::vector<int>{0, 1}));
    // The clean-up writes the whole save back, so fields it has no business with must survive.
    EXPECT_EQ(SaveManager::Load().gold, 40);
    s.manager->object().SetActive(false);
    s.Show();
    EXPECT_FALSE(s.Pressable(5));
    // Level 3 needs only id 1, which the clean-up kept, while level 5 lost the id 3 it depended
    // on.
    EXPECT_TRUE(s.Pressable(3));
}

TEST(LevelSelect, MissingPicturesKeepTheButtonsOwnAndWarn) {
    LevelScreen s(3, 1);  // pictures for level 1 only
    SaveData d;
    // Opens level 3, since a locked button would show the lock sprite and never ask for a picture.
    d.clearedLevelIds = {0, 1};
    SaveManager::Save(d);
    auto own = Sprite::CreateSolid(2, 2, Color(1, 1, 0, 1));
    s.buttons[2]->GetComponent<Image>()->sprite = own;
    s.Show();
    EXPECT_EQ(s.Picture(3), own.get());
    EXPECT_TRUE(s.tw.log().Contains(LogLevel::Warning, "[LevelSelectManager] levelId 2 가 유효 범위 밖입니다."));

    // An empty picture list has a warning of its own and does not stop the first level from being
    // open.
    LevelScreen none(1, 0);
    none.Show();
    EXPECT_TRUE(none.tw.log().Contains(LogLevel::Warning, "[LevelSelectManager] levelButtonSprites가 비어 있습니다."));
    EXPECT_TRUE(none.Pressable(1));
}

TEST(LevelSelect, ANumberOfZeroOrBelowIsTheFirstLevel) {
    // Subtracting 1 from the lowest int to get an id would overflow, so that case is tried beside
    // an ordinary negative.
    for (const int number : {-4, std::numeric_limits<int>::min()}) {
        SCOPED_TRACE(number);
        LevelScreen s(2, 2);
        s.buttons[1]->levelNumber = number;
        s.Show();
        EXPECT_EQ(s.buttons[1]->levelId, 0);
        EXPECT_TRUE(s.Pressable(2));
    }
}

TEST(LevelSelect, TheLowestIdHasNoLevelBeforeItAndStaysLocked) {
    LevelScreen s(2, 2);
    SaveData d;
    // One less than the lowest int, if it wrapped round, would be the highest. Marking that id as
    // cleared makes a wrapping check report the level as unlocked.
    d.clearedLevelIds = {std::numeric_limits<int>::max()};
    SaveManager::Save(d);
    s.Show();
    EXPECT_FALSE(s.manager->IsLevelUnlocked(std::numeric_limits<int>::min()));
    s.manager->OnClickLevel(std::numeric_limits<int>::min());
    EXPECT_EQ(SaveManager::Load().lastSelectedLevelId, 0) << "a locked level is not stored";
}

TEST(LevelSelect, StartingALevelStoresItAndLoadsTheGameScene) {
    LevelScreen s(3, 3);
    int loads = 0;
    s.tw->System<SceneManager>().RegisterBuilder("Game_Scene", [&](World& w) {
        ++loads;
        w.CreateObject("Level");
    });
    SaveData d;
    d.clearedLevelIds = {0};
    d.lastSelectedLevelId = 0;
    SaveManager::Save(d);
    s.Show();

    // A locked level (only reachable from code) changes nothing.
    s.manager->OnClickLevel(2);
    EXPECT_TRUE(s.tw.log().Contains(LogLevel::Info, "[LevelSelect] 잠긴 레벨 클릭: 2"));
    // Gives a wrongly requested load the chance to happen before the count is checked.
    s.tw.Step();
    EXPECT_EQ(loads, 0);
    EXPECT_EQ(SaveManager::Load().lastSelectedLevelId, 0);

    // The button of level 2 starts level id 1.
    s.buttons[1]->OnClick();
    // Checked before the next step: the choice must already be stored when the game scene is
    // built.
    EXPECT_EQ(SaveManager::Load().lastSelectedLevelId, 1);
    EXPECT_TRUE(s.tw.log().Contains(LogLevel::Info, "[LevelSelect] 레벨 1 선택 → Game_Scene 로드"));
    s.tw.Step();
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Game_Scene");
}

}  // namespace
