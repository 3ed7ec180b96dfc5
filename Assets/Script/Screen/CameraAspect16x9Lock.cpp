#include "Screen/CameraAspect16x9Lock.h"

#include "engine/core/Log.h"
#include "engine/render/Screen.h"

using namespace engine;

void CameraAspect16x9Lock::OnCreate() {
    cam = GetComponent<Camera>();
    if (!cam) {
        Log::Warning("[CameraAspect16x9Lock] No Camera on " + object().name() + ": the picture is not locked to 9:16",
                     this);
        return;
    }
    // The bars show the camera's background: black.
    cam->backgroundColor = Color(0, 0, 0, 1);
}

// Rotations and size changes are picked up in the next frame drawn.
void CameraAspect16x9Lock::OnStart() { Apply(); }

void CameraAspect16x9Lock::OnBeforeCull(Camera& camera) {
    if (&camera == cam.get()) Apply();
}

Rect CameraAspect16x9Lock::ViewportFor(int width, int height) {
    const float scale = (static_cast<float>(width) / static_cast<float>(height)) / TARGET_ASPECT;
    // Wider than 9:16: bars left and right.
    if (scale >= 1) return {(1 - 1 / scale) / 2, 0, 1 / scale, 1};
    // Narrower: bars above and below.
    return {0, (1 - scale) / 2, 1, scale};
}

void CameraAspect16x9Lock::Apply() {
    // Only a screen that has a size can be fitted.
    if (!cam) return;
    const int width = Screen::width(), height = Screen::height();
    if (width < 1 || height < 1) return;
    cam->rect = ViewportFor(width, height);
}

void CameraAspect16x9Lock::Describe(Reflect<CameraAspect16x9Lock>&) {}

ENGINE_REGISTER(CameraAspect16x9Lock);
