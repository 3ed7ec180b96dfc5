#pragma once
// Item_Shop_UI<Traits>: a shop screen over one catalogue. Row i under contentParent shows
// catalogue entry i: what the concrete shop puts in it (ShowItem) and one button that buys
// the item, selects an owned one, or shows that it is the selected one. The character and
// the weapon shop are this with their own rows, links and words.
//   Traits::Catalogue, Traits::Item        the catalogue and one entry of it
//   Traits::Store, Traits::purchase        the store and its buy-at-index method
//   Traits::SelectUI, Traits::select       the selection and its select-by-id method
//   Traits::owned, Traits::selected        the save's owned ids and selected id
//   Traits::shopName                       the shop's name in its warnings
//   Traits::catalogueField, storeField, selectField   the links' field names, for the warnings
//   Traits::checksGoldFirst                the shop itself turns away a row the player cannot
//                                          afford (and redraws), before asking the store
#include <algorithm>
#include <string>
#include <vector>

#include "Audio/Sound_Effects.h"
#include "Persistence/SaveManager.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/math/Format.h"

template <class Traits>
class Item_Shop_UI : public engine::Behaviour {
public:
    using Catalogue = typename Traits::Catalogue;
    using Item = typename Traits::Item;
    using Store = typename Traits::Store;
    using SelectUI = typename Traits::SelectUI;

    /// Parent of the rows; its i-th child shows catalogue entry i.
    engine::Ref<engine::Transform> contentParent;
    /// The scroll view around the rows (optional).
    engine::Ref<engine::ScrollRect> scrollRect;
    /// Button pictures: not owned, selected, owned but not selected.
    std::shared_ptr<engine::Sprite> buySprite;
    std::shared_ptr<engine::Sprite> selectedSprite;
    std::shared_ptr<engine::Sprite> unselectedSprite;

    void OnEnable() override;
    void OnStart() override;

    /// The word the row's button carries beside its picture: "BUY 1,200", "EQUIP", "EQUIPPED".
    static std::string ButtonWord(bool owned, bool selected, int price) {
        if (!owned) return "BUY " + engine::FormatThousands(price);
        return selected ? "EQUIPPED" : "EQUIP";
    }

protected:
    /// Describes the fields above, under their content names, after the concrete shop's own.
    template <class Shop>
    static void DescribeRows(engine::Reflect<Shop>& r);

    /// Brings every row up to date with the save.
    void RefreshAllButtons();

    /// The concrete shop's links (each under its own field name in content).
    virtual const Catalogue* catalogue() const = 0;
    virtual Store* store() const = 0;
    virtual SelectUI* selectUI() const = 0;
    /// Fills the item's own parts of a row; `bg` is the row's "BG Image" (may be null).
    virtual void ShowItem(engine::Transform* bg, const Item& item) = 0;

    /// The component T on the object at `path` below `parent`; null when either is missing.
    template <class T>
    static T* ChildComponent(engine::Transform* parent, const char* path) {
        engine::Transform* t = parent ? parent->Find(path) : nullptr;
        return t ? t->object().template GetComponent<T>() : nullptr;
    }

private:
    static bool Owns(const std::vector<int>& ids, int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }
    /// Puts a row back on the canvas plane.
    static void FixRowZ(engine::Transform& t);
    /// Fills one row and binds its button.
    void SetupRow(engine::Transform& row, int index, const SaveData& data);
    /// What the row's button does.
    void OnRowClicked(int index);
    /// Hands the selection to the selection component.
    void SelectItem(int id);
    engine::Routine RebuildLayout();
    /// "[shopName] what".
    static std::string Warning(const std::string& what) { return std::string("[") + Traits::shopName + "] " + what; }
};

template <class Traits>
template <class Shop>
void Item_Shop_UI<Traits>::DescribeRows(engine::Reflect<Shop>& r) {
    // The fields live here, the description is the concrete shop's.
    r.Field("contentParent", static_cast<engine::Ref<engine::Transform> Shop::*>(&Item_Shop_UI::contentParent));
    r.Field("scrollRect", static_cast<engine::Ref<engine::ScrollRect> Shop::*>(&Item_Shop_UI::scrollRect));
    r.Field("buySprite", static_cast<std::shared_ptr<engine::Sprite> Shop::*>(&Item_Shop_UI::buySprite));
    r.Field("selectedSprite", static_cast<std::shared_ptr<engine::Sprite> Shop::*>(&Item_Shop_UI::selectedSprite));
    r.Field("unselectedSprite", static_cast<std::shared_ptr<engine::Sprite> Shop::*>(&Item_Shop_UI::unselectedSprite));
}

// ---- lifecycle ----------------------------------------------------------------------------

template <class Traits>
void Item_Shop_UI<Traits>::OnStart() {
    RefreshAllButtons();
}

template <class Traits>
void Item_Shop_UI<Traits>::OnEnable() {
    RefreshAllButtons();
    this->StartRoutine(RebuildLayout());
}

