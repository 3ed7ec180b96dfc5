#include "Weapon_Item_Data.h"

#include "engine/scene/DataAsset.h"

using namespace engine;

ENGINE_DATA_ASSET(Weapon_Item_Data, ".weapons.json");

void Weapon_Item_Data::Describe(Reflect<Weapon_Item_Data>& r) { r.Field("items", &Weapon_Item_Data::items); }

const Weapon_Item* Weapon_Item_Data::At(int index) const {
    if (index < 0 || index >= Count()) return nullptr;
    return &items[static_cast<size_t>(index)];
}

const Weapon_Item* Weapon_Item_Data::FindById(int32_t id) const {
    // From the start: when two entries share an id, the earlier one is the weapon.
    for (const Weapon_Item& item : items)
        if (item.id == id) return &item;
    return nullptr;
}
