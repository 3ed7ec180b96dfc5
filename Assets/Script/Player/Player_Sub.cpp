#include "Player/Player_Sub.h"

#include <algorithm>
#include <cmath>

#include "Audio/Sound_Effects.h"
#include "Presentation/HealthBar.h"
#include "Pool/ObjectPool.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/math/Mathf.h"
#include "engine/scene/Instantiate.h"
#include "engine/ui/RectTransform.h"

using namespace engine;

ENGINE_REGISTER(Player_Sub);

namespace {
// The stand-up after the first touch takes this long before the squad member fights.
constexpr float kCombatDelay = 0.5f;
// The fire routine's pause before its first set, and the aim it waits for.
constexpr float kFirstSetDelay = 0.5f;
constexpr float kAimToleranceDegrees = 3;
// A hit reaction lasts this long before the squad member stands up again.
constexpr float kHitReaction = 0.5f;
// After the body becomes hittable, the stand-up flag is set again this much later.
constexpr float kStandUpFlagDelay = 1;
// The white overlay of a hit.
constexpr float kFlashDuration = 0.08f;
// A dead squad member lies where it fell for this long before it is removed.
constexpr float kRemoveAfterDeath = 1;


// An enemy stands in the open while the first box collider of its body (on it or an
// active descendant) is enabled.
bool IsStanding(const Transform& t) {
    const BoxCollider2D* box = t.object().GetComponentInChildren<BoxCollider2D>();
    return box && box->enabled();
}
}  // namespace

void Player_Sub::Describe(Reflect<Player_Sub>& r) {
    r.Field("animator", &Player_Sub::animator);
    r.Field("firePoint", &Player_Sub::firePoint);
    r.Field("bulletPrefab", &Player_Sub::bulletPrefab);
    r.Field("maxHealth", &Player_Sub::maxHealth);
    r.Field("detectRange", &Player_Sub::detectRange);
    r.Field("enemyLayer", &Player_Sub::enemyLayer);
    r.Field("rotateSpeed", &Player_Sub::rotateSpeed);
    r.Field("bulletTag", &Player_Sub::bulletTag);
    r.Field("healthBarPrefab", &Player_Sub::healthBarPrefab);
    r.Field("healthBarOffset", &Player_Sub::healthBarOffset);
    r.Field("hitThreshold", &Player_Sub::hitThreshold);
    r.Field("muzzleFlashTag", &Player_Sub::muzzleFlashTag);
    r.Field("muzzleFlashDuration", &Player_Sub::muzzleFlashDuration);
    r.Field("dieEffectTag", &Player_Sub::dieEffectTag);
    r.Field("effect_Die_Point", &Player_Sub::effect_Die_Point);
    r.Field("bulletsPerSet", &Player_Sub::bulletsPerSet);
    r.Field("intervalBetweenBullets", &Player_Sub::intervalBetweenBullets);
    r.Field("delayBetweenSets", &Player_Sub::delayBetweenSets);

    r.Method("OnFirstTouch", &Player_Sub::OnFirstTouch);
    r.Method("TakeDamage", &Player_Sub::TakeDamage);
    r.Method("ShootEvent", &Player_Sub::ShootEvent);
    r.Method("Collider_On", &Player_Sub::Collider_On);
    r.Method("Collider_Off", &Player_Sub::Collider_Off);
    r.Method("EnableCombat", &Player_Sub::EnableCombat);
}

// ==== lifecycle =============================================================================

void Player_Sub::OnStart() {
    // Full health.
    currentHealth = maxHealth;

    // The hit-flash overlay, hidden until a hit.
    flashRenderers.clear();
    for (SpriteRenderer* r : GetComponentsInChildren<SpriteRenderer>(true)) {
        if (r->object().name().find("Flash") == std::string::npos) continue;
        r->SetEnabled(false);
        flashRenderers.emplace_back(r);
    }

    // The body: the squad member starts down and unhittable.
    if (Transform* body = transform().Find("Player_Body"); body && body->parent() == &transform()) {
        playerBody = Ref<Transform>(body);
        bodyCollider = Ref<BoxCollider2D>(body->object().GetComponent<BoxCollider2D>());
        if (bodyCollider) bodyCollider->SetEnabled(false);
    }

    SetupHealthBar();
}

void Player_Sub::OnUpdate() {
    // Down, or standing up: nothing follows yet, not even the bar.
    if (!readyToFire) return;

    // A target: look for one while there is none, else turn toward it (even once it sat
    // down; the fire routine changes targets before its next set).
    if (!currentTarget) {
        FindNewTarget();
    } else {
        RotateTowardsTargetSmooth();
    }

    UpdateHealthBarPosition();
}

