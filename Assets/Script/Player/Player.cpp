#include "Player/Player.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <string>

#include <fmt/format.h>

#include "Audio/Audio_Manager.h"
#include "Audio/Sound_Effects.h"
#include "Projectiles/Bullet_Player.h"
#include "Projectiles/Glass_Break.h"
#include "Flow/Game_Manager.h"
#include "Pool/ObjectPool.h"
#include "Presentation/DamageVignette.h"
#include "Presentation/PlayerHUD.h"
#include "Presentation/ScreenShake.h"
#include "Persistence/SaveManager.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Gizmos.h"
#include "engine/render/TrailRenderer.h"
#include "engine/scene/Instantiate.h"
#include "engine/ui/Canvas.h"

using namespace engine;

ENGINE_REGISTER(Player);

Player::Event Player::OnPlayerFirstTouch;

namespace {
// Below this share of his health a hit also sounds the low-health pulse.
constexpr float kLowHealthShare = 0.3f;

// Point names compare character by character with case folded, so "p1" < "P10" < "P2".
bool NameLess(const std::string& a, const std::string& b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const int ca = std::toupper(static_cast<unsigned char>(a[i]));
        const int cb = std::toupper(static_cast<unsigned char>(b[i]));
        if (ca != cb) return ca < cb;
    }
    return a.size() < b.size();
}

void CollectDescendants(const Transform& t, std::vector<Transform*>& out) {
    for (Transform* child : t.children()) {
        out.push_back(child);
        CollectDescendants(*child, out);
    }
}

std::string WeaponTypeName(WeaponType type) {
    for (const auto& e : EnumNames<WeaponType>::Entries())
        if (e.value == static_cast<int>(type)) return e.name;
    return std::to_string(static_cast<int>(type));
}
}  // namespace

// ---- the static event ---------------------------------------------------------------------

int Player::Event::Subscribe(std::function<void()> handler) {
    handlers_.emplace_back(nextId_, std::move(handler));
    return nextId_++;
}

void Player::Event::Unsubscribe(int id) {
    std::erase_if(handlers_, [id](const auto& h) { return h.first == id; });
}

void Player::Event::Raise() const {
    // A handler may unsubscribe itself: call a copy of the list.
    const auto handlers = handlers_;
    for (const auto& h : handlers) h.second();
}

// ---- records ------------------------------------------------------------------------------

void PathRoute::Describe(Reflect<PathRoute>& r) {
    r.Field("name", &PathRoute::name);
    r.Field("root", &PathRoute::root);
    r.Field("gizmoColor", &PathRoute::gizmoColor);
    r.Field("showAlways", &PathRoute::showAlways);
    r.Field("pointsW", &PathRoute::pointsW);
}

// ---- start-up -----------------------------------------------------------------------------

void Player::OnStart() {
    // His own HUD, registered with the game manager.
    MakeHUD();

    // The weapon the save record has selected, for the log.
    Log::Info(fmt::format("현재 선택된 무기 ID: {}", SaveManager::Load().selectedWeaponId), this);

    BuildRoutesFromHierarchy();

    // Wait at cover on the current route. The route read is the one the index names, so
    // an empty one there counts as no route instead of reading past its end.
    bool onRoute = false;
    if (!routes.empty()) {
        currentRouteIndex = std::clamp<int32_t>(currentRouteIndex, 0, static_cast<int32_t>(routes.size()) - 1);
        const std::vector<Vector3>& points = routes[static_cast<size_t>(currentRouteIndex)].pointsW;
        if (!points.empty()) {
            initialPosition = points.front();
            transform().SetPosition(initialPosition);
            PlaceShootingPosition(points.back());
            onRoute = true;
        }
    }
    if (!onRoute) initialPosition = transform().position();

    // Full health and a full magazine, on the HUD too.
    currentHealth = maxHealth;
    currentAmmo = maxAmmo;
    if (Game_Manager* gm = Game_Manager::Instance()) {
        gm->SetPlayerHP(maxHealth, maxHealth);
        gm->SetAmmo(currentAmmo);
    }

    // His body can be hit only while the strip is held.
    if (Transform* body = transform().Find("Player_Body")) {
        playerBody = body;
        bodyCollider = body->object().GetComponent<BoxCollider2D>();
        if (bodyCollider) bodyCollider->SetEnabled(false);
    }

    // The laser is drawn in world space, and only at the shooting position.
    if (lineRenderer) {
        lineRenderer->useWorldSpace = true;
        lineRenderer->SetEnabled(false);
    }

    // Cover is where he stands now: the route's first point when he was put on one.
    initialPosition = transform().position();

    // The crosshair shows from the start and stays on.
    if (crosshair) crosshair->SetActive(true);

    // The aim he starts with.
    UpdateRotation(rotation01);
}

