// Both bullets: what each does to every kind of collider it can meet, by ray and by
// trigger contact; a bullet that starts inside a collider; thin colliders at speed; the
// life time; and the trail of a reused bullet.
#include <gtest/gtest.h>

#include "Enemies/Enemy.h"
#include "engine/core/Time.h"
#include "gunman_fixture.h"

namespace {

using engine::Vector3;
using gunmantest::GunmanFixture;
using gunmantest::kEnemyLayer;
using gunmantest::kHitBoxLayer;
using gunmantest::kPlayerLayer;

struct Bullets : GunmanFixture {
    void SetUp() override {
        MakeManager();
        MakePool();
        pool->prefabLookup.at("EnemyBullet")->GetComponent<Bullet_Enemy>()->damage = 15;
        pool->ChangeEveryCopy("EnemyBullet", [](engine::SceneObject& c) { c.GetComponent<Bullet_Enemy>()->damage = 15; });
        tw.Step();
    }

    /// An enemy bullet from the pool, fired up from `at`.
    Bullet_Enemy& EnemyBullet(Vector3 at) {
        return *ObjectPool::SpawnFromPool("EnemyBullet", at, engine::Quaternion())->GetComponent<Bullet_Enemy>();
    }

    engine::SceneObject& Wall(const std::string& tag, int layer, Vector3 at, engine::Vector2 size = {2, 0.05f}) {
        engine::SceneObject& w = tw->CreateObject(tag + "Wall");
        w.SetTag(tag);
        w.SetLayer(layer);
        w.transform().SetPosition(at);
        w.AddComponent<engine::BoxCollider2D>().SetSize(size);
        return w;
    }

