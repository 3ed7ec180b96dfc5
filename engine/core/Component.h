#pragma once
// Component: anything attached to a scene object. Behaviour: a component with an
// enabled flag, the frame hooks, routines and delayed calls; every game class is one.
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
template <class T> class Reflect;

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

    /// True once Destroy was called on it or its object (it still works until step 11), and
    /// in the OnDisable and OnDestroy that its destruction runs, a scene unload's included.
    bool IsBeingDestroyed() const;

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
    /// Once, at the step 3 after OnCreate, when it is enabled on an active object.
    virtual void OnStart() {}
    /// Step 5, every frame, once started, while enabled on an active object.
    virtual void OnUpdate() {}
    /// Step 8, every frame, like OnUpdate.
    virtual void OnLateUpdate() {}
    /// Step 4, once per fixed physics step (none while the time scale is 0), like OnUpdate.
    virtual void OnFixedUpdate() {}
    /// When it stops being enabled on an active object: disabled, object deactivated, or destroyed.
    virtual void OnDisable() {}
    /// Once, at step 11 of the frame it was destroyed in (or at a scene unload), after OnDisable.
    virtual void OnDestroy() {}
    /// Step 4, after a fixed step: a trigger collider began or stopped touching `other`.
    virtual void OnTriggerEnter(Collider2D&) {}
    virtual void OnTriggerExit(Collider2D&) {}
    /// Step 9, on the behaviours of a camera's object, before that camera draws.
    virtual void OnBeforeCull(Camera&) {}
    /// Step 9, after the UI: draw immediate-mode debug output.
    virtual void OnOverlay(Overlay&) {}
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

private:
    friend class World;
    friend class SceneObject;
    RoutineHandle StartNestedRoutine(Routine routine) final;
    void RunDelayedCall(const std::string& method) final;

    bool enabled_ = true;
    bool created_ = false;   // OnCreate ran
    bool live_ = false;      // OnEnable ran without a matching OnDisable
    bool started_ = false;   // OnStart ran
    bool destroyed_ = false; // OnDestroy ran
    size_t listIndex_ = 0;   // place in the world's update list
    static constexpr size_t kNotPending = static_cast<size_t>(-1);
    size_t startIndex_ = kNotPending;  // place in the world's list waiting for OnStart
};

}  // namespace engine