template <class Traits>
engine::Routine Item_Shop_UI<Traits>::RebuildLayout() {
    using namespace engine;
    // Give the freshly shown rows a frame to settle before measuring them.
    co_await NextFrame();
    Canvas::ForceUpdateCanvases();
    if (contentParent)
        if (auto* rect = dynamic_cast<RectTransform*>(contentParent.get())) LayoutRebuilder::ForceRebuildLayoutImmediate(*rect);
    // The scroll view measures the rebuilt list before it is told where to stand.
    Canvas::ForceUpdateCanvases();
    // The list opens at its top.
    if (scrollRect) scrollRect->SetVerticalNormalizedPosition(1);
    Canvas::ForceUpdateCanvases();
}

// ---- rows ---------------------------------------------------------------------------------

template <class Traits>
void Item_Shop_UI<Traits>::RefreshAllButtons() {
    const Catalogue* items = catalogue();
    if (!items || !contentParent) {
        engine::Log::Warning(Warning(std::string(Traits::catalogueField) + " or contentParent is not set; the rows stay as they are"), this);
        return;
    }
    const SaveData data = SaveManager::Load();
    // Rows and entries pair up by position; extra rows or entries are left alone.
    for (int index = 0; index < items->Count() && index < contentParent->childCount(); ++index) {
        engine::Transform& row = *contentParent->GetChild(index);
        FixRowZ(row);
        SetupRow(row, index, data);
    }
}

template <class Traits>
void Item_Shop_UI<Traits>::FixRowZ(engine::Transform& t) {
    if (auto* rect = dynamic_cast<engine::RectTransform*>(&t)) {
        const engine::Vector3 p = rect->anchoredPosition3D();
        if (p.z != 0) rect->SetAnchoredPosition3D({p.x, p.y, 0});
        return;
    }
    const engine::Vector3 p = t.localPosition();
    if (p.z != 0) t.SetLocalPosition({p.x, p.y, 0});
}

template <class Traits>
void Item_Shop_UI<Traits>::SetupRow(engine::Transform& row, int index, const SaveData& data) {
    using namespace engine;
    // The entry this row shows.
    const Item& item = *catalogue()->At(index);

    // The row's shared parts; any of them may be missing.
    Transform* bg = row.Find("BG Image");
    Transform* buyButton = bg ? bg->Find("Buy Button") : nullptr;
    Transform* line = bg ? bg->Find("BG Line") : nullptr;

    // Picture and figures.
    ShowItem(bg, item);

    // Owned, and the one in use?
    const bool owned = Owns(data.*Traits::owned, item.id);
    const bool selected = data.*Traits::selected == item.id;

    // The highlight line marks the item in use.
    if (line) line->object().SetActive(selected);

    // The button's picture tells buy, selected or select.
    if (Image* look = buyButton ? buyButton->object().GetComponent<Image>() : nullptr)
        look->sprite = !owned ? buySprite : selected ? selectedSprite : unselectedSprite;
    // And says it in words, with the price where there is one to pay.
    if (Text* word = ChildComponent<Text>(buyButton, "Label")) word->text = ButtonWord(owned, selected, item.price);

    // An item the player can neither use nor afford cannot be pressed.
    Button* button = buyButton ? buyButton->object().GetComponent<Button>() : nullptr;
    if (!button) return;
    button->interactable = owned || data.gold >= item.price;
    button->onClick.Clear();
    button->onClick.AddListener([self = Ref<Item_Shop_UI>(this), index] {
        if (self) self->OnRowClicked(index);
    });
}

template <class Traits>
void Item_Shop_UI<Traits>::OnRowClicked(int index) {
    const Catalogue* items = catalogue();
    const Item* item = items ? items->At(index) : nullptr;
    if (!item) return;
    const SaveData data = SaveManager::Load();

    // An owned item: select it unless it is selected already.
    if (Owns(data.*Traits::owned, item->id)) {
        if (data.*Traits::selected != item->id) {
            SelectItem(item->id);
            Sound_Effects::Play(&Sound_Effects::shopSelect);
        }
        RefreshAllButtons();
        return;
    }

    // Too little gold (the balance may have changed since the rows were drawn); a shop that
    // leaves this to the store hears the store say it.
    if (Traits::checksGoldFirst && data.gold < item->price) {
        engine::Log::Info("골드가 부족합니다.");
        RefreshAllButtons();
        return;
    }

    // Buy it and put it on at once.
    Store* seller = store();
    if (!seller) {
        engine::Log::Warning(Warning(std::string(Traits::storeField) + " is not set; nothing is sold"), this);
        return;
    }
    if (!(seller->*Traits::purchase)(index)) return;
    Sound_Effects::Play(&Sound_Effects::shopBuy);
    SaveData bought = SaveManager::Load();
    bought.*Traits::selected = item->id;
    SaveManager::Save(bought);
    SelectItem(item->id);
    RefreshAllButtons();
}

template <class Traits>
void Item_Shop_UI<Traits>::SelectItem(int id) {
    if (SelectUI* selection = selectUI()) (selection->*Traits::select)(id);
    else engine::Log::Warning(Warning(std::string(Traits::selectField) + " is not set; the selection is not recorded"), this);
}
