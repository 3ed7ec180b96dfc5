#include "Enemies/Enemy.h"

#include <algorithm>
#include <cmath>

#include "Audio/Audio_Manager.h"
#include "Audio/Sound_Effects.h"
#include "Projectiles/Bullet_Enemy.h"
#include "Enemies/Enemy_Attack_Manager.h"
#include "Flow/Game_Manager.h"
#include "Presentation/FloatingGoldLabel.h"
#include "Presentation/HealthBar.h"
#include "Pool/ObjectPool.h"
#include "Player/Player.h"
#include "Player/Player_Sub.h"
#include "Flow/Target_Manager.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/render/Gizmos.h"
#include "engine/scene/Instantiate.h"
#include "engine/ui/RectTransform.h"

using namespace engine;

ENGINE_REGISTER(Enemy);

namespace {
// One path: a ring of radius 0.08 at each waypoint that exists, and a line to the next one.
void DrawPath(Gizmos& gizmos, const std::vector<Ref<Transform>>& points, Color lineColor, Color pointColor) {
    for (size_t i = 0; i < points.size(); ++i) {
        if (!points[i]) continue;
        const Vector3 at = points[i]->position();
        gizmos.color = pointColor;
        gizmos.DrawWireSphere(at, 0.08f);
        if (i + 1 < points.size() && points[i + 1]) {
            gizmos.color = lineColor;
            gizmos.DrawLine(at, points[i + 1]->position());
        }
    }
}
}  // namespace

// A run has no selection: with gizmos shown every enemy draws its paths, whatever
// onlyWhenSelected says.
void Enemy::OnDrawGizmos(Gizmos& gizmos) {
    if (!showPathGizmo) return;
    DrawPath(gizmos, pathPoints, pathLineColor, waypointColor);
    for (const PathSet& set : pathSets) DrawPath(gizmos, set.points, set.lineColor, set.pointColor);
}

namespace {
// An enemy lies where it died for this long, playing its death, before it is removed.
constexpr float kRemoveAfterDeath = 1.5f;
// The turn back to the starting facing after a walk back.
constexpr float kTurnBackDuration = 0.3f;
// The pause between the last set and sitting down.
constexpr float kSitDownAfterFiring = 1;
// The walk back counts a waypoint reached within this distance.
constexpr float kReturnReach = 0.1f;


// The characters the enemies shoot at: the gunman, and the squad members who fight beside him.
bool HoldsCharacter(const SceneObject& o) { return o.GetComponent<Player>() || o.GetComponent<Player_Sub>(); }

// Standing in the open: some box collider in the target's subtree (inactive parts included)
// is enabled and belongs to a hittable body.
// Walked by hand, as this runs at every stand-up and target check and should not allocate.
bool IsExposed(const Transform& target) {
    const SceneObject& o = target.object();
    if (o.CompareTag("Player")) {
        for (const auto& c : o.components()) {
            const auto* box = dynamic_cast<const BoxCollider2D*>(c.get());
            if (box && box->enabled()) return true;
        }
    }
    for (const Transform* child : target.children())
        if (IsExposed(*child)) return true;
    return false;
}
}  // namespace

void PathSet::Describe(Reflect<PathSet>& r) {
    r.Field("pathName", &PathSet::pathName);
    r.Field("points", &PathSet::points);
    r.Field("lineColor", &PathSet::lineColor);
    r.Field("pointColor", &PathSet::pointColor);
}

