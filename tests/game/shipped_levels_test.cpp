// The shipped levels in the shipped game scene: each one loads through the level loader with
// every character and every weapon of the catalogues on the gunman, without an error, and is
// a level worth playing (enemies counted, two routes or more, its reward and attacker range).
// No enemy only ever comes out where cover hides him. Every foot and every prop's base stands on
// the floor of the level's background, and an enemy standing up to fire stays inside the
// picture. The forty levels get harder in order, and what they pay up to level 35 buys the
// whole shop.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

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
#include "Player/Player_Sub.h"
#include "Screen/CameraAspect16x9Lock.h"
#include "Persistence/SaveManager.h"
#include "Flow/Target_Manager.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"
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

// The whole shop costs what the levels pay up to this one (0-based: level 35), within a tenth,
// so there is something to buy for most of the campaign (tools/economy.py spaces the rungs).
constexpr int kShopCostsThePayUpToLevel = 34;
constexpr double kShopPriceTolerance = 0.10;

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
        // A peek is quick: whichever route the press takes, from the cover of the first route
        // (the level's start) or of any other (where the last peek came back to), the walk to
        // the shooting position, where the first shot leaves at once, is over within 0.8 s.
        ASSERT_GT(p->moveSpeed, 0.0f);
        for (size_t to = 0; to < p->routes.size(); ++to) {
            const Transform* route = p->routes[to].root.get();
            ASSERT_TRUE(route && route->childCount() >= 2);
            float walk = 0.0f;
            for (int k = 1; k < route->childCount(); ++k)
                walk += Vector3::Distance(route->GetChild(k - 1)->position(), route->GetChild(k)->position());
            for (size_t from = 0; from < p->routes.size(); ++from) {
                if (from == to && from != 0) continue;
                const Vector3 cover = p->routes[from].root->GetChild(0)->position();
                const float seconds = (Vector3::Distance(cover, route->GetChild(0)->position()) + walk) / p->moveSpeed;
                EXPECT_LE(seconds, 0.8f) << "from the cover of route " << p->routes[from].name << " out along "
                                         << p->routes[to].name;
            }
        }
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

// ---- the floor under every foot ----------------------------------------------------------

// A background's floor: the polygon beside its picture (Backgrounds/<Name>.floor.json), in
// world units about the picture's pivot.
struct Floor {
    std::string theme;  // the picture's name, "Street"
    std::vector<Vector2> points;
    std::string error;  // why there is none
};

Floor ReadFloor(const SpriteRenderer& background) {
    Floor f;
    const std::string picture = background.sprite ? background.sprite->assetPath() : "";
    const size_t slash = picture.find_last_of('/'), dot = picture.find_last_of('.');
    if (picture.empty() || dot == std::string::npos) {
        f.error = "the background has no picture";
        return f;
    }
    f.theme = picture.substr(slash == std::string::npos ? 0 : slash + 1, dot - (slash == std::string::npos ? 0 : slash + 1));
    const std::string path = picture.substr(0, dot) + ".floor.json";
    std::ifstream file(AssetCache::Root() + "/" + path);
    const nlohmann::json data = nlohmann::json::parse(file, nullptr, false);
    if (!data.is_object() || !data.contains("floor") || !data["floor"].is_array()) {
        f.error = "no floor polygon in " + path;
        return f;
    }
    const Vector3 at = background.transform().position();
    for (const auto& p : data["floor"])
        if (p.is_array() && p.size() == 2 && p[0].is_number() && p[1].is_number())
            f.points.push_back({at.x + p[0].get<float>(), at.y + p[1].get<float>()});
    if (f.points.size() < 3) f.error = "the floor in " + path + " is not a polygon";
    return f;
}

