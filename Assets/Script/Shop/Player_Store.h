#pragma once
// Player_Store: sells characters from the character catalogue for gold. A purchase only
// takes the price and records ownership in the save; selecting the bought character is
// the caller's business.
#include <cstdint>
#include <memory>
#include <string>

#include "Items/Player_Item_Data.h"
#include "Shop/Item_Store.h"
#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"

/// The character store's list in the save and its words.
struct Player_Store_Traits {
    using Catalogue = Player_Item_Data;
    static constexpr std::vector<int> SaveData::*owned = &SaveData::unlockedCharacterIds;
    static constexpr const char* noun = "캐릭터";
    static std::string BoughtMessage(int32_t id, int goldLeft);
};

class Player_Store : public Item_Store<Player_Store_Traits> {
    ENGINE_COMPONENT(Player_Store, Item_Store<Player_Store_Traits>)
public:
    /// The character catalogue.
    std::shared_ptr<Player_Item_Data> playerData;

    /// Buys the character at catalogue position `index`: true when this call bought it.
    /// An index out of range, an owned character or too little gold changes nothing.
    bool TryPurchaseCharacter(int index) { return TryPurchase(playerData.get(), index); }

    void OnEnable() override;

    static void Describe(engine::Reflect<Player_Store>& r);
};