void Enemy::Describe(Reflect<Enemy>& r) {
    r.Field("spriteParts", &Enemy::spriteParts);
    r.Field("flashDuration", &Enemy::flashDuration);
    r.Field("maxHealth", &Enemy::maxHealth);
    r.Field("healthBarPrefab", &Enemy::healthBarPrefab);
    r.Field("healthBarOffset", &Enemy::healthBarOffset);
    r.Field("pathPoints", &Enemy::pathPoints);
    r.Field("moveSpeed", &Enemy::moveSpeed);
    r.Field("rotateSpeed", &Enemy::rotateSpeed);
    r.Field("bulletTag", &Enemy::bulletTag);
    r.Field("firePoint", &Enemy::firePoint);
    r.Field("bulletsPerSet", &Enemy::bulletsPerSet);
    r.Field("intervalBetweenBullets", &Enemy::intervalBetweenBullets);
    r.Field("delayBetweenSets", &Enemy::delayBetweenSets);
    r.Field("delay_Start_Fire", &Enemy::delay_Start_Fire);
    r.Field("numberOfSets", &Enemy::numberOfSets);
    r.Field("fire_Angle_Min", &Enemy::fire_Angle_Min);
    r.Field("fire_Angle_Max", &Enemy::fire_Angle_Max);
    r.Field("muzzleFlashTag", &Enemy::muzzleFlashTag);
    r.Field("muzzleFlashDuration", &Enemy::muzzleFlashDuration);
    r.Field("dieEffectTag", &Enemy::dieEffectTag);
    r.Field("effect_Die_Point", &Enemy::effect_Die_Point);
    r.Field("standDelayMin", &Enemy::standDelayMin);
    r.Field("standDelayMax", &Enemy::standDelayMax);
    r.Field("hitThreshold", &Enemy::hitThreshold);
    r.Field("stunDuration", &Enemy::stunDuration);
    r.Field("goldReward", &Enemy::goldReward);
    r.Field("attackDamage", &Enemy::attackDamage);
    r.Field("enemyWeaponType", &Enemy::enemyWeaponType);
    r.Field("fireSFX_Pistol", &Enemy::fireSFX_Pistol);
    r.Field("fireSFX_SMG", &Enemy::fireSFX_SMG);
    r.Field("fireSFX_Shotgun", &Enemy::fireSFX_Shotgun);
    r.Field("fireSFX_AssaultRifle", &Enemy::fireSFX_AssaultRifle);
    r.Field("fireSFX_Sniper", &Enemy::fireSFX_Sniper);
    r.Field("dieSFX", &Enemy::dieSFX);
    r.Field("fireSFXVolume", &Enemy::fireSFXVolume);
    r.Field("dieSFXVolume", &Enemy::dieSFXVolume);
    r.Field("showPathGizmo", &Enemy::showPathGizmo);
    r.Field("onlyWhenSelected", &Enemy::onlyWhenSelected);
    r.Field("pathLineColor", &Enemy::pathLineColor);
    r.Field("waypointColor", &Enemy::waypointColor);
    r.Field("pathSets", &Enemy::pathSets);
    r.Field("positionalSFX", &Enemy::positionalSFX);
    r.Field("audioPoint", &Enemy::audioPoint);
    r.Field("targetManager", &Enemy::targetManager);
    r.Field("targetCheckInterval", &Enemy::targetCheckInterval);
    r.Field("useAttackCoordinator", &Enemy::useAttackCoordinator);

    r.Method("TriggerStandUp", &Enemy::TriggerStandUp);
    r.Method("TriggerSitDownAnimation", &Enemy::TriggerSitDownAnimation);
    r.Method("RecoverFromStun", &Enemy::RecoverFromStun);
    r.Method("EnableBodyCollider", &Enemy::EnableBodyCollider);
    r.Method("DisableBodyCollider", &Enemy::DisableBodyCollider);
    r.Method("TakeDamage", &Enemy::TakeDamage);
}

// ==== movement and posture ==================================================================

void Enemy::OnCreate() {
    // The tally this enemy reports its death to; the level's, unless one was set.
    if (!targetManager) targetManager = Ref<Target_Manager>(FindFirstObjectByType<Target_Manager>());
    if (!targetManager) Log::Warning("[Enemy] Target_Manager를 찾지 못했습니다. " + object().name(), this);
}

void Enemy::OnStart() {
    // Health: at least 1, and full.
    maxHealth = std::max(maxHealth, 1);
    currentHealth = maxHealth;

    animator = Ref<Animator>(GetComponent<Animator>());

    // The hittable body, if the enemy has one.
    if (Transform* body = transform().Find("Enemy_Body")) {
        enemyBody = Ref<Transform>(body);
        bodyCollider = Ref<BoxCollider2D>(body->object().GetComponent<BoxCollider2D>());
    }

    // The facing every walk back turns back to.
    initialRotation = transform().rotation();

    // Room for the longest path, so choosing one at a stand-up never allocates mid-fight.
    size_t longest = pathPoints.size();
    for (const PathSet& set : pathSets) longest = std::max(longest, set.points.size());
    currentPath.reserve(longest);
    walkedPath_.reserve(longest);

    SetupHealthBar();

    // Targets are searched for once; the check keeps one picked from the start.
    CacheValidTargets();
    StartRoutine(CheckTargetAliveRoutine());

    // Which loop this enemy runs is settled here, once.
    if (useAttackCoordinator && Enemy_Attack_Manager::Instance()) {
        inCoordinatedLoop_ = true;
        StartRoutine(MainLoopWithCoordinator());
        return;
    }
    ScheduleNextStandUp();
}

