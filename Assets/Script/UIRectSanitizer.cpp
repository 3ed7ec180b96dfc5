#include "UIRectSanitizer.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Mathf.h"

using namespace engine;

namespace {
// A scale this close to one is one (the squared distance of a float round-off).
constexpr float kScaleTolerance = 9.9999994e-11f;

float Finite(float v, bool& changed) {
    if (IsFinite(v)) return v;
    changed = true;
    return 0;
}
Vector2 Finite(Vector2 v, bool& changed) { return {Finite(v.x, changed), Finite(v.y, changed)}; }
Vector3 Finite(Vector3 v, bool& changed) { return {Finite(v.x, changed), Finite(v.y, changed), Finite(v.z, changed)}; }
}  // namespace

void UIRectSanitizer::OnLateUpdate() {
    object().GetComponentsInChildren(rects_, includeInactive);
    for (RectTransform* rect : rects_) Sanitize(*rect);
}

bool UIRectSanitizer::Sanitize(RectTransform& rect) const {
    bool any = false;

    // Every non-finite part of the placement becomes 0; a value is written back only when
    // one of its parts was broken.
    auto repair = [&any](auto value, auto write) {
        bool changed = false;
        const auto fixed = Finite(value, changed);
        if (!changed) return;
        write(fixed);
        any = true;
    };
    repair(rect.anchoredPosition3D(), [&](Vector3 v) { rect.SetAnchoredPosition3D(v); });
    repair(rect.sizeDelta(), [&](Vector2 v) { rect.SetSizeDelta(v); });
    repair(rect.anchorMin(), [&](Vector2 v) { rect.SetAnchorMin(v); });
    repair(rect.anchorMax(), [&](Vector2 v) { rect.SetAnchorMax(v); });
    repair(rect.pivot(), [&](Vector2 v) { rect.SetPivot(v); });

    // A broken scale is reset whole; a finite one only when asked to.
    const Vector3 scale = rect.localScale();
    if (!IsFinite(scale)) {
        rect.SetLocalScale(Vector3::one());
        any = true;
    } else if (fixScaleToOne && (scale - Vector3::one()).SqrMagnitude() >= kScaleTolerance) {
        rect.SetLocalScale(Vector3::one());
        any = true;
    }

    // Say which rectangle was broken.
    if (any) Log::Warning("[UIRectSanitizer] Fixed an invalid RectTransform: " + rect.object().name(), &rect);
    return any;
}

void UIRectSanitizer::Describe(Reflect<UIRectSanitizer>& r) {
    r.Field("includeInactive", &UIRectSanitizer::includeInactive);
    r.Field("fixScaleToOne", &UIRectSanitizer::fixScaleToOne);
}

ENGINE_REGISTER(UIRectSanitizer);
