#pragma once
// Weapon_Store: sells weapons from the weapon catalogue for gold. A purchase only takes
// the price and records ownership in the save; selecting the bought weapon is the
// caller's business.
#include <memory>

#include "Items/Weapon_Item_Data.h"
#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"

class Weapon_Store : public engine::Behaviour {
    ENGINE_COMPONENT(Weapon_Store, engine::Behaviour)
public:
    /// The weapon catalogue.
    std::shared_ptr<Weapon_Item_Data> weaponData;

    /// Buys the weapon at catalogue position `index`: true when this call bought it.
    /// An index out of range, an owned weapon or too little gold changes nothing.
    bool TryPurchaseWeapon(int index);

    static void Describe(engine::Reflect<Weapon_Store>& r);
};
