#include "Player_Item_Data.h"

#include "engine/scene/DataAsset.h"

using namespace engine;

ENGINE_DATA_ASSET(Player_Item_Data, ".characters.json");

void Player_Item_Data::Describe(Reflect<Player_Item_Data>& r) { r.Field("items", &Player_Item_Data::items); }

const Player_Item* Player_Item_Data::At(int index) const {
    if (index < 0 || index >= Count()) return nullptr;
    return &items[static_cast<size_t>(index)];
}

const Player_Item* Player_Item_Data::FindById(int32_t id) const {
    // From the start: when two entries share an id, the earlier one is the character.
    for (const Player_Item& item : items)
        if (item.id == id) return &item;
    return nullptr;
}
