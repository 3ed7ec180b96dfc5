#pragma once
// ShopSwipeHint: the line under a shop's cards. It says "Swipe for more" while a card lies to
// the right of the one in view, and nothing on the last card or when there is only one.
#include <string>

#include "Shop/Swipe_Shop_UI.h"
#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/Text.h"

class ShopSwipeHint : public engine::Behaviour {
    ENGINE_COMPONENT(ShopSwipeHint, engine::Behaviour)
public:
    /// The line itself.
    engine::Ref<engine::Text> hintText;
    /// The shop's pager: its scrollbar says which card is in view.
    engine::Ref<Swipe_Shop_UI> pager;
    std::string swipeText = "Swipe for more";

    /// True while the card nearest the scrollbar's value is not the last one.
    static bool MoreToTheRight(const Swipe_Shop_UI& pager);

    void OnUpdate() override;

    static void Describe(engine::Reflect<ShopSwipeHint>& r);
};
