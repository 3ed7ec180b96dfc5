#pragma once
// Component: anything attached to a scene object. Behaviour: a component with an
// enabled flag, the frame hooks, routines and delayed calls; every game class is one.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Object.h"
#include "engine/routine/Routine.h"
#include "engine/routine/RoutineOwner.h"

namespace engine {

class SceneObject;
class Transform;
class World;
class TypeInfo;
class Collider2D;
class Camera;
class Overlay;
class Gizmos;
template <class T> class Reflect;

/// The per-frame hooks the world calls only on behaviours whose class overrides them.
enum FrameHook : uint8_t {
    kFixedUpdateHook = 1 << 0,
    kUpdateHook = 1 << 1,
    kLateUpdateHook = 1 << 2,
    kAllFrameHooks = kFixedUpdateHook | kUpdateHook | kLateUpdateHook,
};

namespace detail {
/// Finds out, from a class's declarations alone, which frame hooks it overrides: a class
/// that declares none of them never sits on the world's per-frame walks.
struct HookProbe {
    template <class T> static constexpr uint8_t FrameHooksOf();
};
/// A fresh default component of type T, knowing which frame hooks its class overrides.
template <class T> std::unique_ptr<T> NewComponent();
}  // namespace detail

/// A component class that declares its own type with ENGINE_COMPONENT. A subclass that
/// forgot the macro would otherwise be made, copied, loaded and found as its base class
/// without a word; adding or registering one is a compile-time error instead.
template <class T>
concept DeclaredComponent = std::is_same_v<typename T::EngineComponentType, T>;

class Component : public Object {
public:
    /// The class that declared its own type (ENGINE_COMPONENT writes it into each class).
    using EngineComponentType = Component;
    /// Components are destroyed by their world (Destroy), never deleted by game code.
    ~Component() override;

    /// Run-time type (ENGINE_COMPONENT overrides it).
    virtual const TypeInfo& Type() const;
    /// The type of this class itself (every ENGINE_COMPONENT class has its own).
    static const TypeInfo& StaticType();
    /// The registered type name ("Enemy").
    const std::string& TypeName() const;

    /// The object this component lives on.
    SceneObject& object() const { return *object_; }
    /// Shorthand for object().transform().
    Transform& transform() const;
    /// The world its object belongs to.
    World& world() const;

    /// Shorthands for the same queries on object() (see SceneObject for the order and for
    /// when inactive objects count).
    template <class T> T* GetComponent() const;
    /// Every component of type T on this object, in order.
    template <class T> std::vector<T*> GetComponents() const;
    /// First of type T on this object or below it (active objects only unless asked).
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    /// Every one of type T on this object and below it, depth first, parents first.
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    /// First of type T on this object or an ancestor (active objects only unless asked).
    template <class T> T* GetComponentInParent(bool includeInactive = false) const;

    /// "Scene/Path/Object:Type".
    std::string ContextPath() const override;

    /// True once Destroy was called on it or its object (it still works until the
    /// Destruction step), and in the OnDisable and OnDestroy that its destruction runs, a
    /// scene unload's included.
    bool IsBeingDestroyed() const;

    /// Engine use: called after a field of this live component was written through its
    /// description rather than a setter (an animation's field track), so a component that
    /// tells others of its changes (a transform's moves, a collider's shape) still does.
    virtual void OnFieldsWritten() {}

protected:
    /// Engine services: called right after the component joins its object, and right
    /// before it leaves (at destruction). Game classes use the Behaviour hooks instead.
    virtual void OnAttached() {}
    virtual void OnDetaching() {}

private:
    friend class SceneObject;
    friend class World;
    SceneObject* object_ = nullptr;
    bool pendingDestroy_ = false;
};

class Behaviour : public Component, public RoutineOwner {
public:
    using Super = Component;
    using EngineComponentType = Behaviour;
    /// The type of Behaviour itself.
    static const TypeInfo& StaticType();
    const TypeInfo& Type() const override;
    /// Its one described field: "enabled".
    static void Describe(Reflect<Behaviour>& r);

    /// Whether the per-frame hooks run.
    bool enabled() const { return enabled_; }
    /// Turning it off calls OnDisable at once (routines and delayed calls keep running);
    /// turning it on calls OnEnable, when its object is active and OnCreate has run.
    void SetEnabled(bool value);
    /// Enabled, and its object active in the hierarchy.
    bool IsActiveAndEnabled() const;

    // ---- Hooks, called by the engine (step numbers are World::Frame's) ----
    /// Once, when it first exists on an active object: inside the call that made it (a scene
    /// load, Instantiate, AddComponent), or at the object's first activation.
    virtual void OnCreate() {}
    /// Each time it becomes enabled on an active object (after OnCreate the first time).
    virtual void OnEnable() {}
    /// Once, at the Start step after OnCreate, when it is enabled on an active object.
    virtual void OnStart() {}
    /// Update step, every frame, once started, while enabled on an active object.
    virtual void OnUpdate() {}
    /// LateUpdate step, every frame, like OnUpdate.
    virtual void OnLateUpdate() {}
    /// Physics step, once per fixed physics step (none while the time scale is 0), like
    /// OnUpdate.
    virtual void OnFixedUpdate() {}
    /// When it stops being enabled on an active object: disabled, object deactivated, or destroyed.
    virtual void OnDisable() {}
    /// Once, at the Destruction step of the frame it was destroyed in (or at a scene unload), after OnDisable.
    virtual void OnDestroy() {}
    /// Physics step, after a fixed step: a trigger collider began or stopped touching `other`.
    virtual void OnTriggerEnter(Collider2D&) {}
    virtual void OnTriggerExit(Collider2D&) {}
    /// Render step, on the behaviours of a camera's object, before that camera draws.
    virtual void OnBeforeCull(Camera&) {}
    /// Render step, after the UI: draw immediate-mode debug output.
    virtual void OnOverlay(Overlay&) {}
    /// Render step, after the UI and before OnOverlay, only while gizmos are shown (--gizmos):
    /// draw outlines in world units for designers (engine/render/Gizmos.h).
    virtual void OnDrawGizmos(Gizmos&) {}
    /// When its object's RectTransform rectangle changed (at a canvas update), on an active object.
    virtual void OnRectDimensionsChanged() {}
    /// When its object's transform got a new parent (once OnCreate has run).
    virtual void OnParentChanged() {}

