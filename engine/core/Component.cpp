/*
 * Gives components their run-time type and context path, and lets behaviours switch on and off,
 * run routines and schedule methods by name. Calls that reach the transform or the world go
 * through object_, so they need an attached component; ContextPath and IsBeingDestroyed also work
 * on a detached one. A behaviour holds just its own flags: its routines and delayed calls are
 * handed to services of its world, together with the behaviour they belong to.
 */
#include "engine/core/Component.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeInfo.h"
#include "engine/core/World.h"

namespace engine {

// ---- Component ---------------------------------------------------------------------------

Component::~Component() = default;

// Built on the first call, so static initialisers may use it in any order; the language makes that
// first build thread-safe.
const TypeInfo& Component::StaticType() {
    static const TypeInfo info = [] {
        TypeInfo t;
        t.name = "Component";
        t.isComponent = true;
        t.fromComponent = [](Component* c) -> void* { return c; };
        return t;
    }();
    return info;
}

const TypeInfo& Component::Type() const { return StaticType(); }

bool detail::TypeIsA(const TypeInfo& type, const TypeInfo& want) { return type.IsA(want); }
const std::string& Component::TypeName() const { return Type().name; }
Transform& Component::transform() const { return object_->transform(); }
World& Component::world() const { return object_->world(); }

std::string Component::ContextPath() const {
    return (object_ ? object_->ContextPath() : std::string("<detached>")) + ":" + TypeName();
}

bool Component::IsBeingDestroyed() const { return pendingDestroy_ || (object_ && object_->IsBeingDestroyed()); }

// ---- Behaviour ---------------------------------------------------------------------------

// Behaviour's type and fields are registered in engine/reflect/CoreTypes.cpp.
const TypeInfo& Behaviour::Type() const { return StaticType(); }

void Behaviour::SetEnabled(bool value) {
    if (enabled_ == value) return;
    // Stored before the checks below, so a template, an inactive object or a behaviour whose
    // OnCreate has not run keeps the new value without a hook running.
    enabled_ = value;
    SceneObject& o = object();
    if (o.IsTemplate() || !created_ || !o.activeInHierarchy() || destroyed_) return;
    if (value && !live_) {
        // Set before the hook so that a nested call sees the right state: if OnEnable calls
        // SetEnabled(false), live_ is already true and OnDisable runs inside it.
        live_ = true;
        world().EnqueueStart(*this);
        OnEnable();
    } else if (!value && live_) {
        live_ = false;
        OnDisable();
    }
}

bool Behaviour::IsActiveAndEnabled() const { return enabled_ && object().activeInHierarchy(); }

RoutineHandle Behaviour::StartRoutine(Routine routine) {
    // In the OnDisable of its destruction (or of a scene unload) the object is still active,
    // but the routine would be stopped before its first wait ended: refuse it as on an
    // inactive object rather than drop it without a word.
    const bool dying = !destroyed_ && IsBeingDestroyed() && world().destroying_ > 0;
    // Being marked for destruction is not enough to refuse: while destroying_ is 0, a marked
    // behaviour on an active object may still start routines.
    if (object().IsTemplate() || !object().activeInHierarchy() || destroyed_ || dying) {
        Log::Error("Cannot start a routine on " + TypeName() + ": its object is " +
                       (destroyed_ ? "destroyed" : dying ? "being destroyed" : "inactive"),
                   this);
        return {};
    }
    return world().routines().Start(*this, std::move(routine));
}

RoutineHandle Behaviour::StartNestedRoutine(Routine routine) { return StartRoutine(std::move(routine)); }

void Behaviour::StopRoutine(const RoutineHandle& handle) { world().routines().Stop(handle); }

void Behaviour::StopAllRoutines() { world().routines().StopAll(*this); }

void Behaviour::Invoke(std::string_view method, float seconds) {
    const MethodInfo* m = Type().FindMethod(method);
    if (!m) {
        Log::Error("Invoke: " + TypeName() + " has no method \"" + std::string(method) + "\" to call", this);
        return;
    }
    if (m->argKind != 0) {
        Log::Error("Invoke: " + TypeName() + "." + std::string(method) +
                       " takes an argument; only methods without one can be invoked",
                   this);
        return;
    }
    // Comes after the name checks, so a bad name is logged even on a destroyed behaviour, while a
    // good one is dropped silently.
    if (destroyed_) return;
    const TimeState& time = world().time();
    // The name is copied because the caller's view need not outlive this call; m served the checks
    // alone.
    world().delayedCalls().Schedule(*this, std::string(method), seconds, time.time, time.frameCount);
}

void Behaviour::CancelInvoke() { world().delayedCalls().Cancel(*this); }

void Behaviour::CancelInvoke(std::string_view method) { world().delayedCalls().Cancel(*this, method); }

bool Behaviour::IsInvoking(std::string_view method) const { return world().delayedCalls().Has(*this, method); }

void Behaviour::RunDelayedCall(const std::string& method) { CallMethod(*this, method); }

}  // namespace engine
