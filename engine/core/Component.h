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
    ~Component() override;

    /// Run-time type (ENGINE_COMPONENT overrides it).
    virtual const TypeInfo& Type() const;
    static const TypeInfo& StaticType();
    /// The registered type name ("Enemy").
    const std::string& TypeName() const;

    /// The object this component lives on.
    SceneObject& object() const { return *object_; }
    /// Shorthand for object().transform().
    Transform& transform() const;
    World& world() const;

    /// Shorthands for the same queries on object() (see SceneObject for the order and the
    /// inactive rule).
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

    /// True once Destroy was called on it or its object (it still works until the end of the
    /// frame), and in the OnDisable and OnDestroy of its destruction or of a scene unload.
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
    static const TypeInfo& StaticType();
    const TypeInfo& Type() const override;
    static void Describe(Reflect<Behaviour>& r);

    /// Whether the per-frame hooks run. Turning it off calls OnDisable; routines keep running.
    bool enabled() const { return enabled_; }
    void SetEnabled(bool value);
    /// Enabled, and its object active in the hierarchy.
    bool IsActiveAndEnabled() const;

    // ---- Hooks, called by the engine (see World for the frame order) ----
    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnStart() {}
    virtual void OnUpdate() {}
    virtual void OnLateUpdate() {}
    virtual void OnFixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider2D&) {}
    virtual void OnTriggerExit(Collider2D&) {}
    virtual void OnBeforeCull(Camera&) {}
    virtual void OnOverlay(Overlay&) {}
    virtual void OnRectDimensionsChanged() {}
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

    /// Engine state, readable for diagnostics.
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
