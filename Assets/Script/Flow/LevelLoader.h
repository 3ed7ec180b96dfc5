#pragma once
// LevelLoader: brings the chosen level into the game scene. The scene holds no level of its
// own; before the first frame the loader reads the level index from the save, copies that
// level's template under its parent and has every Item_Loader of the new level apply the
// player's character and weapon again. Its list of templates is also the game's list of
// levels: the game manager counts it to know whether a next level exists. The list names
// the templates by file; only the level played is read, with its art.
//
// A stored level past the last one (an old save, a hand-edited one, --level 1000) plays the
// last level; the save keeps what was asked for. Whatever names the level of a run (its
// title, the clear, the next level) asks PlayedLevelIndex, so it names the level that was
// really played and no level number is ever one past the largest int.
#include <vector>

#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/TemplateRef.h"

struct SaveData;

class LevelLoader : public engine::Behaviour {
    ENGINE_COMPONENT(LevelLoader, engine::Behaviour)
public:
    void OnStart() override;

    static void Describe(engine::Reflect<LevelLoader>& r);

    /// The level templates by 0-based level index; an entry may be empty. A level's file is
    /// read when that level is played.
    std::vector<engine::TemplateRef> levelPrefabs;
    /// Where the level goes; the loader's own transform when not set.
    engine::Ref<engine::Transform> levelParent;

    /// The level made by the last load, or null (nothing loaded, or gone).
    engine::SceneObject* LoadedLevel() const { return loadedLevel.get(); }

    /// The game's number of levels: the first active loader's list, or kDefaultLevelCount
    /// when there is no loader or its list is empty.
    static int LevelCount();
    /// The 0-based level a run of the game scene plays: the save's lastSelectedLevelId
    /// clamped to 0 .. LevelCount() - 1, as the loader clamps it.
    static int PlayedLevelIndex();
    /// The same for a save already read (no second read of the file).
    static int PlayedLevelIndex(const SaveData& save);

    /// The number of levels a game without a level list has.
    static constexpr int kDefaultLevelCount = 40;

private:
    engine::Ref<engine::SceneObject> loadedLevel;
};
