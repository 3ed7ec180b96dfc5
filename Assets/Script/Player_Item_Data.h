#pragma once
// Player_Item_Data: the character catalogue, a read-only data asset. Its order is the order
// of the character shop's rows; saves name characters by id, never by position.
#include <cstdint>
#include <vector>

#include "Player_Item.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Asset.h"

class Player_Item_Data : public engine::Asset {
public:
    /// Every character, in shop order.
    std::vector<Player_Item> items;

    static void Describe(engine::Reflect<Player_Item_Data>& r);

    /// Number of characters.
    int Count() const { return static_cast<int>(items.size()); }
    /// The character at shop position `index` (0-based); null when out of range.
    const Player_Item* At(int index) const;
    /// The first character with `id` (ids are not checked for uniqueness); null when none has it.
    const Player_Item* FindById(int32_t id) const;
};
