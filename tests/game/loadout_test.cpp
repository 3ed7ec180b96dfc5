// The loadout: Item_Loader applies the saved character at once and the weapon a frame later,
// only when the selection changed on enable and always on ForceReapply; the fallback to the
// first entries with the selected ids recorded; the minimums, the refilled magazine, and the
// gun sprite and animator swaps of Player::ApplyItemData and ApplyWeaponData.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Player/Item_Loader.h"
#include "Persistence/SaveManager.h"
#include "engine/core/Log.h"
#include "gunman_fixture.h"

namespace {

using engine::LogLevel;
using gunmantest::GunmanFixture;

// Only the two selected ids change. The rest of the save is loaded first and written back, so a
// test can store a new selection in mid-run without losing other fields.
void StoreSelection(int character, int weapon) {
    SaveData d = SaveManager::Load();
    d.selectedCharacterId = character;
    d.selectedWeaponId = weapon;
    SaveManager::Save(d);
}

// The fixture shares ownership of both catalogues, and the tests compare the player's weapon and
// sprites with the catalogue entries by address. Entries must therefore not be added once a player
// is armed: a growing vector would move them.
struct Loadout : GunmanFixture {
    // Both catalogues start empty, which the empty-catalogue test relies on. Tests that need
    // entries call MakeCatalogues first.
    std::shared_ptr<Player_Item_Data> characters = std::make_shared<Player_Item_Data>();
    std::shared_ptr<Weapon_Item_Data> weapons = std::make_shared<Weapon_Item_Data>();
    Item_Loader* loader = nullptr;

    /// Characters 10 (health 40), 11 (health 70); weapons 20 (8 rounds), 21 (30 rounds),
    /// each with its own body and gun sprite.
    void MakeCatalogues() {
        for (int i = 0; i < 2; ++i) {
            Player_Item c;
            c.id = 10 + i;
            c.maxHealth = 40 + 30 * i;
            // Sprites are compared by pointer, so each entry needs a sprite object of its own. The
            // colour only tells them apart by eye.
            c.body = engine::Sprite::CreateSolid(2, 2, engine::Color(0.1f * static_cast<float>(i), 0, 0, 1));
            characters->items.push_back(c);
            Weapon_Item w;
            w.id = 20 + i;
            // The weapon type is left at its default, which is why the expected messages for
            // weapons 20 and 21 say Pistol.
            w.maxAmmo = 8 + 22 * i;
            w.bulletDamage = 5 + i;
            w.gunSprite = engine::Sprite::CreateSolid(2, 2, engine::Color(0, 0.1f * static_cast<float>(i), 0, 1));
            weapons->items.push_back(w);
        }
    }

    /// The level with the loader on the gunman; its enable-time apply starts here.
    void MakeLoadedPlayer() {
        MakeManager();
        MakePool();
        MakeCatalogues();
        {
            // The catalogues are assigned after AddComponent, so the loader must not be enabled
            // before the scope closes. Without the scope its enable-time apply would run with no
            // data.
            engine::World::BuildScope scope(tw.world());
            MakePlayer();
            loader = &player->object().AddComponent<Item_Loader>();
            loader->playerData = characters;
            loader->weaponData = weapons;
        }
    }

