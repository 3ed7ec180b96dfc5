#pragma once
// PhysicsSystem: the world's 2D collision service on Box2D (used as a collision library:
// shapes, a bounding-box tree, ray casts, overlap tests; nothing is simulated). Each collider's
// body stays switched off in Box2D's world, which thus keeps no broad phase of its own; the
// system keeps the one tree every query walks, with a leaf per collider in physics, so a move
// costs one leaf update and leaves no list of moved proxies behind to drain. Made on first use through
// world.System<PhysicsSystem>(); colliders register themselves.
//
// Poses: each collider is one Box2D body placed from its transform. Only moves of transforms
// that carry a live collider (at or below them) count (World::poseEpoch); the colliders under
// the transforms that moved (World::movedPoses) are put on a list of poses still to bring
// over. A query brings over only the listed colliders on the layers it looks at: a bullet's
// ray does not have to place the other bullets first, since no ray sees them. Each fixed step
// brings over the whole list, before and after OnFixedUpdate, so a collider that moves every
// frame and that no query looks at is placed once a step. A field written without the setters
// (an animation's field track) reports itself through Component::OnFieldsWritten; a new
// collider, a changed shape or a lost list (a destruction) lists every collider. A listed
// collider whose cached pose still matches is left alone in Box2D.
//
// Where Box2D's tree stands thus depends on which queries came when, so no answer may depend
// on the order the tree is walked in: the nearest hit breaks ties of distance by the collider
// made first, as every list of hits does.
//
// The Physics step of the frame, per fixed step: BeforeFixedStep syncs poses; the behaviours'
// OnFixedUpdate runs; AfterFixedStep syncs again, finds every trigger overlap and
// delivers exits, then enters (see Collider2D.h for who gets what).
//
// A collider that leaves physics (disabled, deactivated, body not simulated, destroyed)
// ends its pairs at once and counts as a new collider when it comes back, so a pooled
// object switched off and on again — even inside a trigger hook of the same step — gets
// fresh enters where it is now and nothing left over from where it was.
#include <cstdint>
#include <functional>
#include <vector>

#include <box2d/box2d.h>

#include "engine/core/Object.h"
#include "engine/core/Subsystem.h"
#include "engine/physics/RaycastHit2D.h"

namespace engine {

class Collider2D;
class Rigidbody2D;
class Transform;
class SceneObject;

class PhysicsSystem final : public Subsystem {
public:
    /// Made by world.System<PhysicsSystem>().
    explicit PhysicsSystem(World& world);
    ~PhysicsSystem() override;

    /// The current world's physics system, made on first use.
    static PhysicsSystem& Current();

    /// Physics step (the world calls them): sync before OnFixedUpdate; sync, find and deliver
    /// trigger events after it.
    void BeforeFixedStep() override;
    void AfterFixedStep() override;
    /// After the SceneLoad step: lets go of an overlong list of moved poses.
    void FrameEnd() override;

    // ---- queries (each syncs first) ----
    /// Nearest collider along the ray; see Physics2D::Raycast.
    RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance, int layerMask);
    /// Every collider along the ray, nearest first.
    std::vector<RaycastHit2D> RaycastAll(Vector2 origin, Vector2 direction, float distance, int layerMask);
    /// The same into `hits` (cleared first), so a list kept by the caller takes no heap once warm.
    void RaycastAll(Vector2 origin, Vector2 direction, float distance, int layerMask, std::vector<RaycastHit2D>& hits);
    /// A collider containing the point, or null.
    Collider2D* OverlapPoint(Vector2 point, int layerMask);

    /// Brings Box2D's poses up to date if anything may have moved since the last sync.
    void SyncIfNeeded() { SyncLayers(~0); }
    /// Compares every live collider's pose with its cache now and moves those that differ.
    void SyncAll();

    /// Colliders whose pose may still differ from Box2D's (diagnostics and tests).
    size_t PendingCount() const { return pending_.size(); }
    /// Number of registered colliders (live or not).
    size_t ColliderCount() const { return colliders_.size(); }
    /// Number of trigger pairs touching after the last step.
    size_t TouchingPairCount() const { return contacts_.size(); }
    /// Engine use (benchmarks, diagnostics): the Box2D world holding the bodies and shapes,
    /// and the tree of their boxes (each leaf's user data is its Collider2D). Read only; call
    /// SyncIfNeeded() first for current poses.
    const b2World& box2dWorld() const { return b2world_; }
    const b2DynamicTree& tree() const { return tree_; }

private:
    friend class Collider2D;
    friend class Rigidbody2D;

    struct Contact {
        int64_t idA, idB;  // idA < idB
        Ref<Collider2D> a, b;
    };
    struct Event {
        Ref<Collider2D> a, b;
        uint32_t presenceA, presenceB;  // each side's Collider2D::presence_ when the event was found
        bool enter;
    };

    void Register(Collider2D& c);
    void Unregister(Collider2D& c);
    void SetLive(Collider2D& c, bool live);
    void UpdateInWorld(Collider2D& c);
    void SyncOne(Collider2D& c);
    /// Puts every live collider at or below `t` on the pending list.
    void ListSubtree(const Transform& t);
    void ListPending(Collider2D& c);
    void UnlistPending(Collider2D& c);
    /// Moves the world's list of moved poses onto the pending list (every live collider when
    /// that list is not usable: a shape changed, something was lost, or it ran over).
    void GatherMoved();
    /// Brings over the pending colliders on a layer in `layerMask`.
    void SyncLayers(int layerMask);
    void RebuildFixture(Collider2D& c, Vector2 scale);
    /// Puts the collider's leaf where its shape now is (makes it when it has none).
    void PlaceLeaf(Collider2D& c);
    void RemoveLeaf(Collider2D& c);
    void RefreshBodies(const Rigidbody2D& rb, bool leaving);
    void FindTriggerPairs(std::vector<Contact>& out);
    void Deliver(const Event& e);
    /// Sends one enter or exit to the behaviours of `obj`; `other` gives the other side, or
    /// null once either side has gone.
    static void DeliverTo(SceneObject& obj, bool enter, const std::function<Collider2D*()>& other);
    static Rigidbody2D* FindRigidbody(const Collider2D& c, const Rigidbody2D* ignore);
    static bool Present(const Collider2D* c);
    /// Present, and in physics without a break since `presence` was read.
    static bool StillPresent(const Collider2D* c, uint32_t presence);
    void EndPairsOf(const Collider2D& c);

    b2World b2world_;
    b2DynamicTree tree_;
    std::vector<Collider2D*> colliders_;   // registered (not template) colliders
    std::vector<Contact> contacts_;        // touching trigger pairs, sorted by ids
    std::vector<Contact> nowScratch_;      // AfterFixedStep's lists, kept for their storage
    std::vector<Event> eventsScratch_;
    std::vector<Collider2D*> nearScratch_;
    std::vector<Collider2D*> pending_;     // poses still to bring over (see Collider2D::pendingAt_)
    uint64_t gatheredEpoch_ = ~uint64_t(0);
    bool dirty_ = true;                    // a shape changed, or a collider joined
};

}  // namespace engine
