// The character and weapon shops: each row shows its catalogue entry and the button's state,
// and the button buys, selects, or only refreshes.
#include <gtest/gtest.h>

#include <memory>

#include "Shop/Character_Shop_UI_Manager.h"
#include "Shop/Player_Select_UI.h"
#include "Shop/Player_Store.h"
#include "Persistence/SaveManager.h"
#include "Shop/Weapon_Select_UI.h"
#include "Shop/Weapon_Shop_UI_Manager.h"
#include "Shop/Weapon_Store.h"
#include "Shop/Weapon_UI_Display.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "support/TestWorld.h"

using namespace engine;
using engine::testing::TestWorld;

namespace {

// Called anew for each button face, icon and gun picture. The tests tell sprites apart by pointer,
// since the pixels are all alike.
std::shared_ptr<Sprite> Solid() { return Sprite::CreateSolid(2, 2, Color::white()); }

// Makes the object at `path` under `root`, with the components asked for.
SceneObject& Part(TestWorld& tw, Transform& root, const std::string& path) {
    // Walks down one name at a time and makes only what is missing. The returned object is the
    // last one on the path; callers add the components to it themselves.
    Transform* at = &root;
    size_t start = 0;
    while (start <= path.size()) {
        // When no slash is left, find gives npos and min turns it into the path's length, so the
        // last name runs to the end. For "HP/HP Num Text" the first pass cuts "HP" and sets start
        // to 3; the second cuts "HP Num Text" up to 14, and start 15 ends the loop.
        const size_t slash = std::min(path.find('/', start), path.size());
        const std::string name = path.substr(start, slash - start);
        Transform* next = at->Find(name);
        // An object already there is reused, so the many paths beginning "BG Image/" share one BG
        // Image in a row instead of each making its own.
        if (!next) {
            SceneObject& o = tw->CreateObject(name, at);
            RectTransform::Ensure(o);
            // Taken only after Ensure, so the walk goes on from the transform the object has once
            // it is a UI element.
            next = &o.transform();
        }
        at = next;
        start = slash + 1;
    }
    return at->object();
}

// The part both shops share: the rows, the three button faces and the readers the checks use. A
// test builds the shop, writes a save with Store, then calls Show; the rows drawn there come from
// that save.
struct Shop {
    TestWorld tw;
    SceneObject* screen = nullptr;
    Transform* content = nullptr;
    // Three separate sprites, so that comparing Face with one of them tells which state the
    // manager drew. The shop holds them for as long as the test runs.
    std::shared_ptr<Sprite> buy = Solid(), selected = Solid(), unselected = Solid();

    // Rows with every part the shop fills; each text starts as "keep".
    void MakeRows(int count, const std::vector<std::string>& texts, const std::string& picture) {
        screen = &tw->CreateObject("Shop");
        // Off before the manager is added to it, so the manager wakes in Show, when its fields are
        // filled and the save is written.
        screen->SetActive(false);
        content = &tw->CreateObject("Content", &screen->transform()).transform();
        for (int i = 0; i < count; ++i) {
            // Names count from 1 but Row counts from 0: Row(0) is "Row 1".
            SceneObject& row = tw->CreateObject("Row " + std::to_string(i + 1), content);
            Transform& bg = RectTransform::Ensure(row).transform();
            Part(tw, bg, "BG Image/" + picture).AddComponent<Image>();
            // A text that still reads "keep" after Show was never written by the manager, which is
            // how the rows beyond the catalogue are checked.
            for (const std::string& t : texts) Part(tw, bg, "BG Image/" + t).AddComponent<Text>().text = "keep";
            // Needs no component: the manager marks the row in use by switching this object on or
            // off, and Lit reads that.
            Part(tw, bg, "BG Image/BG Line");
            SceneObject& b = Part(tw, bg, "BG Image/Buy Button");
            b.AddComponent<Image>();
            b.AddComponent<Button>();
            Part(tw, bg, "BG Image/Buy Button/Label").AddComponent<Text>().text = "keep";
        }
    }
    // Rows are found by position, so i must be below the count given to MakeRows; the child is
    // dereferenced unchecked.
    Transform& Row(int i) { return *content->GetChild(i); }
    // The path starts below BG Image. The object must exist and have a Text, since neither is
    // checked here.
    std::string TextOf(int row, const std::string& path) {
        return Row(row).Find("BG Image/" + path)->object().GetComponent<Text>()->text;
    }
    std::string WordOf(int row) { return TextOf(row, "Buy Button/Label"); }
    Button& ButtonOf(int row) { return *Row(row).Find("BG Image/Buy Button")->object().GetComponent<Button>(); }
    const Sprite* Face(int row) { return ButtonOf(row).object().GetComponent<Image>()->sprite.get(); }
    bool Lit(int row) { return Row(row).Find("BG Image/BG Line")->object().activeSelf(); }
    // Switching the screen on wakes the manager, and the two steps let the rows be drawn before a
    // test reads them.
    void Show() {
        screen->SetActive(true);
        tw.Step(2);
    }
};

// A character shop wired by hand. The store and the manager share one catalogue, so the price
// shown and the price paid come from the same entry.
struct CharacterShop : Shop {
    Character_Shop_UI_Manager* manager = nullptr;
    std::shared_ptr<Player_Item_Data> data = std::make_shared<Player_Item_Data>();

