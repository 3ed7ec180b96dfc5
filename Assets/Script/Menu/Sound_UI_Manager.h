#pragma once
// Sound_UI_Manager: opens the settings panel (sound and controls), making it from its
// template the first time and only showing it again afterwards. The menu has one, and so
// has a level's pause view.
#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/RectTransform.h"

class Sound_UI_Manager : public engine::Behaviour {
    ENGINE_COMPONENT(Sound_UI_Manager, engine::Behaviour)
public:
    /// The sound settings panel's template.
    engine::Ref<engine::SceneObject> soundUIPrefab;
    /// Parent of the panel; this object when absent.
    engine::Ref<engine::RectTransform> safeAreaRoot;
    /// The panel, once made.
    engine::Ref<engine::SceneObject> soundUIInstance;

    /// Shows the panel (bound to the sound button).
    void OpenSoundUI();
    /// Closes the panel as its close button does, click included (a panel without one is
    /// simply hidden); false when it was not open.
    bool CloseSoundUI();

    static void Describe(engine::Reflect<Sound_UI_Manager>& r);

private:
    /// Puts the panel flat on the canvas at its authored size.
    static void FixUIZ(engine::Transform& t);
};