void Player::MakeHUD() {
    // A player without a HUD template brings none.
    if (!hudPrefab) return;

    // The main canvas, else any canvas, else the top of the scene.
    Transform* parent = nullptr;
    if (SceneObject* tagged = FindWithTag(mainCanvasTag)) parent = &tagged->transform();
    else if (Canvas* canvas = FindFirstObjectByType<Canvas>()) parent = &canvas->transform();

    PlayerHUD& hud = Instantiate(*hudPrefab, parent);
    hudInstance = &hud;

    // The HUD registers itself as it wakes; one registration is enough.
    if (Game_Manager* gm = Game_Manager::Instance())
        if (gm->RegisteredHUD() != static_cast<IPlayerHUD*>(&hud)) gm->RegisterPlayerHUD(&hud);
}

// A run has no selection, so a route that is drawn only while selected is drawn too.
void Player::OnDrawGizmos(Gizmos& gizmos) {
    for (const PathRoute& route : routes) {
        gizmos.color = route.gizmoColor;
        for (size_t i = 0; i < route.pointsW.size(); ++i) {
            gizmos.DrawWireSphere(route.pointsW[i], 0.08f);
            if (i + 1 < route.pointsW.size()) gizmos.DrawLine(route.pointsW[i], route.pointsW[i + 1]);
        }
    }
}

void Player::BuildRoutesFromHierarchy() {
    // Points of an earlier build are forgotten.
    for (PathRoute& route : routes) route.pointsW.clear();

    // Every transform below the root, in hierarchy order, then sorted by name; the
    // stable sort keeps hierarchy order among equal names.
    for (PathRoute& route : routes) {
        if (!route.root) continue;
        std::vector<Transform*> points;
        CollectDescendants(*route.root, points);
        std::stable_sort(points.begin(), points.end(),
                         [](const Transform* a, const Transform* b) { return NameLess(a->object().name(), b->object().name()); });
        for (const Transform* p : points) route.pointsW.push_back(p->position());
    }
}

void Player::PlaceShootingPosition(Vector3 point) {
    if (!shootingPosition) shootingPosition = &world().CreateObject("ShootingPosition (auto)").transform();
    shootingPosition->SetPosition(point);
}

// ---- touch strip --------------------------------------------------------------------------

void Player::OnSliderTouchStart() {
    // Reloading: the touch is ignored entirely.
    if (isReloading) return;

    // He can be hit while the strip is held.
    isTouchingSlider = true;
    if (bodyCollider) bodyCollider->SetEnabled(true);

    // His first accepted touch is announced once.
    if (!hasFirstTouched) {
        hasFirstTouched = true;
        if (OnPlayerFirstTouch.HasSubscribers()) OnPlayerFirstTouch.Raise();
    }

    // Out along the current route, from its first point.
    StartPathMove(true);

    // Crouched and silent until he reaches the shooting position.
    if (animator) animator->SetBool("IsStanding", false);
    StopFireBurstSafe();
    SetVisualsActive(false);
}

void Player::OnSliderTouchEnd() {
    // The strip reports a release after every press, also one it ignored during a reload,
    // and whenever it is switched off. With no touch held he stays where he is: sending
    // him back would walk him out from cover and back again.
    if (!isTouchingSlider) {
        ReloadOrReportAmmo();
        return;
    }

    // He can no longer be hit.
    isTouchingSlider = false;
    if (bodyCollider) bodyCollider->SetEnabled(false);

    // Back along the route to cover.
    StartPathMove(false);

    // Crouched, not firing, no sight on the way back.
    if (animator) animator->SetBool("IsStanding", false);
    StopFireBurstSafe();
    SetVisualsActive(false);

    // An empty magazine reloads; otherwise the HUD hears the count.
    ReloadOrReportAmmo();
}

void Player::ReloadOrReportAmmo() {
    // An empty magazine starts the reload animation, whose events do the rest.
    if (currentAmmo <= 0 && !isReloading) {
        if (animator) animator->SetBool("IsReloading", true);
        return;
    }
    if (animator) animator->SetBool("IsReloading", false);
    if (Game_Manager* gm = Game_Manager::Instance()) gm->SetAmmo(currentAmmo);
}

// ---- walking ------------------------------------------------------------------------------

