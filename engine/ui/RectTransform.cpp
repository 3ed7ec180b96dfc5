/*
 * Derives a UI object's rectangle and local position from its anchors, pivot, size delta and
 * anchored position. Setters store a value and end in Changed, which lays out the subtree from
 * this object down. A position written from elsewhere runs the other way: OnPositionSet works out
 * the anchored position that gives it. The applying_ flag keeps the two directions apart. Rects
 * are computed on request from the parents; lastRect_ only serves to detect changes.
 */
#include "engine/ui/RectTransform.h"

#include <memory>

#include "engine/core/SceneObject.h"
#include "engine/reflect/Reflect.h"

namespace engine {

ENGINE_REGISTER(RectTransform);

void RectTransform::Describe(Reflect<RectTransform>& r) {
    r.Field("anchorMin", &RectTransform::anchorMin_);
    r.Field("anchorMax", &RectTransform::anchorMax_);
    r.Field("pivot", &RectTransform::pivot_);
    r.Field("sizeDelta", &RectTransform::sizeDelta_);
    r.Field("anchoredPosition", &RectTransform::anchoredPosition_);
}

RectTransform& RectTransform::Ensure(SceneObject& object) {
    if (auto* rt = ComponentCast<RectTransform>(&object.transform())) return *rt;
    return static_cast<RectTransform&>(object.ReplaceTransform(std::make_unique<RectTransform>()));
}

// ---- geometry ---------------------------------------------------------------------------

Rect RectTransform::ParentRect() const {
    if (auto* p = ComponentCast<const RectTransform>(parent())) return p->rect();
    return {};
}

Rect RectTransform::RectIn(const Rect& parentRect) const {
    const Vector2 size = Vector2::Scale(parentRect.size(), anchorMax_ - anchorMin_) + sizeDelta_;
    return {-Vector2::Scale(pivot_, size), size};
}

Rect RectTransform::rect() const { return RectIn(ParentRect()); }

// The pivot picks the point between the anchors: for a parent spanning x -100 to 100 and anchors
// 0.25 and 0.75, pivot 0 gives -50 and pivot 0.5 gives 0.
Vector2 RectTransform::AnchorReference(const Rect& parentRect) const {
    const Vector2 anchor = anchorMin_ + Vector2::Scale(anchorMax_ - anchorMin_, pivot_);
    return parentRect.position() + Vector2::Scale(parentRect.size(), anchor);
}

void RectTransform::GetLocalCorners(Vector3 out[4]) const {
    const Rect r = rect();
    out[0] = {r.xMin(), r.yMin(), 0};
    out[1] = {r.xMin(), r.yMax(), 0};
    out[2] = {r.xMax(), r.yMax(), 0};
    out[3] = {r.xMax(), r.yMin(), 0};
}

void RectTransform::GetWorldCorners(Vector3 out[4]) {
    UpdateLayoutChain();
    GetLocalCorners(out);
    for (int i = 0; i < 4; ++i) out[i] = TransformPoint(out[i]);
}

// ---- placement --------------------------------------------------------------------------

Vector3 RectTransform::anchoredPosition3D() const {
    return {anchoredPosition_.x, anchoredPosition_.y, localPosition().z};
}

void RectTransform::SetAnchoredPosition3D(Vector3 v) {
    anchoredPosition_ = {v.x, v.y};
    // The position written below still has the old x and y; without the flag OnPositionSet would
    // turn them back into the anchored position just stored.
    applying_ = true;
    Vector3 lp = localPosition();
    lp.z = v.z;
    SetLocalPosition(lp);
    applying_ = false;
    Changed();
}

void RectTransform::SetAnchorMin(Vector2 v) { anchorMin_ = v; Changed(); }
void RectTransform::SetAnchorMax(Vector2 v) { anchorMax_ = v; Changed(); }
void RectTransform::SetPivot(Vector2 v) { pivot_ = v; Changed(); }
void RectTransform::SetSizeDelta(Vector2 v) { sizeDelta_ = v; Changed(); }
void RectTransform::SetAnchoredPosition(Vector2 v) { anchoredPosition_ = v; Changed(); }

Vector2 RectTransform::offsetMin() const { return anchoredPosition_ - Vector2::Scale(sizeDelta_, pivot_); }
Vector2 RectTransform::offsetMax() const {
    return anchoredPosition_ + Vector2::Scale(sizeDelta_, Vector2::one() - pivot_);
}

// Moves the lower-left corner and leaves the upper-right one in place. With size delta 100, pivot
// 0.5 and position 0, going from -50 to -30 gives size delta 80 and position 10, so offsetMax
// stays 50.
void RectTransform::SetOffsetMin(Vector2 v) {
    const Vector2 change = v - offsetMin();
    sizeDelta_ -= change;
    anchoredPosition_ += Vector2::Scale(change, Vector2::one() - pivot_);
    Changed();
}

void RectTransform::SetOffsetMax(Vector2 v) {
    const Vector2 change = v - offsetMax();
    sizeDelta_ += change;
    anchoredPosition_ += Vector2::Scale(change, pivot_);
    Changed();
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const int i = axis == Axis::Horizontal ? 0 : 1;
    const float parentSize = ParentRect().size()[i];
    // Solves RectIn for the size delta: 100 long in a parent of 400 with anchors 0 and 1 stores
    // -300. The length follows later parent resizes unless the anchors coincide.
    sizeDelta_[i] = size - parentSize * (anchorMax_[i] - anchorMin_[i]);
    Changed();
}

// ---- keeping the local position in step ---------------------------------------------------

void RectTransform::OnPositionSet() {
    if (applying_) return;
    const Vector3 lp = localPosition();
    anchoredPosition_ = Vector2(lp) - AnchorReference(ParentRect());
    Changed();
}

void RectTransform::ApplyLocal(const Rect& parentRect) {
    const Vector2 xy = AnchorReference(parentRect) + anchoredPosition_;
    const Vector3 lp = localPosition();
    // Leaves the transform unwritten when the layout gives the position it already has.
    if (lp.x == xy.x && lp.y == xy.y) return;
    applying_ = true;
    SetLocalPosition({xy.x, xy.y, lp.z});
    applying_ = false;
}

void RectTransform::UpdateTree(const Rect& parentRect) {
    ApplyLocal(parentRect);
    Rect mine = RectIn(parentRect);
    // The first pass only records the rect, so no hook fires for it.
    const bool changed = hasLastRect_ && mine != lastRect_;
    // Stored before the hooks run, because a hook that sets a property here re-enters UpdateTree,
    // which must compare with this rect. It is also stored for inactive objects, so a change made
    // meanwhile is not reported later.
    lastRect_ = mine;
    hasLastRect_ = true;
    if (changed && !object().IsTemplate() && object().activeInHierarchy()) {
        for (const auto& c : object().components())
            if (auto* b = ComponentCast<Behaviour>(c.get()); b && b->WasCreated()) b->OnRectDimensionsChanged();
        // A hook may have resized or moved this rect (a width cap, a safe area): the
        // children are laid out in the rect it has now, not the one it had before.
        ApplyLocal(parentRect);
        mine = RectIn(parentRect);
        lastRect_ = mine;
    }
    // Children with a plain Transform end the walk: RectTransforms under them see an empty parent
    // rect, so this rect cannot affect them.
    for (Transform* child : children()) {
        if (auto* rt = ComponentCast<RectTransform>(child)) rt->UpdateTree(mine);
    }
}

void RectTransform::UpdateLayoutTree() { UpdateTree(ParentRect()); }

// Fires no hooks and leaves lastRect_ alone, so the next UpdateTree can still report a size
// change.
void RectTransform::UpdateLayoutChain() {
    if (auto* p = ComponentCast<RectTransform>(parent())) p->UpdateLayoutChain();
    ApplyLocal(ParentRect());
}

// Setters come here even when the value is unchanged, and each call walks the subtree, so frequent
// callers should compare first.
void RectTransform::Changed() {
    NoteWritten();
    UpdateLayoutTree();
}

}  // namespace engine
