/*
 * Describes the character shop's links and rows to the engine and fills each row's picture, price
 * and health; the inherited SetupRow calls ShowItem on every refresh, before it sets up the buy
 * button.
 */
#include "Shop/Character_Shop_UI_Manager.h"

#include <string>

#include "engine/math/Format.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

using namespace engine;

ENGINE_REGISTER(Character_Shop_UI_Manager);

void Character_Shop_UI_Manager::Describe(Reflect<Character_Shop_UI_Manager>& r) {
    r.Field("playerData", &Character_Shop_UI_Manager::playerData);
    r.Field("playerStore", &Character_Shop_UI_Manager::playerStore);
    r.Field("playerSelectUI", &Character_Shop_UI_Manager::playerSelectUI);
    DescribeRows(r);
    r.Method("RefreshAllCharacterButtons", &Character_Shop_UI_Manager::RefreshAllCharacterButtons);
}

void Character_Shop_UI_Manager::ShowItem(Transform* bg, const Player_Item& item) {
    // ChildComponent returns null when bg, the child or its component is missing, so that part is
    // skipped and the others are still filled.
    if (Image* picture = ChildComponent<Image>(bg, "Character Image")) picture->sprite = item.playerIcon;
    if (Text* price = ChildComponent<Text>(bg, "Price/Character Price Text")) price->text = FormatThousands(item.price);
    if (Text* health = ChildComponent<Text>(bg, "HP/HP Num Text")) health->text = std::to_string(item.maxHealth);
}
