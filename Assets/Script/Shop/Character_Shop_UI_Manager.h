#pragma once
// Character_Shop_UI_Manager: the character shop. Row i under contentParent shows catalogue
// entry i: picture, price, health and one button that buys the character, selects an owned
// one, or shows that it is the selected one.
#include <memory>

#include "Items/Player_Item_Data.h"
#include "Shop/Player_Select_UI.h"
#include "Shop/Player_Store.h"
#include "Persistence/SaveManager.h"
#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Sprite.h"
#include "engine/ui/ScrollRect.h"

class Character_Shop_UI_Manager : public engine::Behaviour {
    ENGINE_COMPONENT(Character_Shop_UI_Manager, engine::Behaviour)
public:
    std::shared_ptr<Player_Item_Data> playerData;
    engine::Ref<Player_Store> playerStore;
    engine::Ref<Player_Select_UI> playerSelectUI;
    /// Parent of the rows; its i-th child shows catalogue entry i.
    engine::Ref<engine::Transform> contentParent;
    /// The scroll view around the rows (optional).
    engine::Ref<engine::ScrollRect> scrollRect;
    /// Button pictures: not owned, selected, owned but not selected.
    std::shared_ptr<engine::Sprite> buySprite;
    std::shared_ptr<engine::Sprite> selectedSprite;
    std::shared_ptr<engine::Sprite> unselectedSprite;

    /// Brings every row up to date with the save.
    void RefreshAllCharacterButtons();

    void OnEnable() override;
    void OnStart() override;

    static void Describe(engine::Reflect<Character_Shop_UI_Manager>& r);

private:
    /// Puts a row back on the canvas plane.
    static void FixGunItemZ(engine::Transform& t);
    /// Fills one row and binds its button.
    void SetupCharacterItemUI(engine::Transform& characterItem, int index, const SaveData& data);
    /// What the row's button does.
    void OnRowClicked(int index);
    /// Hands the selection to playerSelectUI.
    void SelectCharacter(int id);
    engine::Routine RebuildLayout();
};
