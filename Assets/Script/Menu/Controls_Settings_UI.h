#pragma once
// Controls_Settings_UI: the controls section of the settings panel. One button switches the
// aim between absolute (the finger's place on the strip is the aim) and relative (dragging
// turns the aim from where it is), a slider sets how fast a relative drag turns it, and one
// button mirrors the direction. Each choice is kept at once under its own preference key
// and reaches the strip of a paused level at once (Aim_Settings). What the panel shows first
// is what the strip plays with: the stored choice, else the strip's own setting.
#include "Player/Slider_Touch.h"
#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

class Controls_Settings_UI : public engine::Behaviour {
    ENGINE_COMPONENT(Controls_Settings_UI, engine::Behaviour)
public:
    /// Says "AIM: ABSOLUTE" or "AIM: RELATIVE".
    engine::Ref<engine::Text> aimModeLabel;
    /// The relative drag's sensitivity; only relative mode uses it, so it is greyed out otherwise.
    engine::Ref<engine::Slider> sensitivitySlider;
    /// Says "INVERT AIM: OFF" or "... ON".
    engine::Ref<engine::Text> invertLabel;

    /// Bound to the aim mode button: absolute becomes relative and back.
    void ToggleAimMode();
    /// Bound to the invert button.
    void ToggleInvert();

    void OnCreate() override;
    void OnEnable() override;
    void OnDestroy() override;

    static void Describe(engine::Reflect<Controls_Settings_UI>& r);

private:
    /// The choices in force now: stored, else the level's strip's, else the strip's defaults.
    AimInputMode CurrentMode() const;
    float CurrentSensitivity() const;
    bool CurrentInvert() const;
    void Show();

    engine::ListenerId sensitivityListener_ = 0;
    bool showing_ = false;  // Show sets the slider; that is not the player's change
};
