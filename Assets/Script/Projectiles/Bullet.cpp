#include "Projectiles/Bullet.h"

#include "Audio/Sound_Effects.h"
#include "Pool/ObjectPool.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"

using namespace engine;

ENGINE_REGISTER(Bullet);

void Bullet::Describe(Reflect<Bullet>& r) {
    r.Field("speed", &Bullet::speed);
    r.Field("lifeTime", &Bullet::lifeTime);
    r.Field("damage", &Bullet::damage);
    r.Field("effectHitHumanTag", &Bullet::effectHitHumanTag);
    r.Field("effectHitObjectTag", &Bullet::effectHitObjectTag);
    r.Field("hitMask", &Bullet::hitMask);
    r.Field("hasHit", &Bullet::hasHit);
    r.Field("landMargin", &Bullet::landMargin);
    r.Method("ReturnToPool", &Bullet::ReturnToPool);
}

void Bullet::OnCreate() { trail = GetComponent<TrailRenderer>(); }

void Bullet::OnEnable() {
    // A fresh flight.
    hasHit = false;

    // The pool has already put it at the muzzle: nothing of its last flight may show.
    ResetTrail();
    StartRoutine(EnableTrailNextFrame());

    // Its life time starts now.
    ScheduleReturn();
}

void Bullet::OnDisable() {
    CancelInvoke();
    ResetTrail();
}

void Bullet::ResetTrail() {
    if (!trail) return;
    trail->Clear();
    trail->emitting = false;
}

Routine Bullet::EnableTrailNextFrame() {
    co_await NextFrame();
    if (trail) trail->emitting = true;
}

void Bullet::ScheduleReturn() {
    CancelInvoke();
    Invoke("ReturnToPool", lifeTime);
}

void Bullet::ReturnToPool() {
    CancelInvoke();
    ObjectPool::ReturnToPool(object());
}

void Bullet::OnUpdate() {
    // A bullet that has hit flies no further.
    if (hasHit) return;

    // This frame's travel.
    const Vector3 p = transform().position();
    const Vector3 step = transform().up() * (speed * Time::DeltaTime());
    const Vector3 next = p + step;
    const float d = step.Magnitude();

    // A ray over exactly that travel finds what lies in the way, however thin.
    if (d > 0) {
        const Vector2 direction = d < 0.00001f ? Vector2{} : Vector2{step.x / d, step.y / d};
        if (const RaycastHit2D hit = Physics2D::Raycast({p.x, p.y}, direction, d, hitMask)) {
            const Vector3 at{hit.point.x, hit.point.y, 0};
            transform().SetPosition(at);
            HandleHit(*hit.collider, at);
            return;
        }
    }

    // Nothing in the way: the whole step.
    transform().SetPosition(next);

    // A miss comes down just out of sight, where the player still hears it strike the ground.
    if (LeftTheView()) {
        hasHit = true;
        Sound_Effects::PlayAt(&Sound_Effects::bulletHitGround, next);
        ReturnToPool();
    }
}

bool Bullet::LeftTheView() const {
    const Camera* camera = Camera::main();
    if (!camera) return false;
    const Vector3 v = camera->WorldToViewportPoint(transform().position());
    const float lo = -landMargin, hi = 1 + landMargin;
    return v.x < lo || v.x > hi || v.y < lo || v.y > hi;
}

void Bullet::OnTriggerEnter(Collider2D& other) {
    if (hasHit) return;
    // The mask decides what a bullet can meet at all: a bullet fired from inside its
    // shooter's body must not end there.
    if (!hitMask.Contains(other.object().layer())) return;
    HandleHit(other, transform().position());
}
