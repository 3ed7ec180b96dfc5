#pragma once
// World: owns every scene object and runs the frame. One world is current at a time;
// game code reaches it through the free functions at the bottom (Destroy,
// FindFirstObjectByType, ...). Copying templates (Instantiate) is in engine/scene/Instantiate.h,
// loading scenes in engine/scene/SceneManager.h.
//
// World::Frame(), always in this order (the steps of FrameStep):
//   Input  Time  Start (OnStart)  Physics (fixed steps: sync, OnFixedUpdate, triggers)
//   Update (OnUpdate)  Routines (routines, delayed calls, delayed destructions)  Animation
//   LateUpdate (OnLateUpdate)  Render  EndOfFrame (end-of-frame waits)  Destruction  SceneLoad
// Other headers refer to these steps by name. Unless a contract names steps, a call is safe
// at any step, from any hook, routine or delayed call.
//
// OnFixedUpdate, OnUpdate and OnLateUpdate go, in creation order, only to started behaviours
// whose class overrides them (Behaviour::frameHooks()).
//
// A world also owns what a run changes beyond its objects: its random sequence, and its
// services (assets, sound, storage, ...) as subsystems. Two worlds share none of it.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FrameStep.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Subsystem.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/routine/DelayedCalls.h"
#include "engine/routine/Scheduler.h"

namespace engine {

namespace detail {
/// A new service slot number (one per service type, for the whole program; holds no state
/// of any world).
size_t NextSystemSlot();
/// The slot of service type S: its index in every world's table of services.
template <class S>
size_t SystemSlot() {
    static const size_t slot = NextSystemSlot();
    return slot;
}
}  // namespace detail

class World {
public:
    /// Scene name reported by objects kept across scene loads.
    static constexpr const char* kKeptSceneName = "KeptAcrossScenes";

    /// A new, empty world, which makes itself current.
    World();
    /// Tears everything down without hooks: no game code runs any more.
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    /// The current world (asserts there is one).
    static World& Current();
    /// The current world, or null when there is none.
    static World* CurrentOrNull();
    /// Makes this world the current one (a new world makes itself current).
    void MakeCurrent();

    // ---- objects ----
    /// A new live, active object (a root, or a child of `parent`), in the active scene.
    /// Behaviours added to it get OnCreate and OnEnable at once (when no BuildScope is open),
    /// OnStart at the next Start step, and the later steps' hooks from then on.
    SceneObject& CreateObject(std::string name, Transform* parent = nullptr);
    /// A new stored template root: never live, never found by queries.
    SceneObject& CreateTemplate(std::string name);
    /// Destroys the object (and its subtree) at the Destruction step of this frame, or after
    /// `delay` scaled seconds (marked at the Routines step when they have passed, gone at that
    /// frame's Destruction step).
    /// Until then it stays usable and its refs stay true. Safe from the object's own hooks.
    void Destroy(SceneObject& object, float delay = 0);
    /// The same for one component; a Transform cannot be destroyed on its own (logged).
    void Destroy(Component& component, float delay = 0);
    /// Keeps a root object (and its subtree) alive across scene loads; on a child it warns and
    /// does nothing.
    void KeepAcrossScenes(SceneObject& object);
    /// Roots of live objects, in order.
    const std::vector<SceneObject*>& roots() const { return roots_; }
    /// Number of live (non-template) objects.
    size_t ObjectCount() const;

    // ---- queries (hierarchy order: roots in order, depth first, parents first) ----
    // Objects destroyed this frame are still found until the Destruction step.
    /// The first component of type T on an active object (on any object when
    /// `includeInactive`), enabled or not; null when there is none.
    template <class T> T* FindFirstObjectByType(bool includeInactive = false) const;
    /// Every such component, in hierarchy order.
    template <class T> std::vector<T*> FindObjectsByType(bool includeInactive = false) const;
    /// First active object with the tag, or null.
    SceneObject* FindWithTag(std::string_view tag) const;
    /// Every active object with the tag.
    std::vector<SceneObject*> FindObjectsWithTag(std::string_view tag) const;
    /// The same into `out` (cleared first), whose storage a caller may keep from call to call.
    /// The answer for a tag other than "Untagged" is kept and walked for again only after a
    /// tag changed or a subtree holding a tagged object was reparented, reordered, switched on
    /// or off or destroyed.
    void FindObjectsWithTag(std::string_view tag, std::vector<SceneObject*>& out) const;
    /// Active object by root name or path "Root/Child"; null when absent.
    SceneObject* Find(std::string_view nameOrPath) const;

