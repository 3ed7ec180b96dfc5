/*
 * Looks up the saved weapon id in the catalogue and puts that entry's sprite into the menu image,
 * hiding the image when there is no entry or sprite. This happens on enable, on start and when
 * Weapon_Select_UI calls in after a selection, with the id loaded through SaveManager each time.
 */
#include "Shop/Weapon_UI_Display.h"

#include <fmt/format.h>

#include "Persistence/SaveManager.h"
#include "engine/core/Log.h"

using namespace engine;

ENGINE_REGISTER(Weapon_UI_Display);

void Weapon_UI_Display::Describe(Reflect<Weapon_UI_Display>& r) {
    r.Field("weaponData", &Weapon_UI_Display::weaponData);
    r.Field("gunItemImage", &Weapon_UI_Display::gunItemImage);
    r.Method("UpdateSelectedWeaponUI", &Weapon_UI_Display::UpdateSelectedWeaponUI);
}

void Weapon_UI_Display::OnEnable() { UpdateSelectedWeaponUI(); }
void Weapon_UI_Display::OnStart() { UpdateSelectedWeaponUI(); }

void Weapon_UI_Display::UpdateSelectedWeaponUI() {
    if (!gunItemImage) {
        Log::Warning("[Weapon_UI_Display] gunItemImage is not set; the selected weapon is not shown", this);
        return;
    }
    // The selected weapon's entry; unlike the loadout there is no fall-back to the first one.
    const int selectedId = SaveManager::Load().selectedWeaponId;
    const Weapon_Item* item = weaponData ? weaponData->FindById(selectedId) : nullptr;
    if (item && item->weaponSprite) {
        gunItemImage->sprite = item->weaponSprite;
        // An earlier call may have disabled the image, so a found sprite has to enable it again.
        gunItemImage->SetEnabled(true);
        Log::Info(fmt::format("[Weapon_UI_Display] {} 스프라이트 표시됨", item->id));
        return;
    }
    Log::Warning("[Weapon_UI_Display] 선택된 무기의 스프라이트가 없습니다.");
    gunItemImage->SetEnabled(false);
}