void Enemy::ScheduleNextStandUp() { Invoke("TriggerStandUp", Random::Range(standDelayMin, standDelayMax)); }

void Enemy::OnUpdate() {
    if (isDead) return;

    UpdateHealthBarPosition();

    // The sit-down pause counts down; at its end the enemy walks back.
    if (isStunned) {
        stunTimer -= world().time().deltaTime;
        if (stunTimer > 0) return;
        isStunned = false;
        StartRoutine(ReturnAlongPathReverse());
        return;
    }

    // Standing in the open after the first walk out, the enemy keeps facing its target.
    if (targetPlayer && hasStartedMoving && bodyCollider && bodyCollider->enabled()) TurnTowardTarget();
}

void Enemy::TurnTowardTarget() {
    Vector3 direction = targetPlayer->position() - transform().position();
    const float length = direction.Magnitude();
    direction = length > 0.00001f ? direction / length : Vector3{};
    // The local up axis points at the target (a zero direction gives -90).
    const float angle = std::atan2(direction.y, direction.x) * Mathf::Rad2Deg - 90;
    const float t = std::clamp(world().time().deltaTime * rotateSpeed, 0.0f, 1.0f);
    transform().SetRotation(Quaternion::Slerp(transform().rotation(), Quaternion::FromZAngle(angle), t));
}

void Enemy::TriggerStandUp() {
    if (isDead || isStunned) return;

    PickRandomAliveTarget();

    // The path of this cycle: one of the path sets drawn at random, else the default path.
    if (!pathSets.empty()) {
        const int pick = Random::Range(0, static_cast<int>(pathSets.size()));
        currentPath = pathSets[static_cast<size_t>(pick)].points;
    } else {
        currentPath = pathPoints;
    }

    // Only one walk at a time; a drawn path set without points is not replaced here.
    if (!currentPath.empty() && !isMoving) {
        currentPathIndex = 0;
        StartRoutine(MoveAlongPath());
    }
}

const std::vector<Ref<Transform>>& Enemy::PathToWalk() const {
    return currentPath.empty() ? pathPoints : currentPath;
}

Vector3 Enemy::GetSnapTarget(const Transform& t) const {
    const Vector3 p = t.position();
    return {p.x, p.y, transform().position().z};
}


Routine Enemy::MoveAlongPath() {
    // The path, kept for the walk back of this cycle.
    walkedPath_ = PathToWalk();
    if (walkedPath_.empty()) co_return;

    isMoving = true;
    hasStartedMoving = true;

    const int count = static_cast<int>(walkedPath_.size());
    while (currentPathIndex < count) {
        // A dead enemy stops where it is, without standing up.
        if (isDead) {
            isMoving = false;
            co_return;
        }
        const Ref<Transform>& waypoint = walkedPath_[static_cast<size_t>(currentPathIndex)];
        if (!waypoint) {
            // A waypoint removed from the level is passed over.
            ++currentPathIndex;
            continue;
        }
        const Vector3 goal = GetSnapTarget(*waypoint);
        const Vector3 next = Vector3::MoveTowards(transform().position(), goal, moveSpeed * world().time().deltaTime);
        transform().SetPosition(next);
        if ((next - goal).SqrMagnitude() < 1e-10f) ++currentPathIndex;
        co_await NextFrame();
    }
    if (isDead) {
        isMoving = false;
        co_return;
    }

    // At the firing position: stand up and fire.
    isMoving = false;
    if (const Ref<Transform>& last = walkedPath_.back()) transform().SetPosition(GetSnapTarget(*last));
    if (animator) animator->SetTrigger("StandUp");
    StartFireRoutine();
}

void Enemy::TriggerSitDownAnimation() {
    CancelInvoke();
    if (animator) animator->SetTrigger("SitDown");
    isStunned = true;
    stunTimer = stunDuration;
    // The fire routine calls this as its last act; it is ending anyway.
    fireCoroutine = {};
}

void Enemy::RecoverFromStun() {
    // Only the sit-down pause can be cut short: once the pause is over the walk back has
    // started already, and a second one would double the speed and the next stand-up.
    if (!isStunned) return;
    isStunned = false;
    StartRoutine(ReturnAlongPathReverse());
}