    // ---- the frame ----
    /// Runs one frame (see the order above) and makes this world current. Never from inside a
    /// frame (a hook, routine or delayed call): frames do not nest.
    void Frame();
    /// Fixed frame length (headless runs and tests); 0 measures real time. Read at the Time
    /// step.
    void SetFixedFrameTime(float seconds) { fixedFrameTime_ = seconds; }
    /// This world's random sequence (the static Random calls draw from the current world's).
    RandomGenerator& random() { return random_; }
    /// This world's clock (see Time.h); the frame's times are set at the Time step.
    TimeState& time() { return time_; }
    const TimeState& time() const { return time_; }
    /// Engine use: the routines of this world's behaviours (resumed at the Routines and
    /// EndOfFrame steps).
    RoutineScheduler& routines() { return routines_; }
    /// Engine use: the delayed calls of this world's behaviours (run at the Routines step).
    DelayedCalls& delayedCalls() { return delayedCalls_; }
    /// The scene new root objects belong to: the one loaded last (see SceneManager).
    const std::string& activeScene() const { return activeScene_; }
    /// Engine use (the scene manager): names the scene that new root objects belong to.
    void SetActiveScene(std::string name) { activeScene_ = std::move(name); }
    /// The step of the frame running now; FrameStep::None between frames.
    FrameStep CurrentStep() const { return step_; }
    /// Engine use (physics): bumped by every move of a transform with a live collider at or
    /// below it, so cached collider poses are re-checked only when something could have moved.
    uint64_t poseEpoch() const { return poseEpoch_; }
    /// Engine use (physics): the transforms behind those bumps since the list was last
    /// cleared, in order, possibly repeated. Valid only while movedPosesComplete().
    const std::vector<Transform*>& movedPoses() const { return movedPoses_; }
    /// Engine use (physics): false once entries may have been lost (the list was cleared
    /// at the end of a frame or by a destruction); then only a full comparison is sound.
    bool movedPosesComplete() const { return movedPosesComplete_; }
    /// Engine use (physics): empties the list; `complete` says whether the caller has seen
    /// every entry (true) or lets them go unseen (false).
    void ClearMovedPoses(bool complete) {
        movedPoses_.clear();
        movedPosesComplete_ = complete;
    }
    /// Engine use (physics): a list longer than `limit` (the colliders there are) is no use to
    /// physics, so a move past it marks the list incomplete instead of growing it; room for
    /// `limit` entries is taken now, so noting a move never takes the heap.
    void SetMovedPoseLimit(size_t limit) {
        movedPoseLimit_ = limit;
        if (movedPoses_.capacity() < limit) movedPoses_.reserve(std::max(limit, 2 * movedPoses_.capacity()));
    }
    /// Bumped by every change that can alter which transforms of a kind other than the plain
    /// Transform (the UI's RectTransforms) lie in a subtree, in what order, or which of them are
    /// active: one swapped in or destroyed, or a subtree holding one moved to another parent or
    /// place among its siblings, or switched on or off. A walk that collects such transforms
    /// under an object may keep its list while this stays the same. Object creation, plain
    /// transforms and component changes leave it alone.
    uint64_t treeEpoch() const { return treeEpoch_; }

    // ---- subsystems ----
    /// The subsystem of type S, made on first use as S(World&). One made during a step joins
    /// the frame's hooks from the next step on at the latest.
    template <class S> S& System();
    /// The subsystem of type S if made, else null.
    template <class S> S* FindSystem() const;

    /// While alive, new objects and components get no hooks; when the outermost scope
    /// closes, everything built in it is woken in hierarchy order (OnCreate, OnEnable).
    class BuildScope {
    public:
        /// Opens a scope (scopes nest).
        explicit BuildScope(World& w);
        /// Closes it; the outermost one wakes what was built.
        ~BuildScope();
        BuildScope(const BuildScope&) = delete;
        BuildScope& operator=(const BuildScope&) = delete;
    private:
        World& world_;
    };

    // ---- engine use ----
    /// Unloads every object of the old scene (not kept ones) right now, with hooks; objects
    /// those hooks make (outside kept subtrees) go too. Meant for the SceneLoad step and
    /// between frames; from inside a hook it destroys objects under running code.
    void UnloadSceneObjects();
    /// Runs the destruction of the Destruction step now (that step, scene loads and between
    /// frames).
    void ProcessDestruction();

private:
    friend class SceneObject;
    friend class Transform;
    friend class Component;
    friend class Behaviour;

