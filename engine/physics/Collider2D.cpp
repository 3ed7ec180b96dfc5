/*
 * Ties a collider component to PhysicsSystem, which creates its Box2D body and fills in system_,
 * body_ and fixture_. Attaching registers it, enabling makes it live and detaching unregisters it,
 * while shape edits only raise a dirty flag. Geometric queries first sync this one collider, then
 * ask its fixture.
 */
#include "engine/physics/Collider2D.h"

#include <box2d/box2d.h>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {

ENGINE_REGISTER(Collider2D);

void Collider2D::Describe(Reflect<Collider2D>& r) {
    r.Field("offset", &Collider2D::offset_);
    r.Field("isTrigger", &Collider2D::isTrigger_);
}

Collider2D::~Collider2D() {
    // Normally unregistered in OnDetaching; this covers a collider freed some other way.
    if (system_) system_->Unregister(*this);
}

void Collider2D::SetOffset(Vector2 offset) {
    offset_ = offset;
    ShapeChanged();
}

void Collider2D::ShapeChanged() {
    if (system_) system_->dirty_ = true;
}

Rigidbody2D* Collider2D::attachedRigidbody() const {
    // The cached body is maintained only while live, so otherwise the ancestors are searched on
    // each call.
    return live_ ? rigidbody_ : PhysicsSystem::FindRigidbody(*this, nullptr);
}

Rect Collider2D::bounds() const {
    const Vector3 p = transform().position();
    if (!system_ || !body_) return Rect(p.x, p.y, 0, 0);
    system_->SyncOne(const_cast<Collider2D&>(*this));
    // Tested after the sync, which may rebuild the fixture or leave it null.
    if (!fixture_) return Rect(p.x, p.y, 0, 0);
    b2AABB box;
    fixture_->GetShape()->ComputeAABB(&box, body_->GetTransform(), 0);
    return Rect::MinMaxRect(box.lowerBound.x, box.lowerBound.y, box.upperBound.x, box.upperBound.y);
}

bool Collider2D::OverlapPoint(Vector2 point) const {
    if (!system_ || !body_) return false;
    system_->SyncOne(const_cast<Collider2D&>(*this));
    return fixture_ && fixture_->TestPoint(b2Vec2(point.x, point.y));
}

void Collider2D::OnAttached() {
    // Template colliders never take part; their live copies register themselves.
    if (object().IsTemplate()) return;
    world().System<PhysicsSystem>().Register(*this);
}

void Collider2D::OnDetaching() {
    // Unregister clears system_, so the destructor does not unregister a second time.
    if (system_) system_->Unregister(*this);
}

void Collider2D::OnEnable() {
    if (system_) system_->SetLive(*this, true);
}

void Collider2D::OnDisable() {
    if (system_) system_->SetLive(*this, false);
}

void Collider2D::OnParentChanged() {
    if (!system_ || !live_) return;
    rigidbody_ = PhysicsSystem::FindRigidbody(*this, nullptr);
    // The new body may differ in being simulated, so taking part is decided again.
    system_->UpdateInWorld(*this);
}

}  // namespace engine