Routine Enemy::ReturnAlongPathReverse() {
    isMoving = true;
    // Back along the steps taken out (before any walk out, along the cycle's path).
    if (walkedPath_.empty()) walkedPath_ = PathToWalk();
    const std::vector<Ref<Transform>>& path = walkedPath_;
    if (path.empty()) {
        isMoving = false;
        co_return;
    }

    const int count = static_cast<int>(path.size());
    for (int i = std::min(currentPathIndex, count) - 1; i >= 0; --i) {
        const Ref<Transform>& waypoint = path[static_cast<size_t>(i)];
        while (waypoint && (waypoint->position() - transform().position()).Magnitude() > kReturnReach) {
            transform().SetPosition(
                Vector3::MoveTowards(transform().position(), waypoint->position(), moveSpeed * world().time().deltaTime));
            co_await NextFrame();
        }
    }

    isMoving = false;
    currentPathIndex = std::min(1, count - 1);

    co_await RotateSmoothlyToInitialRotation();

    // The cycle is over: the loop this enemy runs decides what comes next.
    if (inCoordinatedLoop_) {
        cycleCompleted = true;
    } else {
        ScheduleNextStandUp();
    }
}

Routine Enemy::RotateSmoothlyToInitialRotation() {
    float elapsed = 0;
    const Quaternion start = transform().rotation();
    while (elapsed < kTurnBackDuration) {
        elapsed += world().time().deltaTime;
        transform().SetRotation(Quaternion::Slerp(start, initialRotation, elapsed / kTurnBackDuration));
        co_await NextFrame();
    }
    transform().SetRotation(initialRotation);
}

void Enemy::EnableBodyCollider() {
    if (!bodyCollider) return;
    bodyCollider->SetEnabled(true);
    if (healthBarInstance) healthBarInstance->SetActive(true);
}

void Enemy::DisableBodyCollider() {
    if (!bodyCollider) return;
    bodyCollider->SetEnabled(false);
    if (healthBarInstance) healthBarInstance->SetActive(false);
}

void Enemy::OnDisable() {
    if (useAttackCoordinator && Enemy_Attack_Manager::Instance()) Enemy_Attack_Manager::Instance()->SafeRelease(this);
}

void Enemy::OnDestroy() {
    if (healthBarInstance) Destroy(*healthBarInstance);
}

// ==== firing and targeting ==================================================================

void Enemy::CacheValidTargets() {
    cachedTargets.clear();
    for (SceneObject* body : FindObjectsWithTag("Player")) {
        Transform* character = body->transform().parent();
        if (!character) continue;
        const bool known = std::any_of(cachedTargets.begin(), cachedTargets.end(),
                                       [character](const Ref<Transform>& t) { return t.get() == character; });
        if (known || !HoldsCharacter(character->object())) continue;
        cachedTargets.emplace_back(character);
    }
    // The picks' lists hold at most every target: sized now, not at the first pick in the fight.
    alive_.reserve(cachedTargets.size());
    exposed_.reserve(cachedTargets.size());
}

Routine Enemy::CheckTargetAliveRoutine() {
    while (!isDead) {
        if (!targetPlayer || !targetPlayer->object().activeInHierarchy()) PickRandomAliveTarget();
        co_await WaitSeconds(targetCheckInterval);
    }
}

void Enemy::PickRandomAliveTarget() {
    alive_.clear();
    exposed_.clear();
    for (const Ref<Transform>& t : cachedTargets) {
        Transform* target = t.get();
        if (!target || !target->object().activeInHierarchy()) continue;
        alive_.push_back(target);
        if (IsExposed(*target)) exposed_.push_back(target);
    }
    // Someone standing in the open first; else anyone still alive; else no one.
    const std::vector<Transform*>& pool = exposed_.empty() ? alive_ : exposed_;
    if (pool.empty()) {
        targetPlayer = Ref<Transform>();
        return;
    }
    targetPlayer = Ref<Transform>(pool[static_cast<size_t>(Random::Range(0, static_cast<int>(pool.size())))]);
}

void Enemy::StartFireRoutine() {
    if (fireCoroutine.IsRunning()) return;
    fireCoroutine = StartRoutine(FireSetLoop());
}

Routine Enemy::FireSetLoop() {
    co_await WaitSeconds(delay_Start_Fire);
    for (int set = 0; set < numberOfSets; ++set) {
        for (int bullet = 0; bullet < bulletsPerSet; ++bullet) {
            // Shot or sat down mid-set: the routine ends here, without sitting down again.
            if (isDead || isStunned) {
                fireCoroutine = {};
                co_return;
            }
            FireBullet();
            if (bullet < bulletsPerSet - 1) co_await WaitSeconds(intervalBetweenBullets);
        }
        if (set < numberOfSets - 1) co_await WaitSeconds(delayBetweenSets);
    }
    co_await WaitSeconds(kSitDownAfterFiring);
    TriggerSitDownAnimation();
    fireCoroutine = {};
}

