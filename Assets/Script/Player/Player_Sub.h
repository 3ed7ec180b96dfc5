#pragma once
// Player_Sub: an allied squad member fighting beside the gunman. It stays down behind its
// cover until the player first touches the aim strip, then stands up, picks a standing
// enemy, turns toward it and fires sets of shots at it for the rest of the level. Enemies
// shoot at it as they shoot at the gunman; every hitThreshold-th hit knocks it into a short
// hit reaction, after which it stands up again and fires on. Out of health it dies and is
// removed a second later; its death does not end the level.
// Its shots come from the animation: FireBullet only starts the firing clip, whose
// ShootEvent releases the bullet. The raising and lowering clips call Collider_On and
// Collider_Off, which make its body hittable or not.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/LayerMask.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"

class Player_Sub : public engine::Behaviour {
    ENGINE_COMPONENT(Player_Sub, engine::Behaviour)

public:
    // ---- settings ----
    /// The squad member's animator: bool "IsStanding", triggers "IsFire", "IsHit", "IsDie".
    engine::Ref<engine::Animator> animator;
    /// Where shots and muzzle flashes are spawned.
    engine::Ref<engine::Transform> firePoint;
    /// Kept for authoring; shots come from the pool by bulletTag.
    engine::Ref<engine::SceneObject> bulletPrefab;
    int32_t maxHealth = 5;
    /// Kept for authoring; targets are found by tag and by whether they stand.
    float detectRange = 10;
    /// Kept for authoring, like detectRange.
    engine::LayerMask enemyLayer;
    /// Turning rate toward the target.
    float rotateSpeed = 5;
    /// Pool tag of its bullets (its own: the gunman's weapon reaches only his).
    std::string bulletTag;
    engine::Ref<engine::SceneObject> healthBarPrefab;
    /// The bar's place relative to the squad member's own position.
    engine::Vector3 healthBarOffset{0, 1.5f, 0};
    /// Every this-many hits cause a hit reaction.
    int32_t hitThreshold = 3;
    std::string muzzleFlashTag;
    /// Scaled seconds before the muzzle flash goes back to its pool.
    float muzzleFlashDuration = 0.05f;
    std::string dieEffectTag;
    engine::Ref<engine::Transform> effect_Die_Point;
    int32_t bulletsPerSet = 3;
    float intervalBetweenBullets = 0.2f;
    float delayBetweenSets = 1.5f;

    // ---- state ----
    int32_t currentHealth = 0;
    /// The enemy aimed at.
    engine::Ref<engine::Transform> currentTarget;
    engine::RoutineHandle fireCoroutine;
    /// Combat has been enabled (never cleared).
    bool readyToFire = false;
    /// The child "Player_Body" and its box collider, the hittable body.
    engine::Ref<engine::Transform> playerBody;
    engine::Ref<engine::BoxCollider2D> bodyCollider;
    /// The bar made from healthBarPrefab; owned by the squad member.
    engine::Ref<engine::SceneObject> healthBarInstance;
    engine::Ref<engine::Slider> healthSlider;
    engine::Ref<engine::Image> fillImage;
    /// The overlay renderers shown during a hit flash (names containing "Flash").
    std::vector<engine::Ref<engine::SpriteRenderer>> flashRenderers;
    /// The first touch has been received (never cleared).
    bool combatEnabled = false;
    /// Hits counted toward hitThreshold.
    int32_t hitCount = 0;
    /// A hit reaction is running.
    bool isHitAnimating = false;

    // ---- operations ----
    /// The aim strip was pressed. Only the first call has an effect: the squad member
    /// stands up and enters combat half a second later.
    void OnFirstTouch();
    /// A hit of an enemy bullet (ignored once out of health, in every state of the level).
    void TakeDamage(int damage);
    /// Animation event of the firing clip: releases one shot and its muzzle flash.
    void ShootEvent();
    /// Animation events of the raising and lowering clips: the body becomes hittable (and
    /// the stand-up flag is set again a second later), or not.
    void Collider_On();
    void Collider_Off();
    /// Reached by a delayed call half a second after the first touch.
    void EnableCombat();

    /// True when the squad member's own facing is within `toleranceDegrees` of its target
    /// (strictly less); false without a target.
    bool IsAimedAtTarget(float toleranceDegrees) const;
    /// True when `target` exists and its first box collider (on it or an active descendant)
    /// exists and is enabled: an enemy standing in the open.
    static bool IsTargetValid(const engine::Transform* target);

    void OnStart() override;
    void OnUpdate() override;
    /// The health bar goes with its squad member, however the squad member is removed.
    void OnDestroy() override;

    static void Describe(engine::Reflect<Player_Sub>& r);

private:
    void StartFiring();
    engine::Routine FireSetLoop();
    void FireBullet();
    void FindNewTarget();
    void RotateTowardsTargetSmooth();
    engine::Routine WaitAndStandUpAgain();
    engine::Routine DelayStandUp();
    engine::Routine DisableAfterDelay(engine::Ref<engine::SceneObject> obj, float delay);
    void Die();
    void SetupHealthBar();
    void UpdateHealthBarPosition();
    void UpdateHealthBarColor();
    engine::Routine FlashEffect();

    /// The bearing, in degrees about z, that points the local up axis at the target.
    float BearingToTarget() const;

    // Scratch list of the target search, kept so a search allocates nothing once warm.
    std::vector<engine::Transform*> standing_;
    std::vector<engine::SceneObject*> tagged_;  // the search's list, kept for its storage
};