    // The number of rows is given apart from the entries, so a test can have more entries than
    // rows or the reverse. Row i shows entry i whatever that entry's id is.
    CharacterShop(const std::vector<std::array<int, 3>>& entries, int rows) {  // id, price, health
        for (const auto& [id, price, health] : entries) {
            Player_Item item;
            item.id = id;
            item.price = price;
            item.maxHealth = health;
            // One sprite for each entry, so a row showing its neighbour's picture would fail the
            // pointer check.
            item.playerIcon = Solid();
            data->items.push_back(item);
        }
        MakeRows(rows, {"Price/Character Price Text", "HP/HP Num Text"}, "Character Image");
        SceneObject& menu = tw->CreateObject("Menu");
        auto& store = menu.AddComponent<Player_Store>();
        store.playerData = data;
        manager = &screen->AddComponent<Character_Shop_UI_Manager>();
        manager->playerData = data;
        manager->playerStore = &store;
        manager->playerSelectUI = &menu.AddComponent<Player_Select_UI>();
        manager->contentParent = content;
        manager->buySprite = buy;
        manager->selectedSprite = selected;
        manager->unselectedSprite = unselected;
    }
};

// Writes a whole new save over the last one; fields not set here take SaveData's defaults. It does
// not redraw anything, so a call after Show leaves the rows showing the older save until a refresh
// or a press.
void Store(int gold, std::vector<int> characters, int selectedCharacter, std::vector<int> weapons = {0},
           int selectedWeapon = 0) {
    SaveData d;
    d.gold = gold;
    d.unlockedCharacterIds = std::move(characters);
    d.selectedCharacterId = selectedCharacter;
    d.unlockedWeaponIds = std::move(weapons);
    d.selectedWeaponId = selectedWeapon;
    SaveManager::Save(d);
}

TEST(CharacterShop, RowsShowTheirEntryAndTheButtonsState) {
    // The ids differ from the row numbers, so ownership must be looked up by id: the save's 3 is
    // the fourth row here. The fifth entry has no row, and drawing must cope with that.
    CharacterShop s({{0, 0, 50}, {7, 1234567, 70}, {2, 300, 95}, {3, 50, 125}, {4, 0, 1}}, 4);
    Store(100, {0, 3}, 3);
    RectTransform::Ensure(s.Row(2).object()).SetAnchoredPosition3D({1000, 0, 5});  // placed off the canvas plane
    s.Show();

    // With 100 gold, 300 and 1,234,567 are out of reach. The last row stays pressable because it
    // is owned; its price of 50 no longer matters.
    const struct {
        const char* price;
        const char* health;
        const Sprite* face;
        bool pressable;
        bool lit;
    } rows[] = {
        {"0", "50", s.unselected.get(), true, false},          // owned
        {"1,234,567", "70", s.buy.get(), false, false},       // too dear
        {"300", "95", s.buy.get(), false, false},             // too dear
        {"50", "125", s.selected.get(), true, true},          // owned and in use
    };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE("row " + std::to_string(i + 1));
        EXPECT_EQ(s.TextOf(i, "Price/Character Price Text"), rows[i].price);
        EXPECT_EQ(s.TextOf(i, "HP/HP Num Text"), rows[i].health);
        EXPECT_EQ(s.Face(i), rows[i].face);
        EXPECT_EQ(s.ButtonOf(i).interactable, rows[i].pressable);
        EXPECT_EQ(s.Lit(i), rows[i].lit);
        EXPECT_EQ(s.Row(i).Find("BG Image/Character Image")->object().GetComponent<Image>()->sprite,
                  s.data->items[static_cast<size_t>(i)].playerIcon);
    }
    const Vector3 flat = static_cast<RectTransform&>(s.Row(2)).anchoredPosition3D();
    // Drawing sets only the depth to 0 (from 5) and leaves x and y where they were placed.
    EXPECT_EQ(flat, Vector3(1000, 0, 0));

