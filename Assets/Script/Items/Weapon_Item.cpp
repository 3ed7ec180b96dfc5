/*
 * Exposes a weapon entry to reflection by listing its fields under string names, with values
 * passed on as they stand. Limits such as at least one shot per burst are not applied here.
 */
#include "Items/Weapon_Item.h"

using namespace engine;

void Weapon_Item::Describe(Reflect<Weapon_Item>& r) {
    r.Field("id", &Weapon_Item::id);
    r.Field("weaponSprite", &Weapon_Item::weaponSprite);
    r.Field("price", &Weapon_Item::price);
    r.Field("maxAmmo", &Weapon_Item::maxAmmo);
    r.Field("burstCount", &Weapon_Item::burstCount);
    r.Field("intervalBetweenShots", &Weapon_Item::intervalBetweenShots);
    r.Field("burstDelay", &Weapon_Item::burstDelay);
    r.Field("shotgunPelletCount", &Weapon_Item::shotgunPelletCount);
    r.Field("shotgunSpreadAngle", &Weapon_Item::shotgunSpreadAngle);
    r.Field("gunSprite", &Weapon_Item::gunSprite);
    r.Field("laserVisualLength", &Weapon_Item::laserVisualLength);
    r.Field("firePointOffsetY", &Weapon_Item::firePointOffsetY);
    r.Field("bulletDamage", &Weapon_Item::bulletDamage);
    // An enum field: its value names come from ENGINE_ENUM in WeaponType.h, so a new weapon type
    // has to be added to that list too.
    r.Field("weaponType", &Weapon_Item::weaponType);
    r.Field("animatorController", &Weapon_Item::animatorController);
    r.Field("fireAngleMin", &Weapon_Item::fireAngleMin);
    r.Field("fireAngleMax", &Weapon_Item::fireAngleMax);
}
