#include "engine/core/World.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <chrono>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/TypeInfo.h"

namespace engine {

size_t detail::NextSystemSlot() {
    static std::atomic<size_t> next{0};
    return next.fetch_add(1);
}

namespace {
World* g_current = nullptr;

// A kept list lent to one call: it comes back empty, with its storage, however the call ends.
// A call nested inside (through a scene load) finds the place empty and grows its own.
template <class T>
class LentList {
public:
    explicit LentList(std::vector<T>& home) : home_(home), list_(std::move(home)) { list_.clear(); }
    ~LentList() {
        list_.clear();
        home_ = std::move(list_);
    }
    LentList(const LentList&) = delete;
    LentList& operator=(const LentList&) = delete;
    std::vector<T>& list() { return list_; }

private:
    std::vector<T>& home_;
    std::vector<T> list_;
};
constexpr double kTimeSlack = 1e-6;
constexpr int kMaxFixedStepsPerFrame = 64;

double NowSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// The behaviour behind a component, or null. Switching pooled objects on and off, copying
// and destroying run this for every component; the type-info walk is much cheaper than a
// dynamic_cast.
Behaviour* AsBehaviour(Component* c) {
    return c->Type().IsA(Behaviour::StaticType()) ? static_cast<Behaviour*>(c) : nullptr;
}

}  // namespace

// ---- life of the world -------------------------------------------------------------------

World::World() {
    // The destruction steps' lists start with room for an enemy's whole tree going at once.
    keptTops_.reserve(64);
    keptDoomed_.reserve(256);
    keptRefs_.reserve(64);
    // Room for the delayed destructions of a busy fight (bullets going after their hit).
    delayedDestroys_.reserve(64);
    routines_.reportException = [](const RoutineOwner* owner) {
        Log::Error("A routine ended with an exception", static_cast<const Behaviour*>(owner));
    };
    MakeCurrent();
}

World::~World() {
    // Tear down without hooks: the game is over, nothing may run any more.
    routines_.Clear();
    delayedCalls_.Clear();
    roots_.clear();
    fixedUpdaters_.clear();
    updaters_.clear();
    lateUpdaters_.clear();
    pendingStart_.clear();
    for (auto& o : objects_)
        for (auto& c : o->components_) c->OnDetaching();
    objects_.clear();
    systems_.clear();
    if (g_current == this) g_current = nullptr;
}

World& World::Current() {
    assert(g_current && "no current World");
    return *g_current;
}
World* World::CurrentOrNull() { return g_current; }
void World::MakeCurrent() { g_current = this; }

size_t World::ObjectCount() const { return objects_.size() - templateObjectCount_; }

// ---- making objects ----------------------------------------------------------------------

SceneObject& World::NewObject(std::string name, Transform* parent, bool isTemplate) {
    std::unique_ptr<SceneObject> owned(new SceneObject(*this, std::move(name), isTemplate));
    SceneObject& o = *owned;
    // A destroyed object's list of components serves the next one; most objects hold a few.
    if (!spareComponentLists_.empty()) {
        o.components_ = std::move(spareComponentLists_.back());
        spareComponentLists_.pop_back();
    }
    if (o.components_.capacity() < kComponentListCapacity) o.components_.reserve(kComponentListCapacity);
    o.slot_ = objects_.size();
    objects_.push_back(std::move(owned));
    if (isTemplate) ++templateObjectCount_;
    o.transform_ = &static_cast<Transform&>(o.Attach(std::make_unique<Transform>()));
    if (parent) {
        o.transform_->parent_ = parent;
        parent->children_.push_back(o.transform_);
        o.activeInHierarchy_ = !isTemplate && parent->object().activeInHierarchy_;
    } else {
        o.scene_ = isTemplate ? std::string() : activeScene_;
        o.activeInHierarchy_ = !isTemplate;
        if (isTemplate) templateRoots_.push_back(&o);
        else roots_.push_back(&o);
    }
    if (buildDepth_ > 0 && !isTemplate) NoteBuilt(o);
    return o;
}

SceneObject& World::CreateObject(std::string name, Transform* parent) {
    return NewObject(std::move(name), parent, parent && parent->object().IsTemplate());
}

SceneObject& World::CreateTemplate(std::string name) { return NewObject(std::move(name), nullptr, true); }

void World::OnComponentAttached(SceneObject& o, Component& c) {
    if (o.isTemplate_) return;
    // A behaviour joins the start queue when it first goes live, and the frame hooks' walks
    // when it starts: until then no walk of the frame looks at it.
    if (auto* b = AsBehaviour(&c)) b->order_ = nextBehaviourOrder_++;
    if (buildDepth_ > 0) {
        NoteBuilt(o);
    } else if (o.activeInHierarchy_) {
        Awaken(o);
    }
}

World::BuildScope::BuildScope(World& w) : world_(w) { ++w.buildDepth_; }

World::BuildScope::~BuildScope() {
    if (--world_.buildDepth_ > 0) return;
    world_.WakeBuilt();
}

void World::NoteBuilt(SceneObject& o) {
    if (o.inBuild_) return;
    o.inBuild_ = true;
    building_.push_back(&o);
}

namespace {
/// Sibling indices from the root list down to `o`: ordering these orders objects depth
/// first, parents before children, siblings in order.
std::vector<size_t> HierarchyKey(const SceneObject& o) {
    std::vector<size_t> key;
    for (const Transform* t = &o.transform(); t; t = t->parent()) key.push_back(static_cast<size_t>(t->GetSiblingIndex()));
    std::reverse(key.begin(), key.end());
    return key;
}
}  // namespace

void World::WakeBuilt() {
    std::vector<SceneObject*> built = std::move(building_);
    building_.clear();
    // Only the top of each built subtree is walked (its subtree goes with it), and the tops
    // in hierarchy order, whatever order the builder made or moved them in.
    std::vector<SceneObject*> tops;
    for (SceneObject* o : built) {
        bool covered = false;
        for (Transform* t = o->transform_->parent_; t && !covered; t = t->parent_) covered = t->object().inBuild_;
        if (!covered) tops.push_back(o);
    }
    for (SceneObject* o : built) o->inBuild_ = false;
    if (tops.size() > 1) {
        std::vector<std::pair<std::vector<size_t>, SceneObject*>> keyed;
        keyed.reserve(tops.size());
        for (SceneObject* o : tops) keyed.emplace_back(HierarchyKey(*o), o);
        std::sort(keyed.begin(), keyed.end());
        for (size_t i = 0; i < keyed.size(); ++i) tops[i] = keyed[i].second;
    }
    std::vector<RefBase> refs(tops.begin(), tops.end());
    for (auto& r : refs)
        if (auto* o = static_cast<SceneObject*>(r.RawGet()); o && o->activeInHierarchy_) AwakenSubtree(*o);
}

void World::Awaken(SceneObject& o) {
    // Hooks may add components: walk by index, and stop if one deactivates the object.
    for (size_t i = 0; i < o.components_.size(); ++i) {
        if (!o.activeInHierarchy_) return;
        auto* b = AsBehaviour(o.components_[i].get());
        if (!b || b->destroyed_) continue;
        if (!b->created_) {
            b->created_ = true;
            b->OnCreate();
        }
        if (b->enabled_ && !b->live_ && o.activeInHierarchy_ && !b->destroyed_) {
            b->live_ = true;
            EnqueueStart(*b);
            b->OnEnable();
        }
    }
}

void World::AwakenSubtree(SceneObject& o) {
    if (!o.activeInHierarchy_) return;
    Awaken(o);
    // Children may change while hooks run; take a snapshot by ref.
    std::vector<RefBase> children;
    for (Transform* c : o.transform_->children_) children.emplace_back(&c->object());
    for (auto& r : children)
        if (auto* child = static_cast<SceneObject*>(r.RawGet())) AwakenSubtree(*child);
}

// ---- activation --------------------------------------------------------------------------

void World::CollectActivityChange(SceneObject& o, bool parentActive, std::vector<SceneObject*>& changed) {
    const bool now = parentActive && o.activeSelf_;
    if (now == o.activeInHierarchy_) return;  // this subtree keeps its state
    o.activeInHierarchy_ = now;
    changed.push_back(&o);
    for (Transform* c : o.transform_->children_) CollectActivityChange(c->object(), now, changed);
}

void World::RefreshActive(SceneObject& o) {
    if (o.isTemplate_) return;
    const Transform* p = o.transform_->parent_;
    const bool parentActive = p ? p->object().activeInHierarchy_ : true;
    if (o.transform_->children_.empty()) {
        // One object without children (pooled bullets, effects): the same steps without
        // the lists, so switching it on and off allocates nothing.
        const bool now = parentActive && o.activeSelf_;
        if (now == o.activeInHierarchy_) return;
        o.activeInHierarchy_ = now;
        NoteTreeChange(*o.transform_);
        if (!now) return DeactivateBehaviours(o);
        if (buildDepth_ > 0) return NoteBuilt(o);
        return Awaken(o);
    }
    if (activityDepth_ == activityScratch_.size()) activityScratch_.push_back(std::make_unique<ActivityScratch>());
    ActivityScratch& scratch = *activityScratch_[activityDepth_];
    // The lists are left empty (their references released) however this call ends.
    struct Nested {
        size_t& depth;
        ActivityScratch& scratch;
        Nested(size_t& d, ActivityScratch& s) : depth(d), scratch(s) { ++depth; }
        ~Nested() {
            scratch.refs.clear();
            scratch.changed.clear();
            --depth;
        }
    } nested(activityDepth_, scratch);
    std::vector<SceneObject*>& changed = scratch.changed;
    CollectActivityChange(o, parentActive, changed);
    if (changed.empty()) return;
    NoteTreeChange(*o.transform_);
    if (o.activeInHierarchy_ && buildDepth_ > 0) {
        NoteBuilt(o);
        return;
    }
    std::vector<RefBase>& refs = scratch.refs;
    for (SceneObject* x : changed) refs.emplace_back(x);
    if (o.activeInHierarchy_) {
        for (auto& r : refs)
            if (auto* x = static_cast<SceneObject*>(r.RawGet()); x && x->activeInHierarchy_) Awaken(*x);
    } else {
        for (auto& r : refs)
            if (auto* x = static_cast<SceneObject*>(r.RawGet())) DeactivateBehaviours(*x);
    }
}

void World::DeactivateBehaviours(SceneObject& o) {
    for (size_t i = 0; i < o.components_.size(); ++i) {
        auto* b = AsBehaviour(o.components_[i].get());
        if (!b) continue;
        if (b->live_) {
            b->live_ = false;
            b->OnDisable();
        }
        routines_.StopAll(*b);
    }
}

namespace {
constexpr std::string_view kUntagged = "Untagged";

// What a subtree holds, for the epochs a change to it bumps; stops once both are known.
void ScanSubtree(const Transform& t, bool& derived, bool& tagged) {
    derived = derived || &t.Type() != &Transform::StaticType();
    tagged = tagged || t.object().tag() != kUntagged;
    for (const Transform* c : t.children()) {
        if (derived && tagged) return;
        ScanSubtree(*c, derived, tagged);
    }
}
}  // namespace

void World::NoteTreeChange(const Transform& top) {
    bool derived = false, tagged = false;
    ScanSubtree(top, derived, tagged);
    treeEpoch_ += derived;
    tagEpoch_ += tagged;
}

void World::AddRoot(SceneObject& o) {
    if (o.isTemplate_) templateRoots_.push_back(&o);
    else roots_.push_back(&o);
}

void World::RemoveRoot(SceneObject& o) {
    auto& list = o.isTemplate_ ? templateRoots_ : roots_;
    auto it = std::find(list.begin(), list.end(), &o);
    if (it != list.end()) list.erase(it);
}

// ---- destruction ---------------------------------------------------------------------------

void World::MarkDestroy(SceneObject& o) {
    if (o.pendingDestroy_) return;
    o.pendingDestroy_ = true;
    ++markedObjects_;
    pendingDestroy_.push_back(&o);
}

void World::Destroy(SceneObject& o, float delay) {
    if (delay > 0 && IsFinite(delay)) {
        delayedDestroys_.push_back({RefBase(&o), time_.time + delay, time_.frameCount});
        return;
    }
    MarkDestroy(o);
}

void World::Destroy(Component& c, float delay) {
    if (ComponentCast<Transform>(&c)) {
        Log::Error("Destroy: a Transform cannot be removed from its object; destroy the object instead", &c);
        return;
    }
    if (delay > 0 && IsFinite(delay)) {
        delayedDestroys_.push_back({RefBase(&c), time_.time + delay, time_.frameCount});
        return;
    }
    if (c.pendingDestroy_) return;
    c.pendingDestroy_ = true;
    pendingDestroyComponents_.push_back(&c);
}

void World::KeepAcrossScenes(SceneObject& o) {
    if (o.isTemplate_) return;
    if (o.transform_->parent_) {
        Log::Warning("KeepAcrossScenes works on root objects only; " + o.name() + " has a parent", &o);
        return;
    }
    o.scene_ = kKeptSceneName;
}

void World::DestroyComponentNow(Component& c) {
    SceneObject& o = c.object();
    if (auto* b = AsBehaviour(&c)) {
        if (b->live_) {
            b->live_ = false;
            b->OnDisable();
        }
        routines_.StopAll(*b);
        if (b->created_ && !b->destroyed_) {
            b->destroyed_ = true;
            b->OnDestroy();
        }
        routines_.StopAll(*b);
        delayedCalls_.Cancel(*b);
        if (!o.isTemplate_) LeaveHookWalks(*b);  // template parts are on no walk
        DropPendingStart(*b);
    }
    c.OnDetaching();
    auto it = std::find_if(o.components_.begin(), o.components_.end(), [&](auto& p) { return p.get() == &c; });
    if (it != o.components_.end()) o.components_.erase(it);
}

void World::DestroyNow(std::vector<SceneObject*>& marked) {
    // The moved list may name transforms that are about to go.
    ClearMovedPoses(false);
    // Only the top of each doomed subtree matters; its descendants go with it.
    LentList lentTops(keptTops_);
    std::vector<SceneObject*>& tops = lentTops.list();
    for (SceneObject* o : marked) {
        bool covered = false;
        for (Transform* t = o->transform_->parent_; t && !covered; t = t->parent_) covered = t->object().pendingDestroy_;
        if (!covered) tops.push_back(o);
    }
    LentList lentDoomed(keptDoomed_);
    std::vector<SceneObject*>& doomed = lentDoomed.list();
    // A plain recursive lambda rather than a std::function: its captures would not fit the
    // function's own storage, and each destruction would allocate.
    const auto collectFrom = [&](const auto& self, SceneObject& o) -> void {
        if (!o.pendingDestroy_) {
            o.pendingDestroy_ = true;
            ++markedObjects_;
        }
        doomed.push_back(&o);
        for (Transform* c : o.transform_->children_) self(self, c->object());
    };
    const auto collect = [&](SceneObject& o) { collectFrom(collectFrom, o); };
    for (SceneObject* o : tops) collect(*o);

    // Hooks may add components or children to what is going; walk by index, and take in
    // (with their own hooks) children made under a doomed object meanwhile.
    for (size_t hooked = 0; hooked < doomed.size();) {
        const size_t end = doomed.size();
        for (size_t i = hooked; i < end; ++i) {
            SceneObject* o = doomed[i];
            for (size_t k = 0; k < o->components_.size(); ++k)
                if (auto* b = AsBehaviour(o->components_[k].get())) {
                    if (b->live_) {
                        b->live_ = false;
                        b->OnDisable();
                    }
                    routines_.StopAll(*b);
                }
        }
        for (size_t i = hooked; i < end; ++i) {
            SceneObject* o = doomed[i];
            for (size_t k = 0; k < o->components_.size(); ++k)
                if (auto* b = AsBehaviour(o->components_[k].get()); b && b->created_ && !b->destroyed_) {
                    if (b->live_) {  // added by an earlier OnDestroy
                        b->live_ = false;
                        b->OnDisable();
                    }
                    b->destroyed_ = true;
                    b->OnDestroy();
                }
        }
        hooked = end;
        for (size_t i = 0; i < end; ++i)
            for (Transform* c : doomed[i]->transform_->children_)
                if (!c->object().pendingDestroy_) collect(c->object());
    }

    // Each list the tops leave (a parent's children, the roots) is swept once for all of them:
    // erasing them one by one would search a list per top, and a scene of many roots, or a
    // pool of many children, would cost the square of its size.
    bool rootsLeave = false;
    for (SceneObject* o : tops) {
        NoteTreeChange(*o->transform_);
        o->leaving_ = true;
        rootsLeave = rootsLeave || !o->transform_->parent_;
    }
    const auto sweep = [](SceneObject& s) {
        if (!s.leaving_) return false;
        s.leaving_ = false;
        return true;
    };
    for (SceneObject* o : tops) {
        Transform* t = o->transform_;
        Transform* p = t->parent_;
        if (!p) continue;
        // Still marked: the first top under this parent; the sweep takes its siblings too.
        if (o->leaving_) std::erase_if(p->children_, [&](Transform* c) { return sweep(c->object()); });
        t->parent_ = nullptr;
        t->MarkWorldStale();
    }
    if (rootsLeave) {
        std::erase_if(roots_, [&](SceneObject* r) { return sweep(*r); });
        std::erase_if(templateRoots_, [&](SceneObject* r) { return sweep(*r); });
    }
    for (auto it = doomed.rbegin(); it != doomed.rend(); ++it) {
        SceneObject* o = *it;
        for (auto c = o->components_.rbegin(); c != o->components_.rend(); ++c) {
            if (auto* b = AsBehaviour(c->get())) {
                routines_.StopAll(*b);
                delayedCalls_.Cancel(*b);
                if (!o->isTemplate_) {
                    LeaveHookWalks(*b);
                    DropPendingStart(*b);
                }
            }
            (*c)->OnDetaching();
        }
        if (o->isTemplate_) --templateObjectCount_;
        --markedObjects_;
        // Swap-remove from the store; the unique_ptr's reset runs the destructor.
        const size_t slot = o->slot_;
        std::unique_ptr<SceneObject> dying = std::move(objects_[slot]);
        if (slot + 1 != objects_.size()) {
            objects_[slot] = std::move(objects_.back());
            objects_[slot]->slot_ = slot;
        }
        objects_.pop_back();
        dying->transform_->children_.clear();
        // Its components go last to first, as the object's own destructor would take them,
        // and their emptied list is kept for the next object made.
        auto& components = dying->components_;
        while (!components.empty()) components.pop_back();
        if (spareComponentLists_.size() < kSpareComponentLists) {
            if (spareComponentLists_.capacity() == 0) spareComponentLists_.reserve(kSpareComponentLists);
            spareComponentLists_.push_back(std::move(components));
        }
        dying.reset();
    }
}

void World::ProcessDestruction() {
    // While this runs, a behaviour being destroyed may not start routines (they would be
    // stopped before their first wait ended).
    struct Destroying {
        int& depth;
        explicit Destroying(int& d) : depth(d) { ++depth; }
        ~Destroying() { --depth; }
    } destroying(destroying_);
    for (int guard = 0; guard < 32 && (!pendingDestroy_.empty() || !pendingDestroyComponents_.empty()); ++guard) {
        std::vector<Component*> comps = std::move(pendingDestroyComponents_);
        pendingDestroyComponents_.clear();
        std::vector<RefBase> compRefs(comps.begin(), comps.end());
        for (auto& r : compRefs)
            if (auto* c = static_cast<Component*>(r.RawGet()); c && !c->object().pendingDestroy_) DestroyComponentNow(*c);
        std::vector<SceneObject*> objs = std::move(pendingDestroy_);
        pendingDestroy_.clear();
        if (!objs.empty()) DestroyNow(objs);
        // The list's storage goes back for the next marks, unless marks came in meanwhile.
        if (pendingDestroy_.empty()) {
            objs.clear();
            pendingDestroy_ = std::move(objs);
        }
    }
    // Compact the lists, keeping creation order; not while a step walks them by index (a
    // scene loaded from inside a hook), where the holes are skipped and wait for the
    // Destruction step.
    if (step_ == FrameStep::None || step_ >= FrameStep::Destruction) {
        CompactHookWalks();
        CompactPendingStart();
    }
}

void World::CompactHookWalks() {
    if (hookTombstones_ == 0) return;
    for (auto* walk : {&fixedUpdaters_, &updaters_, &lateUpdaters_})
        std::erase_if(*walk, [](const HookEntry& e) { return !e.behaviour; });
    hookTombstones_ = 0;
}

void World::JoinHookWalks(Behaviour& b) {
    const auto join = [&](std::vector<HookEntry>& walk) {
        // Usually the newest behaviour; one made long ago (a pooled object used for the first
        // time) goes to its place in creation order.
        if (walk.empty() || walk.back().order < b.order_) walk.push_back({&b, b.order_});
        else walk.insert(std::upper_bound(walk.begin(), walk.end(), b.order_,
                                          [](uint64_t order, const HookEntry& e) { return order < e.order; }),
                         {&b, b.order_});
    };
    if (b.frameHooks_ & kFixedUpdateHook) join(fixedUpdaters_);
    if (b.frameHooks_ & kUpdateHook) join(updaters_);
    if (b.frameHooks_ & kLateUpdateHook) join(lateUpdaters_);
}

void World::LeaveHookWalks(Behaviour& b) {
    if (!b.started_) return;  // never joined
    const auto leave = [&](std::vector<HookEntry>& walk) {
        // A walk may be running: leave a hole, compacted at the Destruction step.
        auto it = std::lower_bound(walk.begin(), walk.end(), b.order_,
                                   [](const HookEntry& e, uint64_t order) { return e.order < order; });
        if (it != walk.end() && it->behaviour == &b) {
            it->behaviour = nullptr;
            ++hookTombstones_;
        }
    };
    if (b.frameHooks_ & kFixedUpdateHook) leave(fixedUpdaters_);
    if (b.frameHooks_ & kUpdateHook) leave(updaters_);
    if (b.frameHooks_ & kLateUpdateHook) leave(lateUpdaters_);
}

void World::CompactPendingStart() {
    size_t out = 0;
    for (Behaviour* b : pendingStart_) {
        if (!b) continue;
        b->startIndex_ = out;
        pendingStart_[out++] = b;
    }
    pendingStart_.resize(out);
}

void World::DropPendingStart(Behaviour& b) {
    if (b.startIndex_ == Behaviour::kNotPending) return;
    pendingStart_[b.startIndex_] = nullptr;
    b.startIndex_ = Behaviour::kNotPending;
}

void World::UnloadSceneObjects() {
    // What the hooks of the going objects make (a death effect in OnDestroy, a sound in
    // OnDisable) belongs to the scene being unloaded and goes with it, round after round.
    constexpr int kMaxRounds = 32;
    for (int round = 0; round < kMaxRounds; ++round) {
        bool any = false;
        for (SceneObject* r : roots_)
            if (r->scene_ != kKeptSceneName) {
                MarkDestroy(*r);
                any = true;
            }
        if (!any) return;
        ProcessDestruction();
    }
    size_t left = 0;
    for (SceneObject* r : roots_) left += r->scene_ != kKeptSceneName;
    if (left > 0)
        Log::Error("Scene unload: objects made while the scene unloads keep making more; " + std::to_string(left) +
                   " are left in the next scene");
}

// ---- delayed destructions ----------------------------------------------------------------

void World::RunDelayedDestroys() {
    if (!delayedDestroys_.empty()) {
        LentList lentReady(keptRefs_);
        std::vector<RefBase>& ready = lentReady.list();
        std::erase_if(delayedDestroys_, [&](const DelayedDestroy& d) {
            const bool r = time_.frameCount > d.frame && time_.time + kTimeSlack >= d.due;
            if (r) ready.push_back(d.target);
            return r;
        });
        for (auto& r : ready) {
            Object* o = r.RawGet();
            if (auto* so = dynamic_cast<SceneObject*>(o)) MarkDestroy(*so);
            else if (auto* c = dynamic_cast<Component*>(o)) Destroy(*c);
        }
    }
}

// ---- queries ---------------------------------------------------------------------------------

SceneObject* World::FindWithTag(std::string_view tag) const {
    std::vector<SceneObject*> stack(roots_.rbegin(), roots_.rend());
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        if (!o->activeInHierarchy_) continue;
        if (o->tag_ == tag) return o;
        const auto& ch = o->transform_->children_;
        for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back(&(*it)->object());
    }
    return nullptr;
}

