#include "Shop/Weapon_Select_UI.h"

#include <fmt/format.h>

#include "Persistence/SaveManager.h"
#include "engine/core/Log.h"

using namespace engine;

ENGINE_REGISTER(Weapon_Select_UI);

std::string Weapon_Select_UI_Traits::NotOwnedMessage(int id) {
    return fmt::format("무기 ID {} 는 아직 구매하지 않았습니다!", id);
}

std::string Weapon_Select_UI_Traits::SavedMessage(int id) { return fmt::format("선택한 무기 ID {} 저장 완료", id); }

void Weapon_Select_UI::Describe(Reflect<Weapon_Select_UI>& r) {
    r.Field("weaponList", &Weapon_Select_UI::weaponList);
    r.Field("weaponUIDisplay", &Weapon_Select_UI::weaponUIDisplay);
    r.Method("OnSelectWeapon", &Weapon_Select_UI::OnSelectWeapon);
}

void Weapon_Select_UI::OnSelectWeapon(int id) {
    if (!Select(id)) return;

    // The home screen's picture follows the choice.
    if (weaponUIDisplay) weaponUIDisplay->UpdateSelectedWeaponUI();

    // Read it back, so the log shows what the game scene will find.
    Log::Info(fmt::format("[MENU] 저장후 재로드 selectedWeaponId={}", SaveManager::Load().selectedWeaponId));
}
