#pragma once
// ScreenShakeToggle: the settings button that turns the picture's shake on a hit on and off,
// and says which it is. The choice is kept at once, under ScreenShake's own preference key.
#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/Text.h"

class ScreenShakeToggle : public engine::Behaviour {
    ENGINE_COMPONENT(ScreenShakeToggle, engine::Behaviour)
public:
    /// Says "SCREEN SHAKE: ON" or "... OFF".
    engine::Ref<engine::Text> label;

    /// Bound to the button: flips the choice.
    void Toggle();

    void OnEnable() override;

    static void Describe(engine::Reflect<ScreenShakeToggle>& r);

private:
    void Show();
};
