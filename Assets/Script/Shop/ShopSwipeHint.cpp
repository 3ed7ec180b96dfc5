#include "Shop/ShopSwipeHint.h"

using namespace engine;

ENGINE_REGISTER(ShopSwipeHint);

void ShopSwipeHint::Describe(Reflect<ShopSwipeHint>& r) {
    r.Field("hintText", &ShopSwipeHint::hintText);
    r.Field("pager", &ShopSwipeHint::pager);
    r.Field("swipeText", &ShopSwipeHint::swipeText);
}

bool ShopSwipeHint::MoreToTheRight(const Swipe_Shop_UI& pager) {
    // A single card has no page table: nothing to swipe to.
    if (!pager.scrollbar || pager.scrollPageValuse.size() < 2) return false;
    // The hint goes as the last card comes past half way, as its page dot lights.
    return pager.scrollbar->value() < pager.scrollPageValuse.back() - pager.valueDistance * 0.5f;
}

void ShopSwipeHint::OnUpdate() {
    if (hintText) hintText->text = pager && MoreToTheRight(*pager) ? swipeText : std::string();
}
