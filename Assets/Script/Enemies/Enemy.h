#pragma once
// Enemy: one gunman of the other side. It waits behind its cover, walks out along one of
// its waypoint paths, stands up, fires sets of spread bullets at the player (or a squad
// member), sits down, pauses, walks the same path back and turns back to its starting
// facing, again and again until it is shot dead. Dying pays gold, counts the level's tally
// down and removes the enemy 1.5 s later.
// When the attack coordinator is in the scene the enemy's coordinated loop decides when each
// cycle starts (only a few enemies attack at once); otherwise it schedules its own cycles.
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Items/WeaponType.h"
#include "Presentation/SpriteSwap.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/World.h"
#include "engine/math/Color.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"

class Target_Manager;

/// An alternative waypoint path; one is drawn at random for every cycle. Only `points`
/// matters in play: the name and colours are for drawing the path while authoring.
struct PathSet {
    ENGINE_RECORD_NAME(PathSet)
    std::string pathName = "Path";
    std::vector<engine::Ref<engine::Transform>> points;
    engine::Color lineColor{0, 1, 1, 1};
    engine::Color pointColor{1, 0.92156863f, 0.015686275f, 1};

    static void Describe(engine::Reflect<PathSet>& r);
};

class Enemy : public engine::Behaviour {
    ENGINE_COMPONENT(Enemy, engine::Behaviour)
public:
    // ---- movement and posture ----
    /// Starts a cycle's walk out: picks a target and a path and walks it (not while
    /// stunned or dead, and never a second walk while one runs).
    void TriggerStandUp();
    /// Starts the sit-down pause after the last set.
    void TriggerSitDownAnimation();
    /// Ends the sit-down pause at once and walks back; nothing unless the enemy is in it.
    void RecoverFromStun();
    /// Animation events: the body becomes hittable (or not), the health bar shows (or hides) with it.
    void EnableBodyCollider();
    void DisableBodyCollider();
    /// The x and y of `t` at the enemy's own z.
    engine::Vector3 GetSnapTarget(const engine::Transform& t) const;

    // ---- firing and targeting ----
    /// Builds the list of possible targets; once, before the first frame.
    void CacheValidTargets();
    /// Sets `targetPlayer`: a target standing in the open if there is one, else any alive one.
    void PickRandomAliveTarget();
    /// Starts the fire routine unless one is running.
    void StartFireRoutine();

    // ---- health, death and reward ----
    /// A hit of the player's bullets (ignored once dead or after the level has failed).
    void TakeDamage(int damage);

    // ---- lifecycle ----
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnDisable() override;
    /// The health bar goes with its enemy, however the enemy is removed.
    void OnDestroy() override;
    /// With --gizmos and showPathGizmo: the paths, a ring at each waypoint and a line to the next.
    void OnDrawGizmos(engine::Gizmos& gizmos) override;

    static void Describe(engine::Reflect<Enemy>& r);

