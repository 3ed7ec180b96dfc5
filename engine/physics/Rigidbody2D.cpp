/*
 * Keeps the attached colliders in step with their body by asking the physics system to refresh
 * them when the body joins, leaves or is switched on or off.
 */
#include "engine/physics/Rigidbody2D.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsSystem.h"

namespace engine {

ENGINE_REGISTER(Rigidbody2D);

void Rigidbody2D::Describe(Reflect<Rigidbody2D>& r) {
    r.Field("bodyType", &Rigidbody2D::bodyType_);
    r.Field("simulated", &Rigidbody2D::simulated_);
}

void Rigidbody2D::SetSimulated(bool value) {
    if (simulated_ == value) return;
    simulated_ = value;
    if (object().IsTemplate()) return;
    // Templates have returned by now, with the new value stored but no refresh.
    if (PhysicsSystem* s = world().FindSystem<PhysicsSystem>()) s->RefreshBodies(*this, false);
}

void Rigidbody2D::OnAttached() {
    if (object().IsTemplate()) return;
    if (PhysicsSystem* s = world().FindSystem<PhysicsSystem>()) s->RefreshBodies(*this, false);
}

void Rigidbody2D::OnDetaching() {
    // When the object itself is going, every collider attached to this body goes with it.
    if (object().IsTemplate() || object().IsBeingDestroyed()) return;
    // True marks this body as leaving, so its colliders look for the next one up.
    if (PhysicsSystem* s = world().FindSystem<PhysicsSystem>()) s->RefreshBodies(*this, true);
}

}  // namespace engine
