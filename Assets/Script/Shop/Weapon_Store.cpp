/*
 * Registers the weapon store and words its purchase message; the buying itself runs through the
 * inherited TryPurchase.
 */
#include "Shop/Weapon_Store.h"

#include <fmt/format.h>

using namespace engine;

ENGINE_REGISTER(Weapon_Store);

std::string Weapon_Store_Traits::BoughtMessage(int32_t id, int goldLeft) {
    return fmt::format("{} 무기 구매 완료! 남은 골드: {}", id, goldLeft);
}

void Weapon_Store::Describe(Reflect<Weapon_Store>& r) { r.Field("weaponData", &Weapon_Store::weaponData); }