void Player::StartPathMove(bool forward) {
    // Along a copy of the current route: out in order, back reversed.
    if (!routes.empty() && currentRouteIndex >= 0 && currentRouteIndex < static_cast<int32_t>(routes.size()) &&
        !routes[static_cast<size_t>(currentRouteIndex)].pointsW.empty()) {
        // Copied into the last walk's storage, so a touch allocates nothing once warm.
        const std::vector<Vector3>& route = routes[static_cast<size_t>(currentRouteIndex)].pointsW;
        if (!activePath) activePath.emplace();
        activePath->assign(route.begin(), route.end());
        if (!forward) std::reverse(activePath->begin(), activePath->end());
        activePathIndex = 0;
        isMoving = true;
        isReturning = !forward;
        return;
    }

    // Without a usable route there is only a target; the walk follows routes alone, so
    // he neither moves nor stands up.
    if (forward) targetPosition = shootingPosition ? shootingPosition->position() : transform().position();
    else targetPosition = initialPosition;
    activePath.reset();
    activePathIndex = 0;
    isMoving = true;
    isReturning = !forward;
}

void Player::OnUpdate() {
    if (isMoving && activePath && activePathIndex < static_cast<int32_t>(activePath->size())) {
        WalkStep();
        // The crosshair keeps to what the gun points at on the way out and back too.
        Vector2 origin, end;
        AimSight(origin, end);
        return;
    }
    UpdateLaserSight();
}

void Player::WalkStep() {
    // The next point of the route.
    targetPosition = (*activePath)[static_cast<size_t>(activePathIndex)];

    // Straight toward the point, never past it.
    const Vector3 position = Vector3::MoveTowards(transform().position(), targetPosition, moveSpeed * Time::DeltaTime());
    transform().SetPosition(position);

    // Not there yet.
    if (Vector3::Distance(position, targetPosition) > arriveThreshold) return;

    // Exactly on the point, so small misses do not add up along the route.
    if (snapOnReach) transform().SetPosition(targetPosition);

    // On to the next point while there is one.
    ++activePathIndex;
    if (activePathIndex < static_cast<int32_t>(activePath->size())) return;

    // The walk is over: standing and firing while the strip is held, crouched otherwise.
    isMoving = false;
    if (isTouchingSlider) {
        if (animator) animator->SetBool("IsStanding", true);
        SetVisualsActive(true);
        StartFireBurstSafe();
    } else {
        if (animator) animator->SetBool("IsStanding", false);
        SetVisualsActive(false);
        if (currentAmmo <= 0 && !isReloading && animator) animator->SetBool("IsReloading", true);
    }

    // Back at cover: the next touch takes another route.
    if (isReturning) {
        PickNextRoute();
        ApplyRouteForNextTouch();
    }
}

void Player::PickNextRoute() {
    const int count = static_cast<int>(routes.size());
    if (count < 2) {
        nextRouteIndex = currentRouteIndex;
        return;
    }
    int draw = currentRouteIndex;
    while (draw == currentRouteIndex) draw = Random::Range(0, count);
    nextRouteIndex = draw;
}

void Player::ApplyRouteForNextTouch() {
    // Only a drawn route that exists is applied.
    if (nextRouteIndex < 0 || nextRouteIndex >= static_cast<int32_t>(routes.size())) return;

    currentRouteIndex = nextRouteIndex;

    // A route without points leaves cover and shooting position where they are.
    const std::vector<Vector3>& points = routes[static_cast<size_t>(currentRouteIndex)].pointsW;
    if (points.empty()) return;

    // He stays where this return ended; the next touch walks him to the new cover first.
    initialPosition = points.front();
    PlaceShootingPosition(points.back());
}

// ---- laser sight --------------------------------------------------------------------------

void Player::UpdateLaserSight() {
    // The crosshair follows the aim whether or not the sight is drawn.
    Vector2 origin, end;
    const bool aimed = AimSight(origin, end);

    // No sight unless the strip is held and no reload runs.
    if (!isTouchingSlider || isReloading) {
        if (animator) animator->SetBool("IsStanding", false);
        SetVisualsActive(false);
        return;
    }

    // A broken gun pose skips the frame.
    if (!aimed) return;

    // The line as two points in the world.
    if (lineRenderer && lineRenderer->enabled()) {
        if (lineRenderer->positionCount() != 2) lineRenderer->SetPositionCount(2);
        lineRenderer->SetPosition(0, Vector3(origin.x, origin.y, 0));
        lineRenderer->SetPosition(1, Vector3(end.x, end.y, 0));
    }

    // The sight comes on unless he is firing; while he fires it stays as it is.
    if (!isFiring) SetVisualsActive(true);
}

