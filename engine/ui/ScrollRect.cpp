/*
 * Scrolls by shifting the content's anchored position; the position of the view is not stored as
 * the truth but measured from the content and view bounds, both in the view's local space. Drags,
 * scrollbars and calls from code move the content and end in ContentMoved, which refreshes the
 * bars and then tells the listeners. The bars call back into the view, and updatingBars_ breaks
 * that loop. The late update picks up moves and resizes made elsewhere by comparing with the last
 * values seen.
 */
#include "engine/ui/ScrollRect.h"

#include <cmath>

#include "engine/reflect/Reflect.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Scrollbar.h"

namespace engine {

ENGINE_REGISTER(ScrollRect);

void ScrollRect::Describe(Reflect<ScrollRect>& r) {
    r.Field("content", &ScrollRect::content);
    r.Field("viewport", &ScrollRect::viewport);
    r.Field("horizontal", &ScrollRect::horizontal);
    r.Field("vertical", &ScrollRect::vertical);
    r.Field("horizontalScrollbar", &ScrollRect::horizontalScrollbar);
    r.Field("verticalScrollbar", &ScrollRect::verticalScrollbar);
}

void ScrollRect::OnAttached() { RectTransform::Ensure(object()); }

RectTransform& ScrollRect::ViewRect() const {
    if (RectTransform* v = viewport.get()) return *v;
    // The unchecked cast relies on OnAttached having ensured a RectTransform.
    return static_cast<RectTransform&>(transform());
}

ScrollRect::Bounds ScrollRect::ViewBounds() const {
    const Rect r = ViewRect().rect();
    return {r.min(), r.max()};
}

// Takes the smallest and largest of all four corners after bringing them into the view's space, so
// scaled or rotated content still yields an upright box.
ScrollRect::Bounds ScrollRect::ContentBounds() const {
    RectTransform* c = content.get();
    if (!c) return {};
    Vector3 corners[4];
    c->GetWorldCorners(corners);
    RectTransform& view = ViewRect();
    view.UpdateLayoutChain();
    Vector2 lo = Vector2(view.InverseTransformPoint(corners[0])), hi = lo;
    for (int i = 1; i < 4; ++i) {
        const Vector2 p = Vector2(view.InverseTransformPoint(corners[i]));
        lo = Vector2::Min(lo, p);
        hi = Vector2::Max(hi, p);
    }
    return {lo, hi};
}

Vector2 ScrollRect::normalizedPosition() {
    const Bounds view = ViewBounds();
    const Bounds cont = ContentBounds();
    Vector2 out;
    for (int axis = 0; axis < 2; ++axis) {
        // The length of content that does not fit in the view. Content 300 tall in a view of 100
        // hides 200; with its bottom 50 below the view's, the position is 50 / 200 = 0.25.
        const float hidden = cont.size()[axis] - view.size()[axis];
        // Content that fits leaves no range to divide by, so the answer is just 1 or 0, by whether
        // the content starts before the view does.
        if (hidden <= 0) out[axis] = view.min[axis] > cont.min[axis] ? 1.0f : 0.0f;
        else out[axis] = (view.min[axis] - cont.min[axis]) / hidden;
    }
    return out;
}

void ScrollRect::SetNormalizedPosition(Vector2 p) {
    SetNormalizedPositionAxis(0, p.x);
    SetNormalizedPositionAxis(1, p.y);
}

void ScrollRect::SetNormalizedPositionAxis(int axis, float v) {
    if (!content || !IsFinite(v)) return;
    const Bounds view = ViewBounds();
    const Bounds cont = ContentBounds();
    const float hidden = cont.size()[axis] - view.size()[axis];
    // The inverse of normalizedPosition: with 200 hidden and the view starting at 0, v = 0.25
    // wants the content to start at -50.
    const float wantMin = view.min[axis] - v * hidden;
    const float delta = wantMin - cont.min[axis];
    // Shifts of up to 0.01 units are treated as already there, but ContentMoved still runs, so
    // bars and listeners catch up.
    if (std::fabs(delta) > 0.01f) {
        Vector2 d;
        d[axis] = delta;
        MoveContent(d);
    }
    ContentMoved();
}

void ScrollRect::MoveContent(Vector2 delta) {
    RectTransform* c = content.get();
    if (!c) return;
    // Viewport units to the units of the content's parent.
    RectTransform& view = ViewRect();
    // Converts two points and subtracts them, so positions cancel out and only scale and rotation
    // act on the delta. If the content's parent is scaled by 2 and the view by 1, a delta of 10
    // becomes 5.
    const Vector3 a = view.TransformPoint({0, 0, 0});
    const Vector3 b = view.TransformPoint({delta.x, delta.y, 0});
    Vector2 local = delta;
    if (Transform* p = c->parent()) local = Vector2(p->InverseTransformPoint(b)) - Vector2(p->InverseTransformPoint(a));
    c->SetAnchoredPosition(c->anchoredPosition() + local);
}

void ScrollRect::ClampContent() {
    if (!content) return;
    const Bounds view = ViewBounds();
    const Bounds cont = ContentBounds();
    Vector2 offset;
    const bool axes[2] = {horizontal, vertical};
    for (int axis = 0; axis < 2; ++axis) {
        // A switched-off axis is not corrected, even when the content lies outside the view along
        // it.
        if (!axes[axis]) continue;
        const float minOffset = view.min[axis] - cont.min[axis];
        const float maxOffset = view.max[axis] - cont.max[axis];
        if (minOffset < -0.001f) offset[axis] = minOffset;
        else if (maxOffset > 0.001f) offset[axis] = maxOffset;
    }
    if (offset != Vector2::zero()) MoveContent(offset);
}

void ScrollRect::ContentMoved() {
    UpdateScrollbars();
    const Vector2 n = normalizedPosition();
    // The bars are already updated here, so a listener that reads them sees the new state. The
    // value is stored before the call, so a listener that moves the view again is compared with
    // the current position. It starts at (-1, -1), outside the usual 0..1, so the first enable
    // notifies.
    if (n != lastNormalized_) {
        lastNormalized_ = n;
        onValueChanged.Invoke(n);
    }
}

void ScrollRect::UpdateScrollbars() {
    if (!content || updatingBars_) return;
    const Bounds view = ViewBounds();
    const Bounds cont = ContentBounds();
    const Vector2 n = normalizedPosition();
    // Setting a bar's value fires its listener at once; while this flag is set, that listener
    // leaves the view alone, since the bar is only following it.
    updatingBars_ = true;
    Scrollbar* bars[2] = {horizontalScrollbar.get(), verticalScrollbar.get()};
    for (int axis = 0; axis < 2; ++axis) {
        Scrollbar* bar = bars[axis];
        if (!bar) continue;
        const float cs = cont.size()[axis];
        // A view of 100 over content of 400 gives a handle of 0.25. Content without length fills
        // the whole bar instead of dividing by zero.
        bar->SetSize(cs > 0 ? Mathf::Clamp01(view.size()[axis] / cs) : 1.0f);
        bar->SetValue(n[axis]);
    }
    updatingBars_ = false;
    // Recorded for OnLateUpdate, which compares against these to notice a resize.
    lastContentSize_ = cont.size();
    lastViewSize_ = view.size();
}

void ScrollRect::Hook() {
    // Dropping the old listeners first keeps a second call from registering twice. The hooked bars
    // are remembered apart from the public fields, so removal reaches the bar that was listened to
    // even after a field has changed.
    Unhook();
    if (Scrollbar* h = horizontalScrollbar.get()) {
        hookedH_ = h;
        hListener_ = h->onValueChanged.AddListener([this](float v) {
            if (!updatingBars_) SetNormalizedPositionAxis(0, v);
        });
    }
    if (Scrollbar* v = verticalScrollbar.get()) {
        hookedV_ = v;
        vListener_ = v->onValueChanged.AddListener([this](float value) {
            if (!updatingBars_) SetNormalizedPositionAxis(1, value);
        });
    }
}

void ScrollRect::Unhook() {
    if (Scrollbar* h = hookedH_.get()) h->onValueChanged.RemoveListener(hListener_);
    if (Scrollbar* v = hookedV_.get()) v->onValueChanged.RemoveListener(vListener_);
    hookedH_ = nullptr;
    hookedV_ = nullptr;
}

void ScrollRect::OnEnable() {
    Hook();
    // Clamps before reporting, so listeners hear the corrected position.
    ClampContent();
    ContentMoved();
}

void ScrollRect::OnDisable() { Unhook(); }

void ScrollRect::OnLateUpdate() {
    // The scrollbar fields are public and can be swapped at any time; the listeners follow at the
    // next late update.
    if (hookedH_ != horizontalScrollbar || hookedV_ != verticalScrollbar) Hook();
    if (!content) return;
    // During a drag, OnDrag does the clamping.
    if (!dragging_) ClampContent();
    const Bounds view = ViewBounds();
    const Bounds cont = ContentBounds();
    if (cont.size() != lastContentSize_ || view.size() != lastViewSize_ || normalizedPosition() != lastNormalized_)
        ContentMoved();
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    if (!content) return;
    dragging_ = true;
    // From where the finger went down, so the content does not lag by the drag threshold.
    RectTransformUtility::ScreenPointToLocalPointInRectangle(ViewRect(), e.pressPosition, e.pressEventCamera,
                                                             pointerStartLocal_);
    // Kept for the whole drag, as OnDrag measures each move from this position.
    contentStartPosition_ = content->anchoredPosition();
}

void ScrollRect::OnDrag(PointerEventData& e) {
    RectTransform* c = content.get();
    if (!c || !dragging_) return;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(ViewRect(), e.position, e.pressEventCamera, local))
        return;
    // The whole movement since the press, not the step since the last event. A pointer that goes
    // 30 past the end must come back those 30 before the content moves, so the same spot stays
    // under the finger.
    Vector2 delta = local - pointerStartLocal_;
    if (!horizontal) delta.x = 0;
    if (!vertical) delta.y = 0;
    // Back to where the drag began, then by the whole pointer movement, then inside the bounds.
    c->SetAnchoredPosition(contentStartPosition_);
    MoveContent(delta);
    ClampContent();
    // Reports once, after the reset, move and clamp, so listeners do not hear the steps between.
    ContentMoved();
}

void ScrollRect::OnEndDrag(PointerEventData&) { dragging_ = false; }

}  // namespace engine
