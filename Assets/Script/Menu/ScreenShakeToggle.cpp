/*
 * Flips ScreenShake's setting and shows the result; the label reads the setting back from
 * ScreenShake, so no second copy here can drift.
 */
#include "Menu/ScreenShakeToggle.h"

#include "Presentation/ScreenShake.h"

using namespace engine;

ENGINE_REGISTER(ScreenShakeToggle);

void ScreenShakeToggle::Describe(Reflect<ScreenShakeToggle>& r) {
    r.Field("label", &ScreenShakeToggle::label);
    r.Method("Toggle", &ScreenShakeToggle::Toggle);
}

// Catches a change made while this was disabled.
void ScreenShakeToggle::OnEnable() { Show(); }

void ScreenShakeToggle::Toggle() {
    ScreenShake::SetEnabled(!ScreenShake::Enabled());
    Show();
}

void ScreenShakeToggle::Show() {
    if (label) label->text = ScreenShake::Enabled() ? "SCREEN SHAKE: ON" : "SCREEN SHAKE: OFF";
}