namespace {
// Half the crosshair's picture: a sight that runs out of the picture ends this far inside its edge.
constexpr float kSightEdgeInset = 0.36f;

// How far a ray from `origin`, inside the box, runs before it leaves it; -1 from outside.
float DistanceToLeave(Vector2 origin, Vector2 direction, Vector2 min, Vector2 max) {
    if (origin.x < min.x || origin.x > max.x || origin.y < min.y || origin.y > max.y) return -1;
    float distance = std::numeric_limits<float>::infinity();
    if (direction.x > 0) distance = std::min(distance, (max.x - origin.x) / direction.x);
    if (direction.x < 0) distance = std::min(distance, (min.x - origin.x) / direction.x);
    if (direction.y > 0) distance = std::min(distance, (max.y - origin.y) / direction.y);
    if (direction.y < 0) distance = std::min(distance, (min.y - origin.y) / direction.y);
    return distance;
}
}  // namespace

bool Player::AimSight(Vector2& origin, Vector2& end) {
    // From the laser point along its up direction.
    if (!laserPoint) return false;
    const Vector3 p = laserPoint->position();
    const Vector3 u = laserPoint->up();
    origin = Vector2{p.x, p.y};
    const Vector2 direction{u.x, u.y};
    if (!IsFinite(origin) || !IsFinite(direction)) return false;

    // The sight reaches no farther than the picture shows, less half the crosshair: past the
    // edge a crosshair is lost.
    float reach = std::max(laserVisualLength, 0.0f);
    if (const Camera* camera = Camera::main()) {
        const Vector3 low = camera->ViewportToWorldPoint({0, 0, 0}), high = camera->ViewportToWorldPoint({1, 1, 0});
        const float inset = std::min({kSightEdgeInset, std::abs(high.x - low.x) / 2, std::abs(high.y - low.y) / 2});
        const float toEdge = DistanceToLeave(
            origin, direction, {std::min(low.x, high.x) + inset, std::min(low.y, high.y) + inset},
            {std::max(low.x, high.x) - inset, std::max(low.y, high.y) - inset});
        if (toEdge >= 0 && std::isfinite(toEdge)) reach = std::min(reach, toEdge);
    }

    // It stops at the first enemy, cover or intact pane on the line; anything else on those
    // layers it passes.
    end = origin + direction * reach;
    Physics2D::RaycastAll(origin, direction, reach, enemyLayer, sightHits_);
    for (const RaycastHit2D& hit : sightHits_) {
        const SceneObject& what = hit.collider->object();
        if (what.CompareTag("Enemy") || what.CompareTag("HitBox") || hit.collider->GetComponentInParent<Glass_Break>()) {
            end = hit.point;
            break;
        }
    }

    if (crosshair) {
        Transform& mark = crosshair->transform();
        mark.SetPosition(Vector3(end.x, end.y, mark.position().z));
    }
    return true;
}

void Player::SetVisualsActive(bool active) {
    if (lineRenderer) lineRenderer->SetEnabled(active);
    // The crosshair stays on once shown, whatever the laser does.
    if (crosshair && !crosshair->activeSelf()) crosshair->SetActive(true);
}

// ---- aim ----------------------------------------------------------------------------------

void Player::UpdateRotation(float sliderValue) {
    rotation01 = Mathf::Clamp01(sliderValue);

    // Between the two angle limits, about the screen axis.
    if (playerTransform)
        playerTransform->SetRotation(
            Quaternion::FromZAngle(minRotationAngle + (maxRotationAngle - minRotationAngle) * rotation01));
}

// ---- firing -------------------------------------------------------------------------------

void Player::StartFireBurstSafe() {
    if (fireBurstCo.IsRunning() || isReloading || currentAmmo <= 0 || isFiring) return;
    fireBurstCo = StartRoutine(FireBurst());
}

void Player::StopFireBurstSafe() {
    if (fireBurstCo.IsRunning()) {
        StopRoutine(fireBurstCo);
        fireBurstCo = {};
    }
    isFiring = false;
    SetVisualsActive(false);
}

Routine Player::FireBurst() {
    // Nothing to do when already firing, reloading or empty.
    if (isFiring || isReloading || currentAmmo < 1) {
        fireBurstCo = {};
        co_return;
    }

    isFiring = true;

    while (true) {
        // The burst loop runs while the strip is held.
        if (!isTouchingSlider) {
            isFiring = false;
            fireBurstCo = {};
            co_return;
        }

        // One burst; an empty magazine ends the routine with him still standing.
        for (int i = 0; i < burstCount; ++i) {
            if (!isTouchingSlider || currentAmmo < 1 || isReloading) {
                isFiring = false;
                fireBurstCo = {};
                co_return;
            }
            FireBullet();
            co_await WaitSeconds(intervalBetweenShots);
        }

        // The pause between bursts.
        co_await WaitSeconds(burstDelay);
    }
}

void Player::FireBullet() {
    if (currentAmmo <= 0) return;
    if (currentWeapon == WeaponType::Shotgun) FireShotgun();
    else FireSingleBullet();
}

