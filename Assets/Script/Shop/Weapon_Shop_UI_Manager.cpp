#include "Shop/Weapon_Shop_UI_Manager.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/math/Format.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

using namespace engine;

ENGINE_REGISTER(Weapon_Shop_UI_Manager);

namespace {
template <class T>
T* ChildComponent(Transform* parent, const char* path) {
    Transform* t = parent ? parent->Find(path) : nullptr;
    return t ? t->object().GetComponent<T>() : nullptr;
}

bool Owns(const std::vector<int>& ids, int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }
}  // namespace

void Weapon_Shop_UI_Manager::Describe(Reflect<Weapon_Shop_UI_Manager>& r) {
    r.Field("weaponData", &Weapon_Shop_UI_Manager::weaponData);
    r.Field("weaponStore", &Weapon_Shop_UI_Manager::weaponStore);
    r.Field("weaponSelectUI", &Weapon_Shop_UI_Manager::weaponSelectUI);
    r.Field("contentParent", &Weapon_Shop_UI_Manager::contentParent);
    r.Field("scrollRect", &Weapon_Shop_UI_Manager::scrollRect);
    r.Field("buySprite", &Weapon_Shop_UI_Manager::buySprite);
    r.Field("selectedSprite", &Weapon_Shop_UI_Manager::selectedSprite);
    r.Field("unselectedSprite", &Weapon_Shop_UI_Manager::unselectedSprite);
    r.Method("RefreshAllWeaponButtons", &Weapon_Shop_UI_Manager::RefreshAllWeaponButtons);
}

// ---- lifecycle ----------------------------------------------------------------------------

void Weapon_Shop_UI_Manager::OnStart() { RefreshAllWeaponButtons(); }

void Weapon_Shop_UI_Manager::OnEnable() {
    RefreshAllWeaponButtons();
    StartRoutine(RebuildLayout());
}

Routine Weapon_Shop_UI_Manager::RebuildLayout() {
    // Give the freshly shown rows a frame to settle before measuring them.
    co_await NextFrame();
    Canvas::ForceUpdateCanvases();
    if (contentParent)
        if (auto* rect = dynamic_cast<RectTransform*>(contentParent.get())) LayoutRebuilder::ForceRebuildLayoutImmediate(*rect);
    Canvas::ForceUpdateCanvases();
    // The list opens at its top.
    if (scrollRect) scrollRect->SetVerticalNormalizedPosition(1);
    Canvas::ForceUpdateCanvases();
}

// ---- rows ---------------------------------------------------------------------------------

void Weapon_Shop_UI_Manager::RefreshAllWeaponButtons() {
    if (!weaponData || !contentParent) {
        Log::Warning("[Weapon_Shop_UI_Manager] weaponData or contentParent is not set; the rows stay as they are", this);
        return;
    }
    const SaveData data = SaveManager::Load();
    // Rows and entries pair up by position; extra rows or entries are left alone.
    for (int index = 0; index < weaponData->Count() && index < contentParent->childCount(); ++index) {
        Transform& row = *contentParent->GetChild(index);
        FixGunItemZ(row);
        SetupGunItemUI(row, index, data);
    }
}

void Weapon_Shop_UI_Manager::FixGunItemZ(Transform& t) {
    if (auto* rect = dynamic_cast<RectTransform*>(&t)) {
        const Vector3 p = rect->anchoredPosition3D();
        if (p.z != 0) rect->SetAnchoredPosition3D({p.x, p.y, 0});
        return;
    }
    const Vector3 p = t.localPosition();
    if (p.z != 0) t.SetLocalPosition({p.x, p.y, 0});
}

void Weapon_Shop_UI_Manager::SetupGunItemUI(Transform& gunItem, int index, const SaveData& data) {
    // The entry this row shows.
    const Weapon_Item& item = *weaponData->At(index);

    // The row's parts; any of them may be missing.
    Transform* bg = gunItem.Find("BG Image");
    Image* picture = ChildComponent<Image>(bg, "Gun Image");
    Transform* line = bg ? bg->Find("BG Line") : nullptr;
    Text* price = ChildComponent<Text>(bg, "BG Price/Price Text");
    Text* damage = ChildComponent<Text>(bg, "Damage/Damage Text");
    Text* magazine = ChildComponent<Text>(bg, "Magazine/Magazine Text");
    Text* bullets = ChildComponent<Text>(bg, "Bullets Shot/Bullets Shot Text");
    Transform* buyButton = bg ? bg->Find("Buy Button") : nullptr;

    // Picture and figures, as stored (a burst of 0 shows 0, though the gun fires 1).
    if (picture) picture->sprite = item.weaponSprite;
    if (price) price->text = FormatThousands(item.price);
    if (damage) damage->text = std::to_string(item.bulletDamage);
    if (magazine) magazine->text = std::to_string(item.maxAmmo);
    if (bullets) bullets->text = std::to_string(item.burstCount);

    // Owned, and the one in use?
    const bool owned = Owns(data.unlockedWeaponIds, item.id);
    const bool selected = data.selectedWeaponId == item.id;

    // The highlight line marks the weapon in use.
    if (line) line->object().SetActive(selected);

    // The button's picture tells buy, selected or select.
    if (Image* look = buyButton ? buyButton->object().GetComponent<Image>() : nullptr)
        look->sprite = !owned ? buySprite : selected ? selectedSprite : unselectedSprite;

    // A weapon the player can neither use nor afford cannot be pressed.
    Button* button = buyButton ? buyButton->object().GetComponent<Button>() : nullptr;
    if (!button) return;
    button->interactable = owned || data.gold >= item.price;
    button->onClick.Clear();
    button->onClick.AddListener([self = Ref<Weapon_Shop_UI_Manager>(this), index] {
        if (self) self->OnRowClicked(index);
    });
}

void Weapon_Shop_UI_Manager::OnRowClicked(int index) {
    const Weapon_Item* item = weaponData ? weaponData->At(index) : nullptr;
    if (!item) return;
    const SaveData data = SaveManager::Load();

    // An owned weapon: select it unless it is selected already.
    if (Owns(data.unlockedWeaponIds, item->id)) {
        if (data.selectedWeaponId != item->id) SelectWeapon(item->id);
        RefreshAllWeaponButtons();
        return;
    }

    // Not owned: the store checks the balance and says why it refuses.
    if (!weaponStore) {
        Log::Warning("[Weapon_Shop_UI_Manager] weaponStore is not set; nothing is sold", this);
        return;
    }
    if (!weaponStore->TryPurchaseWeapon(index)) return;

    // A bought weapon goes into the hand at once.
    SaveData bought = SaveManager::Load();
    bought.selectedWeaponId = item->id;
    SaveManager::Save(bought);
    SelectWeapon(item->id);
    RefreshAllWeaponButtons();
}

void Weapon_Shop_UI_Manager::SelectWeapon(int id) {
    if (weaponSelectUI) weaponSelectUI->OnSelectWeapon(id);
    else Log::Warning("[Weapon_Shop_UI_Manager] weaponSelectUI is not set; the selection is not recorded", this);
}