std::vector<SceneObject*> World::FindObjectsWithTag(std::string_view tag) const {
    std::vector<SceneObject*> out;
    FindObjectsWithTag(tag, out);
    return out;
}

namespace {
void CollectWithTag(SceneObject& o, std::string_view tag, std::vector<SceneObject*>& out) {
    if (!o.activeInHierarchy()) return;
    if (o.tag() == tag) out.push_back(&o);
    for (Transform* c : o.transform().children()) CollectWithTag(c->object(), tag, out);
}
}  // namespace

void World::FindObjectsWithTag(std::string_view tag, std::vector<SceneObject*>& out) const {
    out.clear();
    // New objects are untagged: that answer changes with every object made, so it is not kept.
    if (tag == kUntagged) {
        for (SceneObject* r : roots_) CollectWithTag(*r, tag, out);
        return;
    }
    TagQuery* kept = nullptr;
    for (TagQuery& q : tagQueries_)
        if (q.tag == tag) kept = &q;
    if (!kept) {
        tagQueries_.push_back({std::string(tag), tagEpoch_ - 1, {}});
        kept = &tagQueries_.back();
    }
    if (kept->epoch != tagEpoch_) {
        kept->found.clear();
        for (SceneObject* r : roots_) CollectWithTag(*r, tag, kept->found);
        kept->epoch = tagEpoch_;
    }
    out.assign(kept->found.begin(), kept->found.end());
}

