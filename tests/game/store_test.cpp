// The two stores: gold buys ownership exactly once, and nothing else changes.
#include <gtest/gtest.h>

#include <memory>

#include "Menu/Gold_UI_Manager.h"
#include "Shop/Player_Store.h"
#include "Persistence/SaveManager.h"
#include "Shop/Weapon_Store.h"
#include "support/FullDisk.h"
#include "support/TestWorld.h"

using namespace engine;
using engine::testing::TestWorld;

namespace {

// Both stores behave alike; each case runs against both, with its own lists and messages.
struct StoreUnderTest {
    const char* name;
    // Looks the store up in the world it is handed, so repeated calls with one TestWorld reach the
    // same component.
    std::function<bool(TestWorld&, int index)> buy;  // builds the store on first use
    // Pointer to the id list this store writes in the save. It lets one check read either list, as
    // in after.*store.owned.
    std::vector<int> SaveData::*owned;
    const char* alreadyOwned;
    const char* bought;  // the message for id 2 with 5 gold left
};

// Turns one store type into the plain buy function of StoreUnderTest. The two stores name their
// data field and purchase method differently, so both come in as pointers to members. Data and
// Item cannot be told apart by the shared test code, so each kStores entry names them.
template <class Store, class Data, class Item>
std::function<bool(TestWorld&, int)> Buyer(std::shared_ptr<Data> Store::*field, bool (Store::*buy)(int)) {
    return [field, buy](TestWorld& tw, int index) {
        Store* store = tw->FindFirstObjectByType<Store>();
        if (!store) {
            // A fresh TestWorld holds no store, so each case starts with a new one. Later buys in
            // the same world skip this block and keep whatever state the store has built up.
            store = &tw->CreateObject("Store").AddComponent<Store>();
            auto data = std::make_shared<Data>();
            // Here the index equals the id: 0 to 3 are valid, -1 and 4 fall just outside. Only the
            // first entry spells out std::pair, which is enough for the element type of the list
            // to be deduced.
            for (const auto& [id, price] : {std::pair{0, 0}, {1, 0}, {2, 100}, {3, 250}}) {
                Item item;
                item.id = id;
                item.price = price;
                data->items.push_back(item);
            }
            store->*field = data;
        }
        return (store->*buy)(index);
    };
}

// The bought texts are exact, balance included: they fit only a start of 105 gold and the 100
// price of id 2. Changing either number means changing these strings too.
const StoreUnderTest kStores[] = {
    {"characters", Buyer<Player_Store, Player_Item_Data, Player_Item>(&Player_Store::playerData, &Player_Store::TryPurchaseCharacter),
     &SaveData::unlockedCharacterIds, "이미 구매한 캐릭터입니다.", "[Player_Store] 캐릭터 2 구매 완료 (잔여 골드 5)"},
    {"weapons", Buyer<Weapon_Store, Weapon_Item_Data, Weapon_Item>(&Weapon_Store::weaponData, &Weapon_Store::TryPurchaseWeapon),
     &SaveData::unlockedWeaponIds, "이미 구매한 무기입니다.", "2 무기 구매 완료! 남은 골드: 5"},
};

// Results are read back with SaveManager::Load, so the cases check what was stored and not just
// what the store holds in memory. No case sets owned ids, yet each expects id 0 in the list: it
// comes with a fresh SaveData.
TEST(Stores, PurchaseCases) {
    const struct {
        const char* name;
        int gold;
        int index;
        bool bought;
        int goldAfter;
        // Order counts, since vectors are compared element by element: a bought id is appended
        // after 0.
        std::vector<int> ownedAfter;
        const char* message;  // null: the store's own success / already-owned message, "": nothing
    } cases[] = {
        {"exactly the price", 100, 2, true, 0, {0, 2}, nullptr},
        {"price 0 with no gold", 0, 1, true, 0, {0, 1}, nullptr},
        {"one short", 99, 2, false, 99, {0}, "골드가 부족합니다."},
        {"owned from the start, never charged", 500, 0, false, 500, {0}, nullptr},
        {"index -1", 500, -1, false, 500, {0}, ""},
        {"index past the end", 500, 4, false, 500, {0}, ""},
    };
    for (const StoreUnderTest& store : kStores) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(store.name) + ": " + c.name);
            TestWorld tw;
            SaveData d;
            d.gold = c.gold;
            d.selectedCharacterId = 0;
            d.selectedWeaponId = 0;
            SaveManager::Save(d);
            // Saving the starting state logs a line of its own. Without clearing it here, the
            // silent cases would find that line and fail.
            tw.log().Clear();
            EXPECT_EQ(store.buy(tw, c.index), c.bought);
            const SaveData after = SaveManager::Load();
            EXPECT_EQ(after.gold, c.goldAfter);
            EXPECT_EQ(after.*store.owned, c.ownedAfter);
            EXPECT_EQ(after.selectedCharacterId, 0);
            EXPECT_EQ(after.selectedWeaponId, 0);
            // Order matters: an empty message must be told apart from null and from real text
            // before anything is searched for. With null and a successful buy nothing is checked,
            // because the success text carries a balance of 5 that these cases do not leave.
            if (c.message && !*c.message) {
                // Silent, and not even a save was written.
                for (const char* said : {"[SaveManager] 저장 완료", "골드가 부족합니다.", store.alreadyOwned})
                    EXPECT_FALSE(tw.log().Contains(LogLevel::Info, said)) << said;
            } else if (c.message) {
                EXPECT_TRUE(tw.log().Contains(LogLevel::Info, c.message));
            } else if (!c.bought) {
                EXPECT_TRUE(tw.log().Contains(LogLevel::Info, store.alreadyOwned));
            }
        }
    }
}