void Player::FireSingleBullet() {
    // Every shot costs a cartridge, bullet or not.
    --currentAmmo;
    if (Game_Manager* gm = Game_Manager::Instance()) gm->SetAmmo(currentAmmo);

    // The bullet leaves turned by the weapon's accuracy; the fire point keeps its aim.
    if (!bulletTag.empty() && firePoint) {
        Quaternion rotation = firePoint->rotation();
        if (weapon) rotation = Quaternion::FromZAngle(Random::Range(weapon->fireAngleMin, weapon->fireAngleMax)) * rotation;
        if (SceneObject* bullet = ObjectPool::SpawnFromPool(bulletTag, firePoint->position(), rotation))
            if (auto* trail = bullet->GetComponent<TrailRenderer>()) trail->Clear();
    }

    // Flash, fire animation and sound.
    SpawnMuzzleFlash();
    if (animator) animator->SetTrigger("IsFire");
    PlayFireSFX();
}

void Player::FireShotgun() {
    // One cartridge for the whole fan.
    if (currentAmmo < 1) return;
    --currentAmmo;
    if (Game_Manager* gm = Game_Manager::Instance()) gm->SetAmmo(currentAmmo);

    // Each pellet somewhere in the fan, plus the weapon's accuracy.
    for (int i = 0; i < shotgunPelletCount; ++i) {
        float angle = Random::Range(-shotgunSpreadAngle / 2, shotgunSpreadAngle / 2);
        if (weapon) angle += Random::Range(weapon->fireAngleMin, weapon->fireAngleMax);
        if (bulletTag.empty() || !firePoint) continue;
        if (SceneObject* pellet = ObjectPool::SpawnFromPool(bulletTag, firePoint->position(),
                                                            Quaternion::FromZAngle(angle) * firePoint->rotation()))
            if (auto* trail = pellet->GetComponent<TrailRenderer>()) trail->Clear();
    }

    // One flash, one trigger and one sound per shot, not per pellet.
    SpawnMuzzleFlash();
    if (animator) animator->SetTrigger("IsFire");
    PlayFireSFX();
}

void Player::SpawnMuzzleFlash() {
    if (muzzleFlashTag.empty() || !firePoint) return;
    if (SceneObject* flash = ObjectPool::SpawnFromPool(muzzleFlashTag, firePoint->position(), firePoint->rotation()))
        StartRoutine(DisableAfterDelay(Ref<SceneObject>(flash), muzzleFlashDuration));
}

Routine Player::DisableAfterDelay(Ref<SceneObject> obj, float delay) {
    co_await WaitSeconds(delay);
    // Only a flash still out goes back; one already home is left alone.
    if (obj && obj->activeInHierarchy()) ObjectPool::ReturnToPool(*obj);
}

const std::shared_ptr<AudioClip>& Player::GetFireSFXByWeaponType(WeaponType type) const {
    switch (type) {
        case WeaponType::SMG: return fireSFX_SMG;
        case WeaponType::Shotgun: return fireSFX_Shotgun;
        case WeaponType::Assault_rifle: return fireSFX_AssaultRifle;
        case WeaponType::Sniper: return fireSFX_Sniper;
        default: return fireSFX_Pistol;  // also any value outside the list
    }
}

void Player::PlaySound(const std::shared_ptr<AudioClip>& clip, const Ref<Transform>& point, float volume) {
    Audio_Manager* audio = Audio_Manager::Instance();
    if (!clip || !audio) return;
    // Positional sounds play at full volume; the volumes are for the flat ones.
    if (positionalSFX && point) audio->PlaySFXAt(clip, point->position(), volume, 1);
    else audio->PlaySFX(clip, volume);
}

void Player::PlayFireSFX() { PlaySound(GetFireSFXByWeaponType(currentWeapon), firePoint, fireSFXVolume); }

void Player::PlayReloadSFX() { PlaySound(reloadSFX, firePoint, reloadSFXVolume); }

// ---- reload (animation events) ------------------------------------------------------------

void Player::OnReloadStart() {
    // The reload owns him now: no firing, no sight.
    isReloading = true;
    isFiring = false;
    SetVisualsActive(false);
    StopFireBurstSafe();

    // A held touch ends: he walks back to reload at cover.
    if (isTouchingSlider) OnSliderTouchEnd();

    // The HUD's reload indicator, and the reload sound.
    if (Game_Manager* gm = Game_Manager::Instance()) gm->StartReloadUI();
    PlayReloadSFX();
}

void Player::OnReloadEnd() {
    // A full magazine.
    isReloading = false;
    currentAmmo = maxAmmo;
    if (animator) animator->SetBool("IsReloading", false);

    // The full count reaches the HUD before the indicator goes.
    if (Game_Manager* gm = Game_Manager::Instance()) {
        gm->SetAmmo(currentAmmo);
        gm->StopReloadUI();
    }
}

