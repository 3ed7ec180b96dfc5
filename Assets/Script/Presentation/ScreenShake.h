#pragma once
// ScreenShake: a brief, gentle jolt of the picture when the gunman is hit. It moves the camera
// (so the level shakes and the screen UI stays still), eases out on real time (so it runs and
// ends even in the slow motion of a result), and always puts the camera back where it stood.
// The player can turn it off in the settings; the choice is kept under ScreenShake::kPrefKey.
#include "engine/core/World.h"
#include "engine/math/Math.h"
#include "engine/reflect/Reflect.h"

class ScreenShake : public engine::Behaviour {
    ENGINE_COMPONENT(ScreenShake, engine::Behaviour)
public:
    /// Preference key: true or false; anything else (or nothing) reads as on.
    static constexpr const char* kPrefKey = "ScreenShake";

    /// Largest offset, in world units (the view is 19.2 tall): enough to feel, small enough to aim through.
    float amplitude = 0.12f;
    /// Real seconds a jolt lasts.
    float duration = 0.2f;

    /// Whether the player wants the picture to shake.
    static bool Enabled();
    static void SetEnabled(bool on);

    /// Jolts the picture of the scene's shake, if there is one and the player wants it.
    static void Kick();
    /// Starts (or restarts) this camera's jolt.
    void Shake();
    bool IsShaking() const { return remaining_ > 0; }

    void OnLateUpdate() override;
    void OnDisable() override;

    static void Describe(engine::Reflect<ScreenShake>& r);

private:
    void Settle();

    engine::Vector3 rest_{};
    float remaining_ = 0;
    float phase_ = 0;
};
