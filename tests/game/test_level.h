#pragma once
// The shipped game scene on the test level: Templates/Levels/Level_Test.template.json takes
// the place of level 0 in the scene's LevelLoader, so tests that play its fixed layout (the
// gunman's script, its target) keep the rest of the shipped scene and its level count.
#include <string>

#include "Flow/LevelLoader.h"
#include "engine/scene/ContentLibrary.h"
#include "engine/scene/SceneManager.h"
#include "support/TestWorld.h"

inline constexpr const char* kTestLevel = "Templates/Levels/Level_Test.template.json";

/// Loads Game_Scene and puts the test level at index 0 of its loader, before the loader runs
/// (at the first frame). False when the scene, its loader or the test level is missing.
inline bool LoadGameSceneOnTestLevel(engine::testing::TestWorld& tw) {
    if (!tw->System<engine::SceneManager>().LoadNow(tw.world(), "Game_Scene")) return false;
    LevelLoader* loader = tw->FindFirstObjectByType<LevelLoader>();
    engine::SceneObject* level = tw->System<engine::ContentLibrary>().LoadTemplate(kTestLevel);
    if (!loader || loader->levelPrefabs.empty() || !level) return false;
    loader->levelPrefabs[0] = level;
    return true;
}
