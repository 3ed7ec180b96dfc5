#include "engine/physics/PhysicsSystem.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {

namespace {
// A leaf is only ever in the tree with its fixture built (see PlaceLeaf).
inline const b2Fixture* FixtureOf(const Collider2D& c) { return c.box2dFixture(); }
inline bool LayerInMask(const Collider2D& c, int mask) {
    return (static_cast<uint32_t>(mask) >> static_cast<uint32_t>(c.object().layer())) & 1u;
}


/// The collider of the tree's leaf `proxyId` when a query with `mask` looks at it; null when
/// it is out of the simulation or on a layer outside the mask.
Collider2D* CandidateOf(const b2DynamicTree& tree, int32 proxyId, int mask) {
    auto* c = static_cast<Collider2D*>(tree.GetUserData(proxyId));
    return c->IsInPhysics() && LayerInMask(*c, mask) ? c : nullptr;
}

/// A ray in Box2D's terms, or false when the ray cannot hit anything.
bool MakeRay(Vector2 origin, Vector2 direction, float distance, b2RayCastInput& in, Vector2& dir, float& length) {
    if (!std::isfinite(origin.x) || !std::isfinite(origin.y) || !std::isfinite(direction.x) ||
        !std::isfinite(direction.y) || std::isnan(distance) || !(distance > 0))
        return false;
    dir = direction.Normalized();
    if (dir.x == 0 && dir.y == 0) return false;
    length = std::min(distance, Physics2D::kMaxRayLength);
    in.p1.Set(origin.x, origin.y);
    in.p2.Set(origin.x + dir.x * length, origin.y + dir.y * length);
    in.maxFraction = 1;
    return true;
}

RaycastHit2D MakeHit(Collider2D* c, const b2RayCastInput& in, float fraction, b2Vec2 normal, float length) {
    RaycastHit2D h;
    h.collider = c;
    h.fraction = fraction;
    h.distance = fraction * length;
    h.point = {in.p1.x + (in.p2.x - in.p1.x) * fraction, in.p1.y + (in.p2.y - in.p1.y) * fraction};
    h.normal = {normal.x, normal.y};
    return h;
}

/// Nearest hit. Box2D's own shape tests skip a shape that contains the ray's start, so each
/// candidate the ray misses is also point-tested at the start: inside means a hit at 0.
/// Hits at the same distance go to the collider made first, whatever order the tree offers
/// them in (the tree's shape depends on when poses were brought over).
struct NearestRay {
    const b2DynamicTree* tree;
    int mask;
    Collider2D* best = nullptr;
    float fraction = 1;
    b2Vec2 normal{0, 0};
    bool inside = false;

    bool Beats(float f, const Collider2D& c) const { return !best || f < fraction || (f == fraction && c.Id() < best->Id()); }

    float RayCastCallback(const b2RayCastInput& input, int32 proxyId) {
        Collider2D* c = CandidateOf(*tree, proxyId, mask);
        if (!c) return -1;
        const b2Fixture* f = FixtureOf(*c);
        b2RayCastOutput out;
        if (f->RayCast(&out, input, 0)) {
            if (Beats(out.fraction, *c)) {
                best = c;
                fraction = out.fraction;
                normal = out.normal;
                inside = false;
            }
            return Clip();
        }
        if (f->TestPoint(input.p1)) {
            if (Beats(0, *c)) {
                best = c;
                fraction = 0;
                inside = true;
            }
            return Clip();
        }
        return -1;
    }

    /// What the tree goes on looking within: up to the best so far, ties included. A hit at the
    /// start leaves the least length above 0, since 0 would end the walk before every collider
    /// holding the start was seen.
    float Clip() const { return fraction > 0 ? fraction : std::numeric_limits<float>::min(); }
};

/// Every hit, written straight into the caller's list (so a kept list takes no heap).
struct AllRay {
    const b2DynamicTree* tree;
    int mask;
    float length;
    b2Vec2 against;  // the normal of a hit from inside: the ray's reverse
    std::vector<RaycastHit2D>* hits;

