/*
 * Fits overlay canvases to the screen and keeps canvas layouts current. OnEnable registers the
 * canvas with the world's EventSystem and then lays it out; OnDisable takes it off that list.
 * UpdateCanvas first sizes a root overlay from the screen, with scaleFactor giving both its scale
 * and its size, and then updates the RectTransform tree; any other canvas gets only the second
 * step. ForceUpdateCanvases does the same for each registered root.
 */
#include "engine/ui/Canvas.h"

#include <cmath>

#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/FocusNavigation.h"
#include "engine/ui/RectTransform.h"
#include "engine/render/Camera.h"

namespace engine {

ENGINE_REGISTER(Canvas);

void Canvas::Describe(Reflect<Canvas>& r) {
    r.Field("renderMode", &Canvas::renderMode);
    r.Field("sortingOrder", &Canvas::sortingOrder);
    r.Field("referenceResolution", &Canvas::referenceResolution);
    r.Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
    r.Field("worldCamera", &Canvas::worldCamera);
}

void Canvas::OnAttached() { RectTransform::Ensure(object()); }

RectTransform& Canvas::rectTransform() const { return static_cast<RectTransform&>(transform()); }

float Canvas::scaleFactor() const {
    if (renderMode != CanvasRenderMode::ScreenSpaceOverlay) return 1;
    const Vector2 screen = const_cast<World&>(world()).System<EventSystem>().ScreenSize();
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
    const float logW = std::log2(screen.x / referenceResolution.x);
    const float logH = std::log2(screen.y / referenceResolution.y);
    // Blending logarithms lets a screen twice as wide and half as tall balance out. With a
    // 1080x1920 reference, a 2160x960 screen and a match of 0.5, the logs are 1 and -1, the blend
    // is 0 and the scale is 1.
    return std::exp2(Mathf::Lerp(logW, logH, Mathf::Clamp01(matchWidthOrHeight)));
}

bool Canvas::isRootCanvas() const {
    for (const Transform* t = transform().parent(); t; t = t->parent())
        if (t->object().GetComponent<Canvas>()) return false;
    return true;
}

Canvas& Canvas::rootCanvas() {
    Canvas* root = this;
    // The walk goes on after a match, so the topmost canvas wins, not the nearest.
    for (const Transform* t = transform().parent(); t; t = t->parent())
        if (Canvas* c = t->object().GetComponent<Canvas>()) root = c;
    return *root;
}

const Camera* Canvas::eventCamera() const {
    if (renderMode == CanvasRenderMode::ScreenSpaceOverlay) return nullptr;
    if (Camera* c = worldCamera.get()) return c;
    return Camera::main();
}

void Canvas::UpdateCanvas() {
    RectTransform& rt = rectTransform();
    if (renderMode == CanvasRenderMode::ScreenSpaceOverlay && isRootCanvas()) {
        // The root of an overlay covers the screen: world units are screen pixels.
        const Vector2 screen = world().System<EventSystem>().ScreenSize();
        const float s = scaleFactor();
        // Divided by the scale so that size times scale covers the screen again: 2160x3840 against
        // 1080x1920 gives s = 2 and a size of 1080x1920.
        const Vector2 size = screen / s;
        if (rt.anchorMin() != Vector2::zero()) rt.SetAnchorMin(Vector2::zero());
        if (rt.anchorMax() != Vector2::zero()) rt.SetAnchorMax(Vector2::zero());
        if (rt.pivot() != Vector2(0.5f, 0.5f)) rt.SetPivot({0.5f, 0.5f});
        if (rt.localScale() != Vector3(s, s, 1)) rt.SetLocalScale({s, s, 1});
        if (rt.localRotation() != Quaternion::Identity()) rt.SetLocalRotation(Quaternion::Identity());
        if (rt.sizeDelta() != size) rt.SetSizeDelta(size);
        const Vector3 centre{screen.x * 0.5f, screen.y * 0.5f, 0};
        if (rt.position() != centre) rt.SetPosition(centre);
    }
    rt.UpdateLayoutTree();
}

void Canvas::ForceUpdateCanvases() {
    World& w = World::Current();
    auto* es = w.FindSystem<EventSystem>();
    if (!es) return;
    // Iterates a copy, because a canvas enabled or disabled during the layout edits the
    // EventSystem's own list.
    const std::vector<Canvas*> list = es->canvases();
    for (Canvas* c : list)
        if (c->isRootCanvas()) c->UpdateCanvas();
}

void Canvas::OnEnable() {
    EventSystem& es = world().System<EventSystem>();
    es.Register(*this);
    es.EnsurePasses();
    // The keys and the pad reach the controls of any canvas.
    world().System<FocusNavigation>();
    UpdateCanvas();
}

void Canvas::OnDisable() { world().System<EventSystem>().Unregister(*this); }

}  // namespace engine
