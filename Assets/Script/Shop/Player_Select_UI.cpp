/*
 * Words the messages the inherited Select logs when it refuses or saves a character id, and logs
 * the saved selection on enable.
 */
#include "Shop/Player_Select_UI.h"

#include <fmt/format.h>

#include "Persistence/SaveManager.h"
#include "engine/core/Log.h"

using namespace engine;

ENGINE_REGISTER(Player_Select_UI);

std::string Player_Select_UI_Traits::NotOwnedMessage(int id) {
    return fmt::format("[Player_Select_UI] 캐릭터 {} 는 아직 구매되지 않음", id);
}

std::string Player_Select_UI_Traits::SavedMessage(int id) {
    return fmt::format("[Player_Select_UI] 선택 캐릭터 ID {} 저장 완료", id);
}

void Player_Select_UI::Describe(Reflect<Player_Select_UI>& r) {
    r.Method("OnSelectCharacter", &Player_Select_UI::OnSelectCharacter);
}

void Player_Select_UI::OnEnable() {
    // Loads the save just for this message and keeps no copy; Select loads its own.
    Log::Info(fmt::format("[Player_Select_UI] OnEnable - selectedCharacterId = {}", SaveManager::Load().selectedCharacterId));
}