// There is no Step between the buy and the label check, so the new balance, 105 - 100 = 5, has to
// reach the label during the purchase itself and not in a later frame.
TEST(Stores, ABuyShowsTheNewBalanceAndOwnsOnce) {
    for (const StoreUnderTest& store : kStores) {
        SCOPED_TRACE(store.name);
        TestWorld tw;
        SaveData d;
        d.gold = 105;
        SaveManager::Save(d);
        SceneObject& label = tw->CreateObject("Gold");
        auto& goldText = label.AddComponent<Text>();
        label.AddComponent<Gold_UI_Manager>().goldText = &goldText;
        ASSERT_TRUE(store.buy(tw, 2));
        EXPECT_EQ(goldText.text, "5");
        EXPECT_TRUE(tw.log().Contains(LogLevel::Info, store.bought));
        EXPECT_FALSE(store.buy(tw, 2)) << "a second buy of the same entry";
        EXPECT_EQ(SaveManager::Load().gold, 5);
        EXPECT_EQ(SaveManager::Load().*store.owned, (std::vector<int>{0, 2}));
    }
}

// A purchase the disk refused did not happen: no gold taken, nothing owned, the balance
// shown unchanged, the player told once that progress is not kept, and the shop sells it
// again once the disk has room.
TEST(Stores, APurchaseThatCannotBeSavedIsNotBought) {
    for (const StoreUnderTest& store : kStores) {
        SCOPED_TRACE(store.name);
        TestWorld tw;
        SaveData d;
        d.gold = 105;
        // Has to come before the disk fills up, so that a stored balance of 105 exists to compare
        // with afterwards.
        SaveManager::Save(d);
        SceneObject& label = tw->CreateObject("Gold");
        auto& goldText = label.AddComponent<Text>();
        // Set by hand, so that a refused buy that still refreshed the label to 5 would show up.
        goldText.text = "105";
        label.AddComponent<Gold_UI_Manager>().goldText = &goldText;
        {
            // The disk counts as full only while this object lives. The closing brace ends that,
            // and the last buy of the test depends on it.
            engine::testing::FullDisk full;
            EXPECT_FALSE(store.buy(tw, 2));
            EXPECT_FALSE(store.buy(tw, 2)) << "a second try fails the same way";
        }
        EXPECT_EQ(goldText.text, "105");
        EXPECT_FALSE(tw.log().Contains(LogLevel::Info, store.bought));
        EXPECT_EQ(SaveManager::Load().gold, 105);
        EXPECT_EQ(SaveManager::Load().*store.owned, std::vector<int>{0});
        EXPECT_EQ(tw.log().Count(LogLevel::Error), 2) << "each failed save is logged";
        EXPECT_TRUE(tw.log().Contains(LogLevel::Warning, "[SaveManager] Progress cannot be saved: the disk is full"));
        // Uses the same store component as the refused tries, so it also fails if a refusal left
        // id 2 marked as owned in memory.
        ASSERT_TRUE(store.buy(tw, 2));
        EXPECT_EQ(goldText.text, "5");
    }
}

}  // namespace