    SceneObject& NewObject(std::string name, Transform* parent, bool isTemplate);
    void OnComponentAttached(SceneObject& o, Component& c);
    void RefreshActive(SceneObject& o);
    void CollectActivityChange(SceneObject& o, bool parentActive, std::vector<SceneObject*>& changed);
    void NoteBuilt(SceneObject& o);
    void WakeBuilt();
    void Awaken(SceneObject& o);
    void AwakenSubtree(SceneObject& o);
    void DeactivateBehaviours(SceneObject& o);
    void RemoveRoot(SceneObject& o);
    void AddRoot(SceneObject& o);
    void MarkDestroy(SceneObject& o);
    void DestroyNow(std::vector<SceneObject*>& objects);
    void DestroyComponentNow(Component& c);
    /// One started behaviour on a frame hook's walk; `behaviour` is null once it is destroyed
    /// (the order stays, so the walk stays sorted until it is compacted).
    struct HookEntry {
        Behaviour* behaviour;
        uint64_t order;
    };

    void EnqueueStart(Behaviour& b);
    void SortStartQueue(size_t from);
    void RunStarts();
    void DropPendingStart(Behaviour& b);
    void CompactPendingStart();
    void JoinHookWalks(Behaviour& b);
    void LeaveHookWalks(Behaviour& b);
    void CompactHookWalks();
    void RunFixedSteps();
    void RunDelayedDestroys();
    template <void (Behaviour::*Hook)()> void RunHook(const std::vector<HookEntry>& walk);
    template <class T> static void CollectTyped(const SceneObject& o, bool includeInactive, std::vector<T*>& out, bool first);
    template <class T> static T* FindFirstTyped(const SceneObject& o, bool includeInactive);

    struct DelayedDestroy {
        RefBase target;
        double due;
        int64_t frame;
    };

    TimeState time_;
    RandomGenerator random_;
    RoutineScheduler routines_;
    DelayedCalls delayedCalls_;
    std::string activeScene_;
    float fixedFrameTime_ = 0;
    FrameStep step_ = FrameStep::None;
    int destroying_ = 0;  // ProcessDestruction calls under way (they can nest through a scene load)
    double lastClock_ = -1;
    uint64_t poseEpoch_ = 0;
    uint64_t treeEpoch_ = 0;
    /// Bumped by a tag change, and by every change of the kinds treeEpoch_ counts to a subtree
    /// holding an object with a tag other than "Untagged".
    uint64_t tagEpoch_ = 0;
    /// Bumps treeEpoch_ when the subtree at `top` holds a transform of a derived kind, and
    /// tagEpoch_ when it holds a tagged object.
    void NoteTreeChange(const Transform& top);
    /// Kept answers of FindObjectsWithTag, each valid while tagEpoch_ is `epoch`.
    struct TagQuery {
        std::string tag;
        uint64_t epoch;
        std::vector<SceneObject*> found;
    };
    mutable std::vector<TagQuery> tagQueries_;
    std::vector<Transform*> movedPoses_;
    bool movedPosesComplete_ = false;
    size_t movedPoseLimit_ = SIZE_MAX;
    /// RefreshActive's lists, kept between calls, one pair per nesting depth (an OnEnable can
    /// switch another subtree), so switching a subtree on and off allocates nothing once warm.
    struct ActivityScratch {
        std::vector<SceneObject*> changed;
        std::vector<RefBase> refs;
    };
    std::vector<std::unique_ptr<ActivityScratch>> activityScratch_;
    size_t activityDepth_ = 0;
    // The destruction steps' lists, lent to one call at a time (a nested call starts empty),
    // so destroying an object allocates no list once warm.
    std::vector<SceneObject*> keptTops_, keptDoomed_;
    std::vector<RefBase> keptRefs_;

