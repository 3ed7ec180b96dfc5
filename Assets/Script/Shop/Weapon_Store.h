#pragma once
// Weapon_Store: sells weapons from the weapon catalogue for gold. A purchase only takes
// the price and records ownership in the save; selecting the bought weapon is the
// caller's business.
#include <cstdint>
#include <memory>
#include <string>

#include "Items/Weapon_Item_Data.h"
#include "Shop/Item_Store.h"
#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"

/// The weapon store's list in the save and its words.
struct Weapon_Store_Traits {
    using Catalogue = Weapon_Item_Data;
    static constexpr std::vector<int> SaveData::*owned = &SaveData::unlockedWeaponIds;
    static constexpr const char* noun = "무기";
    static std::string BoughtMessage(int32_t id, int goldLeft);
};

class Weapon_Store : public Item_Store<Weapon_Store_Traits> {
    ENGINE_COMPONENT(Weapon_Store, Item_Store<Weapon_Store_Traits>)
public:
    /// The weapon catalogue.
    std::shared_ptr<Weapon_Item_Data> weaponData;

    /// Buys the weapon at catalogue position `index`: true when this call bought it.
    /// An index out of range, an owned weapon or too little gold changes nothing.
    bool TryPurchaseWeapon(int index) { return TryPurchase(weaponData.get(), index); }

    static void Describe(engine::Reflect<Weapon_Store>& r);
};