    float RayCastCallback(const b2RayCastInput& input, int32 proxyId) {
        Collider2D* c = CandidateOf(*tree, proxyId, mask);
        if (!c) return -1;
        const b2Fixture* f = FixtureOf(*c);
        b2RayCastOutput out;
        if (f->RayCast(&out, input, 0)) hits->push_back(MakeHit(c, input, out.fraction, out.normal, length));
        else if (f->TestPoint(input.p1)) hits->push_back(MakeHit(c, input, 0, against, length));
        return input.maxFraction;  // keep the whole ray
    }
};

struct PointQuery {
    const b2DynamicTree* tree;
    int mask;
    b2Vec2 point;
    Collider2D* best = nullptr;

    bool QueryCallback(int32 proxyId) {
        Collider2D* c = CandidateOf(*tree, proxyId, mask);
        if (!c) return true;
        if (FixtureOf(*c)->TestPoint(point) && (!best || c->Id() < best->Id())) best = c;
        return true;
    }
};
}  // namespace

// ---- life ----------------------------------------------------------------------------------

PhysicsSystem::PhysicsSystem(World& world) : Subsystem(world), b2world_(b2Vec2(0, 0)) {
    b2world_.SetAllowSleeping(false);
}

PhysicsSystem::~PhysicsSystem() {
    for (Collider2D* c : colliders_) {
        c->system_ = nullptr;
        c->body_ = nullptr;
        c->fixture_ = nullptr;
        c->proxy_ = b2_nullNode;
    }
}

PhysicsSystem& PhysicsSystem::Current() { return World::Current().System<PhysicsSystem>(); }

// ---- registration ------------------------------------------------------------------------

void PhysicsSystem::Register(Collider2D& c) {
    if (c.system_) return;
    c.system_ = this;
    c.index_ = colliders_.size();
    colliders_.push_back(&c);
    // The lists of what moved never hold more than one entry a collider: room for that now,
    // while a collider is made anyway, keeps a frame's moves off the heap.
    world().SetMovedPoseLimit(colliders_.size());
    if (pending_.capacity() < colliders_.size()) pending_.reserve(std::max(colliders_.size(), 2 * pending_.capacity()));
    b2BodyDef def;
    def.type = b2_staticBody;  // nothing is simulated; Box2D only answers queries
    def.enabled = false;       // always: the system's own tree stands in for Box2D's broad phase
    def.userData.pointer = reinterpret_cast<uintptr_t>(&c);
    c.body_ = b2world_.CreateBody(&def);
    c.synced_ = false;
    dirty_ = true;
}

void PhysicsSystem::Unregister(Collider2D& c) {
    if (c.system_ != this) return;
    if (c.inWorld_) {
        c.inWorld_ = false;
        c.transform().RemovePoseWatcher();
    }
    c.live_ = false;
    UnlistPending(c);
    RemoveLeaf(c);
    // Gone for good: its pairs end without events.
    EndPairsOf(c);
    if (c.body_) b2world_.DestroyBody(c.body_);
    c.body_ = nullptr;
    c.fixture_ = nullptr;
    const size_t i = c.index_;
    colliders_[i] = colliders_.back();
    colliders_[i]->index_ = i;
    colliders_.pop_back();
    world().SetMovedPoseLimit(colliders_.size());
    c.system_ = nullptr;
}

void PhysicsSystem::SetLive(Collider2D& c, bool live) {
    c.live_ = live;
    if (live) c.rigidbody_ = FindRigidbody(c, nullptr);
    UpdateInWorld(c);
}

void PhysicsSystem::UpdateInWorld(Collider2D& c) {
    const bool want = c.live_ && (!c.rigidbody_ || c.rigidbody_->simulated());
    if (want == c.inWorld_ || !c.body_) return;
    c.inWorld_ = want;
    if (want) {
        SyncOne(c);
        PlaceLeaf(c);
        c.transform().AddPoseWatcher();
    } else {
        RemoveLeaf(c);
        c.transform().RemovePoseWatcher();
        // Its pairs end now, not at the next step: back within the same frame (a pool
        // cycle), it must meet what it overlaps then as new.
        EndPairsOf(c);
    }
}