    // More rows than entries: the extra rows are not touched.
    CharacterShop few({{0, 0, 50}}, 3);
    Store(0, {0}, 0);
    few.Show();
    EXPECT_EQ(few.TextOf(0, "HP/HP Num Text"), "50");
    EXPECT_EQ(few.TextOf(1, "HP/HP Num Text"), "keep");
    EXPECT_EQ(few.TextOf(2, "Price/Character Price Text"), "keep");
}

TEST(CharacterShop, BuyingSelectsAndPressingAnOwnedRowSelectsIt) {
    CharacterShop s({{0, 0, 50}, {5, 300, 70}, {6, 900, 95}}, 3);
    Store(300, {0}, 0);
    s.Show();

    // Exactly enough gold: bought, paid, and in use at once.
    s.ButtonOf(1).Press();
    // Read back from the save, not from the screen, to show that the purchase was written.
    SaveData d = SaveManager::Load();
    EXPECT_EQ(d.gold, 0);
    // The new id is added behind the ones already owned.
    EXPECT_EQ(d.unlockedCharacterIds, (std::vector<int>{0, 5}));
    EXPECT_EQ(d.selectedCharacterId, 5);
    EXPECT_TRUE(s.Lit(1));
    EXPECT_EQ(s.Face(1), s.selected.get());
    // One press redraws every row: the character used before loses its mark as the new one gets
    // it.
    EXPECT_FALSE(s.Lit(0));
    EXPECT_EQ(s.Face(0), s.unselected.get());
    EXPECT_TRUE(s.tw.log().Contains(LogLevel::Info, "[Player_Select_UI] 선택 캐릭터 ID 5 저장 완료"));

    // Back to the starting character; pressing it again only refreshes.
    s.ButtonOf(0).Press();
    EXPECT_EQ(SaveManager::Load().selectedCharacterId, 0);
    // Emptied so the message saved by the press before cannot be mistaken for one from the next
    // press.
    s.tw.log().Clear();
    s.ButtonOf(0).Press();
    // Searched without a number, so a save of any id would be caught.
    EXPECT_FALSE(s.tw.log().Contains(LogLevel::Info, "선택 캐릭터 ID"));
    EXPECT_TRUE(s.Lit(0));

    // The balance fell after the rows were drawn: the shop says so and buys nothing.
    Store(900, {0, 5}, 0);
    // Drawn with 900 gold, the row priced 900 becomes pressable. The save then drops to 10 without
    // a redraw, so the press gets past the button and only a fresh look at the saved gold can
    // refuse it.
    s.manager->RefreshAllCharacterButtons();
    Store(10, {0, 5}, 0);
    s.ButtonOf(2).Press();
    EXPECT_TRUE(s.tw.log().Contains(LogLevel::Info, "골드가 부족합니다."));
    EXPECT_EQ(SaveManager::Load().unlockedCharacterIds, (std::vector<int>{0, 5}));
    // The refused press also redraws the row, now from the 10 gold left.
    EXPECT_FALSE(s.ButtonOf(2).interactable);
}

TEST(CharacterShop, SelectingACharacterNotOwnedIsRefused) {
    TestWorld tw;
    Store(0, {0}, 0);
    // No catalogue and no shop are attached, so the refusal rests on the saved list of owned ids
    // alone.
    auto& select = tw->CreateObject("Menu").AddComponent<Player_Select_UI>();
    select.OnSelectCharacter(4);
    EXPECT_TRUE(tw.log().Contains(LogLevel::Warning, "[Player_Select_UI] 캐릭터 4 는 아직 구매되지 않음"));
    EXPECT_EQ(SaveManager::Load().selectedCharacterId, 0);
}

