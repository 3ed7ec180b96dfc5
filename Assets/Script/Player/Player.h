#pragma once
// Player: the gunman. He waits crouched at cover at the first point of one of his routes;
// while the touch strip is held he walks the route out to its shooting position, stands
// up and fires his weapon's bursts, his upper body turned by the aim; when the finger
// lifts he crouches and walks back, and the next touch takes another route. He reloads
// through his reload animation, flashes white when hit, and dies into the fail view.
// PathRoute (one route) lives here too.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Items/Player_Item.h"
#include "Items/Weapon_Item.h"
#include "Items/WeaponType.h"
#include "Presentation/SpriteSwap.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/World.h"
#include "engine/math/Color.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/RaycastHit2D.h"
#include "engine/scene/LayerMask.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/SpriteRenderer.h"

class PlayerHUD;

/// One route of the gunman: the points below `root`, walked from cover (the first) to the
/// shooting position (the last).
struct PathRoute {
    ENGINE_RECORD_NAME(PathRoute)
    std::string name;                      // label in the editor only
    engine::Ref<engine::Transform> root;   // parent of the route's point objects
    engine::Color gizmoColor{0, 1, 1, 1};  // colour of the route in the editor overlay
    bool showAlways = true;                // always draw it in the editor overlay
    std::vector<engine::Vector3> pointsW;  // world positions in walking order, read before the first frame

    static void Describe(engine::Reflect<PathRoute>& r);
};

class Player : public engine::Behaviour {
    ENGINE_COMPONENT(Player, engine::Behaviour)

public:
    /// A static event without arguments.
    class Event {
    public:
        /// Adds a handler; returns its id for Unsubscribe.
        int Subscribe(std::function<void()> handler);
        /// Removes the handler with that id (nothing when there is none).
        void Unsubscribe(int id);
        bool HasSubscribers() const { return !handlers_.empty(); }
        /// Calls every handler in the order they subscribed.
        void Raise() const;

    private:
        std::vector<std::pair<int, std::function<void()>>> handlers_;
        int nextId_ = 1;
    };

    /// Raised once per player, at his first touch that is not ignored.
    static Event OnPlayerFirstTouch;

    // ---- touch strip (called by Slider_Touch) ----
    /// The strip was pressed: he walks out (ignored while reloading).
    void OnSliderTouchStart();
    /// The strip was released or switched off: he walks back if a touch was held, and an
    /// empty magazine starts the reload.
    void OnSliderTouchEnd();

    // ---- aim ----
    float GetRotation01() const { return rotation01; }
    /// Same as UpdateRotation.
    void SetRotation01(float v) { UpdateRotation(v); }
    /// Clamps the aim to 0..1 and turns the upper body between the two angle limits.
    void UpdateRotation(float sliderValue);

    // ---- weapon and reload ----
    /// Animation event at the start of the reload animation.
    void OnReloadStart();
    /// Animation event at the end of the reload animation: a full magazine.
    void OnReloadEnd();
    bool IsReloading() const { return isReloading; }

    // ---- health ----
    /// An enemy bullet hit his body; ignored once the level is cleared or he is dead.
    void TakeDamage(int damage);

    // ---- loadout ----
    /// Dresses him as the character: part sprites, hit flash pairs, health.
    void ApplyItemData(const Player_Item& item);
    /// Arms him with the weapon: rhythm, magazine, spread, laser, fire point, gun sprite,
    /// bullet damage, animator controller. Null does nothing. The player keeps the entry.
    void ApplyWeaponData(std::shared_ptr<const Weapon_Item> weapon);

    void OnStart() override;
    void OnUpdate() override;
    void OnDestroy() override;
    /// With --gizmos: each route in its colour, a line from point to point and a ring at each.
    void OnDrawGizmos(engine::Gizmos& gizmos) override;

    static void Describe(engine::Reflect<Player>& r);

    /// Path of the gun's sprite below the player.
    static constexpr const char* kGunPath = "Player_Body/Player_Arm0_R/Player_Arm1_R/Player_Hand_R/Gun_0";

    // ---- character look ----
    engine::Ref<engine::SpriteRenderer> bodyRenderer, headRenderer, arm0_L, arm1_L, hand_L, arm0_R, arm1_R, hand_R;
    /// The legs, a part of their own that stays upright while the body turns; a rig without one
    /// has its legs in the body's picture.
    engine::Ref<engine::SpriteRenderer> legsRenderer;

    // ---- hit flash ----
    /// Renderers swapped to white in a hit flash, rebuilt from the character.
    std::vector<SpriteSwap> spriteParts;
    float flashDuration = 0.1f;

    // ---- weapon ----
    WeaponType currentWeapon = WeaponType::Pistol;
    /// The applied weapon entry; its accuracy spread is read on every shot.
    std::shared_ptr<const Weapon_Item> weapon;
    int32_t weaponId = 0;

    // ---- HUD ----
    /// The HUD this player brings; made before the first frame.
    engine::Ref<PlayerHUD> hudPrefab;
    /// Tag of the canvas that receives the HUD.
    std::string mainCanvasTag = "MainCanvas";
    /// The HUD made from hudPrefab; destroyed with the player.
    engine::Ref<PlayerHUD> hudInstance;

