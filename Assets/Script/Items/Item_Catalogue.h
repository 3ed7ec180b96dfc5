#pragma once
// Item_Catalogue: what the character and the weapon catalogue share. A catalogue is a
// read-only data asset that lists its items in shop order, the order of the shop's rows;
// saves name items by id, never by position.
#include <cstdint>
#include <vector>

#include "engine/reflect/Reflect.h"
#include "engine/scene/Asset.h"

template <class Self, class Item>
class Item_Catalogue : public engine::Asset {
public:
    /// Every item, in shop order.
    std::vector<Item> items;

    static void Describe(engine::Reflect<Self>& r) {
        r.Field("items", static_cast<std::vector<Item> Self::*>(&Item_Catalogue::items));
    }

    /// Number of items.
    int Count() const { return static_cast<int>(items.size()); }
    /// The item at shop position `index` (0-based); null when out of range.
    const Item* At(int index) const {
        if (index < 0 || index >= Count()) return nullptr;
        return &items[static_cast<size_t>(index)];
    }
    /// The first item with `id` (ids are not checked for uniqueness); null when none has it.
    const Item* FindById(int32_t id) const {
        // From the start: when two entries share an id, the earlier one is the item.
        for (const Item& item : items)
            if (item.id == id) return &item;
        return nullptr;
    }
};
