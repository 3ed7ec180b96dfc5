#include "Projectiles/Bullet_Player.h"

#include "Enemies/Enemy.h"
#include "Projectiles/Glass_Break.h"
#include "Pool/ObjectPool.h"

using namespace engine;

ENGINE_REGISTER(Bullet_Player);

Bullet_Player::Bullet_Player() {
    lifeTime = 2;
    damage = 20;
}

void Bullet_Player::Describe(Reflect<Bullet_Player>&) {}

void Bullet_Player::HandleHit(Collider2D& hit, Vector3 hitPosition) {
    // One hit per flight.
    if (hasHit) return;
    hasHit = true;

    // What was hit decides the effect; glass first, whatever its tag.
    const SceneObject& target = hit.object();
    std::string effectTag;
    if (Glass_Break* glass = target.GetComponent<Glass_Break>()) {
        glass->Break(hitPosition);
        effectTag = effectHitObjectTag;
    } else if (target.CompareTag("Enemy")) {
        // The Enemy found on the collider's object or its parents takes the damage; the hit
        // shows the human effect either way.
        if (Enemy* enemy = target.GetComponentInParent<Enemy>()) enemy->TakeDamage(damage);
        effectTag = effectHitHumanTag;
    } else if (target.CompareTag("HitBox")) {
        effectTag = effectHitObjectTag;
    } else {
        ReturnToPool();
        return;
    }

    // The effect goes home by itself; a tag the pool lacks is the pool's error.
    if (!effectTag.empty()) ObjectPool::SpawnFromPool(effectTag, hitPosition, Quaternion());

    ReturnToPool();
}
