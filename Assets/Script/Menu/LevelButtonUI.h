#pragma once
// LevelButtonUI: one level's button on the level select. Open levels show their picture
// and can be pressed; locked ones show the lock and cannot.
#include <memory>

#include "Persistence/SaveManager.h"
#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

class LevelSelectManager;

class LevelButtonUI : public engine::Behaviour {
    ENGINE_COMPONENT(LevelButtonUI, engine::Behaviour)
public:
    /// The level's number as the player sees it, 1 to 40, unique over the game.
    int levelNumber = 1;
    /// The button pressed; the one on this object when not set.
    engine::Ref<engine::Button> button;
    /// The picture on the button; the image on this object when not set.
    engine::Ref<engine::Image> iconImage;
    /// Shown while the level is locked.
    std::shared_ptr<engine::Sprite> lockSprite;
    /// Shown while the level has been cleared (optional).
    engine::Ref<engine::SceneObject> clearedMark;
    /// The 0-based level id, from levelNumber.
    int levelId = 0;
    /// The screen that set this button up.
    engine::Ref<LevelSelectManager> manager;

    /// Prepares the button for the save as it is now.
    void Setup(LevelSelectManager* manager, const SaveData& data);
    /// Starts this level through the manager.
    void OnClick();

    static void Describe(engine::Reflect<LevelButtonUI>& r);
};
