#pragma once
// Weapon_UI_Display: shows the picture of the selected weapon in one image of the menu.
#include <memory>

#include "Items/Weapon_Item_Data.h"
#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/Image.h"

class Weapon_UI_Display : public engine::Behaviour {
    ENGINE_COMPONENT(Weapon_UI_Display, engine::Behaviour)
public:
    /// The weapon catalogue.
    std::shared_ptr<Weapon_Item_Data> weaponData;
    /// The image that shows the selected weapon (required).
    engine::Ref<engine::Image> gunItemImage;

    /// Shows the selected weapon's picture, or hides the image when there is none.
    void UpdateSelectedWeaponUI();

    void OnEnable() override;
    void OnStart() override;

    static void Describe(engine::Reflect<Weapon_UI_Display>& r);
};