    std::vector<std::unique_ptr<SceneObject>> objects_;    // every object, live or template, any order (slot_)
    // Emptied component lists of destroyed objects, handed to new ones, so an object made and
    // destroyed every shot (a positional sound) takes no list from the heap once warm.
    static constexpr size_t kComponentListCapacity = 4;
    static constexpr size_t kSpareComponentLists = 256;
    std::vector<std::vector<std::unique_ptr<Component>>> spareComponentLists_;
    std::vector<SceneObject*> templateRoots_;
    size_t templateObjectCount_ = 0;
    std::vector<SceneObject*> roots_;
    uint64_t nextBehaviourOrder_ = 0;
    // Started behaviours whose class overrides the hook, in creation order.
    std::vector<HookEntry> fixedUpdaters_;
    std::vector<HookEntry> updaters_;
    std::vector<HookEntry> lateUpdaters_;
    size_t hookTombstones_ = 0;                            // destroyed entries left in the walks
    // Behaviours that went live and wait for OnStart (null where dropped); creation order
    // once sorted.
    std::vector<Behaviour*> pendingStart_;
    bool pendingStartUnsorted_ = false;
    std::vector<SceneObject*> pendingDestroy_;
    // Objects flagged for destruction and not gone yet: while none is, no object is being
    // destroyed and IsBeingDestroyed need not walk up the parents.
    size_t markedObjects_ = 0;
    std::vector<Component*> pendingDestroyComponents_;
    std::vector<SceneObject*> building_;                   // made inside a BuildScope
    int buildDepth_ = 0;
    std::vector<DelayedDestroy> delayedDestroys_;
    std::vector<std::unique_ptr<Subsystem>> systems_;      // ascending Order()
    // By service type's slot (detail::SystemSlot): a lookup is an index, not a hash of the
    // type's name, as ray casts and camera lookups do it many times a frame.
    std::vector<Subsystem*> systemsBySlot_;
};

// ---- template definitions -------------------------------------------------------------

template <class T>
void World::CollectTyped(const SceneObject& o, bool includeInactive, std::vector<T*>& out, bool first) {
    if (!includeInactive && !o.activeInHierarchy()) return;
    for (const auto& c : o.components()) {
        if (auto* t = ComponentCast<T>(c.get())) {
            out.push_back(t);
            if (first) return;
        }
    }
    for (Transform* child : o.transform().children()) {
        CollectTyped(child->object(), includeInactive, out, first);
        if (first && !out.empty()) return;
    }
}

template <class T>
T* World::FindFirstTyped(const SceneObject& o, bool includeInactive) {
    if (!includeInactive && !o.activeInHierarchy()) return nullptr;
    for (const auto& c : o.components())
        if (auto* t = ComponentCast<T>(c.get())) return t;
    for (Transform* child : o.transform().children())
        if (T* t = FindFirstTyped<T>(child->object(), includeInactive)) return t;
    return nullptr;
}

template <class T>
T* World::FindFirstObjectByType(bool includeInactive) const {
    // The same walk as FindObjectsByType, stopping at the first, with no list to fill.
    for (SceneObject* r : roots_)
        if (T* t = FindFirstTyped<T>(*r, includeInactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> World::FindObjectsByType(bool includeInactive) const {
    std::vector<T*> out;
    for (SceneObject* r : roots_) CollectTyped(*r, includeInactive, out, false);
    return out;
}

template <class S>
S& World::System() {
    if (S* s = FindSystem<S>()) return *s;
    auto owned = std::make_unique<S>(*this);
    S* raw = owned.get();
    const size_t slot = detail::SystemSlot<S>();
    if (slot >= systemsBySlot_.size()) systemsBySlot_.resize(slot + 1, nullptr);
    systemsBySlot_[slot] = raw;
    auto it = systems_.begin();
    while (it != systems_.end() && (*it)->Order() <= raw->Order()) ++it;
    systems_.insert(it, std::move(owned));
    return *raw;
}

template <class S>
S* World::FindSystem() const {
    const size_t slot = detail::SystemSlot<S>();
    return slot < systemsBySlot_.size() ? static_cast<S*>(systemsBySlot_[slot]) : nullptr;
}

// ---- free functions on the current world ------------------------------------------------

/// World::Destroy on the current world.
inline void Destroy(SceneObject& o, float delay = 0) { World::Current().Destroy(o, delay); }
inline void Destroy(Component& c, float delay = 0) { World::Current().Destroy(c, delay); }
/// World::KeepAcrossScenes on the current world.
inline void KeepAcrossScenes(SceneObject& o) { World::Current().KeepAcrossScenes(o); }
/// The queries of World on the current world.
template <class T> T* FindFirstObjectByType(bool includeInactive = false) {
    return World::Current().FindFirstObjectByType<T>(includeInactive);
}
template <class T> std::vector<T*> FindObjectsByType(bool includeInactive = false) {
    return World::Current().FindObjectsByType<T>(includeInactive);
}
inline SceneObject* FindWithTag(std::string_view tag) { return World::Current().FindWithTag(tag); }
inline std::vector<SceneObject*> FindObjectsWithTag(std::string_view tag) { return World::Current().FindObjectsWithTag(tag); }

}  // namespace engine