    // ---- Routines (C++20 coroutines returning Routine) ----
    /// Runs the routine's body now up to its first wait; returns its handle. On an
    /// inactive or destroyed behaviour, or in the hooks of its destruction (OnDisable and
    /// OnDestroy, a scene unload included), it logs an error and starts nothing.
    RoutineHandle StartRoutine(Routine routine);
    /// Stops one routine; it runs no further code. Safe on finished or empty handles.
    void StopRoutine(const RoutineHandle& handle);
    /// Stops every routine this behaviour started.
    void StopAllRoutines();

    // ---- Delayed calls by method name (scaled seconds) ----
    /// Calls the reflected no-argument method `method` after `seconds`; an unknown name is logged.
    void Invoke(std::string_view method, float seconds);
    /// Cancels all of this behaviour's pending delayed calls.
    void CancelInvoke();
    /// Cancels this behaviour's pending delayed calls of `method`; its other calls stay.
    void CancelInvoke(std::string_view method);
    /// True when a delayed call of this behaviour is pending (of `method`, when given).
    bool IsInvoking(std::string_view method = {}) const;

    /// Engine state, readable for diagnostics: OnStart ran; OnCreate ran.
    bool HasStarted() const { return started_; }
    bool WasCreated() const { return created_; }

    /// The frame hooks (FrameHook bits) its class overrides; the world calls only these.
    uint8_t frameHooks() const { return frameHooks_; }

private:
    friend class World;
    friend class SceneObject;
    template <class T> friend std::unique_ptr<T> detail::NewComponent();
    RoutineHandle StartNestedRoutine(Routine routine) final;
    void RunDelayedCall(const std::string& method) final;

    bool enabled_ = true;
    bool created_ = false;   // OnCreate ran
    bool live_ = false;      // OnEnable ran without a matching OnDisable
    bool started_ = false;   // OnStart ran
    bool destroyed_ = false; // OnDestroy ran
    // Made some other way than NewComponent, nothing is known of its class: every hook runs.
    uint8_t frameHooks_ = kAllFrameHooks;
    uint64_t order_ = 0;     // creation order in its world (the order of every walk)
    static constexpr size_t kNotPending = static_cast<size_t>(-1);
    size_t startIndex_ = kNotPending;  // place in the world's queue waiting for OnStart
};

// ---- template definitions -------------------------------------------------------------

template <class T>
constexpr uint8_t detail::HookProbe::FrameHooksOf() {
    // A class that declares a hook (or inherits one from a class between it and Behaviour)
    // names it as its own member; one that does not still names Behaviour's empty one.
    using Empty = void (Behaviour::*)();
    uint8_t hooks = 0;
    if constexpr (!std::is_same_v<decltype(&T::OnFixedUpdate), Empty>) hooks |= kFixedUpdateHook;
    if constexpr (!std::is_same_v<decltype(&T::OnUpdate), Empty>) hooks |= kUpdateHook;
    if constexpr (!std::is_same_v<decltype(&T::OnLateUpdate), Empty>) hooks |= kLateUpdateHook;
    return hooks;
}

template <class T>
std::unique_ptr<T> detail::NewComponent() {
    auto made = std::make_unique<T>();
    if constexpr (std::is_base_of_v<Behaviour, T>) made->frameHooks_ = HookProbe::FrameHooksOf<T>();
    return made;
}

namespace detail {
/// True when `type` is `want` or derives from it (TypeInfo::IsA, without its header here).
bool TypeIsA(const TypeInfo& type, const TypeInfo& want);
/// A component class whose records answer "is this a T": it declares its own type, so
/// every component's Type() names its exact class and the chain of bases is the C++ one.
template <class T>
concept RecordedComponent = std::is_base_of_v<Component, T> && requires { typename T::EngineComponentType; } &&
                            std::is_same_v<typename T::EngineComponentType, std::remove_const_t<T>>;
}  // namespace detail

/// `c` as a T, or null when it is not one. A component class is told by the type records
/// the engine keeps (a walk up a few bases, no compare of type names); an interface a
/// component may also implement (a pointer handler) goes through dynamic_cast.
template <class T, class C>
T* ComponentCast(C* c) {
    if constexpr (detail::RecordedComponent<T>) {
        return c && detail::TypeIsA(c->Type(), std::remove_const_t<T>::StaticType()) ? static_cast<T*>(c) : nullptr;
    } else {
        return dynamic_cast<T*>(c);
    }
}

}  // namespace engine
