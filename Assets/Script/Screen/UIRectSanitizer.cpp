#include "Screen/UIRectSanitizer.h"

#include <bit>
#include <cstdint>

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
    const uint64_t epoch = world().treeEpoch();
    const bool all = !rectsKnown_ || rectsEpoch_ != epoch || rectsInactive_ != includeInactive ||
                     checkedScale_ != fixScaleToOne;
    if (!rectsKnown_ || rectsEpoch_ != epoch || rectsInactive_ != includeInactive) {
        object().GetComponentsInChildren(rects_, includeInactive);
        checked_.resize(rects_.size());
        rectsEpoch_ = epoch;
        rectsInactive_ = includeInactive;
        rectsKnown_ = true;
    }
    checkedScale_ = fixScaleToOne;
    // A rectangle nothing wrote to since it was last looked at is as it was then: sound.
    for (size_t i = 0; i < rects_.size(); ++i) {
        RectTransform& rect = *rects_[i];
        if (!all && rect.writeCount() == checked_[i]) continue;
        Sanitize(rect);
        checked_[i] = rect.writeCount();
    }
}

namespace {
// True when none of the floats is NaN or infinite: one pass over the exponent bits.
template <size_t N>
bool AllFinite(const float (&v)[N]) {
    uint32_t broken = 0;
    for (float f : v) {
        const uint32_t bits = std::bit_cast<uint32_t>(f);
        broken |= static_cast<uint32_t>((bits & 0x7f800000u) == 0x7f800000u);
    }
    return broken == 0;
}
}  // namespace

bool UIRectSanitizer::Sanitize(RectTransform& rect) const {
    // A healthy rectangle (nearly all of them, every frame) is read once and left alone.
    const Vector2 ap = rect.anchoredPosition(), size = rect.sizeDelta(), aMin = rect.anchorMin(),
                  aMax = rect.anchorMax(), pivot = rect.pivot();
    const Vector3 lp = rect.localPosition(), sc = rect.localScale();
    const float values[] = {ap.x,   ap.y,   lp.z,    size.x,  size.y,  aMin.x,  aMin.y,
                            aMax.x, aMax.y, pivot.x, pivot.y, sc.x,   sc.y,   sc.z};
    if (AllFinite(values) && (!fixScaleToOne || (sc - Vector3::one()).SqrMagnitude() < kScaleTolerance))
        return false;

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
