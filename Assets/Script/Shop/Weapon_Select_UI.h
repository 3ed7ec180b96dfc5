#pragma once
// Weapon_Select_UI: records which owned weapon the player uses; the game scene arms the
// gunman from that choice.
#include <memory>
#include <string>
#include <vector>

#include "Items/Weapon_Item_Data.h"
#include "Shop/Item_Select_UI.h"
#include "Shop/Weapon_UI_Display.h"
#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"

/// The weapon selection's places in the save and its words.
struct Weapon_Select_UI_Traits {
    static constexpr std::vector<int> SaveData::*owned = &SaveData::unlockedWeaponIds;
    static constexpr int SaveData::*selected = &SaveData::selectedWeaponId;
    static std::string NotOwnedMessage(int id);
    static std::string SavedMessage(int id);
};

class Weapon_Select_UI : public Item_Select_UI<Weapon_Select_UI_Traits> {
    ENGINE_COMPONENT(Weapon_Select_UI, Item_Select_UI<Weapon_Select_UI_Traits>)
public:
    /// The weapon catalogue (kept for the scene; the selection needs only the save).
    std::shared_ptr<Weapon_Item_Data> weaponList;
    /// Refreshed after a selection (optional).
    engine::Ref<Weapon_UI_Display> weaponUIDisplay;

    /// Makes the owned weapon `id` the selected one; an id not owned is refused.
    void OnSelectWeapon(int id);

    static void Describe(engine::Reflect<Weapon_Select_UI>& r);
};