    // Collects the character and weapon messages by the phrase they share, in the order they were
    // logged. Comparing the whole list checks order, number and absence of further applies at
    // once. The animator message lacks the phrase and is not counted.
    std::vector<std::string> Applied() {
        std::vector<std::string> out;
        for (const std::string& m : tw.log().Messages(LogLevel::Info))
            if (m.find("적용 완료") != std::string::npos) out.push_back(m);
        return out;
    }
};

TEST_F(Loadout, TheCharacterComesAtOnceTheWeaponAFrameLaterAndAnEnableWithTheSameSelectionAppliesNothing) {
    StoreSelection(11, 21);
    MakeLoadedPlayer();
    // The fixture never sets this pointer, so the loader has found the player itself.
    EXPECT_EQ(loader->player.get(), player);
    // No step has run yet, so the character belongs to the enable itself, and the list holds no
    // weapon line because that routine is still waiting.
    EXPECT_EQ(Applied(), (std::vector<std::string>{"캐릭터 11 적용 완료 (체력 70)"}));
    EXPECT_EQ(player->bodyRenderer->sprite, characters->items[1].body);
    EXPECT_EQ(hud->hp.back(), 70);
    EXPECT_TRUE(loader->co.IsRunning());

    tw.Step();
    EXPECT_EQ(Applied().back(), "무기 적용 완료: 21 (타입: Pistol)");
    // Same address, not just an equal copy: the player points at the entry inside the catalogue.
    EXPECT_EQ(player->weapon.get(), &weapons->items[1]);
    EXPECT_EQ(player->maxAmmo, 30);
    EXPECT_EQ((loader->lastCharId), 11);
    EXPECT_EQ((loader->lastWeaponId), 21);
    EXPECT_FALSE(loader->co.IsRunning());

    // Off and on again with the same selection: nothing to do.
    player->object().SetActive(false);
    // The recorded ids 11 and 21 still match the save, so the count below stays at the two
    // messages from the first enable.
    player->object().SetActive(true);
    tw.Step(2);
    EXPECT_EQ(Applied().size(), 2u);

    // A new selection is applied at the next enable.
    StoreSelection(10, 20);
    player->object().SetActive(false);
    player->object().SetActive(true);
    tw.Step(2);
    // Two messages from before, plus one for character 10 and one for weapon 20.
    EXPECT_EQ(Applied().size(), 4u);
    EXPECT_EQ(player->maxHealth, 40);
    EXPECT_EQ(player->weaponId, 20);
}

TEST_F(Loadout, ForceReapplyReplacesTheEnableTimeApplyAndNoStaleApplyFinishesAfterIt) {
    // The enable-time apply has put character 10 on and waits to arm weapon 20; the selection
    // changes and the level loader forces a new apply in the same frame.
    StoreSelection(10, 20);
    MakeLoadedPlayer();
    StoreSelection(11, 21);
    loader->ForceReapply();
    // More steps than one apply needs, so a leftover routine from the first enable would have time
    // to log weapon 20 and break the list below.
    tw.Step(3);
    EXPECT_EQ(Applied(), (std::vector<std::string>{"캐릭터 10 적용 완료 (체력 40)", "캐릭터 11 적용 완료 (체력 70)",
                                                   "무기 적용 완료: 21 (타입: Pistol)"}))
        << "the replaced apply never arms its weapon";
    EXPECT_EQ(player->weaponId, 21);
    EXPECT_EQ(loader->lastCharId, 11);
    EXPECT_EQ(loader->lastWeaponId, 21);
}

TEST_F(Loadout, UnknownIdsTakeTheFirstEntriesAndAreRecordedAsApplied) {
    // Neither id is in the catalogues, which hold 10 and 11, 20 and 21.
    StoreSelection(3, 7);
    MakeLoadedPlayer();
    tw.Step();
    EXPECT_EQ(player->maxHealth, 40);
    EXPECT_EQ(player->weaponId, 20);
    // The ids recorded are the ones asked for, 3 and 7, not the 10 and 20 actually put on.
    // Recording the latter would differ from the save at each enable and apply the same loadout
    // again.
    EXPECT_EQ(loader->lastCharId, 3);
    EXPECT_EQ(loader->lastWeaponId, 7);
    player->object().SetActive(false);
    player->object().SetActive(true);
    tw.Step(2);
    EXPECT_EQ(Applied().size(), 2u) << "the same save applies nothing at the next enable";
}

TEST_F(Loadout, EmptyCataloguesLeaveTheTemplatesLookWithoutAWord) {
    StoreSelection(0, 0);
    MakeManager();
    MakePool();
    {
        engine::World::BuildScope scope(tw.world());
        MakePlayer();
        loader = &player->object().AddComponent<Item_Loader>();
        loader->playerData = characters;  // no entries
        loader->weaponData = weapons;     // no entries
    }
    tw.Step(2);
    EXPECT_TRUE(Applied().empty());
    // Twelve rounds and health 100 are the values the player was built with, untouched by the
    // loader.
    EXPECT_EQ(player->maxAmmo, 12);
    EXPECT_EQ(player->maxHealth, 100);
    EXPECT_EQ(loader->lastCharId, 0) << "the selection counts as applied";
    // Only messages carrying the loader's own tag fail the test, so warnings from other parts of
    // the level do not matter here.
    for (LogLevel level : {LogLevel::Warning, LogLevel::Error})
        for (const std::string& m : tw.log().Messages(level)) EXPECT_EQ(m.find("[Item_Loader]"), std::string::npos) << m;
}

TEST_F(Loadout, AnInactiveLoaderStartsNothingOnForceReapplyAndItsFirstEnableApplies) {
    StoreSelection(11, 21);
    MakeManager();
    MakePool();
    MakeCatalogues();
    {
        engine::World::BuildScope scope(tw.world());
        MakePlayer();
        // Switched off before the loader is added, so that the loader is not enabled when the
        // scope closes.
        player->object().SetActive(false);
        loader = &player->object().AddComponent<Item_Loader>();
        loader->playerData = characters;
        loader->weaponData = weapons;
    }
    loader->ForceReapply();
    tw.Step(2);
    EXPECT_TRUE(Applied().empty());
    EXPECT_FALSE(loader->co.IsRunning());
    EXPECT_EQ(tw.log().Count(LogLevel::Error), 0) << "no refused routine";

    player->object().SetActive(true);
    tw.Step(2);
    EXPECT_EQ(Applied(), (std::vector<std::string>{"캐릭터 11 적용 완료 (체력 70)", "무기 적용 완료: 21 (타입: Pistol)"}));
}

// ---- the two apply operations of the player -------------------------------------------------

TEST_F(Loadout, EntriesBelowTheMinimumsAreAppliedAsOne) {
    struct Case {
        int value;
        int applied;
    };
    // Zero, a negative, the minimum itself and a value above it: -4 becomes 1, while 7 passes
    // through unchanged.
    const Case cases[] = {{0, 1}, {-4, 1}, {1, 1}, {7, 7}};
    MakeLevel();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        Player_Item character;
        character.maxHealth = c.value;
        player->ApplyItemData(character);
        EXPECT_EQ(player->maxHealth, c.applied);
        // Current health is set from the raised maximum, so an entry of 0 leaves the player with 1
        // rather than dead on arrival.
        EXPECT_EQ(player->currentHealth, c.applied);

        auto weapon = std::make_shared<Weapon_Item>();
        weapon->maxAmmo = c.value;
        weapon->burstCount = c.value;
        weapon->shotgunPelletCount = c.value;
        player->ApplyWeaponData(weapon);
        EXPECT_EQ(player->maxAmmo, c.applied);
        EXPECT_EQ(player->burstCount, c.applied);
        EXPECT_EQ(player->shotgunPelletCount, c.applied);
    }
}

