#include "Shop/Character_Shop_UI_Manager.h"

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

ENGINE_REGISTER(Character_Shop_UI_Manager);

namespace {
template <class T>
T* ChildComponent(Transform* parent, const char* path) {
    Transform* t = parent ? parent->Find(path) : nullptr;
    return t ? t->object().GetComponent<T>() : nullptr;
}

bool Owns(const std::vector<int>& ids, int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }
}  // namespace

void Character_Shop_UI_Manager::Describe(Reflect<Character_Shop_UI_Manager>& r) {
    r.Field("playerData", &Character_Shop_UI_Manager::playerData);
    r.Field("playerStore", &Character_Shop_UI_Manager::playerStore);
    r.Field("playerSelectUI", &Character_Shop_UI_Manager::playerSelectUI);
    r.Field("contentParent", &Character_Shop_UI_Manager::contentParent);
    r.Field("scrollRect", &Character_Shop_UI_Manager::scrollRect);
    r.Field("buySprite", &Character_Shop_UI_Manager::buySprite);
    r.Field("selectedSprite", &Character_Shop_UI_Manager::selectedSprite);
    r.Field("unselectedSprite", &Character_Shop_UI_Manager::unselectedSprite);
    r.Method("RefreshAllCharacterButtons", &Character_Shop_UI_Manager::RefreshAllCharacterButtons);
}

// ---- lifecycle ----------------------------------------------------------------------------

void Character_Shop_UI_Manager::OnStart() { RefreshAllCharacterButtons(); }

void Character_Shop_UI_Manager::OnEnable() {
    RefreshAllCharacterButtons();
    StartRoutine(RebuildLayout());
}

Routine Character_Shop_UI_Manager::RebuildLayout() {
    // Give the freshly shown rows a frame to settle before measuring them.
    co_await NextFrame();
    Canvas::ForceUpdateCanvases();
    if (contentParent)
        if (auto* rect = dynamic_cast<RectTransform*>(contentParent.get())) LayoutRebuilder::ForceRebuildLayoutImmediate(*rect);
    // The list opens at its top.
    if (scrollRect) scrollRect->SetVerticalNormalizedPosition(1);
    Canvas::ForceUpdateCanvases();
}

// ---- rows ---------------------------------------------------------------------------------

void Character_Shop_UI_Manager::RefreshAllCharacterButtons() {
    if (!playerData || !contentParent) {
        Log::Warning("[Character_Shop_UI_Manager] playerData or contentParent is not set; the rows stay as they are", this);
        return;
    }
    const SaveData data = SaveManager::Load();
    // Rows and entries pair up by position; extra rows or entries are left alone.
    for (int index = 0; index < playerData->Count() && index < contentParent->childCount(); ++index) {
        Transform& row = *contentParent->GetChild(index);
        FixGunItemZ(row);
        SetupCharacterItemUI(row, index, data);
    }
}

void Character_Shop_UI_Manager::FixGunItemZ(Transform& t) {
    if (auto* rect = dynamic_cast<RectTransform*>(&t)) {
        const Vector3 p = rect->anchoredPosition3D();
        if (p.z != 0) rect->SetAnchoredPosition3D({p.x, p.y, 0});
        return;
    }
    const Vector3 p = t.localPosition();
    if (p.z != 0) t.SetLocalPosition({p.x, p.y, 0});
}

void Character_Shop_UI_Manager::SetupCharacterItemUI(Transform& characterItem, int index, const SaveData& data) {
    // The entry this row shows.
    const Player_Item& item = *playerData->At(index);

    // The row's parts; any of them may be missing.
    Transform* bg = characterItem.Find("BG Image");
    Image* picture = ChildComponent<Image>(bg, "Character Image");
    Text* price = ChildComponent<Text>(bg, "Price/Character Price Text");
    Text* health = ChildComponent<Text>(bg, "HP/HP Num Text");
    Transform* buyButton = bg ? bg->Find("Buy Button") : nullptr;
    Transform* line = bg ? bg->Find("BG Line") : nullptr;

    // Picture, price and health.
    if (picture) picture->sprite = item.playerIcon;
    if (price) price->text = FormatThousands(item.price);
    if (health) health->text = std::to_string(item.maxHealth);

    // Owned, and the one in use?
    const bool owned = Owns(data.unlockedCharacterIds, item.id);
    const bool selected = data.selectedCharacterId == item.id;

    // The highlight line marks the character in use.
    if (line) line->object().SetActive(selected);

    // The button's picture tells buy, selected or select.
    if (Image* look = buyButton ? buyButton->object().GetComponent<Image>() : nullptr)
        look->sprite = !owned ? buySprite : selected ? selectedSprite : unselectedSprite;

    // A character the player can neither use nor afford cannot be pressed.
    Button* button = buyButton ? buyButton->object().GetComponent<Button>() : nullptr;
    if (!button) return;
    button->interactable = owned || data.gold >= item.price;
    button->onClick.Clear();
    button->onClick.AddListener([self = Ref<Character_Shop_UI_Manager>(this), index] {
        if (self) self->OnRowClicked(index);
    });
}

void Character_Shop_UI_Manager::OnRowClicked(int index) {
    const Player_Item* item = playerData ? playerData->At(index) : nullptr;
    if (!item) return;
    const SaveData data = SaveManager::Load();

    // An owned character: select it unless it is selected already.
    if (Owns(data.unlockedCharacterIds, item->id)) {
        if (data.selectedCharacterId != item->id) SelectCharacter(item->id);
        RefreshAllCharacterButtons();
        return;
    }

    // Too little gold (the balance may have changed since the rows were drawn).
    if (data.gold < item->price) {
        Log::Info("골드가 부족합니다.");
        RefreshAllCharacterButtons();
        return;
    }

    // Buy it and put it on at once.
    if (!playerStore) {
        Log::Warning("[Character_Shop_UI_Manager] playerStore is not set; nothing is sold", this);
        return;
    }
    if (!playerStore->TryPurchaseCharacter(index)) return;
    SaveData bought = SaveManager::Load();
    bought.selectedCharacterId = item->id;
    SaveManager::Save(bought);
    SelectCharacter(item->id);
    RefreshAllCharacterButtons();
}

void Character_Shop_UI_Manager::SelectCharacter(int id) {
    if (playerSelectUI) playerSelectUI->OnSelectCharacter(id);
    else Log::Warning("[Character_Shop_UI_Manager] playerSelectUI is not set; the selection is not recorded", this);
}
