#include "Screen/SafeAreaFitter.h"

#include <algorithm>

#include "Screen/CameraAspect16x9Lock.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"

using namespace engine;

void SafeAreaFitter::OnCreate() {
    rt = &RectTransform::Ensure(object());
    ApplySafeArea();
}

void SafeAreaFitter::OnEnable() {
    ApplySafeArea();
    // Some phones report their safe area only once the first frame is up: fit again then.
    if (applyCo) StopRoutine(applyCo);
    applyCo = StartRoutine(ApplyNextFrame());
}

Routine SafeAreaFitter::ApplyNextFrame() {
    co_await NextFrame();
    applyCo = {};
    if (IsActiveAndEnabled()) ApplySafeArea();
}

void SafeAreaFitter::OnDisable() {
    if (applyCo) StopRoutine(applyCo);
    applyCo = {};
}

void SafeAreaFitter::OnRectDimensionsChanged() {
    if (IsActiveAndEnabled()) ApplySafeArea();
}

Rect SafeAreaFitter::PictureArea(int width, int height) {
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    const Camera* cam = Camera::main();
    if (!cam) return Rect(0, 0, w, h);
    // The lock fits the viewport only as the camera is about to draw: ask it for this
    // screen's, so a fit made before that (on loading, on a turn of the phone) is not stale.
    const Rect viewport =
        cam->GetComponent<CameraAspect16x9Lock>() ? CameraAspect16x9Lock::ViewportFor(width, height) : cam->rect;
    return Rect(viewport.x * w, viewport.y * h, viewport.width * w, viewport.height * h);
}

void SafeAreaFitter::ApplySafeArea() {
    // The screen must have a size.
    if (!rt) return;
    const int W = Screen::width(), H = Screen::height();
    if (W < 2 || H < 2) return;

    // A safe area that is not reported means the whole screen.
    Rect safe = Screen::safeArea();
    if (safe.width <= 1 || safe.height <= 1) safe = Rect(0, 0, static_cast<float>(W), static_cast<float>(H));

    // Only the picture shows the game: the UI keeps off the black bars around it. A picture
    // that misses the safe area altogether (a broken viewport) leaves the safe area alone.
    const Rect picture = PictureArea(W, H);
    const Rect inside = Rect::MinMaxRect(std::max(safe.xMin(), picture.xMin()), std::max(safe.yMin(), picture.yMin()),
                                         std::min(safe.xMax(), picture.xMax()), std::min(safe.yMax(), picture.yMax()));
    if (inside.width > 1 && inside.height > 1) safe = inside;

    // Nothing changed since the last fit.
    if (safe == lastSafe && W == lastScreenWidth && H == lastScreenHeight) return;

    // Remember what is fitted.
    lastSafe = safe;
    lastScreenWidth = W;
    lastScreenHeight = H;

    // The anchors cover the area as fractions of the screen.
    const float w = static_cast<float>(W), h = static_cast<float>(H);
    const Vector2 anchorMin{Mathf::Clamp01(safe.x / w), Mathf::Clamp01(safe.y / h)};
    const Vector2 anchorMax{Mathf::Clamp01((safe.x + safe.width) / w), Mathf::Clamp01((safe.y + safe.height) / h)};
    rt->SetAnchorMin(anchorMin);
    rt->SetAnchorMax(anchorMax);

    // No offsets: the rectangle is exactly the anchored region.
    rt->SetOffsetMin(Vector2::zero());
    rt->SetOffsetMax(Vector2::zero());
}

void SafeAreaFitter::Describe(Reflect<SafeAreaFitter>&) {}

ENGINE_REGISTER(SafeAreaFitter);