TEST_F(Loadout, AWeaponRefillsAndReportsTheMagazineWithoutTouchingAReload) {
    MakeLevel();
    // A part-used magazine and a reload in progress: the count must go from 2 to the new 9 while
    // the flag stays set.
    player->currentAmmo = 2;
    player->isReloading = true;
    auto weapon = std::make_shared<Weapon_Item>();
    weapon->maxAmmo = 9;
    weapon->weaponType = WeaponType::Shotgun;
    weapon->intervalBetweenShots = 0.2f;
    weapon->burstDelay = 0.6f;
    weapon->shotgunSpreadAngle = 30;
    weapon->laserVisualLength = 5;
    weapon->firePointOffsetY = 0.7f;
    player->ApplyWeaponData(weapon);
    EXPECT_EQ(player->currentAmmo, 9);
    EXPECT_EQ(hud->ammo.back(), 9);
    EXPECT_TRUE(player->isReloading);
    EXPECT_EQ(player->currentWeapon, WeaponType::Shotgun);
    EXPECT_FLOAT_EQ(player->intervalBetweenShots, 0.2f);
    EXPECT_FLOAT_EQ(player->burstDelay, 0.6f);
    EXPECT_FLOAT_EQ(player->shotgunSpreadAngle, 30);
    EXPECT_FLOAT_EQ(player->laserVisualLength, 5);
    EXPECT_FLOAT_EQ(player->firePoint->localPosition().y, 0.7f);
    EXPECT_FLOAT_EQ(player->firePoint->localPosition().x, 0) << "only y moves";
    EXPECT_TRUE(tw.log().Contains(LogLevel::Info, "무기 적용 완료: 0 (타입: Shotgun)"));

    // A null weapon is ignored and the previous one stays in place.
    player->ApplyWeaponData(nullptr);  // nothing to apply
    EXPECT_EQ(player->weapon, weapon);
}

