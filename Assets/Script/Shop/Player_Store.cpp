/*
 * Words the message the inherited TryPurchase logs after a sale, and logs the saved gold on
 * enable.
 */
#include "Shop/Player_Store.h"

#include <fmt/format.h>

#include "Persistence/SaveManager.h"
#include "engine/core/Log.h"

using namespace engine;

ENGINE_REGISTER(Player_Store);

std::string Player_Store_Traits::BoughtMessage(int32_t id, int goldLeft) {
    // goldLeft already has the price taken off: 1000 gold and a price of 300 show 700.
    return fmt::format("[Player_Store] 캐릭터 {} 구매 완료 (잔여 골드 {})", id, goldLeft);
}

void Player_Store::Describe(Reflect<Player_Store>& r) { r.Field("playerData", &Player_Store::playerData); }

void Player_Store::OnEnable() { Log::Info(fmt::format("[Player_Store] OnEnable - gold = {}", SaveManager::Load().gold)); }