void PhysicsSystem::PlaceLeaf(Collider2D& c) {
    if (!c.fixture_) {
        RemoveLeaf(c);
        return;
    }
    c.fixture_->GetShape()->ComputeAABB(&c.aabb_, c.body_->GetTransform(), 0);
    if (c.proxy_ == b2_nullNode) c.proxy_ = tree_.CreateProxy(c.aabb_, &c);
    else tree_.MoveProxy(c.proxy_, c.aabb_, b2Vec2_zero);
}

void PhysicsSystem::RemoveLeaf(Collider2D& c) {
    if (c.proxy_ == b2_nullNode) return;
    tree_.DestroyProxy(c.proxy_);
    c.proxy_ = b2_nullNode;
}

void PhysicsSystem::EndPairsOf(const Collider2D& c) {
    // Events already found for it (the rest of this step's delivery) are dropped too.
    ++const_cast<Collider2D&>(c).presence_;
    std::erase_if(contacts_, [&](const Contact& k) { return k.a.get() == &c || k.b.get() == &c; });
}

Rigidbody2D* PhysicsSystem::FindRigidbody(const Collider2D& c, const Rigidbody2D* ignore) {
    for (const Transform* t = &c.transform(); t; t = t->parent()) {
        const auto& comps = t->object().components();
        for (size_t i = 1; i < comps.size(); ++i)
            if (auto* rb = ComponentCast<Rigidbody2D>(comps[i].get()); rb && rb != ignore) return rb;
    }
    return nullptr;
}

void PhysicsSystem::RefreshBodies(const Rigidbody2D& rb, bool leaving) {
    for (size_t i = 0; i < colliders_.size(); ++i) {
        Collider2D& c = *colliders_[i];
        if (!c.live_) continue;  // recomputed when it goes live
        if (leaving) {
            if (c.rigidbody_ != &rb) continue;
            c.rigidbody_ = FindRigidbody(c, &rb);
        } else {
            if (c.rigidbody_ != &rb && !c.transform().IsChildOf(rb.transform())) continue;
            c.rigidbody_ = FindRigidbody(c, nullptr);
        }
        UpdateInWorld(c);
    }
}

// ---- poses -------------------------------------------------------------------------------

void PhysicsSystem::SyncOne(Collider2D& c) {
    if (!c.body_) return;
    const Transform& t = c.transform();
    const Vector3 p = t.position();
    const Quaternion q = t.rotation();
    const Vector3 s = t.lossyScale();
    const Vector2 size = c.ShapeSize();
    const bool poseSame = c.synced_ && p == c.cachedPosition_ && q == c.cachedRotation_;
    const bool shapeSame = c.synced_ && s == c.cachedScale_ && c.offset_ == c.cachedOffset_ && size == c.cachedSize_;
    if (poseSame && shapeSame) return;

    // The object's x and y axes in the world plane. The game turns things about z, but a
    // half turn about y (a mirrored sprite) must mirror the shape too. A collider that only
    // moved (a bullet in flight) keeps the angle it had.
    float angle = c.cachedAngle_;
    bool mirrored = c.cachedMirrored_;
    if (!c.synced_ || !SameBits(q, c.cachedRotation_)) {
        const Vector3 ax = q * Vector3::right();
        const Vector3 ay = q * Vector3::up();
        angle = std::atan2(ax.y, ax.x);
        mirrored = ax.x * ay.y - ax.y * ay.x < 0;
    }
    const Vector2 shapeScale{s.x, mirrored ? -s.y : s.y};

    if (!poseSame || shapeScale != c.cachedShapeScale_) c.body_->SetTransform(b2Vec2(p.x, p.y), angle);
    if (!c.synced_ || shapeScale != c.cachedShapeScale_ || c.offset_ != c.cachedOffset_ || size != c.cachedSize_)
        RebuildFixture(c, shapeScale);
    if (c.inWorld_) PlaceLeaf(c);
    c.cachedPosition_ = p;
    c.cachedRotation_ = q;
    c.cachedAngle_ = angle;
    c.cachedMirrored_ = mirrored;
    c.cachedScale_ = s;
    c.cachedShapeScale_ = shapeScale;
    c.cachedOffset_ = c.offset_;
    c.cachedSize_ = size;
    c.synced_ = true;
}

