#pragma once
// Player_Store: sells characters from the character catalogue for gold. A purchase only
// takes the price and records ownership in the save; selecting the bought character is
// the caller's business.
#include <memory>

#include "Items/Player_Item_Data.h"
#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"

class Player_Store : public engine::Behaviour {
    ENGINE_COMPONENT(Player_Store, engine::Behaviour)
public:
    /// The character catalogue.
    std::shared_ptr<Player_Item_Data> playerData;

    /// Buys the character at catalogue position `index`: true when this call bought it.
    /// An index out of range, an owned character or too little gold changes nothing.
    bool TryPurchaseCharacter(int index);

    void OnEnable() override;

    static void Describe(engine::Reflect<Player_Store>& r);
};