SceneObject* World::Find(std::string_view path) const {
    const size_t slash = path.find('/');
    const std::string_view rootName = path.substr(0, slash);
    for (SceneObject* r : roots_) {
        if (!r->activeInHierarchy_ || r->name_ != rootName) continue;
        if (slash == std::string_view::npos) return r;
        if (Transform* t = r->transform_->Find(path.substr(slash + 1)); t && t->object().activeInHierarchy_)
            return &t->object();
    }
    return nullptr;
}

// ---- the frame -------------------------------------------------------------------------------

void World::EnqueueStart(Behaviour& b) {
    if (b.started_ || b.startIndex_ != Behaviour::kNotPending) return;
    pendingStartUnsorted_ = !pendingStart_.empty();  // sorted again before the next start
    b.startIndex_ = pendingStart_.size();
    pendingStart_.push_back(&b);
}

void World::SortStartQueue(size_t from) {
    // Holes go last; they are dropped when the queue is compacted.
    std::sort(pendingStart_.begin() + static_cast<std::ptrdiff_t>(from), pendingStart_.end(),
              [](const Behaviour* a, const Behaviour* b) { return a && (!b || a->order_ < b->order_); });
    for (size_t i = from; i < pendingStart_.size(); ++i)
        if (pendingStart_[i]) pendingStart_[i]->startIndex_ = i;
    pendingStartUnsorted_ = false;
}

