#pragma once
// DamageVignette: the red that rises at the screen's edges when the gunman is hit and fades on
// real time, leaving the middle of the picture, where he aims, clear. It sits on a full-screen
// image below the HUD and takes no touches.
#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/Image.h"

class DamageVignette : public engine::Behaviour {
    ENGINE_COMPONENT(DamageVignette, engine::Behaviour)
public:
    /// The edge picture; its alpha is driven from here.
    engine::Ref<engine::Image> image;
    /// Alpha right after a hit, and how long (real seconds) it takes to fade.
    float peakAlpha = 0.6f;
    float fadeDuration = 0.45f;

    /// Flashes the scene's vignette, if there is one.
    static void Flash();
    void Show();
    float Alpha() const;

    void OnCreate() override;
    void OnUpdate() override;

    static void Describe(engine::Reflect<DamageVignette>& r);

private:
    void SetAlpha(float a);
    float remaining_ = 0;
};
