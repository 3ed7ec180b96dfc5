/*
 * Checks the weapon and character catalogues twice over: first the lookups on small lists built in
 * memory, then the data files the game loads. The lookup test fixes how an id or a position finds
 * an entry and that a miss gives null. The data test walks each loaded list in order, comparing an
 * entry with the one before it, and ends by looking up single entries by id.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "Items/Player_Item_Data.h"
#include "Items/Weapon_Item_Data.h"
#include "engine/scene/Asset.h"
#include "support/TestWorld.h"

using namespace engine;
using engine::testing::TestWorld;

namespace {

TEST(Catalogue, LookupByIdTakesTheFirstMatchAndMissesFindNothing) {
  Weapon_Item_Data weapons;
  Player_Item_Data characters;
  // Id 0 stands at positions 1 and 3, and the ids are out of order, so an id cannot pass for a
  // position: id 4 is at position 0, while position 4 holds id 9.
  for (int id : {4, 0, 7, 0, 9}) {
    weapons.items.push_back(Weapon_Item{});
    weapons.items.back().id = id;
    weapons.items.back().price = static_cast<int>(weapons.items.size());  // tells the entries apart
    characters.items.push_back(Player_Item{});
    characters.items.back().id = id;
    characters.items.back().price = static_cast<int>(characters.items.size());
  }
  struct Case {
    int id;
    int position;  // -1: no entry
  };
  for (Case c : {Case{4, 0}, Case{0, 1}, Case{7, 2}, Case{9, 4}, Case{5, -1}, Case{-1, -1}}) {
    const Weapon_Item* w = weapons.FindById(c.id);
    const Player_Item* p = characters.FindById(c.id);
    if (c.position < 0) {
      EXPECT_EQ(w, nullptr) << c.id;
      EXPECT_EQ(p, nullptr) << c.id;
    } else {
      // Addresses are compared, not values, so a copy of the entry or the second id 0 would fail.
      EXPECT_EQ(w, &weapons.items[c.position]) << c.id;
      EXPECT_EQ(p, &characters.items[c.position]) << c.id;
    }
  }
  EXPECT_EQ(weapons.Count(), 5);
  EXPECT_EQ(weapons.At(3), &weapons.items[3]);
  // The two positions just outside the valid 0 to 4.
  for (int bad : {-1, 5}) {
    EXPECT_EQ(weapons.At(bad), nullptr);
    EXPECT_EQ(characters.At(bad), nullptr);
  }
  EXPECT_EQ(Weapon_Item_Data{}.FindById(0), nullptr);
}

// The shipped catalogues: the starting entries are id 0 and free, the shop pictures load,
// every weapon type is on sale, and prices climb with the figures.
TEST(Catalogue, ShippedCataloguesLoadWithTheirPictures) {
  TestWorld tw;
  auto characters = AssetCache::Load<Player_Item_Data>("Data/Main.characters.json");
  auto weapons = AssetCache::Load<Weapon_Item_Data>("Data/Main.weapons.json");
  ASSERT_TRUE(characters);
  ASSERT_TRUE(weapons);
  EXPECT_EQ(tw.log().Count(LogLevel::Error), 0);

  ASSERT_EQ(characters->Count(), 6);
  ASSERT_EQ(weapons->Count(), 8);
  for (int i = 0; i < characters->Count(); ++i) {
    const Player_Item& c = *characters->At(i);
    // Ids equal positions here, so the lookups by id at the end reach the entries at those same
    // positions.
    EXPECT_EQ(c.id, i);
    EXPECT_TRUE(c.playerIcon) << "character " << i;
    EXPECT_GE(c.maxHealth, 1);
    if (i > 0) {
      EXPECT_GT(c.price, characters->At(i - 1)->price);
      EXPECT_GT(c.maxHealth, characters->At(i - 1)->maxHealth);
    }
  }
  // A set keeps one of each type, so the eight weapons may share types and still count as five.
  std::set<WeaponType> types;
  for (int i = 0; i < weapons->Count(); ++i) {
    const Weapon_Item& w = *weapons->At(i);
    EXPECT_EQ(w.id, i);
    EXPECT_TRUE(w.weaponSprite) << "weapon " << i;
    EXPECT_TRUE(w.gunSprite) << "weapon " << i;
    EXPECT_GE(w.maxAmmo, 1);
    EXPECT_GE(w.burstCount, 1);
    EXPECT_GE(w.shotgunPelletCount, 1);
    EXPECT_LE(w.fireAngleMin, w.fireAngleMax);
    if (i > 0) {
      EXPECT_GT(w.price, weapons->At(i - 1)->price);
    }
    types.insert(w.weaponType);
  }
  EXPECT_EQ(types.size(), 5u) << "one of each weapon type";
  EXPECT_EQ(characters->FindById(0)->price, 0);
  EXPECT_EQ(weapons->FindById(0)->price, 0);
  EXPECT_EQ(weapons->FindById(2)->weaponType, WeaponType::Shotgun);
  EXPECT_GT(weapons->FindById(2)->shotgunPelletCount, 1);
}

}  // namespace
