/*
 * Shows a value and a size as the handle's anchors along one axis, and turns pointer positions
 * back into values. A press or drag goes through SetFromPointer to SetValue and Set, which places
 * the handle and then tells the listeners. Since the handle is placed by anchors, it scales with
 * its track.
 */
#include "engine/ui/Scrollbar.h"

#include <algorithm>

#include "engine/reflect/Reflect.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/SlideDirection.h"

namespace engine {

ENGINE_REGISTER(Scrollbar);

void Scrollbar::Describe(Reflect<Scrollbar>& r) {
    r.Field("handleRect", &Scrollbar::handleRect);
    r.Field("direction", &Scrollbar::direction);
    r.Field("value", &Scrollbar::value_);
    r.Field("size", &Scrollbar::size_);
    r.Method("SetValue", &Scrollbar::SetValue);
}

void Scrollbar::Set(float v, bool notify) {
    v = IsFinite(v) ? Mathf::Clamp01(v) : 0.0f;
    // Also ends feedback: a listener that writes the same value back stops here.
    if (v == value_) return;
    value_ = v;
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(value_);
}

void Scrollbar::SetValue(float v) { Set(v, true); }
void Scrollbar::SetValueWithoutNotify(float v) { Set(v, false); }

void Scrollbar::SetSize(float s) {
    s = IsFinite(s) ? Mathf::Clamp01(s) : 0.0f;
    if (s == size_) return;
    size_ = s;
    UpdateVisuals();
}

void Scrollbar::OnCreate() {
    value_ = IsFinite(value_) ? Mathf::Clamp01(value_) : 0.0f;
    size_ = IsFinite(size_) ? Mathf::Clamp01(size_) : 0.0f;
    UpdateVisuals();
}

void Scrollbar::UpdateVisuals() {
    RectTransform* handle = handleRect.get();
    if (!handle) return;
    const int axis = SlideAxis(direction);
    // Value 0.5 with size 0.2 covers 0.4 to 0.6, and value 1 covers 0.8 to 1. Reversed, value 0
    // covers 0.8 to 1.
    float lo = value_ * (1 - size_);
    float hi = lo + size_;
    if (SlideReversed(direction)) {
        const float l = 1 - hi;
        hi = 1 - lo;
        lo = l;
    }
    Vector2 a = handle->anchorMin(), b = handle->anchorMax();
    a[axis] = lo;
    b[axis] = hi;
    // The anchor setters lay out the handle's subtree on every call, so unchanged anchors are
    // skipped.
    if (a != handle->anchorMin()) handle->SetAnchorMin(a);
    if (b != handle->anchorMax()) handle->SetAnchorMax(b);
}

void Scrollbar::SetFromPointer(const PointerEventData& e) {
    RectTransform* handle = handleRect.get();
    // The handle's anchors are fractions of its parent, so the pointer is measured in that same
    // rect.
    RectTransform* track = handle ? ComponentCast<RectTransform>(handle->parent()) : nullptr;
    if (!track) track = &rectTransform();
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*track, e.position, e.pressEventCamera, local))
        return;
    const int axis = SlideAxis(direction);
    const Rect r = track->rect();
    const float travel = r.size()[axis] * (1 - size_);
    // A handle as long as the track has nowhere to go, and the division below needs a positive
    // travel.
    if (travel <= 0) return;
    // The finger holds the middle of the handle.
    const float handleLen = r.size()[axis] * size_;
    // On a track of 200 with size 0.2, travel is 160 and the handle 40, so a pointer 100 from the
    // start gives (100 - 20) / 160 = 0.5. Set clamps results beyond the ends.
    float t = (local[axis] - r.position()[axis] - handleLen * 0.5f) / travel;
    if (SlideReversed(direction)) t = 1 - t;
    SetValue(t);
}

void Scrollbar::OnPointerDown(PointerEventData& e) {
    if (IsInteractable()) SetFromPointer(e);
}

void Scrollbar::OnDrag(PointerEventData& e) {
    if (IsInteractable()) SetFromPointer(e);
}

}  // namespace engine
