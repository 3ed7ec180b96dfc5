#pragma once
// MenuBackKey: the back key (Escape, the phone's back button, the pad's east button) in the menu. It closes the
// sound settings panel when that is open, else leaves the level select or a shop for the
// home screen (UIManager's back button); on the home screen it does nothing.
#include "Menu/Sound_UI_Manager.h"
#include "Menu/UIManager.h"
#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"

class MenuBackKey : public engine::Behaviour {
    ENGINE_COMPONENT(MenuBackKey, engine::Behaviour)
public:
    void OnCreate() override;
    void OnUpdate() override;

    static void Describe(engine::Reflect<MenuBackKey>& r);

    /// The menu's panels; the scene's first UIManager when not set.
    engine::Ref<UIManager> uiManager;
    /// Opens the sound settings panel; the scene's first one when not set, and may be absent.
    engine::Ref<Sound_UI_Manager> soundUIManager;

private:
    /// Closes the sound settings panel if it is open; false when it was not.
    bool CloseSoundPanel();
};