void PhysicsSystem::RebuildFixture(Collider2D& c, Vector2 scale) {
    if (c.fixture_) c.body_->DestroyFixture(c.fixture_);
    c.fixture_ = c.CreateFixture(*c.body_, scale);
    if (c.fixture_) c.fixture_->GetUserData().pointer = reinterpret_cast<uintptr_t>(&c);
    // A new shape gets a new leaf, boxed to its own size: moved, the old leaf would keep the
    // old shape's box wherever that still held the new one, and every query nearby would pay.
    RemoveLeaf(c);
}

void PhysicsSystem::ListPending(Collider2D& c) {
    if (c.pendingAt_ != Collider2D::kNotPending) return;
    c.pendingAt_ = pending_.size();
    pending_.push_back(&c);
}

void PhysicsSystem::UnlistPending(Collider2D& c) {
    const size_t at = c.pendingAt_;
    if (at == Collider2D::kNotPending) return;
    c.pendingAt_ = Collider2D::kNotPending;
    if (at + 1 != pending_.size()) {
        pending_[at] = pending_.back();
        pending_[at]->pendingAt_ = at;
    }
    pending_.pop_back();
}

void PhysicsSystem::ListSubtree(const Transform& t) {
    const TypeInfo& colliderType = Collider2D::StaticType();
    for (const auto& comp : t.object().components())
        if (comp->Type().IsA(colliderType))
            if (auto* c = static_cast<Collider2D*>(comp.get()); c->inWorld_) ListPending(*c);
    for (const Transform* child : t.children())
        if (child->poseWatcherCount() > 0) ListSubtree(*child);
}

void PhysicsSystem::GatherMoved() {
    World& w = world();
    if (!dirty_ && gatheredEpoch_ == w.poseEpoch()) return;
    if (dirty_ || !w.movedPosesComplete() || w.movedPoses().size() > colliders_.size()) {
        for (Collider2D* c : colliders_)
            if (c->inWorld_) ListPending(*c);
    } else {
        for (const Transform* t : w.movedPoses()) ListSubtree(*t);
    }
    gatheredEpoch_ = w.poseEpoch();
    dirty_ = false;
    w.ClearMovedPoses(true);
}

void PhysicsSystem::SyncLayers(int layerMask) {
    GatherMoved();
    // The rest keep their places on the list, for the next query or step.
    size_t kept = 0;
    for (Collider2D* c : pending_) {
        if (LayerInMask(*c, layerMask)) {
            c->pendingAt_ = Collider2D::kNotPending;
            if (c->inWorld_) SyncOne(*c);
        } else {
            c->pendingAt_ = kept;
            pending_[kept++] = c;
        }
    }
    pending_.resize(kept);
}

void PhysicsSystem::SyncAll() {
    dirty_ = true;
    SyncLayers(~0);
}

// ---- queries -----------------------------------------------------------------------------

RaycastHit2D PhysicsSystem::Raycast(Vector2 origin, Vector2 direction, float distance, int layerMask) {
    b2RayCastInput in;
    Vector2 dir;
    float length;
    if (!MakeRay(origin, direction, distance, in, dir, length)) return {};
    SyncLayers(layerMask);
    NearestRay cb{&tree_, layerMask};
    tree_.RayCast(&cb, in);
    if (!cb.best) return {};
    const b2Vec2 normal = cb.inside ? b2Vec2(-dir.x, -dir.y) : cb.normal;
    return MakeHit(cb.best, in, cb.fraction, normal, length);
}

std::vector<RaycastHit2D> PhysicsSystem::RaycastAll(Vector2 origin, Vector2 direction, float distance, int layerMask) {
    std::vector<RaycastHit2D> hits;
    RaycastAll(origin, direction, distance, layerMask, hits);
    return hits;
}