void Player::SetBulletDamage(int damage) {
    // The template the pool makes his bullets from; nothing without pool or entry.
    ObjectPool* pool = ObjectPool::Instance();
    if (!pool) return;
    auto entry = pool->prefabLookup.find(bulletTag);
    if (entry == pool->prefabLookup.end() || !entry->second) return;

    // The template, and every copy the pool has made of it already: those were made
    // when the level started, before the weapon was known.
    auto* bullet = entry->second->GetComponent<Bullet_Player>();
    if (!bullet) return;
    bullet->damage = damage;
    pool->ChangeEveryCopy(bulletTag, [damage](SceneObject& copy) {
        if (auto* b = copy.GetComponent<Bullet_Player>()) b->damage = damage;
    });
    Log::Info(fmt::format("총알 데미지 {} 적용됨 ({})", damage, bulletTag), this);
}

// ---- health -------------------------------------------------------------------------------

void Player::TakeDamage(int damage) {
    // A cleared level protects him.
    Game_Manager* gm = Game_Manager::Instance();
    if (gm && gm->CurrentState() == GameState::Cleared) return;

    // Already dead.
    if (currentHealth <= 0) return;

    // No clamping: the HUD may see a negative value.
    currentHealth -= damage;
    if (gm) gm->SetPlayerHP(currentHealth, maxHealth);

    // Every hit flashes; overlapping flashes are fine.
    StartRoutine(FlashEffect());

    // And is heard and felt: a grunt (with a low pulse as he drops under 30 %), the picture
    // jolts and its edges go red.
    if (currentHealth > 0) {
        Sound_Effects::Play(&Sound_Effects::playerHurt);
        const float low = kLowHealthShare * static_cast<float>(maxHealth);
        if (static_cast<float>(currentHealth + damage) >= low && static_cast<float>(currentHealth) < low)
            Sound_Effects::Play(&Sound_Effects::playerLowHealth);
    }
    ScreenShake::Kick();
    DamageVignette::Flash();
    // A pad in his hands feels it too (nothing happens without one, or without a motor).
    Input::RumblePad(0.6f, 0.15f);

    // Health at 0 or below kills.
    if (currentHealth <= 0) Die();
}

Routine Player::FlashEffect() {
    // White parts.
    for (const SpriteSwap& part : spriteParts)
        if (part.renderer && part.whiteSprite) part.renderer->sprite = part.whiteSprite;

    co_await WaitSeconds(flashDuration);

    // The first flash to end restores the look; overlapping ones change nothing more.
    for (const SpriteSwap& part : spriteParts)
        if (part.renderer && part.normalSprite) part.renderer->sprite = part.normalSprite;
}

void Player::Die() {
    // The death animation.
    if (animator) animator->SetTrigger("IsDie");

    // He can no longer be hit, and the touch is over.
    if (bodyCollider) bodyCollider->SetEnabled(false);
    isTouchingSlider = false;

    // No more walking or sight; the flash and flash returns run on.
    SetEnabled(false);

    // His laser, crosshair and reload ring go with him: nothing of his aim stays over the fail view.
    if (lineRenderer) lineRenderer->SetEnabled(false);
    if (crosshair) crosshair->SetActive(false);
    if (Game_Manager* gm = Game_Manager::Instance()) gm->StopReloadUI();

    // The level fails.
    if (Game_Manager* gm = Game_Manager::Instance()) gm->GameFailed();

    // The effect finds its own way back to the pool.
    if (!dieEffectTag.empty() && effect_Die_Point)
        ObjectPool::SpawnFromPool(dieEffectTag, effect_Die_Point->position(), Quaternion());

    // The death sound; his object goes a second later, his HUD with it.
    PlayDieSFX();
    Destroy(object(), 1.0f);
}

void Player::PlayDieSFX() { PlaySound(dieSFX, effect_Die_Point, dieSFXVolume); }

void Player::AutoMapHitFlashSprites(const Player_Item& item) {
    // A character without pairs keeps the old table, with a warning.
    if (item.hitFlashParts.empty()) {
        Log::Warning(" Player_Item에 hitFlashParts가 설정되어 있지 않습니다.", this);
        return;
    }

    spriteParts.clear();

    // His renderers in hierarchy order, but not the gun: it keeps the weapon's sprite.
    std::vector<SpriteRenderer*> renderers = object().GetComponentsInChildren<SpriteRenderer>(true);
    if (Transform* gun = transform().Find(kGunPath)) {
        const SpriteRenderer* gunRenderer = gun->object().GetComponent<SpriteRenderer>();
        std::erase(renderers, gunRenderer);
    }

    // Paired by position; surplus renderers or pairs are left out.
    const size_t count = std::min(renderers.size(), item.hitFlashParts.size());
    for (size_t i = 0; i < count; ++i)
        spriteParts.push_back({Ref<SpriteRenderer>(renderers[i]), item.hitFlashParts[i].normalSprite,
                               item.hitFlashParts[i].whiteSprite});

    Log::Info(fmt::format("[Player] 히트 플래시 매핑 완료 ({}개 연결됨)", spriteParts.size()), this);
}