void Player_Sub::OnDestroy() {
    if (healthBarInstance) Destroy(*healthBarInstance);
}

// ==== waking up =============================================================================

void Player_Sub::OnFirstTouch() {
    // Later touches change nothing.
    if (combatEnabled) return;

    // Up from cover.
    combatEnabled = true;
    if (animator) animator->SetBool("IsStanding", true);

    // It fights once it is up.
    Invoke("EnableCombat", kCombatDelay);
}

void Player_Sub::EnableCombat() {
    // An inactive squad member never fights (later touches do not retry).
    if (!object().activeInHierarchy()) {
        Log::Warning(object().name() + " is inactive, skipping EnableCombat", this);
        return;
    }

    readyToFire = true;
    FindNewTarget();
    StartFiring();
}

// ==== targets ===============================================================================

void Player_Sub::FindNewTarget() {
    // Only an enemy standing in the open is worth aiming at; searched afresh each time.
    standing_.clear();
    world().FindObjectsWithTag("Enemy", tagged_);
    standing_.reserve(tagged_.size());  // sized by the enemies there are, before any stands
    for (SceneObject* enemy : tagged_)
        if (IsStanding(enemy->transform())) standing_.push_back(&enemy->transform());

    // One of them at random, or none while every enemy is down.
    if (standing_.empty()) {
        currentTarget = Ref<Transform>();
        return;
    }
    currentTarget = Ref<Transform>(standing_[static_cast<size_t>(Random::Range(0, static_cast<int>(standing_.size())))]);
}

bool Player_Sub::IsTargetValid(const Transform* target) { return target && IsStanding(*target); }

float Player_Sub::BearingToTarget() const {
    // Normalised in three dimensions; a vanishing direction gives the zero vector, and
    // with it a bearing of 0.
    Vector3 direction = currentTarget->position() - transform().position();
    const float length = direction.Magnitude();
    direction = length > 0.00001f ? direction / length : Vector3{};
    return -std::atan2(direction.x, direction.y) * Mathf::Rad2Deg;
}

void Player_Sub::RotateTowardsTargetSmooth() {
    const float t = std::clamp(world().time().deltaTime * rotateSpeed, 0.0f, 1.0f);
    transform().SetRotation(Quaternion::Slerp(transform().rotation(), Quaternion::FromZAngle(BearingToTarget()), t));
}

bool Player_Sub::IsAimedAtTarget(float toleranceDegrees) const {
    if (!currentTarget) return false;
    const float error = Mathf::WrapAngle(transform().rotation().EulerZ() - BearingToTarget());
    return std::abs(error) < toleranceDegrees;
}

// ==== firing ================================================================================

void Player_Sub::StartFiring() {
    // A squad member switched off fires no routine until a later start (after a hit reaction).
    if (!IsActiveAndEnabled()) {
        Log::Warning(object().name() + " is not active/enabled. Firing skipped.", this);
        return;
    }

    // One fire routine at a time.
    if (fireCoroutine) StopRoutine(fireCoroutine);
    fireCoroutine = StartRoutine(FireSetLoop());
}

Routine Player_Sub::FireSetLoop() {
    // A moment to settle before the first set.
    co_await WaitSeconds(kFirstSetDelay);

    while (readyToFire && currentHealth > 0) {
        // Its target sat down or is gone: another standing enemy, tried again next frame.
        if (!currentTarget || !IsTargetValid(currentTarget.get())) {
            FindNewTarget();
            co_await NextFrame();
            continue;
        }

        // Turned onto the target (the every-frame turn does the turning).
        while (!IsAimedAtTarget(kAimToleranceDegrees)) co_await NextFrame();

        // One set, a pause after each shot but the last.
        for (int shot = 0; shot < bulletsPerSet; ++shot) {
            FireBullet();
            if (shot < bulletsPerSet - 1) co_await WaitSeconds(intervalBetweenBullets);
        }

        // The pause after the set.
        co_await WaitSeconds(delayBetweenSets);
    }
}

void Player_Sub::FireBullet() {
    // The firing clip releases the shot through ShootEvent.
    if (animator) animator->SetTrigger("IsFire");
}

