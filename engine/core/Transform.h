#pragma once
// Transform: where an object is. Local position, rotation and scale relative to the
// parent; world values are derived on demand and kept until the transform or one of its
// ancestors changes. Children are kept in order.
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace engine {

template <class T> class Reflect;

class Transform : public Component {
public:
    using Super = Component;
    using EngineComponentType = Transform;
    /// The type of Transform itself.
    static const TypeInfo& StaticType();
    const TypeInfo& Type() const override;
    /// Its described fields: localPosition, localRotation, localScale.
    static void Describe(Reflect<Transform>& r);

    // ---- local values ----
    /// Position relative to the parent (world position for a root).
    Vector3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vector3 p);
    /// Rotation relative to the parent; set values are normalised.
    Quaternion localRotation() const { return localRotation_; }
    void SetLocalRotation(Quaternion q);
    /// Scale relative to the parent.
    Vector3 localScale() const { return localScale_; }
    void SetLocalScale(Vector3 s);
    /// Local rotation about z in degrees, [0, 360).
    float localEulerZ() const { return localRotation_.EulerZ(); }

    // ---- world values (derived from the chain of parents, kept until a pose above changes) ----
    // A kept value is the very value the walk up the parents computes (same operations in the
    // same order), so reading it gives the same bits as deriving it again.
    /// World position.
    Vector3 position() const;
    /// Moves the object so that its world position becomes `p`.
    void SetPosition(Vector3 p);
    /// World rotation.
    Quaternion rotation() const;
    /// Turns the object so that its world rotation becomes `q`.
    void SetRotation(Quaternion q);
    /// Product of the scales up the hierarchy (exact without rotated non-uniform parents).
    Vector3 lossyScale() const;
    /// The object's own axes in world space.
    Vector3 up() const { return rotation() * Vector3::up(); }
    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 forward() const { return rotation() * Vector3::forward(); }
    /// Turns the object so that its up axis points along `dir` (in the x-y plane).
    void SetUp(Vector3 dir);
    /// Point from this transform's local space into world space, and back.
    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    /// Direction from local space into world space, and back (rotation only, no scale).
    Vector3 TransformDirection(Vector3 local) const { return rotation() * local; }
    Vector3 InverseTransformDirection(Vector3 world) const { return rotation().Inverse() * world; }
    /// Moves by `delta` in world space.
    void Translate(Vector3 delta) { SetPosition(position() + delta); }

    // ---- hierarchy ----
    /// The parent, or null for a root.
    Transform* parent() const { return parent_; }
    /// Re-parents this object (null: make it a root). With `keepWorld` the world
    /// position, rotation and scale stay; otherwise the local values stay.
    /// Refuses (and logs) parenting under itself or a descendant.
    void SetParent(Transform* newParent, bool keepWorld = true);
    /// Number of direct children.
    int childCount() const { return static_cast<int>(children_.size()); }
    /// Direct child by index; null when out of range.
    Transform* GetChild(int index) const;
    /// Direct children in order. Hooks may change it while it is walked; copy it first then.
    const std::vector<Transform*>& children() const { return children_; }
    /// Direct child called `name`, or — with slashes — a descendant by path "a/b/c"; null when absent.
    Transform* Find(std::string_view nameOrPath) const;
    /// Place among its parent's children (or among the roots).
    int GetSiblingIndex() const;
    /// Moves it to `index` among its siblings (clamped to the range).
    void SetSiblingIndex(int index);
    /// Moves it to the end / the front of its siblings.
    void SetAsLastSibling();
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    /// True when this is `other` or lies below it.
    bool IsChildOf(const Transform& other) const;
    /// The top of its hierarchy (itself for a root).
    Transform& root();

    // ---- engine use (physics) ----
    /// A live collider on this object starts or stops watching its pose. The count is kept
    /// for the whole subtree (this transform and its ancestors), so a move of any transform
    /// with a live collider at or below it bumps World::poseEpoch() and nothing else does.
    void AddPoseWatcher() { AdjustPoseWatchers(1); }
    void RemovePoseWatcher() { AdjustPoseWatchers(-1); }
    /// Live colliders at or below this transform.
    int poseWatcherCount() const { return poseWatchers_; }
    /// A field written without the setters counts as a move.
    void OnFieldsWritten() override { PoseChanged(); }
    /// Drops the kept world values of this transform and everything below it. The setters,
    /// re-parenting and OnFieldsWritten do it themselves; a write of the local fields past all
    /// of them (copying or loading fields through the description) calls it after.
    void ForgetWorldPose() {
        ++writes_;
        MarkWorldStale();
    }

    // ---- change tracking ----
    /// Goes up by at least one whenever one of its own local values may have been written
    /// (a setter, re-parenting, a field write reported as above; a RectTransform's rectangle
    /// too), and never otherwise: a watcher that kept the count has nothing new to read while
    /// it is the same. A move of a parent does not count.
    uint32_t writeCount() const { return writes_; }

protected:
    /// Called after code set the local or world position (not by field copies or loads);
    /// RectTransform turns the new position back into its anchored position.
    virtual void OnPositionSet() {}
    /// Counts a write of a value a subclass keeps (see writeCount).
    void NoteWritten() { ++writes_; }

private:
    friend class SceneObject;
    friend class World;
    void NotifyParentChanged();
    void AdjustPoseWatchers(int delta);
    void PoseChanged();
    /// Drops the kept world values here and below. A stale transform's descendants are all
    /// stale, so the walk stops at one that already is.
    void MarkWorldStale();
    /// Makes this transform and its stale ancestors fresh (nothing kept yet), before it keeps a value.
    void MarkWorldFresh() const;

    Vector3 localPosition_{};
    Quaternion localRotation_{};
    Vector3 localScale_{1, 1, 1};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    int poseWatchers_ = 0;  // live colliders in this subtree
    uint32_t writes_ = 0;   // see writeCount

    // Kept world values. `worldStale_` true: nothing is kept here nor anywhere below. A fresh
    // transform's parent is fresh, and `worldKept_` says which values it holds.
    enum : unsigned char { kKeptPosition = 1, kKeptRotation = 2, kKeptScale = 4 };
    mutable bool worldStale_ = true;
    mutable unsigned char worldKept_ = 0;
    mutable Vector3 worldPosition_{};
    mutable Quaternion worldRotation_{};
    mutable Vector3 worldScale_{};
};

}  // namespace engine