// A weapon shop with one more part than the character shop: a gun picture on the home screen,
// outside the shop's own screen, which must follow the selection.
struct WeaponShop : Shop {
    Weapon_Shop_UI_Manager* manager = nullptr;
    Weapon_UI_Display* display = nullptr;
    std::shared_ptr<Weapon_Item_Data> data = std::make_shared<Weapon_Item_Data>();

    // The order matters, as the tests fill it by position: {1, 1500, 12, 30, 0} is id 1, price
    // 1500, damage 12, a magazine of 30 and a burst of 0.
    struct Entry {
        int id, price, damage, magazine, burst;
    };
    WeaponShop(const std::vector<Entry>& entries, int rows) {
        for (const Entry& e : entries) {
            Weapon_Item item;
            item.id = e.id;
            item.price = e.price;
            item.bulletDamage = e.damage;
            item.maxAmmo = e.magazine;
            // The weapon type and pellet count keep their defaults; a test that needs others sets
            // them on data->items before Show.
            item.burstCount = e.burst;
            item.weaponSprite = Solid();
            data->items.push_back(item);
        }
        MakeRows(rows, {"BG Price/Price Text", "Damage/Damage Text", "Magazine/Magazine Text",
                        "Bullets Shot/Bullets Shot Text"}, "Gun Image");
        SceneObject& home = tw->CreateObject("Home");
        SceneObject& gun = tw->CreateObject("Gun", &home.transform());
        display = &gun.AddComponent<Weapon_UI_Display>();
        display->weaponData = data;
        display->gunItemImage = &gun.AddComponent<Image>();
        SceneObject& menu = tw->CreateObject("Menu");
        auto& store = menu.AddComponent<Weapon_Store>();
        store.weaponData = data;
        auto& select = menu.AddComponent<Weapon_Select_UI>();
        select.weaponList = data;
        // This link lets a selection change the home picture at once, without the home screen
        // being opened again.
        select.weaponUIDisplay = display;
        manager = &screen->AddComponent<Weapon_Shop_UI_Manager>();
        manager->weaponData = data;
        manager->weaponStore = &store;
        manager->weaponSelectUI = &select;
        manager->contentParent = content;
        manager->buySprite = buy;
        manager->selectedSprite = selected;
        manager->unselectedSprite = unselected;
    }
    const Sprite* Shown() { return display->gunItemImage->sprite.get(); }
};

TEST(WeaponShop, RowsShowTheStoredFiguresAndBuyingArmsTheNewGun) {
    WeaponShop s({{0, 0, 25, 12, 1}, {1, 1500, 12, 30, 0}, {2, 600, 15, 6, 3}}, 3);
    // 600 gold is exactly the price of the third gun and less than the second's 1,500, so one
    // button is pressable and the other is not.
    Store(600, {0}, 0, {0}, 0);
    s.Show();

    EXPECT_EQ(s.TextOf(1, "BG Price/Price Text"), "1,500");
    EXPECT_EQ(s.TextOf(1, "Damage/Damage Text"), "12");
    EXPECT_EQ(s.TextOf(1, "Magazine/Magazine Text"), "30");
    EXPECT_EQ(s.TextOf(1, "Bullets Shot/Bullets Shot Text"), "0") << "as stored, though it fires one";
    EXPECT_FALSE(s.ButtonOf(1).interactable);
    EXPECT_EQ(s.Face(1), s.buy.get());
    EXPECT_TRUE(s.ButtonOf(2).interactable);
    EXPECT_EQ(s.Face(0), s.selected.get());
    EXPECT_EQ(s.Shown(), s.data->items[0].weaponSprite.get());

    // Pressing the gun in use only refreshes.
    s.tw.log().Clear();
    s.ButtonOf(0).Press();
    EXPECT_FALSE(s.tw.log().Contains(LogLevel::Info, "저장 완료"));

    // Buying the shotgun puts it in the hand and on the home screen.
    s.ButtonOf(2).Press();
    // A single press does three things to the save: takes the 600 gold, adds id 2 to the owned
    // list and selects it.
    const SaveData d = SaveManager::Load();
    EXPECT_EQ(d.gold, 0);
    EXPECT_EQ(d.unlockedWeaponIds, (std::vector<int>{0, 2}));
    EXPECT_EQ(d.selectedWeaponId, 2);
    EXPECT_TRUE(s.Lit(2));
    EXPECT_FALSE(s.Lit(0));
    EXPECT_EQ(s.Face(0), s.unselected.get());
    EXPECT_EQ(s.Face(2), s.selected.get());
    EXPECT_EQ(s.Shown(), s.data->items[2].weaponSprite.get());
    EXPECT_TRUE(s.tw.log().Contains(LogLevel::Info, "선택한 무기 ID 2 저장 완료"));
    // Logged after the save is loaded again, so the id in it is the one that was stored.
    EXPECT_TRUE(s.tw.log().Contains(LogLevel::Info, "[MENU] 저장후 재로드 selectedWeaponId=2"));

    // Owned guns stay pressable with no gold left; selecting one switches back.
    EXPECT_TRUE(s.ButtonOf(0).interactable);
    s.ButtonOf(0).Press();
    EXPECT_EQ(SaveManager::Load().selectedWeaponId, 0);
    EXPECT_EQ(s.Shown(), s.data->items[0].weaponSprite.get());
}

