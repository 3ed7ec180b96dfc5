#pragma once
// Camera_SafetyGuard: keeps an orthographic camera's size from dropping to zero (or below),
// where the picture would collapse.
#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Camera.h"

class Camera_SafetyGuard : public engine::Behaviour {
    ENGINE_COMPONENT(Camera_SafetyGuard, engine::Behaviour)
public:
    void OnCreate() override;
    void OnLateUpdate() override;

    static void Describe(engine::Reflect<Camera_SafetyGuard>& r);

    /// The smallest orthographic size allowed.
    float MinimumSize = 1;
    /// The camera of this object, taken on creation.
    engine::Ref<engine::Camera> cam;
};