void Player::OnDestroy() {
    // No HUD was made: nothing to remove.
    if (!hudInstance) return;

    // The manager lets go of the HUD before it goes.
    if (Game_Manager* gm = Game_Manager::Instance())
        gm->UnregisterPlayerHUD(hudInstance.get());

    Destroy(hudInstance->object());
    hudInstance = nullptr;
}

// ---- loadout ------------------------------------------------------------------------------

void Player::ApplyItemData(const Player_Item& item) {
    // The part sprites, one per renderer; a missing renderer cannot be dressed.
    const std::pair<Ref<SpriteRenderer>*, const std::shared_ptr<Sprite>*> parts[] = {
        {&bodyRenderer, &item.body},   {&headRenderer, &item.head}, {&arm0_L, &item.arm0_L}, {&arm1_L, &item.arm1_L},
        {&hand_L, &item.hand_L},       {&arm0_R, &item.arm0_R},     {&arm1_R, &item.arm1_R}, {&hand_R, &item.hand_R},
    };
    bool missing = false;
    for (const auto& [renderer, sprite] : parts) {
        if (*renderer) (*renderer)->sprite = *sprite;
        else missing = true;
    }
    if (missing) Log::Warning("[Player] 몸 파츠 렌더러가 비어 있어 일부 스프라이트를 입히지 못했습니다.", this);
    // Legs of their own only where the rig has them and the character brings them.
    if (legsRenderer && item.legs) legsRenderer->sprite = item.legs;

    // This character's hit flash pairs.
    AutoMapHitFlashSprites(item);

    // Full health, on the HUD too.
    maxHealth = std::max<int32_t>(item.maxHealth, 1);
    currentHealth = maxHealth;
    if (Game_Manager* gm = Game_Manager::Instance()) gm->SetPlayerHP(currentHealth, maxHealth);

    Log::Info(fmt::format("캐릭터 {} 적용 완료 (체력 {})", item.id, maxHealth), this);
}

void Player::ApplyWeaponData(std::shared_ptr<const Weapon_Item> entry) {
    // No entry: he keeps the weapon he has.
    if (!entry) return;
    const Weapon_Item& w = *entry;

    // Which weapon he carries.
    weapon = entry;
    weaponId = w.id;
    currentWeapon = w.weaponType;

    // Rhythm, magazine, spread and sight length; the counts are at least 1.
    intervalBetweenShots = w.intervalBetweenShots;
    burstDelay = w.burstDelay;
    maxAmmo = std::max<int32_t>(w.maxAmmo, 1);
    currentAmmo = maxAmmo;
    burstCount = std::max<int32_t>(w.burstCount, 1);
    shotgunPelletCount = std::max<int32_t>(w.shotgunPelletCount, 1);
    shotgunSpreadAngle = w.shotgunSpreadAngle;
    laserVisualLength = w.laserVisualLength;

    // The muzzle sits at the weapon's height.
    if (firePoint) {
        Vector3 local = firePoint->localPosition();
        local.y = w.firePointOffsetY;
        firePoint->SetLocalPosition(local);
    }

    // The gun in his hand.
    if (Transform* gun = transform().Find(kGunPath))
        if (auto* gunRenderer = gun->object().GetComponent<SpriteRenderer>(); gunRenderer && w.gunSprite)
            gunRenderer->sprite = w.gunSprite;

    // The weapon's damage on every bullet of his tag.
    SetBulletDamage(w.bulletDamage);

    // The weapon's own animation set.
    if (animator && w.animatorController) {
        animator->SetController(w.animatorController);
        Log::Info("무기에 따라 애니메이터 변경됨: " + w.animatorController->assetPath(), this);
    }

    // A full magazine on the HUD.
    if (Game_Manager* gm = Game_Manager::Instance()) gm->SetAmmo(currentAmmo);
    Log::Info(fmt::format("무기 적용 완료: {} (타입: {})", w.id, WeaponTypeName(w.weaponType)), this);
}

// ---- helpers ------------------------------------------------------------------------------


// ---- reflection ---------------------------------------------------------------------------

