#include "Flow/LevelLoader.h"

#include <algorithm>
#include <string>

#include <fmt/format.h>

#include "Player/Item_Loader.h"
#include "Player/Player_Sub.h"
#include "Persistence/SaveManager.h"
#include "Player/Slider_Touch.h"
#include "engine/core/Log.h"
#include "engine/scene/Instantiate.h"

using namespace engine;

ENGINE_REGISTER(LevelLoader);

// The save keeps cleared ids of the game's levels only; the two counts are one number.
static_assert(LevelLoader::kDefaultLevelCount == SaveManager::kLevelCount);

void LevelLoader::Describe(Reflect<LevelLoader>& r) {
    r.Field("levelPrefabs", &LevelLoader::levelPrefabs);
    r.Field("levelParent", &LevelLoader::levelParent);
}

int LevelLoader::LevelCount() {
    const LevelLoader* loader = FindFirstObjectByType<LevelLoader>();
    if (!loader || loader->levelPrefabs.empty()) return kDefaultLevelCount;
    return static_cast<int>(loader->levelPrefabs.size());
}

int LevelLoader::PlayedLevelIndex() { return PlayedLevelIndex(SaveManager::Load()); }

int LevelLoader::PlayedLevelIndex(const SaveData& save) {
    return std::clamp(save.lastSelectedLevelId, 0, LevelCount() - 1);
}

void LevelLoader::OnStart() {
    // The level the player chose.
    const int requested = SaveManager::Load().lastSelectedLevelId;

    // Without a parent of its own the level goes under the loader.
    Transform& parent = levelParent ? *levelParent : transform();

    // A scene without levels loads nothing.
    if (levelPrefabs.empty()) {
        Log::Error("[LevelLoader] levelPrefabs가 비어 있습니다.", this);
        return;
    }

    // An index past either end plays the nearest level.
    const int index = std::clamp(requested, 0, static_cast<int>(levelPrefabs.size()) - 1);

    // A hole in the list is a level that is not made yet.
    // A file that does not read logs its own errors as well.
    SceneObject* level = levelPrefabs[static_cast<size_t>(index)].get();
    if (!level) {
        Log::Error(fmt::format("[LevelLoader] levelId {}에 해당하는 프리팹이 없습니다.", index), this);
        return;
    }

    // The level, at the parent's place, unturned, as its child.
    SceneObject& instance = Instantiate(world(), *level, &parent, parent.position(), Quaternion::Identity());
    loadedLevel = &instance;
    Log::Info(fmt::format("[LevelLoader] levelId {} 프리팹 로드 완료", index), this);

    // The save then names the level played, not the one asked for: the title, the clear and
    // the level select all speak of what is on screen.
    if (index != requested) {
        SaveData data = SaveManager::Load();
        data.lastSelectedLevelId = index;
        SaveManager::Save(data);
        Log::Warning(fmt::format("[LevelLoader] levelId {}는 없는 레벨입니다. levelId {}를 플레이합니다.", requested, index),
                     this);
    }

    // The loadout again, inside the new level: every loader, inactive ones too, in
    // hierarchy order.
    const std::vector<Item_Loader*> loaders = instance.GetComponentsInChildren<Item_Loader>(true);
    for (Item_Loader* loader : loaders) loader->ForceReapply();
    Log::Info(fmt::format("[LevelLoader] Item_Loader ForceReapply count={}", loaders.size()), this);

    // The scene's touch strip cannot name squad members that arrive with the level, so the
    // level's squad members join every strip's list here, after any the scene listed itself.
    const std::vector<Player_Sub*> squad = instance.GetComponentsInChildren<Player_Sub>(true);
    if (squad.empty()) return;
    for (Slider_Touch* strip : FindObjectsByType<Slider_Touch>(true)) {
        for (Player_Sub* member : squad) {
            const bool listed = std::any_of(strip->playerSubs.begin(), strip->playerSubs.end(),
                                            [&](const Ref<Player_Sub>& r) { return r.get() == member; });
            if (!listed) strip->playerSubs.emplace_back(member);
        }
    }
}
