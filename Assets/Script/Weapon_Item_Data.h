#pragma once
// Weapon_Item_Data: the weapon catalogue, a read-only data asset. Its order is the order
// of the weapon shop's rows; saves name weapons by id, never by position.
#include <cstdint>
#include <vector>

#include "Weapon_Item.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Asset.h"

class Weapon_Item_Data : public engine::Asset {
public:
    /// Every weapon, in shop order.
    std::vector<Weapon_Item> items;

    static void Describe(engine::Reflect<Weapon_Item_Data>& r);

    /// Number of weapons.
    int Count() const { return static_cast<int>(items.size()); }
    /// The weapon at shop position `index` (0-based); null when out of range.
    const Weapon_Item* At(int index) const;
    /// The first weapon with `id` (ids are not checked for uniqueness); null when none has it.
    const Weapon_Item* FindById(int32_t id) const;
};
