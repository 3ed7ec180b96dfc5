/*
 * Exposes the weapon shop's links to reflection and fills a row with the picture and figures of
 * one catalogue entry. ShowItem overrides a hook of the Item_Shop_UI base and only writes to the
 * row; it touches neither the save nor the store.
 */
#include "Shop/Weapon_Shop_UI_Manager.h"

#include <string>

#include "engine/math/Format.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

using namespace engine;

ENGINE_REGISTER(Weapon_Shop_UI_Manager);

void Weapon_Shop_UI_Manager::Describe(Reflect<Weapon_Shop_UI_Manager>& r) {
    r.Field("weaponData", &Weapon_Shop_UI_Manager::weaponData);
    r.Field("weaponStore", &Weapon_Shop_UI_Manager::weaponStore);
    r.Field("weaponSelectUI", &Weapon_Shop_UI_Manager::weaponSelectUI);
    DescribeRows(r);
    r.Method("RefreshAllWeaponButtons", &Weapon_Shop_UI_Manager::RefreshAllWeaponButtons);
}

// Each child is found by its path under bg, and one that is not found is skipped, so renaming a
// child silently leaves its figure unfilled.
void Weapon_Shop_UI_Manager::ShowItem(Transform* bg, const Weapon_Item& item) {
    // The figures as stored (a burst of 0 shows 0, though the gun fires 1).
    if (Image* picture = ChildComponent<Image>(bg, "Gun Image")) picture->sprite = item.weaponSprite;
    if (Text* price = ChildComponent<Text>(bg, "BG Price/Price Text")) price->text = FormatThousands(item.price);
    if (Text* damage = ChildComponent<Text>(bg, "Damage/Damage Text")) damage->text = std::to_string(item.bulletDamage);
    if (Text* magazine = ChildComponent<Text>(bg, "Magazine/Magazine Text")) magazine->text = std::to_string(item.maxAmmo);
    if (Text* bullets = ChildComponent<Text>(bg, "Bullets Shot/Bullets Shot Text")) bullets->text = std::to_string(item.burstCount);
    // The pellets row is there only for a gun whose shot is a fan of them.
    const int pellets = PelletsPerShot(item);
    // Set both ways, so a row filled again follows its new gun: a shotgun with 8 pellets shows the
    // line, one with 1 hides it.
    if (Transform* row = bg ? bg->Find("Pellets") : nullptr) row->object().SetActive(pellets > 0);
    if (Text* count = ChildComponent<Text>(bg, "Pellets/Pellets Text"); count && pellets > 0) count->text = std::to_string(pellets);
}
