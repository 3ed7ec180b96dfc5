#pragma once
// Character_Shop_UI_Manager: the character shop. Row i under contentParent shows catalogue
// entry i: picture, price, health and one button that buys the character, selects an owned
// one, or shows that it is the selected one.
#include <memory>

#include "Items/Player_Item_Data.h"
#include "Shop/Item_Shop_UI.h"
#include "Shop/Player_Select_UI.h"
#include "Shop/Player_Store.h"
#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"

/// The character shop's catalogue, links, save places and words.
struct Character_Shop_Traits {
    using Catalogue = Player_Item_Data;
    using Item = Player_Item;
    using Store = Player_Store;
    using SelectUI = Player_Select_UI;
    static constexpr bool (Player_Store::*purchase)(int) = &Player_Store::TryPurchaseCharacter;
    static constexpr void (Player_Select_UI::*select)(int) = &Player_Select_UI::OnSelectCharacter;
    static constexpr std::vector<int> SaveData::*owned = &SaveData::unlockedCharacterIds;
    static constexpr int SaveData::*selected = &SaveData::selectedCharacterId;
    static constexpr const char* shopName = "Character_Shop_UI_Manager";
    static constexpr const char* catalogueField = "playerData";
    static constexpr const char* storeField = "playerStore";
    static constexpr const char* selectField = "playerSelectUI";
    // A row the player cannot afford is turned away here, and the rows redrawn.
    static constexpr bool checksGoldFirst = true;
};

class Character_Shop_UI_Manager : public Item_Shop_UI<Character_Shop_Traits> {
    ENGINE_COMPONENT(Character_Shop_UI_Manager, Item_Shop_UI<Character_Shop_Traits>)
public:
    std::shared_ptr<Player_Item_Data> playerData;
    engine::Ref<Player_Store> playerStore;
    engine::Ref<Player_Select_UI> playerSelectUI;

    /// Brings every row up to date with the save.
    void RefreshAllCharacterButtons() { RefreshAllButtons(); }

    static void Describe(engine::Reflect<Character_Shop_UI_Manager>& r);

private:
    const Player_Item_Data* catalogue() const override { return playerData.get(); }
    Player_Store* store() const override { return playerStore.get(); }
    Player_Select_UI* selectUI() const override { return playerSelectUI.get(); }
    /// Picture, price and health.
    void ShowItem(engine::Transform* bg, const Player_Item& item) override;
};