void Player_Sub::ShootEvent() {
    // The bullet flies along the fire point's facing with its own damage.
    if (!bulletTag.empty() && firePoint)
        ObjectPool::SpawnFromPool(bulletTag, firePoint->position(), firePoint->rotation());
    if (firePoint) Sound_Effects::PlayAt(&Sound_Effects::squadShot, firePoint->position());

    // The muzzle flash, taken back shortly after.
    if (!muzzleFlashTag.empty() && firePoint) {
        if (SceneObject* flash = ObjectPool::SpawnFromPool(muzzleFlashTag, firePoint->position(), firePoint->rotation()))
            StartRoutine(DisableAfterDelay(Ref<SceneObject>(flash), muzzleFlashDuration));
    }
}

Routine Player_Sub::DisableAfterDelay(Ref<SceneObject> obj, float delay) {
    co_await WaitSeconds(delay);
    // Something else may have taken it back already.
    if (obj && obj->activeInHierarchy()) ObjectPool::ReturnToPool(*obj);
}

// ==== hits and death ========================================================================

void Player_Sub::TakeDamage(int damage) {
    // Already down for good.
    if (currentHealth <= 0) return;

    // The hit counts.
    currentHealth -= damage;
    ++hitCount;

    // The bar shows it.
    if (healthSlider) healthSlider->SetValue(static_cast<float>(currentHealth));
    UpdateHealthBarColor();

    StartRoutine(FlashEffect());

    // Every hitThreshold-th hit knocks it back for a moment; hits during a reaction count
    // toward the next one.
    if (!isHitAnimating && hitCount >= hitThreshold) {
        hitCount = 0;
        isHitAnimating = true;
        if (animator) animator->SetTrigger("IsHit");
        if (fireCoroutine) StopRoutine(fireCoroutine);
        fireCoroutine = {};
        StartRoutine(WaitAndStandUpAgain());
    }

    if (currentHealth <= 0) Die();
}

Routine Player_Sub::FlashEffect() {
    // Each hit starts its own flash; the first to end hides the overlay.
    for (const Ref<SpriteRenderer>& r : flashRenderers)
        if (r) r->SetEnabled(true);
    co_await WaitSeconds(kFlashDuration);
    for (const Ref<SpriteRenderer>& r : flashRenderers)
        if (r) r->SetEnabled(false);
}

Routine Player_Sub::WaitAndStandUpAgain() {
    co_await WaitSeconds(kHitReaction);

    // Down for a frame and up again, so the raising clip plays once more.
    if (animator) animator->SetBool("IsStanding", false);
    co_await NextFrame();
    if (animator) animator->SetBool("IsStanding", true);

    // Back in the fight with a fresh fire routine.
    isHitAnimating = false;
    if (readyToFire) StartFiring();
}

void Player_Sub::Collider_On() {
    if (bodyCollider) bodyCollider->SetEnabled(true);
    StartRoutine(DelayStandUp());
}

Routine Player_Sub::DelayStandUp() {
    co_await WaitSeconds(kStandUpFlagDelay);
    if (animator) animator->SetBool("IsStanding", true);
}

void Player_Sub::Collider_Off() {
    if (bodyCollider) bodyCollider->SetEnabled(false);
}

void Player_Sub::Die() {
    // No longer hittable, nor a target standing in the open.
    Collider_Off();
    if (animator) animator->SetTrigger("IsDie");

    if (healthBarInstance) Destroy(*healthBarInstance);

    // The pooled death effect goes home by itself.
    if (!dieEffectTag.empty() && effect_Die_Point)
        ObjectPool::SpawnFromPool(dieEffectTag, effect_Die_Point->position(), Quaternion::Identity());

    // No more shots, flashes or stand-ups; the level goes on without it.
    StopAllRoutines();
    Destroy(object(), kRemoveAfterDeath);
}

// ==== health bar ============================================================================

void Player_Sub::SetupHealthBar() {
    if (!healthBarPrefab || !playerBody) return;
    SceneObject* bar = Instantiate(healthBarPrefab, nullptr, transform().position() + healthBarOffset,
                                   Quaternion::Identity());
    if (!bar) return;
    healthBarInstance = Ref<SceneObject>(bar);

    // A bar template without a slider shows nothing of the health.
    if (!health_bar::Bind(*bar, maxHealth, currentHealth, healthSlider, fillImage)) return;
    UpdateHealthBarColor();
}

void Player_Sub::UpdateHealthBarPosition() {
    if (!healthBarInstance || !playerBody) return;
    healthBarInstance->transform().SetPosition(transform().position() + healthBarOffset);
}

void Player_Sub::UpdateHealthBarColor() {
    if (!fillImage) return;
    // Not clamped; without a full health there is nothing left to show but red.
    const float ratio = maxHealth != 0 ? static_cast<float>(currentHealth) / static_cast<float>(maxHealth) : 0.0f;
    fillImage->color = health_bar::ColorFor(ratio);
}