TEST(WeaponShop, ASelectionTheCatalogueLacksHidesThePictureAndNotOwnedIsRefused) {
    WeaponShop s({{0, 0, 25, 12, 1}}, 1);
    // Id 9 is owned and selected in the save, but the catalogue holds only id 0, so there is no
    // picture to find.
    Store(0, {0}, 0, {0, 9}, 9);
    s.Show();
    // The Image component is switched off, not its object, so the display on the same object keeps
    // working and can bring the picture back.
    EXPECT_FALSE(s.display->gunItemImage->enabled());
    EXPECT_TRUE(s.tw.log().Contains(LogLevel::Warning, "[Weapon_UI_Display] 선택된 무기의 스프라이트가 없습니다."));

    s.manager->weaponSelectUI->OnSelectWeapon(5);
    EXPECT_TRUE(s.tw.log().Contains(LogLevel::Warning, "무기 ID 5 는 아직 구매하지 않았습니다!"));
    // A refused selection leaves the old one in place, even one the catalogue lacks.
    EXPECT_EQ(SaveManager::Load().selectedWeaponId, 9);
    s.manager->weaponSelectUI->OnSelectWeapon(0);
    // Showing a sprite must also switch the image on again, or the picture would stay hidden after
    // one failed lookup.
    EXPECT_TRUE(s.display->gunItemImage->enabled());
    EXPECT_TRUE(s.tw.log().Contains(LogLevel::Info, "[Weapon_UI_Display] 0 스프라이트 표시됨"));
}

