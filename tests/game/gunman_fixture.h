#pragma once
// A gunman built in code for the player, strip and bullet tests: a game manager with a
// HUD that records what it is told, a pool of bullets, muzzle flashes and death effects,
// the player's rig with the shipped animator controller, and routes as root objects.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Pool/AutoDisable.h"
#include "Projectiles/Bullet_Enemy.h"
#include "Projectiles/Bullet_Player.h"
#include "Flow/Game_Manager.h"
#include "Flow/IPlayerHUD.h"
#include "Pool/ObjectPool.h"
#include "Player/Player.h"
#include "Pool/Poolable.h"
#include "engine/anim/Animator.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "engine/scene/Asset.h"
#include "engine/scene/Instantiate.h"
#include "engine/ui/Image.h"
#include "support/TestWorld.h"

/// Remembers every value the manager relays.
class RecordingHUD : public engine::Behaviour, public IPlayerHUD {
    ENGINE_COMPONENT(RecordingHUD, engine::Behaviour)
public:
    std::vector<int> hp, ammo;
    std::vector<bool> ammoVisible;
    void SetHP(int current, int, engine::Color, engine::Color, engine::Color) override { hp.push_back(current); }
    void SetAmmo(int currentAmmo) override { ammo.push_back(currentAmmo); }
    void SetAmmoUIVisible(bool visible) override { ammoVisible.push_back(visible); }
};

namespace gunmantest {

using engine::Vector3;

inline constexpr int kPlayerLayer = 8;
inline constexpr int kEnemyLayer = 9;
inline constexpr int kHitBoxLayer = 11;

struct GunmanFixture : ::testing::Test {
    engine::testing::TestWorld tw;
    Game_Manager* gm = nullptr;
    RecordingHUD* hud = nullptr;
    ObjectPool* pool = nullptr;
    Player* player = nullptr;
    engine::SceneObject* gun = nullptr;

    /// The manager with a recording HUD registered.
    void MakeManager() {
        gm = &tw->CreateObject("GameManager").AddComponent<Game_Manager>();
        hud = &tw->CreateObject("HUD").AddComponent<RecordingHUD>();
        gm->RegisterPlayerHUD(hud);
        gm->reloadUI = &tw->CreateObject("ReloadUI").AddComponent<engine::Image>();
        gm->reload_Image = gm->reloadUI;
    }

    /// A bullet template: a small kinematic trigger with a trail, like the shipped ones.
    template <class B = Bullet_Player>
    engine::SceneObject& BulletTemplate(const std::string& name, engine::LayerMask mask) {
        engine::SceneObject& t = tw->CreateTemplate(name);
        t.SetLayer(10);
        auto& b = t.AddComponent<B>();
        b.hitMask = mask;
        b.effectHitHumanTag = "HitHuman";
        b.effectHitObjectTag = "HitObject";
        t.AddComponent<engine::BoxCollider2D>().SetSize({0.05f, 0.2f});
        t.GetComponent<engine::BoxCollider2D>()->SetIsTrigger(true);
        t.AddComponent<engine::Rigidbody2D>().SetBodyType(engine::RigidbodyType2D::Kinematic);
        t.AddComponent<engine::TrailRenderer>();
        return t;
    }

    /// An effect that switches itself off and goes home.
    engine::SceneObject& EffectTemplate(const std::string& name) {
        engine::SceneObject& t = tw->CreateTemplate(name);
        t.AddComponent<AutoDisable>().lifeTime = 0.3f;
        t.AddComponent<Poolable>().autoReturnOnDisable = true;
        return t;
    }

    /// The pool of a level: bullets, muzzle flashes, hit and death effects.
    void MakePool(int bullets = 20) {
        engine::SceneObject& flash = tw->CreateTemplate("Flash");
        engine::SceneObject& o = tw->CreateTemplate("Pool");
        o.AddComponent<ObjectPool>().pools = {
            {"Bullet", engine::Ref<engine::SceneObject>(BulletTemplate("Bullet", engine::LayerMask::Bit(kEnemyLayer) |
                                                                                        engine::LayerMask::Bit(kHitBoxLayer))),
             bullets},
            {"Flash", engine::Ref<engine::SceneObject>(flash), 3},
            {"HitHuman", engine::Ref<engine::SceneObject>(EffectTemplate("HitHuman")), 3},
            {"HitObject", engine::Ref<engine::SceneObject>(EffectTemplate("HitObject")), 3},
            {"Die", engine::Ref<engine::SceneObject>(EffectTemplate("Die")), 1},
            {"EnemyBullet",
             engine::Ref<engine::SceneObject>(BulletTemplate<Bullet_Enemy>(
                 "EnemyBullet", engine::LayerMask::Bit(kPlayerLayer) | engine::LayerMask::Bit(kHitBoxLayer))),
             5},
        };
        pool = engine::Instantiate(o).GetComponent<ObjectPool>();
    }