void World::RunStarts() {
    if (pendingStart_.empty()) return;
    // The queue holds only behaviours that went live; they start in creation order, as if
    // every behaviour not started yet were walked. One that goes live behind the walk (made
    // earlier than the one starting now) waits for the next frame's walk.
    uint64_t walked = 0;
    for (size_t i = 0; i < pendingStart_.size(); ++i) {
        if (pendingStartUnsorted_) SortStartQueue(i);
        Behaviour* b = pendingStart_[i];
        if (!b) continue;
        if (b->destroyed_ || b->started_) {
            DropPendingStart(*b);
            continue;
        }
        if (b->order_ < walked) continue;
        walked = b->order_;
        if (b->created_ && b->enabled_ && b->object_->activeInHierarchy_) {
            b->started_ = true;
            DropPendingStart(*b);
            JoinHookWalks(*b);
            b->OnStart();
        } else if (!b->live_) {
            DropPendingStart(*b);  // it queues again when it next goes live
        }
    }
    CompactPendingStart();
    pendingStartUnsorted_ = pendingStart_.size() > 1;  // those left for the next walk
}

void World::RunFixedSteps() {
    time_.fixedAccumulator += time_.deltaTime;
    int steps = 0;
    while (time_.fixedDeltaTime > 0 && time_.fixedAccumulator + 1e-7 >= time_.fixedDeltaTime) {
        if (++steps > kMaxFixedStepsPerFrame) {
            time_.fixedAccumulator = 0;  // far behind: drop the rest rather than spiral
            break;
        }
        time_.fixedAccumulator -= time_.fixedDeltaTime;
        time_.inFixedStep = true;
        for (auto& s : systems_) s->BeforeFixedStep();
        RunHook<&Behaviour::OnFixedUpdate>(fixedUpdaters_);
        for (auto& s : systems_) s->AfterFixedStep();
        time_.inFixedStep = false;
    }
}

