/*
 * Shows the aim settings in force and lets the player change them. The toggles flip what the
 * Current methods report, store it through Aim_Settings and call Show, which refreshes both labels
 * and the slider. The slider stores its own changes through a listener, muted by showing_ while
 * Show writes to it.
 */
#include "Menu/Controls_Settings_UI.h"

#include "Player/Aim_Settings.h"

using namespace engine;

ENGINE_REGISTER(Controls_Settings_UI);

void Controls_Settings_UI::Describe(Reflect<Controls_Settings_UI>& r) {
    r.Field("aimModeLabel", &Controls_Settings_UI::aimModeLabel);
    r.Field("sensitivitySlider", &Controls_Settings_UI::sensitivitySlider);
    r.Field("invertLabel", &Controls_Settings_UI::invertLabel);
    r.Method("ToggleAimMode", &Controls_Settings_UI::ToggleAimMode);
    r.Method("ToggleInvert", &Controls_Settings_UI::ToggleInvert);
}

namespace {
// The strip of a level, paused or not; none in the menu.
const Slider_Touch* LevelStrip() { return World::Current().FindFirstObjectByType<Slider_Touch>(true); }
}  // namespace

AimInputMode Controls_Settings_UI::CurrentMode() const {
    if (auto stored = Aim_Settings::StoredMode(false)) return *stored;
    const Slider_Touch* strip = LevelStrip();
    return strip ? strip->inputMode : AimInputMode::AbsoluteX;  // the strip's own default
}

float Controls_Settings_UI::CurrentSensitivity() const { return Aim_Settings::StoredSensitivity(false).value_or(1.0f); }

bool Controls_Settings_UI::CurrentInvert() const {
    // Tests the optional, not the bool in it: a stored "off" returns here and overrides a strip
    // whose invertX is on.
    if (auto stored = Aim_Settings::StoredInvert(false)) return *stored;
    const Slider_Touch* strip = LevelStrip();
    return strip && strip->invertX;
}

void Controls_Settings_UI::OnCreate() {
    if (!sensitivitySlider) return;
    // The range is set before the listener is added, so a change of value caused by the new limits
    // is not stored as the player's choice.
    sensitivitySlider->SetMinValue(Aim_Settings::kMinSensitivity);
    sensitivitySlider->SetMaxValue(Aim_Settings::kMaxSensitivity);
    sensitivityListener_ = sensitivitySlider->onValueChanged.AddListener([this](float v) {
        if (!showing_) Aim_Settings::SetSensitivity(v);
    });
}

void Controls_Settings_UI::OnEnable() { Show(); }

void Controls_Settings_UI::OnDestroy() {
    // The listener captures this, so it must not outlive the component on a slider that does.
    if (sensitivitySlider) sensitivitySlider->onValueChanged.RemoveListener(sensitivityListener_);
}

void Controls_Settings_UI::ToggleAimMode() {
    Aim_Settings::SetMode(CurrentMode() == AimInputMode::AbsoluteX ? AimInputMode::RelativeDrag
                                                                   : AimInputMode::AbsoluteX);
    Show();
}

void Controls_Settings_UI::ToggleInvert() {
    // Flips the value in force, not just a stored one: with nothing stored and a strip that has
    // invertX on, the first press stores false.
    Aim_Settings::SetInvert(!CurrentInvert());
    Show();
}

void Controls_Settings_UI::Show() {
    const bool relative = CurrentMode() == AimInputMode::RelativeDrag;
    if (aimModeLabel) aimModeLabel->text = relative ? "AIM: RELATIVE" : "AIM: ABSOLUTE";
    if (invertLabel) invertLabel->text = CurrentInvert() ? "INVERT AIM: ON" : "INVERT AIM: OFF";
    if (sensitivitySlider) {
        // Without the flag, a change event from SetValue would store the default 1.0 merely
        // because the panel was shown.
        showing_ = true;
        sensitivitySlider->SetValue(CurrentSensitivity());
        showing_ = false;
        sensitivitySlider->interactable = relative;
    }
}