void Enemy::FireBullet() {
    // The bullet leaves along the fire point's up axis, turned by a random spread.
    if (!bulletTag.empty() && firePoint) {
        const Quaternion aim = firePoint->localRotation();
        const float spread = Random::Range(fire_Angle_Min, fire_Angle_Max);
        firePoint->SetLocalRotation(aim * Quaternion::FromZAngle(spread));
        if (SceneObject* bullet = ObjectPool::SpawnFromPool(bulletTag, firePoint->position(), firePoint->rotation())) {
            // Without a target the bullet keeps its spawn turn and the damage it had.
            Bullet_Enemy* shot = bullet->GetComponent<Bullet_Enemy>();
            if (shot && targetPlayer) {
                shot->damage = attackDamage;
                shot->Init(firePoint->up());
            }
        }
        firePoint->SetLocalRotation(aim);
    }

    if (!muzzleFlashTag.empty() && firePoint) {
        if (SceneObject* flash = ObjectPool::SpawnFromPool(muzzleFlashTag, firePoint->position(), firePoint->rotation()))
            StartRoutine(ReturnToPoolAfterDelay(Ref<SceneObject>(flash), muzzleFlashDuration));
    }

    // Every shot restarts the firing animation.
    if (animator) {
        animator->ResetTrigger("IsFire");
        animator->SetTrigger("IsFire");
    }

    PlayFireSFX();
}

Routine Enemy::ReturnToPoolAfterDelay(Ref<SceneObject> obj, float delay) {
    co_await WaitSeconds(delay);
    // Something else may have taken it back already.
    if (obj && obj->activeInHierarchy()) ObjectPool::ReturnToPool(*obj);
}

std::shared_ptr<AudioClip> Enemy::GetFireSFXByWeaponType(WeaponType type) const {
    switch (type) {
        case WeaponType::SMG: return fireSFX_SMG;
        case WeaponType::Shotgun: return fireSFX_Shotgun;
        case WeaponType::Assault_rifle: return fireSFX_AssaultRifle;
        case WeaponType::Sniper: return fireSFX_Sniper;
        case WeaponType::Pistol:
        default: return fireSFX_Pistol;
    }
}

void Enemy::PlayFireSFX() {
    std::shared_ptr<AudioClip> clip = GetFireSFXByWeaponType(enemyWeaponType);
    Audio_Manager* audio = Audio_Manager::Instance();
    if (!clip || !audio) return;
    // A positional shot is heard by where it is, not by the volume setting.
    if (positionalSFX) {
        audio->PlaySFXAt(clip, GetAudioWorldPos(), 1, 1);
    } else {
        audio->PlaySFX(clip, fireSFXVolume);
    }
}

Vector3 Enemy::GetAudioWorldPos() const {
    if (audioPoint) return audioPoint->position();
    if (firePoint) return firePoint->position();
    if (enemyBody) return enemyBody->position();
    return transform().position();
}

// ==== health, death and reward ==============================================================

void Enemy::SetupHealthBar() {
    if (!healthBarPrefab || !enemyBody) return;
    SceneObject* bar = Instantiate(healthBarPrefab, nullptr, enemyBody->position() + healthBarOffset,
                                   Quaternion::Identity());
    if (!bar) return;
    healthBarInstance = Ref<SceneObject>(bar);

    if (!health_bar::Bind(*bar, maxHealth, currentHealth, healthSlider, fillImage)) return;
    UpdateHealthBarColor();
}

void Enemy::UpdateHealthBarPosition() {
    if (!healthBarInstance || !enemyBody) return;
    const Vector3 position = enemyBody->position() + healthBarOffset;
    if (!IsFinite(position)) return;
    Transform& bar = healthBarInstance->transform();
    // A free bar that still stands where it was put is not put there again: the same values
    // would be written (compared bit for bit, so a signed zero still counts as a move).
    const bool free = bar.parent() == nullptr;
    if (!free || !SameBits(position, barPlaced_) || !SameBits(bar.localPosition(), barPlaced_)) {
        bar.SetPosition(position);
        barPlaced_ = free ? bar.localPosition() : Vector3{NAN, NAN, NAN};
    }
    // Upright on screen whatever way the enemy faces.
    if (Camera* camera = Camera::main()) {
        const Vector3 up = camera->transform().up();
        if (IsFinite(up) && (!free || !SameBits(up, barCameraUp_) || !SameBits(bar.localRotation(), barTurned_))) {
            bar.SetRotation(Quaternion::LookRotation(Vector3::forward(), up));
            barCameraUp_ = up;
            barTurned_ = free ? bar.localRotation() : Quaternion{NAN, NAN, NAN, NAN};
        }
    }
}

