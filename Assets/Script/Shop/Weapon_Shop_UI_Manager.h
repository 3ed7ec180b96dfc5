#pragma once
// Weapon_Shop_UI_Manager: the weapon shop. Row i under contentParent shows catalogue entry
// i: the gun's picture, price, damage, magazine, shots per burst and one button that buys
// the weapon, selects an owned one, or shows that it is the selected one.
#include <memory>

#include "Persistence/SaveManager.h"
#include "Items/Weapon_Item_Data.h"
#include "Shop/Weapon_Select_UI.h"
#include "Shop/Weapon_Store.h"
#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Sprite.h"
#include "engine/ui/ScrollRect.h"

class Weapon_Shop_UI_Manager : public engine::Behaviour {
    ENGINE_COMPONENT(Weapon_Shop_UI_Manager, engine::Behaviour)
public:
    std::shared_ptr<Weapon_Item_Data> weaponData;
    engine::Ref<Weapon_Store> weaponStore;
    engine::Ref<Weapon_Select_UI> weaponSelectUI;
    /// Parent of the rows; its i-th child shows catalogue entry i.
    engine::Ref<engine::Transform> contentParent;
    /// The scroll view around the rows (optional).
    engine::Ref<engine::ScrollRect> scrollRect;
    /// Button pictures: not owned, selected, owned but not selected.
    std::shared_ptr<engine::Sprite> buySprite;
    std::shared_ptr<engine::Sprite> selectedSprite;
    std::shared_ptr<engine::Sprite> unselectedSprite;

    /// Brings every row up to date with the save.
    void RefreshAllWeaponButtons();

    void OnEnable() override;
    void OnStart() override;

    static void Describe(engine::Reflect<Weapon_Shop_UI_Manager>& r);

private:
    /// Puts a row back on the canvas plane.
    static void FixGunItemZ(engine::Transform& t);
    /// Fills one row and binds its button.
    void SetupGunItemUI(engine::Transform& gunItem, int index, const SaveData& data);
    /// What the row's button does.
    void OnRowClicked(int index);
    /// Hands the selection to weaponSelectUI.
    void SelectWeapon(int id);
    engine::Routine RebuildLayout();
};
