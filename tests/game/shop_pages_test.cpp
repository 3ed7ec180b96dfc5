// The shops' cards in the menu as shipped: the page dots light the card in view as the finger
// swipes, "Swipe for more" stays while a card lies to the right and goes on the last one, and
// only the shotgun's card counts pellets.
#include <gtest/gtest.h>

#include <string>

#include "Menu/UIManager.h"
#include "Shop/ShopSwipeHint.h"
#include "Shop/Swipe_Manager.h"
#include "Shop/Weapon_Shop_UI_Manager.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "support/TestWorld.h"

using namespace engine;
using engine::testing::TestWorld;

namespace {

struct Menu {
    TestWorld tw;
    Menu() {
        Screen::SetResolution(540, 960);
        tw->System<RenderSystem>().SetDrawMode(RenderSystem::DrawMode::WhenCaptured);
        EXPECT_TRUE(tw->System<SceneManager>().LoadNow(tw.world(), "Main_Scene"));
        tw.Step(40);  // past the opening fade
    }
    // The shop's pager and hint, found under the open panel.
    template <class T>
    T* InShop(const char* shop) {
        for (T* c : tw->FindObjectsByType<T>()) {
            for (Transform* t = &c->transform(); t; t = t->parent())
                if (t->object().name() == shop) return c;
        }
        return nullptr;
    }
    void SwipeLeft() {
        Input::QueuePointer(0, TouchPhase::Began, {450, 500});
        tw.Step();
        Input::QueuePointer(0, TouchPhase::Ended, {100, 500});
        tw.Step();
        tw.StepSeconds(0.5f);  // the snap lands
    }
    void SwipeRight() {
        Input::QueuePointer(0, TouchPhase::Began, {100, 500});
        tw.Step();
        Input::QueuePointer(0, TouchPhase::Ended, {450, 500});
        tw.Step();
        tw.StepSeconds(0.5f);
    }
};

// Which dot shows the open picture; -1 for none, -2 for more than one.
int LitDot(const Swipe_Manager& pager) {
    int lit = -1;
    for (size_t i = 0; i < pager.circle.size(); ++i) {
        const Image* dot = pager.circle[i] ? pager.circle[i]->object().GetComponent<Image>() : nullptr;
        if (dot && dot->sprite == pager.barOpen) lit = lit == -1 ? static_cast<int>(i) : -2;
    }
    return lit;
}

TEST(ShopPages, TheDotsFollowTheCardAndTheHintGoesOnTheLast) {
    struct Case {
        const char* shop;
        void (UIManager::*open)();
        int cards;
    };
    const Case cases[] = {
        {"Weapon Shop", &UIManager::OnClick_Gun_Shop, 8},
        {"Character Shop", &UIManager::OnClick_Character_Shop, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shop);
        Menu m;
        (m.tw->FindFirstObjectByType<UIManager>()->*c.open)();
        m.tw.Step(2);
        Swipe_Manager* pager = m.InShop<Swipe_Manager>(c.shop);
        ShopSwipeHint* hint = m.InShop<ShopSwipeHint>(c.shop);
        ASSERT_TRUE(pager && hint && hint->hintText);
        ASSERT_EQ(pager->circle.size(), static_cast<size_t>(c.cards)) << "one dot a card";
        EXPECT_EQ(LitDot(*pager), 0);
        EXPECT_EQ(hint->hintText->text, "Swipe for more");

        for (int card = 1; card < c.cards; ++card) {
            m.SwipeLeft();
            EXPECT_EQ(pager->currentPage, card);
            EXPECT_EQ(LitDot(*pager), card);
            EXPECT_EQ(hint->hintText->text, card == c.cards - 1 ? "" : "Swipe for more") << "on card " << card;
        }
        // Past the last card nothing moves; back one and the hint returns.
        m.SwipeLeft();
        EXPECT_EQ(LitDot(*pager), c.cards - 1);
        EXPECT_EQ(hint->hintText->text, "");
        m.SwipeRight();
        EXPECT_EQ(LitDot(*pager), c.cards - 2);
        EXPECT_EQ(hint->hintText->text, "Swipe for more");
        EXPECT_EQ(m.tw.log().Count(LogLevel::Error), 0);
    }
}

TEST(ShopPages, OnlyTheShotgunsCardCountsPellets) {
    Menu m;
    m.tw->FindFirstObjectByType<UIManager>()->OnClick_Gun_Shop();
    m.tw.Step(2);
    Weapon_Shop_UI_Manager* shop = m.tw->FindFirstObjectByType<Weapon_Shop_UI_Manager>();
    ASSERT_TRUE(shop && shop->weaponData && shop->contentParent);
    int shown = 0;
    for (int i = 0; i < shop->weaponData->Count() && i < shop->contentParent->childCount(); ++i) {
        const Weapon_Item& item = *shop->weaponData->At(i);
        Transform* row = shop->contentParent->GetChild(i)->Find("BG Image/Pellets");
        ASSERT_TRUE(row) << "card " << i;
        const bool fan = item.weaponType == WeaponType::Shotgun && item.shotgunPelletCount > 1;
        EXPECT_EQ(row->object().activeSelf(), fan) << "card " << i;
        if (fan) {
            EXPECT_EQ(row->Find("Pellets Text")->object().GetComponent<Text>()->text, std::to_string(item.shotgunPelletCount));
            ++shown;
        }
    }
    EXPECT_GE(shown, 1) << "the catalogue has its shotgun";
}

}  // namespace
