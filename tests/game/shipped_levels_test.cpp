// The shipped levels in the shipped game scene: each one loads through the level loader with
// every character and every weapon of the catalogues on the gunman, without an error, and is
// a level worth playing (enemies counted, two routes or more, its reward and attacker range).
// No enemy only ever comes out where cover hides him. The forty levels get harder in order, and
// what they pay buys the whole shop by level 15.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Projectiles/Bullet_Player.h"
#include "Enemies/Enemy.h"
#include "Enemies/Enemy_Attack_Manager.h"
#include "Projectiles/Glass_Break.h"
#include "Player/Item_Loader.h"
#include "Flow/LevelLoader.h"
#include "Enemies/Level_Attack_Manager.h"
#include "Flow/Level_Gold_Reward.h"
#include "Pool/ObjectPool.h"
#include "Player/Player.h"
#include "Persistence/SaveManager.h"
#include "Flow/Target_Manager.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Physics2D.h"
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
    int shopPrice = 0;  // every character and weapon of the catalogues
};

// A player who clears the levels in order has been paid enough to buy everything after this one.
constexpr int kEverythingAffordableAfterLevel = 14;

Shipped ReadShipped() {
    TestWorld tw;
    Shipped s;
    EXPECT_TRUE(tw->System<SceneManager>().LoadNow(tw.world(), "Game_Scene"));
    if (const LevelLoader* loader = tw->FindFirstObjectByType<LevelLoader>())
        s.levels = static_cast<int>(loader->levelPrefabs.size());
    if (auto c = Characters()) {
        s.characters = c->Count();
        for (int i = 0; i < s.characters; ++i) s.shopPrice += c->At(i)->price;
    }
    if (auto w = Weapons()) {
        s.weapons = w->Count();
        for (int i = 0; i < s.weapons; ++i) s.shopPrice += w->At(i)->price;
    }
    return s;
}

// The game ships forty levels: the level select's four pages of ten.
constexpr int kShippedLevels = 40;

TEST(ShippedLevels, TheLoaderListsFortyLevelsAndTheCatalogues) {
    const Shipped shipped = ReadShipped();
    EXPECT_EQ(shipped.levels, kShippedLevels);
    EXPECT_GT(shipped.characters, 0);
    EXPECT_GT(shipped.weapons, 0);
}

// Loads a level of the shipped game scene with the first character and weapon. False when the
// scene did not load.
bool LoadLevel(TestWorld& tw, int level, int characterId, int weaponId) {
    tw->System<RenderSystem>().SetDrawMode(RenderSystem::DrawMode::WhenCaptured);
    SaveData save = SaveManager::Load();
    save.lastSelectedLevelId = level;
    save.selectedCharacterId = characterId;
    save.selectedWeaponId = weaponId;
    SaveManager::Save(save);
    if (!tw->System<SceneManager>().LoadNow(tw.world(), "Game_Scene")) return false;
    tw.Step(3);
    return true;
}

// Standing up to fire, an enemy's body is this much lower under his root than crouched (his
// animator's two poses).
constexpr float kStandingBodyDrop = 0.57f;

// True when, from the end of one of the gunman's routes, lines from his muzzle to the middle
// and both sides of the enemy's standing body at `stand` cross no cover. Glass does not count:
// it breaks. The level is loaded with every enemy crouched (their bodies switched off), so
// whatever a line meets is cover.
bool OpenToTheGunman(const Player& p, const Enemy& e, engine::Vector3 stand) {
    const BoxCollider2D* body = e.bodyCollider.get();
    if (!body || !p.firePoint) return false;
    const Vector3 local = body->transform().localPosition();
    const Vector2 centre{stand.x + local.x + body->offset().x,
                         stand.y + local.y - kStandingBodyDrop + body->offset().y};
    const float side = body->size().x * 0.4f;
    const Vector3 muzzleAbove = p.firePoint->position() - p.transform().position();
    for (const PathRoute& route : p.routes) {
        if (!route.root || route.root->childCount() == 0) continue;
        const Vector3 end = route.root->GetChild(route.root->childCount() - 1)->position();
        const Vector2 muzzle{end.x + muzzleAbove.x, end.y + muzzleAbove.y};
        bool open = true;
        for (const float k : {0.0f, 1.0f, -1.0f}) {
            const Vector2 aim{centre.x + k * side, centre.y};
            const Vector2 d{aim.x - muzzle.x, aim.y - muzzle.y};
            const float distance = std::sqrt(d.x * d.x + d.y * d.y);
            for (const RaycastHit2D& hit : Physics2D::RaycastAll(muzzle, d, distance, p.enemyLayer.value))
                if (!hit.collider->GetComponentInParent<Glass_Break>()) open = false;
        }
        if (open) return true;
    }
    return false;
}

class ShippedLevel : public ::testing::TestWithParam<int> {};

