#pragma once
// RectTransform: the Transform of a UI object. Besides position, rotation and scale it
// holds a rectangle placed relative to the parent's rectangle: anchors (normalised
// points of the parent rect), a pivot (normalised point of its own rect), a size delta
// (size beyond what the anchors span) and an anchored position (the pivot's offset from
// the anchor reference point). The local position follows from these; code that sets
// the position of a UI object moves its anchored position instead.
#include "engine/core/Transform.h"
#include "engine/math/Math.h"
#include "engine/reflect/Reflect.h"

namespace engine {

class SceneObject;

class RectTransform : public Transform {
    ENGINE_COMPONENT(RectTransform, Transform)
public:
    /// An axis of the rect.
    enum class Axis { Horizontal, Vertical };

    /// Describes its content fields: anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition.
    static void Describe(Reflect<RectTransform>& r);

    /// The object's RectTransform, swapping one in (keeping local values) when it has a plain Transform.
    static RectTransform& Ensure(SceneObject& object);

    // ---- placement ----
    /// Lower-left anchor, as fractions of the parent rect.
    Vector2 anchorMin() const { return anchorMin_; }
    void SetAnchorMin(Vector2 v);
    /// Upper-right anchor, as fractions of the parent rect.
    Vector2 anchorMax() const { return anchorMax_; }
    void SetAnchorMax(Vector2 v);
    /// The point of the rect it turns and scales about, as fractions of its own size.
    Vector2 pivot() const { return pivot_; }
    void SetPivot(Vector2 v);
    /// Size beyond the distance between the anchors (the size, when both anchors are at one point).
    Vector2 sizeDelta() const { return sizeDelta_; }
    void SetSizeDelta(Vector2 v);
    /// Pivot position relative to the anchor reference point, in parent-rect units.
    Vector2 anchoredPosition() const { return anchoredPosition_; }
    void SetAnchoredPosition(Vector2 v);
    /// Anchored position with the local z.
    Vector3 anchoredPosition3D() const;
    void SetAnchoredPosition3D(Vector3 v);
    /// Lower-left corner relative to the lower-left anchor, and upper-right corner relative
    /// to the upper-right anchor (insets such as a safe area are written this way).
    Vector2 offsetMin() const;
    void SetOffsetMin(Vector2 v);
    Vector2 offsetMax() const;
    void SetOffsetMax(Vector2 v);
    /// Makes the rect `size` long along `axis` without moving the anchors.
    void SetSizeWithCurrentAnchors(Axis axis, float size);

    // ---- the resulting rectangle ----
    /// The rectangle in this transform's local space (the pivot is at the origin).
    Rect rect() const;
    /// The rect this transform would have under a parent whose rect is `parentRect` (for
    /// walks down a tree that already know it).
    Rect RectInParent(const Rect& parentRect) const { return RectIn(parentRect); }
    /// The parent's rect, or an empty rect at the origin when the parent is not a RectTransform.
    Rect ParentRect() const;
    /// Corners in local space: bottom-left, top-left, top-right, bottom-right.
    void GetLocalCorners(Vector3 out[4]) const;
    /// The same corners in world space (brings the local positions up the chain up to date first).
    void GetWorldCorners(Vector3 out[4]);

    // ---- keeping local positions in step ----
    /// Recomputes the local position of this object and of every RectTransform below it
    /// from their anchored positions, and calls OnRectDimensionsChanged on the behaviours
    /// of objects whose rect changed.
    void UpdateLayoutTree();
    /// Recomputes the local positions from the root down to this object only.
    void UpdateLayoutChain();

protected:
    /// A position set by code becomes its anchored position.
    void OnPositionSet() override;
    /// Whatever position the object had becomes its anchored position.
    void OnAttached() override { OnPositionSet(); }

private:
    /// Local position of the pivot when the anchored position is zero.
    Vector2 AnchorReference(const Rect& parentRect) const;
    Rect RectIn(const Rect& parentRect) const;
    void ApplyLocal(const Rect& parentRect);
    void UpdateTree(const Rect& parentRect);
    void Changed();

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 sizeDelta_{100, 100};
    Vector2 anchoredPosition_{};
    Rect lastRect_{};        // for OnRectDimensionsChanged
    bool hasLastRect_ = false;
    bool applying_ = false;  // writing the local position ourselves
};

}  // namespace engine
