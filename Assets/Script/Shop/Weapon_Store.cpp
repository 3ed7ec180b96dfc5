#include "Shop/Weapon_Store.h"

#include <algorithm>

#include <fmt/format.h>

#include "Flow/Game_Manager.h"
#include "Menu/Gold_UI_Manager.h"
#include "Persistence/SaveManager.h"
#include "engine/core/Log.h"

using namespace engine;

ENGINE_REGISTER(Weapon_Store);

void Weapon_Store::Describe(Reflect<Weapon_Store>& r) { r.Field("weaponData", &Weapon_Store::weaponData); }

bool Weapon_Store::TryPurchaseWeapon(int index) {
    // No such row in the catalogue: nothing to sell, nothing to say.
    if (!weaponData || index < 0 || index >= weaponData->Count()) return false;

    // The entry and a fresh record.
    const Weapon_Item& item = *weaponData->At(index);
    SaveData data = SaveManager::Load();

    // Owned already (the starting pistol too): never charge twice.
    auto& owned = data.unlockedWeaponIds;
    if (std::find(owned.begin(), owned.end(), item.id) != owned.end()) {
        Log::Info("이미 구매한 무기입니다.");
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

    Log::Info(fmt::format("{} 무기 구매 완료! 남은 골드: {}", item.id, data.gold));
    return true;
}
