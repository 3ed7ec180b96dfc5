#pragma once
// CameraAspect16x9Lock: the game is laid out for a portrait 9:16 view. On any other screen
// the camera's viewport shrinks to the largest centred 9:16 picture, with black bars left
// and right on wider screens and above and below on narrower ones.
#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Camera.h"

class CameraAspect16x9Lock : public engine::Behaviour {
    ENGINE_COMPONENT(CameraAspect16x9Lock, engine::Behaviour)
public:
    /// Width over height of the picture the game is laid out for.
    static constexpr float TARGET_ASPECT = 0.5625f;

    /// The viewport (fractions of the screen) that shows a centred 9:16 picture on a
    /// `width` x `height` screen.
    static engine::Rect ViewportFor(int width, int height);

    /// Fits the camera's viewport to the screen as it is now.
    void Apply();

    void OnCreate() override;
    void OnStart() override;
    void OnBeforeCull(engine::Camera& camera) override;

    static void Describe(engine::Reflect<CameraAspect16x9Lock>& r);

    /// The camera of this object, taken on creation.
    engine::Ref<engine::Camera> cam;
};