    static engine::SpriteRenderer& Part(engine::SceneObject& o) { return o.AddComponent<engine::SpriteRenderer>(); }

    engine::SceneObject& Child(engine::SceneObject& parent, const std::string& name, Vector3 local = {}) {
        engine::SceneObject& c = tw->CreateObject(name, &parent.transform());
        c.transform().SetLocalPosition(local);
        return c;
    }

    /// The gunman's rig: eight body parts under "Player_Body", the gun in the right hand
    /// with the fire point and laser origin, a crosshair, a death-effect point.
    Player& MakePlayer(Vector3 at = {}) {
        engine::SceneObject& root = tw->CreateObject("Player");
        root.transform().SetPosition(at);
        auto& anim = root.AddComponent<engine::Animator>();
        anim.controller = engine::AssetCache::Load<engine::AnimatorController>("Data/Player.controller.json");
        player = &root.AddComponent<Player>();
        Player& p = *player;

        engine::SceneObject& body = Child(root, "Player_Body");
        body.SetTag("Player");
        body.SetLayer(kPlayerLayer);
        body.AddComponent<engine::BoxCollider2D>().SetSize({0.8f, 1.6f});
        p.bodyRenderer = &Part(body);
        p.headRenderer = &Part(Child(body, "Player_Head", {0, 0.7f, 0}));
        engine::SceneObject& armL = Child(body, "Player_Arm0_L", {-0.3f, 0.3f, 0});
        p.arm0_L = &Part(armL);
        engine::SceneObject& foreL = Child(armL, "Player_Arm1_L", {0, 0.3f, 0});
        p.arm1_L = &Part(foreL);
        p.hand_L = &Part(Child(foreL, "Player_Hand_L", {0, 0.25f, 0}));
        engine::SceneObject& armR = Child(body, "Player_Arm0_R", {0.3f, 0.3f, 0});
        p.arm0_R = &Part(armR);
        engine::SceneObject& foreR = Child(armR, "Player_Arm1_R", {0, 0.3f, 0});
        p.arm1_R = &Part(foreR);
        engine::SceneObject& handR = Child(foreR, "Player_Hand_R", {0, 0.25f, 0});
        p.hand_R = &Part(handR);
        gun = &Child(handR, "Gun_0", {0, 0.1f, 0});
        Part(*gun);
        p.firePoint = &Child(*gun, "FirePoint", {0, 0.4f, 0}).transform();
        p.laserPoint = &Child(*gun, "LaserPoint", {0, 0.4f, 0}).transform();
        engine::SceneObject& crosshair = Child(body, "Crosshair", {0, 4, 0});
        Part(crosshair);
        p.crosshair = &crosshair;
        p.effect_Die_Point = &Child(root, "DiePoint", {0, 0.5f, 0}).transform();
        p.lineRenderer = &root.AddComponent<engine::LineRenderer>();

        p.animator = &anim;
        p.playerTransform = &body.transform();
        p.moveSpeed = 5;
        p.maxHealth = 100;
        p.maxAmmo = 12;
        p.burstCount = 1;
        p.intervalBetweenShots = 0.1f;
        p.burstDelay = 0.3f;
        p.shotgunPelletCount = 1;
        p.laserVisualLength = 3;
        p.bulletTag = "Bullet";
        p.muzzleFlashTag = "Flash";
        p.dieEffectTag = "Die";
        return p;
    }

    /// A route as a root object with point children "P01", "P02", ... at `points`.
    PathRoute AddRoute(const std::string& name, const std::vector<Vector3>& points) {
        engine::SceneObject& root = tw->CreateObject(name);
        for (size_t i = 0; i < points.size(); ++i) {
            engine::SceneObject& p = tw->CreateObject("P0" + std::to_string(i + 1), &root.transform());
            p.transform().SetPosition(points[i]);
        }
        PathRoute route;
        route.name = name;
        route.root = &root.transform();
        return route;
    }

    /// The usual level: manager, pool, the gunman on two routes, started.
    void MakeLevel() {
        MakeManager();
        MakePool();
        MakePlayer();
        player->routes = {AddRoute("RouteA", {{0, 0, 0}, {0, 1, 0}}), AddRoute("RouteB", {{2, 0, 0}, {2, 1, 0}})};
        tw.Step();
    }

    /// Frames until `done` holds (at most `limit`); the number of frames run.
    template <class F>
    int StepUntil(F done, int limit = 600) {
        int n = 0;
        while (!done() && n < limit) {
            tw.Step();
            ++n;
        }
        return n;
    }

    /// Free copies of a pool tag.
    int Free(const std::string& tag) const { return pool->poolDictionary.at(tag).Count(); }
    /// Copies of a pool tag that are out (active).
    int Out(const std::string& tag) const {
        int n = 0;
        for (engine::Transform* c : pool->transform().children())
            if (c->object().activeSelf() && c->object().GetComponent<Poolable>()->poolTag == tag) ++n;
        return n;
    }
};

}  // namespace gunmantest
