#pragma once
// LevelLoader: brings the chosen level into the game scene. The scene holds no level of its
// own; before the first frame the loader reads the level index from the save, copies that
// level's template under its parent and has every Item_Loader of the new level apply the
// player's character and weapon again. Its list of templates is also the game's list of
// levels: the game manager counts it to know whether a next level exists.
#include <vector>

#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"

class LevelLoader : public engine::Behaviour {
    ENGINE_COMPONENT(LevelLoader, engine::Behaviour)
public:
    void OnStart() override;

    static void Describe(engine::Reflect<LevelLoader>& r);

    /// The level templates by 0-based level index; an entry may be empty.
    std::vector<engine::Ref<engine::SceneObject>> levelPrefabs;
    /// Where the level goes; the loader's own transform when not set.
    engine::Ref<engine::Transform> levelParent;

    /// The level made by the last load, or null (nothing loaded, or gone).
    engine::SceneObject* LoadedLevel() const { return loadedLevel.get(); }

private:
    engine::Ref<engine::SceneObject> loadedLevel;
};
