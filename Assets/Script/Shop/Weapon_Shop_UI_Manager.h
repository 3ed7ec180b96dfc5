#pragma once
// Weapon_Shop_UI_Manager: the weapon shop. Row i under contentParent shows catalogue entry
// i: the gun's picture, price, damage, magazine, shots per burst, the pellets of a gun that
// fires a fan, and one button that buys the weapon, selects an owned one, or shows that it is
// the selected one.
#include <memory>

#include "Items/Weapon_Item_Data.h"
#include "Shop/Item_Shop_UI.h"
#include "Shop/Weapon_Select_UI.h"
#include "Shop/Weapon_Store.h"
#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"

/// The weapon shop's catalogue, links, save places and words.
struct Weapon_Shop_Traits {
    using Catalogue = Weapon_Item_Data;
    using Item = Weapon_Item;
    using Store = Weapon_Store;
    using SelectUI = Weapon_Select_UI;
    static constexpr bool (Weapon_Store::*purchase)(int) = &Weapon_Store::TryPurchaseWeapon;
    static constexpr void (Weapon_Select_UI::*select)(int) = &Weapon_Select_UI::OnSelectWeapon;
    static constexpr std::vector<int> SaveData::*owned = &SaveData::unlockedWeaponIds;
    static constexpr int SaveData::*selected = &SaveData::selectedWeaponId;
    static constexpr const char* shopName = "Weapon_Shop_UI_Manager";
    static constexpr const char* catalogueField = "weaponData";
    static constexpr const char* storeField = "weaponStore";
    static constexpr const char* selectField = "weaponSelectUI";
    // Not owned: the store checks the balance and says why it refuses.
    static constexpr bool checksGoldFirst = false;
};

class Weapon_Shop_UI_Manager : public Item_Shop_UI<Weapon_Shop_Traits> {
    ENGINE_COMPONENT(Weapon_Shop_UI_Manager, Item_Shop_UI<Weapon_Shop_Traits>)
public:
    std::shared_ptr<Weapon_Item_Data> weaponData;
    engine::Ref<Weapon_Store> weaponStore;
    engine::Ref<Weapon_Select_UI> weaponSelectUI;

    /// Brings every row up to date with the save.
    void RefreshAllWeaponButtons() { RefreshAllButtons(); }

    /// The pellets one shot of the gun sends out, when it is more than one; 0 for a gun that
    /// fires single bullets. Only a shotgun fans its pellets out, whatever the count says.
    static int PelletsPerShot(const Weapon_Item& item) {
        return item.weaponType == WeaponType::Shotgun && item.shotgunPelletCount > 1 ? item.shotgunPelletCount : 0;
    }

    static void Describe(engine::Reflect<Weapon_Shop_UI_Manager>& r);

private:
    const Weapon_Item_Data* catalogue() const override { return weaponData.get(); }
    Weapon_Store* store() const override { return weaponStore.get(); }
    Weapon_Select_UI* selectUI() const override { return weaponSelectUI.get(); }
    /// Picture, price, damage, magazine, shots per burst and, for a fan, its pellets.
    void ShowItem(engine::Transform* bg, const Weapon_Item& item) override;
};
