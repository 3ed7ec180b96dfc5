#pragma once
// Item_Store<Traits>: sells the items of one catalogue for gold; the character and the
// weapon store are this with their own words. A purchase only takes the price and records
// ownership in the save; selecting the bought item is the caller's business.
//   Traits::Catalogue                     the catalogue (an Item_Catalogue)
//   Traits::owned                         the save's list of owned ids
//   Traits::noun                          what the already-owned message calls an item
//   Traits::BoughtMessage(id, goldLeft)   what a purchase says
#include <algorithm>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "Flow/Game_Manager.h"
#include "Menu/Gold_UI_Manager.h"
#include "Persistence/SaveManager.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

template <class Traits>
class Item_Store : public engine::Behaviour {
protected:
    /// Buys the item at position `index` of `catalogue`: true when this call bought it.
    /// No catalogue, an index out of range, an owned item, too little gold or a save that
    /// could not be written changes nothing.
    bool TryPurchase(const typename Traits::Catalogue* catalogue, int index);
};

template <class Traits>
bool Item_Store<Traits>::TryPurchase(const typename Traits::Catalogue* catalogue, int index) {
    // No such row in the catalogue: nothing to sell, nothing to say.
    const auto* item = catalogue ? catalogue->At(index) : nullptr;
    if (!item) return false;

    // A fresh record.
    SaveData data = SaveManager::Load();

    // Owned already (the starting one too): never charge twice.
    std::vector<int>& owned = data.*Traits::owned;
    if (std::find(owned.begin(), owned.end(), item->id) != owned.end()) {
        engine::Log::Info(fmt::format("이미 구매한 {}입니다.", Traits::noun));
        return false;
    }

    // Too little gold; exactly the price is enough.
    if (data.gold < item->price) {
        engine::Log::Info("골드가 부족합니다.");
        return false;
    }

    // Pay and own it, on disk at once. A purchase the disk refused did not happen: the
    // gold stays, the item stays for sale (the player has been told the disk refused).
    data.gold -= item->price;
    owned.push_back(item->id);
    if (!SaveManager::Save(data)) {
        engine::Log::Warning(fmt::format("구매를 저장하지 못해 취소합니다: {} {}", Traits::noun, item->id));
        return false;
    }

    // Show the new balance wherever gold is shown in this scene.
    if (Game_Manager* gm = Game_Manager::Instance()) gm->SetGold(data.gold);
    else if (Gold_UI_Manager* goldUI = Gold_UI_Manager::Instance()) goldUI->UpdateGoldUI(data.gold);

    engine::Log::Info(Traits::BoughtMessage(item->id, data.gold));
    return true;
}
