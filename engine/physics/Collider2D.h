#pragma once
// Collider2D: the shape an object shows to ray casts and trigger checks. The shape
// follows the object's transform: world position, turn about z, and lossy scale applied
// to the size and the offset. BoxCollider2D and CircleCollider2D are the concrete kinds.
//
// A collider takes part in physics while it is enabled, its object is active in the
// hierarchy, and its attached Rigidbody2D (if any) is simulated.
//
// Triggers: at each physics step, every trigger that takes part is tested against every
// other collider that takes part (any body kinds, static included; not colliders on the
// same object or attached to the same Rigidbody2D). A new overlap sends OnTriggerEnter,
// an overlap that ended sends OnTriggerExit, to the enabled behaviours on both objects,
// and on each side also to those of the object carrying the attached Rigidbody2D when
// that is not the collider's own (a hit box on a child reports to its character).
// A collider that goes away — disabled, its object deactivated, its body no longer
// simulated, or Destroy called on it or its object — sends no further events: the pairs
// it was in end silently, with no exit on either side, from the moment it goes away (also
// within the same step's delivery). Brought back, even within the same frame or the same
// hook, it is new: it enters whatever it overlaps then.
#include <box2d/b2_collision.h>

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/reflect/Reflect.h"

class b2Body;
class b2Fixture;

namespace engine {

class PhysicsSystem;
class Rigidbody2D;

class Collider2D : public Behaviour {
    ENGINE_COMPONENT(Collider2D, Behaviour)
public:
    /// Describes its content fields: offset, isTrigger.
    static void Describe(Reflect<Collider2D>& r);
    /// Leaves physics (and its touching pairs) if it is still in.
    ~Collider2D() override;

    /// Centre of the shape in the object's local space (scaled with the object).
    Vector2 offset() const { return offset_; }
    /// Takes effect at the next pose sync (before the next query or fixed step).
    void SetOffset(Vector2 offset);
    /// A trigger reports overlaps through OnTriggerEnter/Exit. Ray casts hit triggers too.
    bool isTrigger() const { return isTrigger_; }
    /// Read at each fixed step's trigger check.
    void SetIsTrigger(bool value) { isTrigger_ = value; }

    /// The Rigidbody2D on this object or its nearest ancestor that has one; null when static.
    Rigidbody2D* attachedRigidbody() const;
    /// Enabled, on an active object, with a simulated body (or none): hit by queries and
    /// part of trigger checks.
    bool IsInPhysics() const { return inWorld_; }
    /// Engine use (the queries, benchmarks): its shape in Box2D, null until it has been placed.
    const b2Fixture* box2dFixture() const { return fixture_; }
    /// World-space axis-aligned box around the shape where the transform puts it now.
    Rect bounds() const;
    /// True when the world point lies inside the shape where the transform puts it now
    /// (whether or not the collider takes part in physics).
    bool OverlapPoint(Vector2 point) const;

    /// Behaviour hooks: the collider joins physics when it becomes live, leaves it when it
    /// stops, and finds its Rigidbody2D again under a new parent. Subclasses that override
    /// them call these.
    void OnEnable() override;
    void OnDisable() override;
    void OnParentChanged() override;
    /// A field written without the setters counts as a new shape.
    void OnFieldsWritten() override { ShapeChanged(); }

protected:
    /// Subclasses: adds this collider's fixture to `body` for the object's lossy scale
    /// (`scale`, signs kept so mirrored objects mirror the offset). Null when the shape has
    /// no area (a zero size or radius): such a collider is never hit.
    virtual b2Fixture* CreateFixture(b2Body& body, Vector2 scale) const = 0;
    /// Subclasses: the size parameters; a change rebuilds the fixture at the next sync.
    virtual Vector2 ShapeSize() const = 0;
    /// Subclasses call this from their size setters.
    void ShapeChanged();

    /// Registers with and leaves the world's PhysicsSystem.
    void OnAttached() override;
    void OnDetaching() override;

private:
    friend class PhysicsSystem;
    friend class Rigidbody2D;

    Vector2 offset_{};
    bool isTrigger_ = false;

    PhysicsSystem* system_ = nullptr;  // set while registered
    size_t index_ = 0;                 // place in the system's list
    size_t pendingAt_ = kNotPending;   // place in the system's list of poses still to bring over
    static constexpr size_t kNotPending = ~size_t(0);
    b2Body* body_ = nullptr;
    b2Fixture* fixture_ = nullptr;
    int proxy_ = -1;                   // its leaf in the system's tree while in physics (-1: none)
    b2AABB aabb_{};                    // the shape's box where it was last placed
    Rigidbody2D* rigidbody_ = nullptr; // cached attachedRigidbody while live
    bool live_ = false;                // between OnEnable and OnDisable
    bool inWorld_ = false;             // live and simulated: its body is enabled in Box2D
    uint32_t presence_ = 0;            // bumped each time it leaves physics; stale events are dropped
    bool synced_ = false;              // cached pose below is valid
    Vector3 cachedPosition_{};
    Quaternion cachedRotation_{};
    float cachedAngle_ = 0;            // Box2D's angle for cachedRotation_
    bool cachedMirrored_ = false;      // ... and whether it mirrors the shape
    Vector3 cachedScale_{};            // lossy scale as read
    Vector2 cachedShapeScale_{};       // scale the fixture was built for (mirroring folded in)
    Vector2 cachedOffset_{};
    Vector2 cachedSize_{};
};

}  // namespace engine