/// Runs `Hook` on every started, enabled behaviour of an active object whose class
/// overrides it. Behaviours that start while it runs get their first call from the next run on.
template <void (Behaviour::*Hook)()>
void World::RunHook(const std::vector<HookEntry>& walk) {
    const size_t n = walk.size();
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = walk[i].behaviour;
        if (b && b->enabled_ && b->object_->activeInHierarchy_) (b->*Hook)();
    }
}

void World::Frame() {
    MakeCurrent();
    // FrameStep::Input: platform events, then UI pointer events to their targets
    step_ = FrameStep::Input;
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->Input();

    // FrameStep::Time: this frame's dt, scaled and unscaled, and the clocks
    step_ = FrameStep::Time;
    float dt = fixedFrameTime_;
    if (dt <= 0) {
        const double now = NowSeconds();
        dt = lastClock_ < 0 ? 1.0f / 60.0f : static_cast<float>(now - lastClock_);
        lastClock_ = now;
    }
    dt = std::clamp(dt, 0.0f, TimeState::kMaxFrameTime);
    time_.unscaledDeltaTime = dt;
    time_.deltaTime = dt * time_.timeScale;
    time_.unscaledTime += dt;
    time_.time += time_.deltaTime;
    ++time_.frameCount;
    routines_.scaledTime = time_.time;
    routines_.realTime = time_.unscaledTime;
    routines_.frame = time_.frameCount;

    // FrameStep::Start: OnStart of behaviours not started yet
    step_ = FrameStep::Start;
    RunStarts();

    // FrameStep::Physics: the fixed steps the scaled time allows
    step_ = FrameStep::Physics;
    RunFixedSteps();

    // FrameStep::Update: OnUpdate (behaviours made during it update from the next frame on)
    step_ = FrameStep::Update;
    RunHook<&Behaviour::OnUpdate>(updaters_);

    // FrameStep::Routines: resume routines whose wait is over, then delayed calls, then
    // delayed destructions
    step_ = FrameStep::Routines;
    routines_.ResumeDue(time_.time, time_.unscaledTime, time_.frameCount);
    delayedCalls_.RunDue(time_.time, time_.frameCount);
    RunDelayedDestroys();

    // FrameStep::Animation: animators advance and fire their clip events
    step_ = FrameStep::Animation;
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->Animate();

    // FrameStep::LateUpdate: OnLateUpdate
    step_ = FrameStep::LateUpdate;
    RunHook<&Behaviour::OnLateUpdate>(lateUpdaters_);

    // FrameStep::Render: per camera OnBeforeCull and drawing, the UI, the overlay
    step_ = FrameStep::Render;
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->Render();

    // FrameStep::EndOfFrame: resume end-of-frame waits
    step_ = FrameStep::EndOfFrame;
    routines_.ResumeEndOfFrame(time_.frameCount);

    // FrameStep::Destruction: what was destroyed this frame goes
    step_ = FrameStep::Destruction;
    ProcessDestruction();

    // FrameStep::SceneLoad: a requested scene load happens here
    step_ = FrameStep::SceneLoad;
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->SceneLoad();

    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->FrameEnd();
    step_ = FrameStep::None;
}

}  // namespace engine