    engine::SceneObject* Fire(Vector3 at) { return ObjectPool::SpawnFromPool("Bullet", at, engine::Quaternion()); }
};

TEST_F(Bullets, APlayerBulletReactsToEachKindOfCollider) {
    struct Case {
        const char* tag;
        int layer;
        const char* effect;  // null: none
    };
    const Case cases[] = {
        {"Enemy", kEnemyLayer, "HitHuman"},
        {"HitBox", kHitBoxLayer, "HitObject"},
        {"Untagged", kEnemyLayer, nullptr},
        {"Player", kEnemyLayer, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        // A thin wall 0.05 thick in the path of a 10 units/s bullet (0.167 a frame).
        engine::SceneObject& wall = Wall(c.tag, c.layer, {0, 1, 0});
        const int freeBefore = Free("Bullet");
        engine::SceneObject* bullet = Fire({0, 0, 0});
        ASSERT_NE(bullet, nullptr);
        StepUntil([&] { return !bullet->activeSelf(); }, 60);
        EXPECT_FALSE(bullet->activeSelf());
        EXPECT_EQ(Free("Bullet"), freeBefore) << "back in its queue";
        EXPECT_NEAR(bullet->transform().position().y, 0.975f, 1e-3f) << "stopped on the wall's face";
        EXPECT_EQ(bullet->transform().position().z, 0);
        EXPECT_EQ(Out("HitHuman"), c.effect && std::string(c.effect) == "HitHuman" ? 1 : 0);
        EXPECT_EQ(Out("HitObject"), c.effect && std::string(c.effect) == "HitObject" ? 1 : 0);
        tw.StepSeconds(0.5f);  // the effects go home
        engine::Destroy(wall);
        tw.Step();
    }
}

TEST_F(Bullets, AnEnemyBulletDamagesTheGunmansBodyOnceAndIgnoresWhatItCannotHurt) {
    MakePlayer({0, 2, 0});
    tw.Step();
    player->OnSliderTouchStart();  // his body can be hit only now
    tw.Step();

    Bullet_Enemy& shot = EnemyBullet({0, 0, 0});
    shot.Init({0, 1, 0});
    StepUntil([&] { return !shot.object().activeSelf(); }, 60);
    EXPECT_EQ(player->currentHealth, 85);
    EXPECT_EQ(Out("HitHuman"), 1);

    // A "Player" collider with no Player above it: no damage, no effect.
    engine::SceneObject& dummy = Wall("Player", kPlayerLayer, {5, 1, 0});
    Bullet_Enemy& miss = EnemyBullet({5, 0, 0});
    StepUntil([&] { return !miss.object().activeSelf(); }, 60);
    EXPECT_FALSE(miss.object().activeSelf());
    EXPECT_EQ(Out("HitHuman"), 1);
    engine::Destroy(dummy);

    // Init turns it: a bullet sent right flies right.
    Bullet_Enemy& sideways = EnemyBullet({0, -5, 0});
    sideways.Init({1, 0, 0});
    tw.Step();
    EXPECT_GT(sideways.transform().position().x, 0.1f);
    EXPECT_NEAR(sideways.transform().position().y, -5, 1e-4f);
}

TEST_F(Bullets, APlayerBulletHurtsTheEnemyAboveTheColliderOnce) {
    // The collider is the enemy's body, a child; the Enemy itself sits on the parent.
    engine::SceneObject& grunt = tw->CreateObject("Grunt");
    auto& enemy = grunt.AddComponent<Enemy>();
    enemy.maxHealth = 100;
    Wall("Enemy", kEnemyLayer, {0, 1, 0}, {1, 0.2f}).transform().SetParent(&grunt.transform(), true);
    tw.Step();

    engine::SceneObject* bullet = Fire({0, 0, 0});
    bullet->GetComponent<Bullet_Player>()->damage = 30;
    StepUntil([&] { return !bullet->activeSelf(); }, 60);
    EXPECT_EQ(enemy.currentHealth, 70) << "one hit, the bullet's damage";
    EXPECT_EQ(Out("HitHuman"), 1);
    tw.Step(5);
    EXPECT_EQ(enemy.currentHealth, 70);
}

TEST_F(Bullets, AnEnemyBulletReactsToEachKindOfCollider) {
    // Every wall is on a layer of the enemy bullet's mask, so only the tag decides.
    struct Case {
        const char* tag;
        const char* effect;  // null: none
    };
    const Case cases[] = {
        {"HitBox", "HitObject"},
        {"Enemy", nullptr},  // an enemy's shot does nothing to enemies
        {"Untagged", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        engine::SceneObject& wall = Wall(c.tag, kHitBoxLayer, {0, 1, 0});
        const int freeBefore = Free("EnemyBullet");
        Bullet_Enemy& shot = EnemyBullet({0, 0, 0});
        shot.Init({0, 1, 0});
        StepUntil([&] { return !shot.object().activeSelf(); }, 60);
        EXPECT_FALSE(shot.object().activeSelf());
        EXPECT_EQ(Free("EnemyBullet"), freeBefore) << "back in its queue";
        EXPECT_NEAR(shot.transform().position().y, 0.975f, 1e-3f) << "stopped on the wall's face";
        EXPECT_EQ(Out("HitHuman"), 0);
        EXPECT_EQ(Out("HitObject"), c.effect ? 1 : 0);
        tw.StepSeconds(0.5f);  // the effects go home
        engine::Destroy(wall);
        tw.Step();
    }
}

TEST_F(Bullets, ABulletBornInsideItsShootersBodyFliesOnAndOneBornInsideATargetHitsAtOnce) {
    // The gunman's bullets leave from inside his own body collider; its layer is outside
    // the bullet's mask, so the trigger contact there is no hit.
    engine::SceneObject& body = Wall("Player", kPlayerLayer, {0, 0, 0}, {1, 1});
    engine::SceneObject* bullet = Fire({0, 0, 0});
    tw.Step(3);
    EXPECT_TRUE(bullet->activeSelf());
    EXPECT_GT(bullet->transform().position().y, 0.3f);
    engine::Destroy(body);

    engine::SceneObject& enemy = Wall("Enemy", kEnemyLayer, {3, 0, 0}, {1, 1});
    engine::SceneObject* inside = Fire({3, 0, 0});
    tw.Step();
    EXPECT_FALSE(inside->activeSelf()) << "hit at distance 0";
    EXPECT_EQ(Out("HitHuman"), 1);
    engine::Destroy(enemy);
}

TEST_F(Bullets, ABulletThatHitsNothingReturnsAfterItsLifeTimeOnScaledTime) {
    engine::SceneObject* bullet = Fire({0, 0, 0});
    tw.StepSeconds(1.9f);
    EXPECT_TRUE(bullet->activeSelf());
    tw.StepSeconds(0.2f);
    EXPECT_FALSE(bullet->activeSelf()) << "the player bullet lives 2 s";

    Bullet_Enemy& shot = EnemyBullet({50, 0, 0});
    tw.StepSeconds(1);
    shot.Init({0, 1, 0});  // the life time counts from Init
    tw.StepSeconds(2.9f);
    EXPECT_TRUE(shot.object().activeSelf());
    tw.StepSeconds(0.2f);
    EXPECT_FALSE(shot.object().activeSelf());

    // Frozen time holds a bullet where it is, and its life time with it.
    engine::SceneObject* frozen = Fire({-50, 0, 0});
    engine::Time::SetTimeScale(0);
    const float y = frozen->transform().position().y;
    tw.StepSeconds(5);
    EXPECT_TRUE(frozen->activeSelf());
    EXPECT_EQ(frozen->transform().position().y, y);
    engine::Time::SetTimeScale(1);
}

TEST_F(Bullets, AReusedBulletsTrailIsEmptyAndSilentForItsFirstFrame) {
    engine::SceneObject* bullet = Fire({0, 0, 0});
    auto* trail = bullet->GetComponent<engine::TrailRenderer>();
    tw.Step(10);
    EXPECT_GT(trail->positionCount(), 0);
    ObjectPool::ReturnToPool(*bullet);
    for (int i = 0; i < 19; ++i) Fire({0, 0, 0});  // cycle the queue back to this copy
    engine::SceneObject* again = Fire({10, 10, 0});
    ASSERT_EQ(again, bullet);
    EXPECT_EQ(trail->positionCount(), 0);
    EXPECT_FALSE(trail->emitting);
    tw.Step();
    EXPECT_TRUE(trail->emitting);
}

}  // namespace