// Inside the polygon or on its edge (a hair's tolerance, for points placed on the far edge).
bool OnFloor(const std::vector<Vector2>& floor, Vector2 p) {
    constexpr float kEdge = 1e-3f;
    bool inside = false;
    for (size_t i = 0, j = floor.size() - 1; i < floor.size(); j = i++) {
        const Vector2 a = floor[i], b = floor[j];
        const Vector2 ab{b.x - a.x, b.y - a.y};
        const float length2 = ab.x * ab.x + ab.y * ab.y;
        const float t = length2 > 0 ? std::clamp(((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / length2, 0.0f, 1.0f) : 0;
        if (std::hypot(a.x + ab.x * t - p.x, a.y + ab.y * t - p.y) <= kEdge) return true;
        if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * ab.x / (b.y - a.y)) inside = !inside;
    }
    return inside;
}

// The object's path below the level, "Enemies/Enemy_3_Rifleman".
std::string PathIn(const Transform& t, const Transform& level) {
    std::string path = t.object().name();
    for (const Transform* p = t.parent(); p && p != &level; p = p->parent()) path = p->object().name() + "/" + path;
    return path;
}

std::string At(Vector3 p) { return fmt::format("({:.2f}, {:.2f})", p.x, p.y); }

// What a standing enemy keeps clear of the picture's edges: room for his arms, his gun and the
// health bar over his head.
constexpr float kPictureMargin = 0.3f;

// Everything that stands in a level: the gunman's route points, the enemies' posts and the
// points of their paths, the squad members, and the base of every prop and pane. Each is
// checked against the floor of the level's background; each enemy, standing at the end of
// each of his paths, against the picture a 9:16 screen shows through the game's camera. One
// line a fault, naming the object and the theme.
std::vector<std::string> StagingFaults(const SceneObject& level, Vector3 placed, const Camera& camera) {
    std::vector<std::string> faults;
    const Transform& root = level.transform();
    const SpriteRenderer* background = nullptr;
    if (const Transform* b = root.Find("Background")) background = b->object().GetComponent<SpriteRenderer>();
    if (!background) return {"no Background with a picture"};
    const Floor floor = ReadFloor(*background);
    if (!floor.error.empty()) return {floor.error};
    const std::string theme = "theme " + floor.theme;

    auto foot = [&](const Transform& t, Vector3 p, const std::string& what) {
        if (!OnFloor(floor.points, {p.x, p.y}))
            faults.push_back(PathIn(t, root) + " (" + what + ") stands at " + At(p) + ", off the floor of the " + theme);
    };
    // A prop's base: its picture's width along the line through its pivot, the middle of its foot.
    auto base = [&](const SpriteRenderer& r) {
        const Vector3 p = r.transform().position();
        const Bounds b = r.bounds();
        const Vector3 left{b.min().x, p.y, 0}, right{b.max().x, p.y, 0};
        if (!OnFloor(floor.points, {left.x, left.y}) || !OnFloor(floor.points, {right.x, right.y}))
            faults.push_back(PathIn(r.transform(), root) + ": its base from " + At(left) + " to " + At(right) +
                             " leaves the floor of the " + theme);
    };

    if (const Transform* routes = root.Find("Routes"))
        for (const Transform* route : routes->children())
            for (const Transform* point : route->children()) foot(*point, point->position(), "the gunman's route");
    if (const Transform* cover = root.Find("Cover"))
        for (const Transform* prop : cover->children())
            if (const auto* r = prop->object().GetComponent<SpriteRenderer>()) base(*r);
    for (const Glass_Break* pane : level.GetComponentsInChildren<Glass_Break>(true))
        if (const auto* r = pane->object().GetComponent<SpriteRenderer>()) base(*r);
    for (const Player_Sub* member : level.GetComponentsInChildren<Player_Sub>(true))
        foot(member->transform(), member->transform().position(), "a squad member's post");

    // The picture: the camera's view on the 9:16 screen the levels are laid out for, less the margin.
    const Vector3 eye = camera.transform().position() - placed;
    const float halfHeight = camera.orthographicSize, halfWidth = halfHeight * CameraAspect16x9Lock::TARGET_ASPECT;
    const float left = eye.x - halfWidth + kPictureMargin, right = eye.x + halfWidth - kPictureMargin;
    const float top = eye.y + halfHeight - kPictureMargin;
    for (const Enemy* e : level.GetComponentsInChildren<Enemy>(true)) {
        foot(e->transform(), e->transform().position(), "where he waits");
        // Standing, his body reaches from his feet to the top of his head: the body collider's box
        // (on the fixed "Enemy_Body" child; the enemy takes it up only once he is in play).
        const BoxCollider2D* body = nullptr;
        if (const Transform* b = e->transform().Find("Enemy_Body")) body = b->object().GetComponent<BoxCollider2D>();
        if (!body) {
            faults.push_back(PathIn(e->transform(), root) + " has no body collider");
            continue;
        }
        const Vector3 scale = body->transform().lossyScale();
        const float width = body->size().x * std::abs(scale.x), height = body->size().y * std::abs(scale.y);
        for (const PathSet& path : e->pathSets)
            for (size_t k = 0; k < path.points.size(); ++k) {
                if (!path.points[k]) continue;
                const Transform& point = *path.points[k];
                const Vector3 p = point.position();
                foot(point, p, "on " + PathIn(e->transform(), root) + "'s path " + path.pathName);
                if (k + 1 < path.points.size()) continue;
                if (p.x - width / 2 < left || p.x + width / 2 > right || p.y + height > top)
                    faults.push_back(fmt::format(
                        "{} standing at the end of his path {} at {}: his body ({:.2f} to {:.2f} across, up to {:.2f}) "
                        "leaves the picture ({:.2f} to {:.2f}, up to {:.2f}) of the {}",
                        PathIn(e->transform(), root), path.pathName, At(p), p.x - width / 2, p.x + width / 2,
                        p.y + height, left, right, top, theme));
            }
    }
    return faults;
}

// Every level's feet on its floor, read off the level templates as the loader holds them.
TEST(ShippedLevels, EveryFootAndPropStandsOnTheFloorAndEveryEnemyInThePicture) {
    TestWorld tw;
    ASSERT_TRUE(tw->System<SceneManager>().LoadNow(tw.world(), "Game_Scene"));
    const LevelLoader* loader = tw->FindFirstObjectByType<LevelLoader>();
    ASSERT_NE(loader, nullptr);
    ASSERT_EQ(static_cast<int>(loader->levelPrefabs.size()), kShippedLevels);
    const Camera* camera = Camera::main();
    ASSERT_NE(camera, nullptr);
    const Vector3 placed = loader->transform().position();  // the level is copied under the loader
    for (int level = 0; level < kShippedLevels; ++level) {
        const SceneObject* templ = loader->levelPrefabs[level].get();
        ASSERT_NE(templ, nullptr);
        for (const std::string& fault : StagingFaults(*templ, placed, *camera))
            ADD_FAILURE() << "level " << level << " (" << templ->name() << "): " << fault;
    }
}

// Every weapon's sight is long enough to reach the edge of the picture from wherever the gunman
// shoots in any level: the farther top corner, measured from his feet at the end of each route
// (his gun is higher up, so nearer). A shorter sight would end in the open, short of the enemies.
TEST(ShippedLevels, EveryWeaponsSightReachesThePictureFromEveryShootingPosition) {
    TestWorld tw;
    ASSERT_TRUE(tw->System<SceneManager>().LoadNow(tw.world(), "Game_Scene"));
    const LevelLoader* loader = tw->FindFirstObjectByType<LevelLoader>();
    ASSERT_NE(loader, nullptr);
    const Camera* camera = Camera::main();
    ASSERT_NE(camera, nullptr);
    const auto weapons = Weapons();
    ASSERT_TRUE(weapons && weapons->Count() > 0);
    const Vector3 eye = camera->transform().position() - loader->transform().position();
    const float halfHeight = camera->orthographicSize, halfWidth = halfHeight * CameraAspect16x9Lock::TARGET_ASPECT;
    float needed = 0;
    std::string where;
    for (int level = 0; level < static_cast<int>(loader->levelPrefabs.size()); ++level) {
        const SceneObject* templ = loader->levelPrefabs[level].get();
        ASSERT_NE(templ, nullptr);
        const Transform* routes = templ->transform().Find("Routes");
        ASSERT_NE(routes, nullptr) << templ->name();
        for (const Transform* route : routes->children()) {
            if (route->childCount() == 0) continue;
            const Vector3 end = route->GetChild(route->childCount() - 1)->position();
            for (const float side : {-1.0f, 1.0f}) {
                const float d = std::hypot(eye.x + side * halfWidth - end.x, eye.y + halfHeight - end.y);
                if (d > needed) {
                    needed = d;
                    where = templ->name() + " " + route->object().name();
                }
            }
        }
    }
    ASSERT_GT(needed, 0);
    for (int i = 0; i < weapons->Count(); ++i) {
        const Weapon_Item& w = *weapons->At(i);
        EXPECT_GE(w.laserVisualLength, needed)
            << "weapon " << w.id << ": its sight stops short of the picture's edge from " << where;
    }
}

// The check itself, on the first level's template moved about by hand: a post up on the far
// wall, a prop half out of the picture, an enemy stepping out to fire with his shoulder past
// the edge are each named with the level's theme; put back, the level has no fault.
TEST(ShippedLevels, TheFloorCheckNamesWhatStandsOffTheFloor) {
    TestWorld tw;
    ASSERT_TRUE(tw->System<SceneManager>().LoadNow(tw.world(), "Game_Scene"));
    const LevelLoader* loader = tw->FindFirstObjectByType<LevelLoader>();
    ASSERT_TRUE(loader && !loader->levelPrefabs.empty() && loader->levelPrefabs[0]);
    const Camera* camera = Camera::main();
    ASSERT_NE(camera, nullptr);
    SceneObject& level = *loader->levelPrefabs[0];
    const Vector3 placed = loader->transform().position();
    ASSERT_EQ(StagingFaults(level, placed, *camera), std::vector<std::string>{});

    Enemy* enemy = level.GetComponentInChildren<Enemy>(true);
    ASSERT_TRUE(enemy && !enemy->pathSets.empty() && !enemy->pathSets[0].points.empty() &&
                enemy->pathSets[0].points.back());
    Transform* cover = level.transform().Find("Cover");
    ASSERT_TRUE(cover && cover->childCount() > 0);
    Transform& prop = *cover->GetChild(0);
    Transform& stand = *enemy->pathSets[0].points.back();
    const Vector3 post = enemy->transform().position(), propAt = prop.position(), standAt = stand.position();
    const std::string who = "Enemies/" + enemy->object().name();

    enemy->transform().SetPosition({post.x, 9.0f, 0});
    prop.SetPosition({5.2f, propAt.y, 0});
    stand.SetPosition({5.0f, standAt.y, 0});
    const std::vector<std::string> faults = StagingFaults(level, placed, *camera);
    enemy->transform().SetPosition(post);
    prop.SetPosition(propAt);
    stand.SetPosition(standAt);

    const struct {
        std::string object, fault;
    } expected[] = {
        {"Cover/" + prop.object().name() + ": its base", "leaves the floor of the theme Warehouse"},
        {who + " (where he waits) stands at " + At({post.x, 9.0f, 0}), "off the floor of the theme Warehouse"},
        {who + " standing at the end of his path " + enemy->pathSets[0].pathName + " at " + At({5.0f, standAt.y, 0}),
         "leaves the picture"},
    };
    ASSERT_EQ(faults.size(), std::size(expected)) << ::testing::PrintToString(faults);
    for (size_t i = 0; i < faults.size(); ++i) {
        EXPECT_EQ(faults[i].rfind(expected[i].object, 0), 0u) << faults[i];
        EXPECT_NE(faults[i].find(expected[i].fault), std::string::npos) << faults[i];
        EXPECT_NE(faults[i].find("theme Warehouse"), std::string::npos) << faults[i];
    }
    EXPECT_EQ(StagingFaults(level, placed, *camera), std::vector<std::string>{}) << "put back, the level is sound";
}

// Played in order, the levels get harder (never fewer enemies, never a smaller reward or fewer
// attackers at once, far more enemy health at the end), the last of each ten is its set piece
// (more enemies and more attackers at once than any of the nine before it; the level after it
// goes on from the ones before it), and what they pay, rewards and kills as the game pays
// them, comes to the whole shop's price by level 35. Read off the loader's level templates as
// the shipped scene holds them, every `set` of the level applied.
TEST(ShippedLevels, HarderInOrderAndTheShopPaidForByLevel35) {
    const Shipped shipped = ReadShipped();
    ASSERT_EQ(shipped.levels, kShippedLevels);
    ASSERT_GT(shipped.shopPrice, 0);
    TestWorld tw;
    ASSERT_TRUE(tw->System<SceneManager>().LoadNow(tw.world(), "Game_Scene"));
    const LevelLoader* loader = tw->FindFirstObjectByType<LevelLoader>();
    ASSERT_NE(loader, nullptr);
    int previousEnemies = 0, previousReward = 0, previousMaxAttackers = 0;
    int tenMostEnemies = 0, tenMostAttackers = 0;  // over this ten's levels before its set piece
    int paid = 0;                 // level rewards and kill gold, cleared in order
    int enemyHealth[2] = {0, 0};  // the enemies' health over the first and the last ten levels
    for (int level = 0; level < shipped.levels; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        const SceneObject* templ = loader->levelPrefabs[level].get();
        ASSERT_NE(templ, nullptr);
        const bool setPiece = level % 10 == 9;
        const auto enemies = templ->GetComponentsInChildren<Enemy>(true);
        EXPECT_GE(static_cast<int>(enemies.size()), previousEnemies) << "fewer enemies than the level before";
        if (setPiece) {
            EXPECT_GT(static_cast<int>(enemies.size()), tenMostEnemies) << "a set piece with no more enemies";
        }
        const auto* reward = templ->GetComponentInChildren<Level_Gold_Reward>(true);
        ASSERT_NE(reward, nullptr);
        EXPECT_GT(reward->rewardGold, previousReward);
        if (level == 0) {
            EXPECT_EQ(reward->rewardGold, 100);
        }
        const auto* attackers = templ->GetComponentInChildren<Level_Attack_Manager>(true);
        ASSERT_NE(attackers, nullptr);
        EXPECT_GE(attackers->maxConcurrent, previousMaxAttackers);
        if (setPiece) {
            EXPECT_GT(attackers->maxConcurrent, tenMostAttackers) << "a set piece with no more attackers at once";
        }
        if (level == 0) {
            EXPECT_EQ(attackers->maxConcurrent, 1);
        }

        paid += reward->rewardGold;
        for (const Enemy* e : enemies) {
            paid += e->goldReward;
            if (level < 10) enemyHealth[0] += e->maxHealth;
            if (level >= shipped.levels - 10) enemyHealth[1] += e->maxHealth;
        }
        if (level == kShopCostsThePayUpToLevel) {
            EXPECT_LE(std::abs(shipped.shopPrice - paid), kShopPriceTolerance * paid)
                << "the shop costs " << shipped.shopPrice << " gold, the levels pay " << paid << " up to level "
                << kShopCostsThePayUpToLevel + 1;
        }
        previousReward = reward->rewardGold;
        if (setPiece) {
            tenMostEnemies = tenMostAttackers = 0;
            continue;
        }
        previousEnemies = static_cast<int>(enemies.size());
        previousMaxAttackers = attackers->maxConcurrent;
        tenMostEnemies = std::max(tenMostEnemies, previousEnemies);
        tenMostAttackers = std::max(tenMostAttackers, previousMaxAttackers);
    }
    EXPECT_GT(enemyHealth[1], 2 * enemyHealth[0]);
    EXPECT_GT(previousMaxAttackers, 3) << "the last ordinary level lets no more attack at once than the fifth";
}

}  // namespace