    // ---- hit flash ----
    std::vector<SpriteSwap> spriteParts;
    float flashDuration = 0.1f;
    // ---- health ----
    int32_t maxHealth = 100;
    int32_t currentHealth = 0;
    // ---- health bar ----
    engine::Ref<engine::SceneObject> healthBarPrefab;
    engine::Vector3 healthBarOffset{0, 1.5f, 0};
    engine::Ref<engine::SceneObject> healthBarInstance;
    engine::Ref<engine::Slider> healthSlider;
    engine::Ref<engine::Image> fillImage;
    // ---- movement ----
    std::vector<engine::Ref<engine::Transform>> pathPoints;
    float moveSpeed = 2;
    int32_t currentPathIndex = 0;
    bool isMoving = false;
    // ---- turning ----
    float rotateSpeed = 5;
    engine::Ref<engine::Transform> enemyBody;
    engine::Ref<engine::Transform> targetPlayer;
    // ---- shooting ----
    std::string bulletTag;
    engine::Ref<engine::Transform> firePoint;
    int32_t bulletsPerSet = 3;
    float intervalBetweenBullets = 0.2f;
    float delayBetweenSets = 1.5f;
    float delay_Start_Fire = 0;
    int32_t numberOfSets = 2;
    // ---- spread ----
    float fire_Angle_Min = -5;
    float fire_Angle_Max = 5;
    // ---- effects ----
    std::string muzzleFlashTag;
    float muzzleFlashDuration = 0.05f;
    std::string dieEffectTag;
    engine::Ref<engine::Transform> effect_Die_Point;
    // ---- stand timing ----
    float standDelayMin = 2;
    float standDelayMax = 5;
    // ---- hits ----
    int32_t hitThreshold = 3;  // a designer setting content may carry; no reaction hangs on it
    // ---- state ----
    engine::Ref<engine::Animator> animator;
    engine::RoutineHandle fireCoroutine;
    bool isDead = false;
    bool isStunned = false;
    float stunDuration = 0.5f;
    float stunTimer = 0;
    // ---- reward and attack ----
    int32_t goldReward = 10;
    int32_t attackDamage = 5;
    // ---- audio ----
    WeaponType enemyWeaponType = WeaponType::Pistol;
    std::shared_ptr<engine::AudioClip> fireSFX_Pistol;
    std::shared_ptr<engine::AudioClip> fireSFX_SMG;
    std::shared_ptr<engine::AudioClip> fireSFX_Shotgun;
    std::shared_ptr<engine::AudioClip> fireSFX_AssaultRifle;
    std::shared_ptr<engine::AudioClip> fireSFX_Sniper;
    std::shared_ptr<engine::AudioClip> dieSFX;
    float fireSFXVolume = 1;
    float dieSFXVolume = 1;
    // ---- path drawing while authoring (no effect in play) ----
    bool showPathGizmo = true;
    bool onlyWhenSelected = true;
    engine::Color pathLineColor{0, 1, 1, 0.9f};
    engine::Color waypointColor{1, 0.92f, 0.16f, 0.9f};
    // ---- paths and run-time references ----
    std::vector<PathSet> pathSets;
    std::vector<engine::Ref<engine::Transform>> currentPath;
    bool positionalSFX = true;
    engine::Ref<engine::Transform> audioPoint;
    engine::Ref<Target_Manager> targetManager;
    engine::Ref<engine::BoxCollider2D> bodyCollider;
    std::vector<engine::Ref<engine::Transform>> cachedTargets;
    float targetCheckInterval = 1.5f;
    engine::Quaternion initialRotation;
    bool hasStartedMoving = false;
    // ---- coordination ----
    bool useAttackCoordinator = true;
    bool attackGranted = false;
    bool cycleCompleted = false;

    /// True while the enemy runs the coordinated loop (it chose so before its first frame).
    bool InCoordinatedLoop() const { return inCoordinatedLoop_; }

private:
    engine::Routine MoveAlongPath();
    engine::Routine ReturnAlongPathReverse();
    engine::Routine RotateSmoothlyToInitialRotation();
    engine::Routine CheckTargetAliveRoutine();
    engine::Routine FireSetLoop();
    engine::Routine ReturnToPoolAfterDelay(engine::Ref<engine::SceneObject> obj, float delay);
    engine::Routine FlashCoroutine();
    engine::Routine MainLoopWithCoordinator();
    engine::Routine AttackCycleOnce();

    void TurnTowardTarget();
    void ScheduleNextStandUp();
    void FireBullet();
    void PlayFireSFX();
    std::shared_ptr<engine::AudioClip> GetFireSFXByWeaponType(WeaponType type) const;
    engine::Vector3 GetAudioWorldPos() const;
    void SetupHealthBar();
    void UpdateHealthBarPosition();
    void UpdateHealthBarColor();
    void Die();
    void PlayDieSFX();
    /// The path a walk follows: the cycle's path when it has waypoints, else the default path.
    const std::vector<engine::Ref<engine::Transform>>& PathToWalk() const;

    // Which loop the enemy chose before its first frame; the end of every walk back follows
    // that loop, so an enemy on its own schedule keeps scheduling itself even when a
    // coordinator turns up later.
    bool inCoordinatedLoop_ = false;
    // The path walked out, kept for the whole cycle: a stand-up during the walk may choose
    // another path for the next cycle, but the walk back retraces the steps actually taken.
    std::vector<engine::Ref<engine::Transform>> walkedPath_;
    // Scratch lists of the target pick, kept so a pick allocates nothing once warm.
    std::vector<engine::Transform*> alive_;
    std::vector<engine::Transform*> exposed_;
    // What the health bar was last given: it is placed and turned again only when the body
    // or the camera moved, or something else moved the bar. NaN: nothing given yet.
    engine::Vector3 barPlaced_{NAN, NAN, NAN};
    engine::Vector3 barCameraUp_{NAN, NAN, NAN};
    engine::Quaternion barTurned_{NAN, NAN, NAN, NAN};
};