void PhysicsSystem::RaycastAll(Vector2 origin, Vector2 direction, float distance, int layerMask,
                               std::vector<RaycastHit2D>& hits) {
    hits.clear();
    b2RayCastInput in;
    Vector2 dir;
    float length;
    if (!MakeRay(origin, direction, distance, in, dir, length)) return;
    SyncLayers(layerMask);
    AllRay cb{&tree_, layerMask, length, b2Vec2(-dir.x, -dir.y), &hits};
    tree_.RayCast(&cb, in);
    std::sort(hits.begin(), hits.end(), [](const RaycastHit2D& a, const RaycastHit2D& b) {
        return a.fraction != b.fraction ? a.fraction < b.fraction : a.collider->Id() < b.collider->Id();
    });
}

Collider2D* PhysicsSystem::OverlapPoint(Vector2 point, int layerMask) {
    if (!std::isfinite(point.x) || !std::isfinite(point.y)) return nullptr;
    SyncLayers(layerMask);
    PointQuery cb{&tree_, layerMask, b2Vec2(point.x, point.y)};
    b2AABB box;
    box.lowerBound = cb.point;
    box.upperBound = cb.point;
    tree_.Query(&cb, box);
    return cb.best;
}

// ---- the fixed step ----------------------------------------------------------------------

void PhysicsSystem::BeforeFixedStep() { SyncIfNeeded(); }

bool PhysicsSystem::Present(const Collider2D* c) { return c && c->inWorld_ && !c->IsBeingDestroyed(); }

bool PhysicsSystem::StillPresent(const Collider2D* c, uint32_t presence) {
    return Present(c) && c->presence_ == presence;
}

void PhysicsSystem::FindTriggerPairs(std::vector<Contact>& out) {
    struct Candidates {
        const b2DynamicTree* tree;
        std::vector<Collider2D*>* list;
        bool QueryCallback(int32 proxyId) {
            list->push_back(static_cast<Collider2D*>(tree->GetUserData(proxyId)));
            return true;
        }
    };
    std::vector<Collider2D*>& near = nearScratch_;
    for (Collider2D* t : colliders_) {
        if (!t->isTrigger_ || !t->fixture_ || !Present(t)) continue;
        near.clear();
        Candidates cb{&tree_, &near};
        tree_.Query(&cb, t->aabb_);
        for (Collider2D* o : near) {
            if (o == t || !o->fixture_ || !Present(o)) continue;
            // Two triggers find each other twice; the one made first owns the pair.
            if (o->isTrigger_ && o->Id() < t->Id()) continue;
            if (&o->object() == &t->object()) continue;
            if (t->rigidbody_ && t->rigidbody_ == o->rigidbody_) continue;
            if (!b2TestOverlap(t->fixture_->GetShape(), 0, o->fixture_->GetShape(), 0, t->body_->GetTransform(),
                               o->body_->GetTransform()))
                continue;
            Collider2D* a = t->Id() < o->Id() ? t : o;
            Collider2D* b = a == t ? o : t;
            out.push_back({a->Id(), b->Id(), Ref<Collider2D>(a), Ref<Collider2D>(b)});
        }
    }
    std::sort(out.begin(), out.end(),
              [](const Contact& x, const Contact& y) { return x.idA != y.idA ? x.idA < y.idA : x.idB < y.idB; });
}

