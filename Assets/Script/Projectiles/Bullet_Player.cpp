#include "Projectiles/Bullet_Player.h"

#include "Audio/Sound_Effects.h"
#include "Enemies/Enemy.h"
#include "Presentation/HitMarker.h"
#include "Projectiles/Glass_Break.h"
#include "Pool/ObjectPool.h"

using namespace engine;

ENGINE_REGISTER(Bullet_Player);

Bullet_Player::Bullet_Player() {
    lifeTime = 2;
    damage = 20;
}

void Bullet_Player::Describe(Reflect<Bullet_Player>& r) { r.Field("fromGunman", &Bullet_Player::fromGunman); }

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
        if (Enemy* enemy = target.GetComponentInParent<Enemy>()) {
            const bool wasDead = enemy->isDead;
            const int32_t before = enemy->currentHealth;
            enemy->TakeDamage(damage);
            // The gunman sees his shot land at the crosshair, and hears a kill he made.
            const bool killed = !wasDead && enemy->isDead;
            if (fromGunman && (killed || enemy->currentHealth < before)) {
                HitMarker::Show(killed);
                if (killed) Sound_Effects::Play(&Sound_Effects::killConfirm);
            }
        }
        Sound_Effects::PlayAt(&Sound_Effects::bulletHitBody, hitPosition);
        effectTag = effectHitHumanTag;
    } else if (target.CompareTag("HitBox")) {
        Sound_Effects::PlayAt(&Sound_Effects::bulletHitCover, hitPosition);
        effectTag = effectHitObjectTag;
    } else {
        ReturnToPool();
        return;
    }

    // The effect goes home by itself; a tag the pool lacks is the pool's error.
    if (!effectTag.empty()) ObjectPool::SpawnFromPool(effectTag, hitPosition, Quaternion());

    ReturnToPool();
}