void Enemy::UpdateHealthBarColor() {
    if (!fillImage) return;
    const float ratio =
        std::clamp(static_cast<float>(currentHealth) / static_cast<float>(std::max(maxHealth, 1)), 0.0f, 1.0f);
    fillImage->color = health_bar::ColorFor(ratio);
}

void Enemy::TakeDamage(int damage) {
    if (isDead) return;
    // A lost level freezes the fight as it stands.
    if (Game_Manager* manager = Game_Manager::Instance(); manager && manager->CurrentState() == GameState::Failed)
        return;

    currentHealth -= damage;
    if (healthSlider) healthSlider->SetValue(static_cast<float>(currentHealth));
    UpdateHealthBarColor();
    StartRoutine(FlashCoroutine());

    // A hit that does not kill changes nothing else: an enemy shrugs hits off until it falls.
    if (currentHealth <= 0) Die();
}

Routine Enemy::FlashCoroutine() {
    for (const SpriteSwap& part : spriteParts)
        if (part.renderer) part.renderer->sprite = part.whiteSprite;
    co_await WaitSeconds(flashDuration);
    for (const SpriteSwap& part : spriteParts)
        if (part.renderer) part.renderer->sprite = part.normalSprite;
}

void Enemy::Die() {
    isDead = true;

    // The slot goes to the next enemy at once.
    if (useAttackCoordinator && Enemy_Attack_Manager::Instance()) Enemy_Attack_Manager::Instance()->SafeRelease(this);

    // The reward, saved at once.
    if (Game_Manager* manager = Game_Manager::Instance()) manager->AddGold(goldReward);
    // The player sees it rise from where the enemy fell and hears it land in the purse.
    if (goldReward > 0) {
        FloatingGoldLabel::Spawn(goldReward, effect_Die_Point ? effect_Die_Point->position() : transform().position());
        Sound_Effects::Play(&Sound_Effects::goldPaid, 0.7f);
    }

    if (targetManager) targetManager->DecreaseTarget();

    if (bodyCollider) bodyCollider->SetEnabled(false);
    if (healthBarInstance) Destroy(*healthBarInstance);

    // The pooled death effect goes home by itself.
    if (!dieEffectTag.empty() && effect_Die_Point)
        ObjectPool::SpawnFromPool(dieEffectTag, effect_Die_Point->position(), Quaternion::Identity());

    PlayDieSFX();
    if (animator) animator->SetTrigger("Die");

    Destroy(object(), kRemoveAfterDeath);
}

void Enemy::PlayDieSFX() {
    Audio_Manager* audio = Audio_Manager::Instance();
    if (!dieSFX || !audio) return;
    if (positionalSFX) {
        audio->PlaySFXAt(dieSFX, GetAudioWorldPos(), dieSFXVolume, 1);
    } else {
        audio->PlaySFX(dieSFX, dieSFXVolume);
    }
}

// ==== coordination ==========================================================================

Routine Enemy::MainLoopWithCoordinator() {
    while (!isDead) {
        attackGranted = false;
        cycleCompleted = false;

        Enemy_Attack_Manager* coordinator = Enemy_Attack_Manager::Instance();
        if (!coordinator) {
            // The coordinator left the scene: from here on the enemy keeps its own schedule.
            inCoordinatedLoop_ = false;
            ScheduleNextStandUp();
            co_return;
        }
        // The slot may be granted inside this call; then the cycle starts this same frame.
        coordinator->RegisterReady(this);
        while (!attackGranted) {
            if (isDead) co_return;
            co_await NextFrame();
        }
        if (isDead) co_return;

        co_await AttackCycleOnce();

        if (Enemy_Attack_Manager* c = Enemy_Attack_Manager::Instance()) c->Release(this);
        // Registering again only next frame offers the freed slot to those already waiting.
        co_await NextFrame();
    }
}

Routine Enemy::AttackCycleOnce() {
    co_await WaitSeconds(Random::Range(standDelayMin, standDelayMax));
    TriggerStandUp();
    while (!isDead && !cycleCompleted) co_await NextFrame();
}
