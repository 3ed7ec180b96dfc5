#include "Shop/Player_Store.h"

#include <algorithm>

#include <fmt/format.h>

#include "Flow/Game_Manager.h"
#include "Menu/Gold_UI_Manager.h"
#include "Persistence/SaveManager.h"
#include "engine/core/Log.h"

using namespace engine;

ENGINE_REGISTER(Player_Store);

void Player_Store::Describe(Reflect<Player_Store>& r) { r.Field("playerData", &Player_Store::playerData); }

void Player_Store::OnEnable() { Log::Info(fmt::format("[Player_Store] OnEnable - gold = {}", SaveManager::Load().gold)); }

bool Player_Store::TryPurchaseCharacter(int index) {
    // No such row in the catalogue: nothing to sell, nothing to say.
    if (!playerData || index < 0 || index >= playerData->Count()) return false;

    // The entry and a fresh record.
    const Player_Item& item = *playerData->At(index);
    SaveData data = SaveManager::Load();

    // Owned already (the starting character too): never charge twice.
    auto& owned = data.unlockedCharacterIds;
    if (std::find(owned.begin(), owned.end(), item.id) != owned.end()) {
        Log::Info("이미 구매한 캐릭터입니다.");
        return false;
    }

    // Too little gold; exactly the price is enough.
    if (data.gold < item.price) {
        Log::Info("골드가 부족합니다.");
        return false;
    }

    // Pay and own it, on disk at once.
    data.gold -= item.price;
    owned.push_back(item.id);
    SaveManager::Save(data);

    // Show the new balance wherever gold is shown in this scene.
    if (Game_Manager* gm = Game_Manager::Instance()) gm->SetGold(data.gold);
    else if (Gold_UI_Manager* goldUI = Gold_UI_Manager::Instance()) goldUI->UpdateGoldUI(data.gold);

    Log::Info(fmt::format("[Player_Store] 캐릭터 {} 구매 완료 (잔여 골드 {})", item.id, data.gold));
    return true;
}