TEST_F(Loadout, TheGunSpriteAndTheAnimatorControllerChangeOnlyWhenTheWeaponHasThem) {
    MakeLevel();
    engine::SpriteRenderer* gunRenderer = gun->GetComponent<engine::SpriteRenderer>();
    const auto ownGun = engine::Sprite::CreateSolid(2, 2, engine::Color::white());
    gunRenderer->sprite = ownGun;
    const auto ownController = player->animator->controller;
    ASSERT_TRUE(ownController);

    // Has neither a gun sprite nor a controller, so the player's own must both survive.
    auto plain = std::make_shared<Weapon_Item>();
    player->ApplyWeaponData(plain);
    EXPECT_EQ(gunRenderer->sprite, ownGun);
    EXPECT_EQ(player->animator->controller, ownController);

    auto dressed = std::make_shared<Weapon_Item>();
    dressed->gunSprite = engine::Sprite::CreateSolid(3, 3, engine::Color::white());
    dressed->animatorController = engine::AssetCache::Load<engine::AnimatorController>("Data/Enemy.controller.json");
    ASSERT_TRUE(dressed->animatorController);
    player->ApplyWeaponData(dressed);
    EXPECT_EQ(gunRenderer->sprite, dressed->gunSprite);
    EXPECT_EQ(player->animator->controller, dressed->animatorController);
    EXPECT_TRUE(tw.log().Contains(LogLevel::Info, "무기에 따라 애니메이터 변경됨: Data/Enemy.controller.json"));
}

TEST_F(Loadout, ACharacterDressesEveryPartAndAMissingPartSpriteLeavesItsRendererBare) {
    MakeLevel();
    Player_Item c;
    c.body = engine::Sprite::CreateSolid(2, 2, engine::Color::white());
    c.hand_R = engine::Sprite::CreateSolid(2, 2, engine::Color::white());
    // The head starts with a sprite so that the null checked below proves it was cleared. This
    // differs from a weapon, whose missing gun sprite leaves the old one alone.
    player->headRenderer->sprite = engine::Sprite::CreateSolid(2, 2, engine::Color::white());
    player->ApplyItemData(c);
    EXPECT_EQ(player->bodyRenderer->sprite, c.body);
    EXPECT_EQ(player->hand_R->sprite, c.hand_R);
    EXPECT_EQ(player->headRenderer->sprite, nullptr);
    // The character's maxHealth is not set in this test, so the 10 shown is the default of
    // Player_Item.
    EXPECT_EQ(hud->hp.back(), 10);
}

}  // namespace
