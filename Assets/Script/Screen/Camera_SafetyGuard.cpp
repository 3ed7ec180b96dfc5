#include "Screen/Camera_SafetyGuard.h"

#include "engine/core/Log.h"

using namespace engine;

void Camera_SafetyGuard::OnCreate() {
    cam = GetComponent<Camera>();
    if (!cam) {
        Log::Error("Camera_SafetyGuard는 Camera 컴포넌트가 있는 오브젝트에만 붙여야 합니다!", this);
        SetEnabled(false);
    }
}

// After every frame update, so whatever changed the size this frame is corrected before drawing.
void Camera_SafetyGuard::OnLateUpdate() {
    if (!cam || !cam->orthographic) return;
    if (cam->orthographicSize <= MinimumSize) cam->orthographicSize = MinimumSize;
}

void Camera_SafetyGuard::Describe(Reflect<Camera_SafetyGuard>& r) { r.Field("MinimumSize", &Camera_SafetyGuard::MinimumSize); }

ENGINE_REGISTER(Camera_SafetyGuard);