    // ---- body and speed ----
    /// The part of the body that turns with the aim.
    engine::Ref<engine::Transform> playerTransform;
    engine::Ref<engine::Animator> animator;
    /// Walking speed along a route, units per second.
    float moveSpeed = 5;

    // ---- aim limits ----
    float minRotationAngle = -45;  // body angle at aim 0
    float maxRotationAngle = 45;   // body angle at aim 1
    float rotation01 = 0.5f;       // the aim; its setting is the aim at start

    // ---- laser sight ----
    /// Origin of the laser sight; the sight runs along its up direction.
    engine::Ref<engine::Transform> laserPoint;
    float laserVisualLength = 0;
    /// What the laser sight stops at.
    engine::LayerMask enemyLayer;
    engine::Ref<engine::LineRenderer> lineRenderer;
    /// Where bullets and muzzle flashes appear; bullets fly along its up direction.
    engine::Ref<engine::Transform> firePoint;

    // ---- burst fire ----
    int32_t burstCount = 0;
    float intervalBetweenShots = 0;
    float burstDelay = 0;
    int32_t shotgunPelletCount = 0;
    float shotgunSpreadAngle = 0;  // full width of the shotgun fan, degrees

    // ---- bullets ----
    std::string bulletTag;

    // ---- reload ----
    int32_t maxAmmo = 1;
    int32_t currentAmmo = 0;
    bool isReloading = false;

    // ---- effects ----
    std::string muzzleFlashTag;
    float muzzleFlashDuration = 0.05f;
    std::string dieEffectTag;
    engine::Ref<engine::Transform> effect_Die_Point;

    // ---- crosshair ----
    engine::Ref<engine::SceneObject> crosshair;

    // ---- health ----
    int32_t maxHealth = 0;
    int32_t currentHealth = 0;

    // ---- body references (found before the first frame) ----
    engine::Ref<engine::Transform> playerBody;
    engine::Ref<engine::BoxCollider2D> bodyCollider;

    // ---- routes ----
    std::vector<PathRoute> routes;
    float arriveThreshold = 0.02f;
    bool snapOnReach = true;
    int32_t currentRouteIndex = 0;
    int32_t nextRouteIndex = -1;
    /// The copy of the route being walked, in walking order; none while no route is walked.
    std::optional<std::vector<engine::Vector3>> activePath;
    int32_t activePathIndex = 0;
    bool isReturning = false;

    // ---- sound ----
    std::shared_ptr<engine::AudioClip> fireSFX_Pistol, fireSFX_SMG, fireSFX_Shotgun, fireSFX_AssaultRifle, fireSFX_Sniper;
    std::shared_ptr<engine::AudioClip> reloadSFX;
    std::shared_ptr<engine::AudioClip> dieSFX;
    float fireSFXVolume = 1;
    float reloadSFXVolume = 1;
    float dieSFXVolume = 1;
    /// Play fire, reload and death sounds at their points in the world instead of flat.
    bool positionalSFX = true;
    /// Marks the last point of the current route; made at start when not set.
    engine::Ref<engine::Transform> shootingPosition;

    // ---- touch and motion ----
    bool isMoving = false;
    engine::Vector3 initialPosition{};
    engine::Vector3 targetPosition{};
    bool isFiring = false;
    bool isTouchingSlider = false;
    bool hasFirstTouched = false;
    engine::RoutineHandle fireBurstCo;

private:
    // routes and walking
    void MakeHUD();
    void BuildRoutesFromHierarchy();
    void StartPathMove(bool forward);
    void WalkStep();
    void UpdateLaserSight();
    /// Where the sight along the gun ends this frame, and the crosshair put there: the first
    /// enemy, cover or glass pane in the way, else the edge of the picture (less half the
    /// crosshair, so it stays in sight), at most
    /// laserVisualLength from the laser point. False, with nothing moved, while the gun's pose
    /// is broken or there is no laser point.
    bool AimSight(engine::Vector2& origin, engine::Vector2& end);
    void SetVisualsActive(bool active);
    void PickNextRoute();
    void ApplyRouteForNextTouch();
    /// Puts shootingPosition at `point`, making "ShootingPosition (auto)" when there is none.
    void PlaceShootingPosition(engine::Vector3 point);
    /// The touch end's reload check and ammunition report.
    void ReloadOrReportAmmo();

    // firing
    void StartFireBurstSafe();
    void StopFireBurstSafe();
    engine::Routine FireBurst();
    void FireBullet();
    void FireSingleBullet();
    void FireShotgun();
    void SpawnMuzzleFlash();
    engine::Routine DisableAfterDelay(engine::Ref<engine::SceneObject> obj, float delay);
    const std::shared_ptr<engine::AudioClip>& GetFireSFXByWeaponType(WeaponType type) const;
    void PlayFireSFX();
    void PlayReloadSFX();
    /// Plays `clip` at `point` when positional and the point exists, else flat at `volume`.
    void PlaySound(const std::shared_ptr<engine::AudioClip>& clip, const engine::Ref<engine::Transform>& point,
                   float volume);
    void SetBulletDamage(int damage);

    // health
    engine::Routine FlashEffect();
    void Die();
    void PlayDieSFX();
    void AutoMapHitFlashSprites(const Player_Item& item);

    // What the sight's ray met this frame, kept so that aiming takes no heap.
    std::vector<engine::RaycastHit2D> sightHits_;
};
