#include "Projectiles/Bullet_Enemy.h"

#include <cmath>

#include "Audio/Sound_Effects.h"
#include "Projectiles/Glass_Break.h"
#include "Pool/ObjectPool.h"
#include "Player/Player.h"
#include "Player/Player_Sub.h"
#include "engine/core/Log.h"
#include "engine/math/Mathf.h"

using namespace engine;

ENGINE_REGISTER(Bullet_Enemy);

Bullet_Enemy::Bullet_Enemy() {
    lifeTime = 3;
    damage = 0;
}

void Bullet_Enemy::Describe(Reflect<Bullet_Enemy>&) {}

void Bullet_Enemy::Init(Vector3 direction) {
    // Its up direction along the shot.
    const float angle = std::atan2(direction.y, direction.x) * Mathf::Rad2Deg - 90.0f;
    transform().SetRotation(Quaternion::FromZAngle(angle));

    // A trail that starts here, not where the spawn put it.
    ResetTrail();
    StartRoutine(EnableTrailNextFrame());

    // The life time counts from here.
    ScheduleReturn();
}

void Bullet_Enemy::OnDisable() {
    Bullet::OnDisable();
    StopAllRoutines();
}

void Bullet_Enemy::HandleHit(Collider2D& hit, Vector3 hitPosition) {
    // One hit per flight.
    if (hasHit) return;
    hasHit = true;

    // Glass first, whatever its tag: it breaks (once) and the bullet stops there.
    const SceneObject& target = hit.object();
    if (Glass_Break* glass = target.GetComponent<Glass_Break>()) {
        glass->Break(hitPosition);
        SpawnEffect(effectHitObjectTag, hitPosition);
        ReturnToPool();
        return;
    }

    // A hittable body: the gunman's, else a squad member's.
    if (target.CompareTag("Player")) {
        if (Player* player = target.GetComponentInParent<Player>()) {
            player->TakeDamage(damage);
            Sound_Effects::PlayAt(&Sound_Effects::bulletHitBody, hitPosition);
            SpawnEffect(effectHitHumanTag, hitPosition);
            ReturnToPool();
            return;
        }
        if (Player_Sub* squad = target.GetComponentInParent<Player_Sub>()) {
            squad->TakeDamage(damage);
            Sound_Effects::PlayAt(&Sound_Effects::bulletHitBody, hitPosition);
            SpawnEffect(effectHitHumanTag, hitPosition);
            ReturnToPool();
            return;
        }
    }

    // Anything but a hit box just ends the flight.
    if (!target.CompareTag("HitBox")) {
        ReturnToPool();
        return;
    }

    // A hit box shows the object effect.
    Sound_Effects::PlayAt(&Sound_Effects::bulletHitCover, hitPosition);
    SpawnEffect(effectHitObjectTag, hitPosition);
    ReturnToPool();
}

void Bullet_Enemy::SpawnEffect(const std::string& tag, Vector3 position) {
    if (tag.empty()) return;
    if (!ObjectPool::SpawnFromPool(tag, position, Quaternion()))
        Log::Warning("[Bullet_Enemy] '" + tag + "' 이(가) ObjectPool에 없습니다.", this);
}