// The pellets row is on the card only for a gun whose shot is a fan of several; the figure is
// the count, and a card drawn again for another gun loses a row it no longer needs.
TEST(WeaponShop, ThePelletsRowShowsOnlyForAGunThatFiresSeveral) {
    struct Case {
        const char* name;
        WeaponType type;
        int pellets;
        bool shown;
        const char* text;  // the row's figure when shown
    };
    // Both conditions count: two pellets is the least that shows the row, and a rifle with six
    // stays without it because of its type.
    const std::vector<Case> cases = {
        {"shotgun of six", WeaponType::Shotgun, 6, true, "6"},
        {"shotgun of two", WeaponType::Shotgun, 2, true, "2"},
        {"shotgun of one", WeaponType::Shotgun, 1, false, ""},
        {"shotgun of none", WeaponType::Shotgun, 0, false, ""},
        {"rifle with a count it never fires", WeaponType::Assault_rifle, 6, false, ""},
        {"pistol", WeaponType::Pistol, 1, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WeaponShop s({{0, 0, 25, 12, 1}, {1, 600, 15, 6, 1}}, 2);
        // Set after the shop is built but before Show, so the first drawing already sees them.
        s.data->items[1].weaponType = c.type;
        s.data->items[1].shotgunPelletCount = c.pellets;
        // MakeRows does not make this part. It is added to both rows and left switched on, so a
        // hidden row is the manager's doing.
        for (int i = 0; i < 2; ++i) Part(s.tw, s.Row(i), "BG Image/Pellets/Pellets Text").AddComponent<Text>().text = "keep";
        Store(0, {0}, 0, {0}, 0);
        s.Show();
        // Gives 0 for every gun without a row, even a shotgun of one pellet, so 0 means "nothing
        // to show" and not "no shot".
        EXPECT_EQ(Weapon_Shop_UI_Manager::PelletsPerShot(s.data->items[1]), c.shown ? c.pellets : 0);
        Transform* row = s.Row(1).Find("BG Image/Pellets");
        EXPECT_EQ(row->object().activeSelf(), c.shown);
        if (c.shown) {
            EXPECT_EQ(s.TextOf(1, "Pellets/Pellets Text"), c.text);
        }
        EXPECT_FALSE(s.Row(0).Find("BG Image/Pellets")->object().activeSelf()) << "the pistol's card";
        // The figures the cards had keep their texts.
        EXPECT_EQ(s.TextOf(1, "Damage/Damage Text"), "15");
        EXPECT_EQ(s.TextOf(1, "Bullets Shot/Bullets Shot Text"), "1");
    }

    // A row shown for a shotgun goes again when the card shows a single-shot gun.
    WeaponShop s({{0, 0, 25, 12, 1}}, 1);
    s.data->items[0].weaponType = WeaponType::Shotgun;
    s.data->items[0].shotgunPelletCount = 6;
    Part(s.tw, s.Row(0), "BG Image/Pellets/Pellets Text").AddComponent<Text>();
    Store(0, {0}, 0, {0}, 0);
    s.Show();
    // An assertion, because finding the row hidden later proves nothing unless it was shown first.
    ASSERT_TRUE(s.Row(0).Find("BG Image/Pellets")->object().activeSelf());
    s.data->items[0].weaponType = WeaponType::Pistol;
    // The manager holds the same catalogue object, so the changed type is seen on a refresh alone,
    // with no need to reopen the shop.
    s.manager->RefreshAllWeaponButtons();
    EXPECT_FALSE(s.Row(0).Find("BG Image/Pellets")->object().activeSelf());
}

}  // namespace

// The button says what it does: the price to pay, or whether the item is in use. Both shops
// share the words; a purchase changes them at once.
TEST(ShopButtons, CarryTheirWordAndThePriceInEveryState) {
    // One case serves both shops: owned and selected are used as character ids in the first block
    // and as weapon ids in the second. Ids match row numbers here, so owned {0, 1} means the first
    // two rows.
    struct Case {
        const char* name;
        int gold;
        std::vector<int> owned;
        int selected;
        std::vector<std::string> words;  // rows of entries priced 0, 1200, 1234567
    };
    const std::vector<Case> cases = {
        {"fresh", 0, {0}, 0, {"EQUIPPED", "BUY 1,200", "BUY 1,234,567"}},
        {"second in use", 5000, {0, 1}, 1, {"EQUIP", "EQUIPPED", "BUY 1,234,567"}},
        {"all owned", 0, {0, 1, 2}, 2, {"EQUIP", "EQUIP", "EQUIPPED"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // Each shop has its own block, so the first one's world is gone before the second is
            // built.
            CharacterShop s({{0, 0, 50}, {1, 1200, 70}, {2, 1234567, 95}}, 3);
            Store(c.gold, c.owned, c.selected);
            s.Show();
            for (int i = 0; i < 3; ++i) EXPECT_EQ(s.WordOf(i), c.words[static_cast<size_t>(i)]) << "character row " << i;
        }
        {
            WeaponShop s({{0, 0, 25, 12, 1}, {1, 1200, 12, 30, 3}, {2, 1234567, 15, 6, 1}}, 3);
            // The other way round from the call above: the characters stay at id 0 and the case's
            // ids go to the weapons.
            Store(c.gold, {0}, 0, c.owned, c.selected);
            s.Show();
            for (int i = 0; i < 3; ++i) EXPECT_EQ(s.WordOf(i), c.words[static_cast<size_t>(i)]) << "weapon row " << i;
        }
    }
    // Buying turns the bought row to EQUIPPED and the one in use before to EQUIP.
    WeaponShop s({{0, 0, 25, 12, 1}, {1, 1200, 12, 30, 3}}, 2);
    // Just enough for the second gun, so the press buys it.
    Store(1200, {0}, 0, {0}, 0);
    s.Show();
    s.ButtonOf(1).Press();
    // No Show or refresh comes in between: the press itself must redraw the other row too.
    EXPECT_EQ(s.WordOf(0), "EQUIP");
    EXPECT_EQ(s.WordOf(1), "EQUIPPED");
}
