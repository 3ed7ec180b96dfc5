// The shipped levels in the shipped game scene: each one loads through the level loader with
// every character and every weapon of the catalogues on the gunman, without an error, and is
// a level worth playing (enemies counted, two routes or more, its reward and attacker range).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Bullet_Player.h"
#include "Enemy.h"
#include "Enemy_Attack_Manager.h"
#include "Item_Loader.h"
#include "LevelLoader.h"
#include "Level_Gold_Reward.h"
#include "ObjectPool.h"
#include "Player.h"
#include "SaveManager.h"
#include "Target_Manager.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Asset.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Text.h"
#include "support/TestWorld.h"

using namespace engine;
using engine::testing::TestWorld;

namespace {

// Assets belong to the world that loaded them: every world reads the catalogues itself.
std::shared_ptr<Player_Item_Data> Characters() { return AssetCache::Load<Player_Item_Data>("Data/Main.characters.json"); }
std::shared_ptr<Weapon_Item_Data> Weapons() { return AssetCache::Load<Weapon_Item_Data>("Data/Main.weapons.json"); }

struct Shipped {
    int levels = 0, characters = 0, weapons = 0;
};

Shipped ReadShipped() {
    TestWorld tw;
    Shipped s;
    EXPECT_TRUE(tw->System<SceneManager>().LoadNow(tw.world(), "Game_Scene"));
    if (const LevelLoader* loader = tw->FindFirstObjectByType<LevelLoader>())
        s.levels = static_cast<int>(loader->levelPrefabs.size());
    if (auto c = Characters()) s.characters = c->Count();
    if (auto w = Weapons()) s.weapons = w->Count();
    return s;
}

TEST(ShippedLevels, EveryLevelLoadsWithEveryCharacterAndWeapon) {
    const Shipped shipped = ReadShipped();
    ASSERT_EQ(shipped.levels, 5);
    const int characters = shipped.characters;
    const int weapons = shipped.weapons;
    ASSERT_GT(characters, 0);
    ASSERT_GT(weapons, 0);

    int previousEnemies = 0, previousReward = 0, previousMaxAttackers = 0;
    for (int level = 0; level < shipped.levels; ++level) {
        // Each level is loaded once, with the first character and weapon; the others are put
        // on the same way the loader does it, by forcing the gunman's Item_Loader again. The
        // character and the weapon are applied independently: pairing them up covers each of
        // both in every level.
        TestWorld tw;
        tw->System<RenderSystem>().SetDrawMode(RenderSystem::DrawMode::WhenCaptured);
        const auto characterData = Characters();
        const auto weaponData = Weapons();
        for (int pair = 0; pair < std::max(characters, weapons); ++pair) {
            const Player_Item& character = *characterData->At(pair % characters);
            const Weapon_Item& weapon = *weaponData->At(pair % weapons);
            SCOPED_TRACE("level " + std::to_string(level) + ", character " + std::to_string(character.id) +
                         ", weapon " + std::to_string(weapon.id));
            SaveData save = SaveManager::Load();
            save.lastSelectedLevelId = level;
            save.selectedCharacterId = character.id;
            save.selectedWeaponId = weapon.id;
            SaveManager::Save(save);
            if (pair == 0) {
                ASSERT_TRUE(tw->System<SceneManager>().LoadNow(tw.world(), "Game_Scene"));
                tw.Step(3);
                EXPECT_TRUE(tw.log().Contains(LogLevel::Info, "[LevelLoader] levelId " + std::to_string(level) +
                                                                  " 프리팹 로드 완료"));
                EXPECT_TRUE(tw.log().Contains(LogLevel::Info, "[LevelLoader] Item_Loader ForceReapply count=1"));
            } else {
                Item_Loader* loader = tw->FindFirstObjectByType<Item_Loader>();
                ASSERT_NE(loader, nullptr);
                loader->ForceReapply();
                tw.Step(2);
            }
            ASSERT_EQ(tw.log().Messages(LogLevel::Error), std::vector<std::string>{});

            // The character: his look, his flash pairs, his health.
            Player* p = tw->FindFirstObjectByType<Player>();
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(p->bodyRenderer->sprite, character.body);
            EXPECT_EQ(p->headRenderer->sprite, character.head);
            EXPECT_EQ(p->hand_R->sprite, character.hand_R);
            EXPECT_EQ(p->spriteParts.size(), character.hitFlashParts.size());
            EXPECT_EQ(p->maxHealth, std::max(character.maxHealth, 1));
            EXPECT_EQ(p->currentHealth, p->maxHealth);

            // The weapon: magazine, rhythm, spread, gun, damage on every pooled bullet, animator.
            EXPECT_EQ(p->weapon.get(), &weapon);
            EXPECT_EQ(p->currentWeapon, weapon.weaponType);
            EXPECT_EQ(p->maxAmmo, std::max(weapon.maxAmmo, 1));
            EXPECT_EQ(p->currentAmmo, p->maxAmmo);
            EXPECT_EQ(p->burstCount, std::max(weapon.burstCount, 1));
            EXPECT_EQ(p->shotgunPelletCount, std::max(weapon.shotgunPelletCount, 1));
            EXPECT_FLOAT_EQ(p->intervalBetweenShots, weapon.intervalBetweenShots);
            EXPECT_FLOAT_EQ(p->burstDelay, weapon.burstDelay);
            EXPECT_FLOAT_EQ(p->firePoint->localPosition().y, weapon.firePointOffsetY);
            if (weapon.gunSprite) {
                EXPECT_EQ(p->transform().Find(Player::kGunPath)->object().GetComponent<SpriteRenderer>()->sprite,
                          weapon.gunSprite);
            }
            ASSERT_TRUE(p->animator && p->animator->controller);
            if (weapon.animatorController) {
                EXPECT_EQ(p->animator->controller, weapon.animatorController);
            }
            ObjectPool* pool = ObjectPool::Instance();
            ASSERT_NE(pool, nullptr);
            int bullets = 0;
            // The gunman's bullets only: squad members fire their own tag at their own damage.
            for (Transform* c : pool->transform().children())
                if (const auto* b = c->object().GetComponent<Bullet_Player>();
                    b && c->object().name() == p->bulletTag + "_Pooled") {
                    EXPECT_EQ(b->damage, weapon.bulletDamage);
                    ++bullets;
                }
            EXPECT_GT(bullets, 0);

            // The level itself, checked once.
            if (pair > 0) continue;
            EXPECT_GE(p->routes.size(), 2u);
            const int enemies = static_cast<int>(tw->FindObjectsByType<Enemy>().size());
            EXPECT_GE(enemies, previousEnemies) << "no level has fewer enemies than the one before";
            EXPECT_EQ(tw->FindFirstObjectByType<Target_Manager>()->totalTargets(), enemies);
            const Level_Gold_Reward* reward = tw->FindFirstObjectByType<Level_Gold_Reward>();
            ASSERT_NE(reward, nullptr);
            EXPECT_GT(reward->rewardGold, previousReward);
            if (level == 0) {
                EXPECT_EQ(reward->rewardGold, 100);
            }
            const Enemy_Attack_Manager* coordinator = Enemy_Attack_Manager::Instance();
            ASSERT_NE(coordinator, nullptr);
            EXPECT_GE(coordinator->maxConcurrentAttackers, previousMaxAttackers);
            if (level == 0) {
                EXPECT_EQ(coordinator->maxConcurrentAttackers, 1);
            }
            if (level == shipped.levels - 1) {
                EXPECT_EQ(coordinator->maxConcurrentAttackers, 3);
            }
            previousEnemies = enemies;
            previousReward = reward->rewardGold;
            previousMaxAttackers = coordinator->maxConcurrentAttackers;
        }
    }
}

}  // namespace
