/*
 * Keeps one number in a range and mirrors it in the anchors of a fill and a handle. Pointer input
 * becomes a 0..1 position along the track and, like values set from code, goes through Set, which
 * clamps, stores, moves the visuals and then notifies. OnCreate clamps the stored value without
 * that path.
 */
#include "engine/ui/Slider.h"

#include <algorithm>

#include "engine/reflect/Reflect.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/SlideDirection.h"

namespace engine {

ENGINE_REGISTER(Slider);

void Slider::Describe(Reflect<Slider>& r) {
    r.Field("fillRect", &Slider::fillRect);
    r.Field("handleRect", &Slider::handleRect);
    r.Field("direction", &Slider::direction);
    r.Field("minValue", &Slider::minValue_);
    r.Field("maxValue", &Slider::maxValue_);
    r.Field("wholeNumbers", &Slider::wholeNumbers_);
    r.Field("value", &Slider::value_);
    r.Method("SetValue", &Slider::SetValue);
}

float Slider::ClampValue(float v) const {
    // NaN and either infinity become the minimum; NaN would pass through std::clamp unchanged.
    if (!IsFinite(v)) v = minValue_;
    // std::clamp needs ordered bounds, so a range set backwards, such as 5 to 1, is sorted first.
    v = std::clamp(v, std::min(minValue_, maxValue_), std::max(minValue_, maxValue_));
    if (wholeNumbers_) v = Mathf::Round(v);
    return v;
}

void Slider::Set(float v, bool notify) {
    v = ClampValue(v);
    // Compared after clamping: with range 0..1 and value 1, setting 5 gives 1 again and stays
    // silent.
    if (v == value_) return;
    value_ = v;
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(value_);
}

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

void Slider::SetMinValue(float v) {
    minValue_ = v;
    Set(value_, true);
    UpdateVisuals();
}

void Slider::SetMaxValue(float v) {
    maxValue_ = v;
    Set(value_, true);
    // Set returns early when the value still fits, yet its place has moved: 5 is halfway along
    // 0..10 but a quarter along 0..20.
    UpdateVisuals();
}

void Slider::SetWholeNumbers(bool v) {
    wholeNumbers_ = v;
    Set(value_, true);
    UpdateVisuals();
}

float Slider::normalizedValue() const {
    if (Mathf::Approximately(minValue_, maxValue_)) return 0;
    return Mathf::InverseLerp(minValue_, maxValue_, value_);
}

void Slider::SetNormalizedValue(float t) { SetValue(minValue_ + (maxValue_ - minValue_) * Mathf::Clamp01(t)); }

void Slider::OnCreate() {
    // Content may hold a value outside the range; bring it in quietly.
    value_ = ClampValue(value_);
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    const int axis = SlideAxis(direction);
    const bool rev = SlideReversed(direction);
    const float t = normalizedValue();
    if (RectTransform* fill = fillRect.get()) {
        Vector2 lo = fill->anchorMin(), hi = fill->anchorMax();
        // At t = 0.25 the fill spans 0 to 0.25, or 0.75 to 1 when reversed; the other axis keeps
        // its anchors.
        lo[axis] = rev ? 1 - t : 0;
        hi[axis] = rev ? 1 : t;
        if (lo != fill->anchorMin()) fill->SetAnchorMin(lo);
        if (hi != fill->anchorMax()) fill->SetAnchorMax(hi);
    }
    if (RectTransform* handle = handleRect.get()) {
        Vector2 lo = handle->anchorMin(), hi = handle->anchorMax();
        lo[axis] = hi[axis] = rev ? 1 - t : t;
        if (lo != handle->anchorMin()) handle->SetAnchorMin(lo);
        if (hi != handle->anchorMax()) handle->SetAnchorMax(hi);
    }
}

void Slider::SetFromPointer(const PointerEventData& e) {
    // The handle (or fill) moves within its parent: that is the track the finger slides along.
    RectTransform* track = &rectTransform();
    for (RectTransform* part : {handleRect.get(), fillRect.get()}) {
        if (part && ComponentCast<RectTransform>(part->parent())) {
            track = static_cast<RectTransform*>(part->parent());
            break;
        }
    }
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*track, e.position, e.pressEventCamera, local))
        return;
    const int axis = SlideAxis(direction);
    const Rect r = track->rect();
    if (r.size()[axis] <= 0) return;
    // The rect need not start at 0: with start -50, size 200 and local 0, t is 0.25. Beyond the
    // track's ends t leaves 0..1 and SetNormalizedValue clamps it.
    float t = (local[axis] - r.position()[axis]) / r.size()[axis];
    if (SlideReversed(direction)) t = 1 - t;
    SetNormalizedValue(t);
}

void Slider::OnPointerDown(PointerEventData& e) {
    if (IsInteractable()) SetFromPointer(e);
}

void Slider::OnDrag(PointerEventData& e) {
    if (IsInteractable()) SetFromPointer(e);
}

}  // namespace engine
