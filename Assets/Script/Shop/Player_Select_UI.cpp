#include "Shop/Player_Select_UI.h"

#include <algorithm>

#include <fmt/format.h>

#include "Persistence/SaveManager.h"
#include "engine/core/Log.h"

using namespace engine;

ENGINE_REGISTER(Player_Select_UI);

void Player_Select_UI::Describe(Reflect<Player_Select_UI>& r) {
    r.Method("OnSelectCharacter", &Player_Select_UI::OnSelectCharacter);
}

void Player_Select_UI::OnEnable() {
    Log::Info(fmt::format("[Player_Select_UI] OnEnable - selectedCharacterId = {}", SaveManager::Load().selectedCharacterId));
}

void Player_Select_UI::OnSelectCharacter(int id) {
    SaveData data = SaveManager::Load();
    const auto& owned = data.unlockedCharacterIds;
    if (std::find(owned.begin(), owned.end(), id) == owned.end()) {
        Log::Warning(fmt::format("[Player_Select_UI] 캐릭터 {} 는 아직 구매되지 않음", id));
        return;
    }
    data.selectedCharacterId = id;
    SaveManager::Save(data);
    Log::Info(fmt::format("[Player_Select_UI] 선택 캐릭터 ID {} 저장 완료", id));
}