void Player::Describe(Reflect<Player>& r) {
    r.Field("bodyRenderer", &Player::bodyRenderer);
    r.Field("headRenderer", &Player::headRenderer);
    r.Field("arm0_L", &Player::arm0_L);
    r.Field("arm1_L", &Player::arm1_L);
    r.Field("hand_L", &Player::hand_L);
    r.Field("arm0_R", &Player::arm0_R);
    r.Field("arm1_R", &Player::arm1_R);
    r.Field("hand_R", &Player::hand_R);
    r.Field("legsRenderer", &Player::legsRenderer);
    r.Field("spriteParts", &Player::spriteParts);
    r.Field("flashDuration", &Player::flashDuration);
    r.Field("currentWeapon", &Player::currentWeapon);
    r.Field("weaponId", &Player::weaponId);
    r.Field("hudPrefab", &Player::hudPrefab);
    r.Field("mainCanvasTag", &Player::mainCanvasTag);
    r.Field("hudInstance", &Player::hudInstance);
    r.Field("playerTransform", &Player::playerTransform);
    r.Field("animator", &Player::animator);
    r.Field("moveSpeed", &Player::moveSpeed);
    r.Field("minRotationAngle", &Player::minRotationAngle);
    r.Field("maxRotationAngle", &Player::maxRotationAngle);
    r.Field("rotation01", &Player::rotation01);
    r.Field("laserPoint", &Player::laserPoint);
    r.Field("laserVisualLength", &Player::laserVisualLength);
    r.Field("enemyLayer", &Player::enemyLayer);
    r.Field("lineRenderer", &Player::lineRenderer);
    r.Field("firePoint", &Player::firePoint);
    r.Field("burstCount", &Player::burstCount);
    r.Field("intervalBetweenShots", &Player::intervalBetweenShots);
    r.Field("burstDelay", &Player::burstDelay);
    r.Field("shotgunPelletCount", &Player::shotgunPelletCount);
    r.Field("shotgunSpreadAngle", &Player::shotgunSpreadAngle);
    r.Field("bulletTag", &Player::bulletTag);
    r.Field("maxAmmo", &Player::maxAmmo);
    r.Field("currentAmmo", &Player::currentAmmo);
    r.Field("isReloading", &Player::isReloading);
    r.Field("muzzleFlashTag", &Player::muzzleFlashTag);
    r.Field("muzzleFlashDuration", &Player::muzzleFlashDuration);
    r.Field("dieEffectTag", &Player::dieEffectTag);
    r.Field("effect_Die_Point", &Player::effect_Die_Point);
    r.Field("crosshair", &Player::crosshair);
    r.Field("maxHealth", &Player::maxHealth);
    r.Field("currentHealth", &Player::currentHealth);
    r.Field("playerBody", &Player::playerBody);
    r.Field("bodyCollider", &Player::bodyCollider);
    r.Field("routes", &Player::routes);
    r.Field("arriveThreshold", &Player::arriveThreshold);
    r.Field("snapOnReach", &Player::snapOnReach);
    r.Field("currentRouteIndex", &Player::currentRouteIndex);
    r.Field("nextRouteIndex", &Player::nextRouteIndex);
    r.Field("activePathIndex", &Player::activePathIndex);
    r.Field("isReturning", &Player::isReturning);
    r.Field("fireSFX_Pistol", &Player::fireSFX_Pistol);
    r.Field("fireSFX_SMG", &Player::fireSFX_SMG);
    r.Field("fireSFX_Shotgun", &Player::fireSFX_Shotgun);
    r.Field("fireSFX_AssaultRifle", &Player::fireSFX_AssaultRifle);
    r.Field("fireSFX_Sniper", &Player::fireSFX_Sniper);
    r.Field("reloadSFX", &Player::reloadSFX);
    r.Field("dieSFX", &Player::dieSFX);
    r.Field("fireSFXVolume", &Player::fireSFXVolume);
    r.Field("reloadSFXVolume", &Player::reloadSFXVolume);
    r.Field("dieSFXVolume", &Player::dieSFXVolume);
    r.Field("positionalSFX", &Player::positionalSFX);
    r.Field("shootingPosition", &Player::shootingPosition);
    r.Field("isMoving", &Player::isMoving);
    r.Field("initialPosition", &Player::initialPosition);
    r.Field("targetPosition", &Player::targetPosition);
    r.Field("isFiring", &Player::isFiring);
    r.Field("isTouchingSlider", &Player::isTouchingSlider);
    r.Field("hasFirstTouched", &Player::hasFirstTouched);
    r.Method("OnSliderTouchStart", &Player::OnSliderTouchStart);
    r.Method("OnSliderTouchEnd", &Player::OnSliderTouchEnd);
    r.Method("OnReloadStart", &Player::OnReloadStart);
    r.Method("OnReloadEnd", &Player::OnReloadEnd);
}