TEST_P(ShippedLevel, LoadsWithEveryCharacterAndWeapon) {
    const int level = GetParam();
    // The level is loaded once, with the first character and weapon; the others are put on
    // the same way the loader does it, by forcing the gunman's Item_Loader again. The
    // character and the weapon are applied independently: pairing them up covers each of
    // both in every level.
    TestWorld tw;
    const auto characterData = Characters();
    const auto weaponData = Weapons();
    ASSERT_TRUE(characterData && weaponData);
    const int characters = characterData->Count();
    const int weapons = weaponData->Count();
    ASSERT_GT(characters, 0);
    ASSERT_GT(weapons, 0);
    for (int pair = 0; pair < std::max(characters, weapons); ++pair) {
        const Player_Item& character = *characterData->At(pair % characters);
        const Weapon_Item& weapon = *weaponData->At(pair % weapons);
        SCOPED_TRACE("level " + std::to_string(level) + ", character " + std::to_string(character.id) +
                     ", weapon " + std::to_string(weapon.id));
        if (pair == 0) {
            ASSERT_TRUE(LoadLevel(tw, level, character.id, weapon.id));
            EXPECT_TRUE(tw.log().Contains(LogLevel::Info, "[LevelLoader] levelId " + std::to_string(level) +
                                                              " 프리팹 로드 완료"));
            EXPECT_TRUE(tw.log().Contains(LogLevel::Info, "[LevelLoader] Item_Loader ForceReapply count=1"));
        } else {
            SaveData save = SaveManager::Load();
            save.selectedCharacterId = character.id;
            save.selectedWeaponId = weapon.id;
            SaveManager::Save(save);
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

        // The level itself, checked once: routes to choose from, and every enemy a target.
        if (pair > 0) continue;
        EXPECT_GE(p->routes.size(), 2u);
        const int enemies = static_cast<int>(tw->FindObjectsByType<Enemy>().size());
        EXPECT_GT(enemies, 0);
        EXPECT_EQ(tw->FindFirstObjectByType<Target_Manager>()->totalTargets(), enemies);
        // No enemy only ever comes out behind cover: one who does can never be shot.
        for (const Enemy* e : tw->FindObjectsByType<Enemy>()) {
            bool open = false;
            for (const PathSet& path : e->pathSets)
                if (!path.points.empty() && path.points.back() && OpenToTheGunman(*p, *e, path.points.back()->position()))
                    open = true;
            EXPECT_TRUE(open) << e->object().name() << " comes out only where cover hides him from every route";
        }
        const Enemy_Attack_Manager* coordinator = Enemy_Attack_Manager::Instance();
        ASSERT_NE(coordinator, nullptr);
        EXPECT_GE(coordinator->minConcurrentAttackers, 1);
        EXPECT_LE(coordinator->minConcurrentAttackers, coordinator->maxConcurrentAttackers);
    }
}

INSTANTIATE_TEST_SUITE_P(Shipped, ShippedLevel, ::testing::Range(0, kShippedLevels),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Level" + std::to_string(info.param);
                         });

// Played in order, the levels get harder (never fewer enemies, never a smaller reward or fewer
// attackers at once, far more enemy health at the end), and what they pay, rewards and kills
// as the game pays them, buys the whole shop by level 15. Read off the loader's level templates
// as the shipped scene holds them, every `set` of the level applied.
TEST(ShippedLevels, HarderInOrderAndTheShopPaidForByLevel15) {
    const Shipped shipped = ReadShipped();
    ASSERT_EQ(shipped.levels, kShippedLevels);
    ASSERT_GT(shipped.shopPrice, 0);
    TestWorld tw;
    ASSERT_TRUE(tw->System<SceneManager>().LoadNow(tw.world(), "Game_Scene"));
    const LevelLoader* loader = tw->FindFirstObjectByType<LevelLoader>();
    ASSERT_NE(loader, nullptr);
    int previousEnemies = 0, previousReward = 0, previousMaxAttackers = 0;
    int paid = 0;                 // level rewards and kill gold, cleared in order
    int enemyHealth[2] = {0, 0};  // the enemies' health over the first and the last ten levels
    for (int level = 0; level < shipped.levels; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        const SceneObject* templ = loader->levelPrefabs[level].get();
        ASSERT_NE(templ, nullptr);
        const auto enemies = templ->GetComponentsInChildren<Enemy>(true);
        EXPECT_GE(static_cast<int>(enemies.size()), previousEnemies) << "fewer enemies than the level before";
        const auto* reward = templ->GetComponentInChildren<Level_Gold_Reward>(true);
        ASSERT_NE(reward, nullptr);
        EXPECT_GT(reward->rewardGold, previousReward);
        if (level == 0) {
            EXPECT_EQ(reward->rewardGold, 100);
        }
        const auto* attackers = templ->GetComponentInChildren<Level_Attack_Manager>(true);
        ASSERT_NE(attackers, nullptr);
        EXPECT_GE(attackers->maxConcurrent, previousMaxAttackers);
        if (level == 0) {
            EXPECT_EQ(attackers->maxConcurrent, 1);
        }

        paid += reward->rewardGold;
        for (const Enemy* e : enemies) {
            paid += e->goldReward;
            if (level < 10) enemyHealth[0] += e->maxHealth;
            if (level >= shipped.levels - 10) enemyHealth[1] += e->maxHealth;
        }
        if (level == kEverythingAffordableAfterLevel) {
            EXPECT_GE(paid, shipped.shopPrice) << "the shop is not affordable by level "
                                               << kEverythingAffordableAfterLevel + 1;
        }
        previousEnemies = static_cast<int>(enemies.size());
        previousReward = reward->rewardGold;
        previousMaxAttackers = attackers->maxConcurrent;
    }
    EXPECT_GT(enemyHealth[1], 2 * enemyHealth[0]);
    EXPECT_GT(previousMaxAttackers, 3) << "the last level lets no more attack at once than the fifth";
}

}  // namespace
