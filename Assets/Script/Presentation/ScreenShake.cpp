#include "Presentation/ScreenShake.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/platform/Prefs.h"

using namespace engine;

ENGINE_REGISTER(ScreenShake);

void ScreenShake::Describe(Reflect<ScreenShake>& r) {
    r.Field("amplitude", &ScreenShake::amplitude);
    r.Field("duration", &ScreenShake::duration);
}

bool ScreenShake::Enabled() {
    // Asked from inside a physics step (a bullet's hit), so it must not be what first makes the
    // preference store: without one, the shake is on.
    Prefs* prefs = World::Current().FindSystem<Prefs>();
    return !prefs || prefs->GetBool(kPrefKey, true);
}

void ScreenShake::SetEnabled(bool on) {
    Prefs& prefs = World::Current().System<Prefs>();
    prefs.SetBool(kPrefKey, on);
    prefs.SaveIfChanged();
}

void ScreenShake::Kick() {
    ScreenShake* shake = World::Current().FindFirstObjectByType<ScreenShake>();
    if (shake && Enabled()) shake->Shake();
}

void ScreenShake::Shake() {
    if (!IsActiveAndEnabled()) return;
    // A jolt during a jolt starts again from where the camera rests, never from the offset.
    if (!IsShaking()) rest_ = transform().localPosition();
    remaining_ = duration;
}

void ScreenShake::OnLateUpdate() {
    if (!IsShaking()) return;
    remaining_ -= Time::UnscaledDeltaTime();
    if (remaining_ <= 0) {
        Settle();
        return;
    }
    // A fixed wobble, not the game's random numbers, so a shake never changes what a seed plays.
    phase_ += Time::UnscaledDeltaTime();
    const float k = remaining_ / duration;
    const float a = amplitude * k * k;
    const Vector3 offset{a * std::sin(phase_ * 71.0f), a * std::sin(phase_ * 53.0f + 1.3f), 0};
    transform().SetLocalPosition(rest_ + offset);
}

void ScreenShake::OnDisable() {
    if (IsShaking()) Settle();
}

void ScreenShake::Settle() {
    remaining_ = 0;
    transform().SetLocalPosition(rest_);
}