void PhysicsSystem::AfterFixedStep() {
    // OnFixedUpdate may have moved things.
    SyncIfNeeded();
    // The lists are kept from step to step: a fight's contacts allocate nothing once warm.
    std::vector<Contact>& now = nowScratch_;
    now.clear();
    FindTriggerPairs(now);

    auto less = [](const Contact& x, const Contact& y) { return x.idA != y.idA ? x.idA < y.idA : x.idB < y.idB; };
    std::vector<Event> events = std::move(eventsScratch_);
    events.clear();
    // Exits first: a collider that jumps from one zone into another leaves before it enters.
    for (const Contact& old : contacts_) {
        if (std::binary_search(now.begin(), now.end(), old, less)) continue;
        // A pair whose collider went away ends silently.
        if (Present(old.a.get()) && Present(old.b.get()))
            events.push_back({old.a, old.b, old.a->presence_, old.b->presence_, false});
    }
    for (const Contact& k : now)
        if (!std::binary_search(contacts_.begin(), contacts_.end(), k, less))
            events.push_back({k.a, k.b, k.a->presence_, k.b->presence_, true});
    contacts_.swap(now);

    for (const Event& e : events) Deliver(e);
    events.clear();
    eventsScratch_ = std::move(events);
}

void PhysicsSystem::Deliver(const Event& e) {
    // Callbacks may disable, deactivate or destroy either side (and switch it on again, or
    // load a scene that frees it); look both up again before each behaviour.
    for (int side = 0; side < 2; ++side) {
        const Ref<Collider2D>& self = side == 0 ? e.a : e.b;
        const Ref<Collider2D>& other = side == 0 ? e.b : e.a;
        const uint32_t selfPresence = side == 0 ? e.presenceA : e.presenceB;
        const uint32_t otherPresence = side == 0 ? e.presenceB : e.presenceA;
        auto bothThere = [&] { return StillPresent(self.get(), selfPresence) && StillPresent(other.get(), otherPresence); };
        if (!bothThere()) return;
        // The collider's own object hears first, then the object of the body it belongs to
        // (a hit box on a child reports to the character that carries the body).
        const Rigidbody2D* body = self->rigidbody_;
        Ref<SceneObject> bodyObject(body && &body->object() != &self->object() ? &body->object() : nullptr);
        DeliverTo(self->object(), e.enter, [&]() -> Collider2D* { return bothThere() ? other.get() : nullptr; });
        if (!bodyObject || !bothThere()) continue;
        DeliverTo(*bodyObject, e.enter, [&]() -> Collider2D* { return bothThere() ? other.get() : nullptr; });
    }
}

void PhysicsSystem::DeliverTo(SceneObject& obj, bool enter, const std::function<Collider2D*()>& other) {
    RefBase alive(&obj);
    const size_t n = obj.components().size();
    for (size_t i = 0; i < n && alive.RawGet() && i < obj.components().size(); ++i) {
        auto* b = ComponentCast<Behaviour>(obj.components()[i].get());
        if (!b || !b->WasCreated() || !b->IsActiveAndEnabled() || b->IsBeingDestroyed()) continue;
        Collider2D* o = other();
        if (!o) return;
        if (enter) b->OnTriggerEnter(*o);
        else b->OnTriggerExit(*o);
    }
}

void PhysicsSystem::FrameEnd() {
    // The moves of this frame's last steps stay listed for the next frame's first sync; a
    // list longer than a full comparison is let go (the next sync compares everything).
    if (world().movedPoses().size() > colliders_.size()) world().ClearMovedPoses(false);
}

// ---- Physics2D ---------------------------------------------------------------------------

RaycastHit2D Physics2D::Raycast(Vector2 origin, Vector2 direction, float distance, int layerMask) {
    return PhysicsSystem::Current().Raycast(origin, direction, distance, layerMask);
}

std::vector<RaycastHit2D> Physics2D::RaycastAll(Vector2 origin, Vector2 direction, float distance, int layerMask) {
    return PhysicsSystem::Current().RaycastAll(origin, direction, distance, layerMask);
}

void Physics2D::RaycastAll(Vector2 origin, Vector2 direction, float distance, int layerMask,
                           std::vector<RaycastHit2D>& hits) {
    PhysicsSystem::Current().RaycastAll(origin, direction, distance, layerMask, hits);
}

Collider2D* Physics2D::OverlapPoint(Vector2 point, int layerMask) {
    return PhysicsSystem::Current().OverlapPoint(point, layerMask);
}

void Physics2D::SyncTransforms() { PhysicsSystem::Current().SyncAll(); }

}  // namespace engine
