#pragma once
// Weapon_Item: one gun of the weapon catalogue: its id for the save, its price, its shop
// picture and held sprite, and the figures the loadout gives the gunman (magazine, burst
// rhythm, shotgun fan, laser length, fire point, damage, type, animator, accuracy).
#include <cstdint>
#include <memory>

#include "Items/WeaponType.h"
#include "engine/anim/AnimatorController.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Sprite.h"

struct Weapon_Item {
    ENGINE_RECORD_NAME(Weapon_Item)
    int32_t id = 0;                                     // kept in the save's unlocked and selected weapon ids
    std::shared_ptr<engine::Sprite> weaponSprite;       // picture in its shop row and the menu's selected weapon
    int32_t price = 0;                                  // cost in gold
    int32_t maxAmmo = 30;                               // magazine size; applied as at least 1
    int32_t burstCount = 1;                             // shots per burst; applied as at least 1
    float intervalBetweenShots = 0.1f;                  // seconds after each shot of a burst
    float burstDelay = 0.3f;                            // seconds after a whole burst before the next
    int32_t shotgunPelletCount = 1;                     // pellets per shotgun shot; applied as at least 1
    float shotgunSpreadAngle = 0;                       // degrees: each pellet gets a random angle within +-half of it
    std::shared_ptr<engine::Sprite> gunSprite;          // held in the right hand; none keeps the current one
    float laserVisualLength = 3;                        // greatest length of the aiming laser, world units
    float firePointOffsetY = 0;                         // local y of the fire point, where bullets appear
    int32_t bulletDamage = 10;                          // damage of each bullet
    WeaponType weaponType = WeaponType::Pistol;         // fire pattern and fire sound
    std::shared_ptr<engine::AnimatorController> animatorController;  // replaces the gunman's; none keeps it
    float fireAngleMin = 0;                             // degrees: lower bound of the random angle of every shot
    float fireAngleMax = 0;                             // degrees: upper bound of that angle

    static void Describe(engine::Reflect<Weapon_Item>& r);
};
