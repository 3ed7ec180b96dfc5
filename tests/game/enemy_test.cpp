// Enemy: the walk out and back, standing and sitting around the fire routine, spread,
// target choice, damage, the health bar, death and reward, and the three mends of its cycle.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Enemies/Enemy.h"
#include "Enemies/Enemy_Attack_Manager.h"
#include "Flow/Game_Manager.h"
#include "Pool/ObjectPool.h"
#include "Player/Player.h"
#include "Persistence/SaveManager.h"
#include "Flow/Target_Manager.h"
#include "enemy_fixture.h"
#include "engine/scene/ContentLibrary.h"
#include "engine/scene/Instantiate.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "support/TestWorld.h"

using namespace engine;
using engine::testing::TestWorld;

namespace {
constexpr float kFrame = TestWorld::kFrame;

bool Near(Vector3 a, Vector3 b, float eps = 1e-4f) { return (a - b).Magnitude() <= eps; }

// Sitting down, pausing, walking back and turning back are over: the next cycle is due.
bool BackInCover(const Enemy& e) {
    // hasStartedMoving rules out an enemy still waiting for its very first stand-up, which also
    // has "TriggerStandUp" pending and stands still. The last pair covers both ways of waiting: a
    // timer of its own, or the cycleCompleted flag when no timer is set.
    return e.hasStartedMoving && !e.isMoving && !e.isStunned && !e.fireCoroutine.IsRunning() &&
           (e.IsInvoking("TriggerStandUp") || e.cycleCompleted);
}
}  // namespace

// ---- walking out and back -------------------------------------------------------------------

TEST(Enemy, WalksOutStandsFiresAndWalksTheSamePathBack) {
    struct Case {
        const char* name;
        std::vector<Vector3> points;
        // Expected currentPathIndex once the enemy is back. The walk out leaves it at the number
        // of waypoints; the walk back brings it down to 0 for a single waypoint and to 1 for
        // three.
        int indexAfterCycle;
    };
    const Case cases[] = {
        {"one waypoint", {{2, 0, 5}}, 0},
        {"three waypoints", {{0, 0, 3}, {0, 2, 3}, {2, 2, 3}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld tw;
        EnemyWorld ew(tw);
        ew.MakePool();
        EnemyRig rig = ew.MakeEnemy({0, 0, 0}, c.points, [](Enemy& e) {
            e.bulletTag = "EnemyBullet";
            e.numberOfSets = 1;
            e.bulletsPerSet = 2;
            e.moveSpeed = 4;
        });
        Enemy& e = *rig.enemy;
        // A start rotation other than zero tells a return to the starting direction from a plain
        // reset to identity.
        e.transform().SetRotation(Quaternion::FromZAngle(30));
        tw.Step(1);
        const Quaternion start = e.transform().rotation();

        // The walk out ends on the last waypoint at the enemy's own z, and the firing begins.
        ASSERT_TRUE(ew.StepUntil([&] { return e.hasStartedMoving && !e.isMoving; }, 10));
        const Vector3 last = c.points.back();
        EXPECT_TRUE(Near(e.transform().position(), {last.x, last.y, 0}));
        EXPECT_EQ(e.currentPathIndex, static_cast<int>(c.points.size()));
        ASSERT_TRUE(ew.StepUntil([&] { return e.isStunned; }, 5));
        EXPECT_EQ(EnemyTestShot::Shots().size(), 2u);
        e.transform().SetRotation(Quaternion::FromZAngle(100));  // as if it had turned to aim

        // The walk back ends within reach of the first waypoint, at its z, facing as at the start.
        ASSERT_TRUE(ew.StepUntil([&] { return BackInCover(e); }, 10));
        EXPECT_LE((e.transform().position() - c.points.front()).Magnitude(), 0.1f);
        EXPECT_NEAR(e.transform().position().z, c.points.front().z, 0.1f);
        EXPECT_LE(Quaternion::Angle(e.transform().rotation(), start), 0.01f);
        EXPECT_EQ(e.currentPathIndex, c.indexAfterCycle);

        // On its own schedule, the next cycle starts by itself.
        EXPECT_TRUE(e.IsInvoking("TriggerStandUp"));
        EXPECT_TRUE(ew.StepUntil([&] { return e.isMoving; }, 1));
    }
}

TEST(Enemy, AnEnemyOnItsFirstWaypointReachesItInTheFirstFrameOfTheWalk) {
    TestWorld tw;
    EnemyWorld ew(tw);
    EnemyRig rig = ew.MakeEnemy({1, 1, 0}, {{1, 1, 0}, {3, 1, 0}});
    tw.Step(1);
    // Drops the stand-up the enemy has scheduled for itself, so that the explicit call below is
    // the one that starts the walk. Other tests here do the same before they trigger a cycle by
    // hand.
    rig.enemy->CancelInvoke();
    rig.enemy->TriggerStandUp();
    // No frame is stepped between the call and this check, so TriggerStandUp itself must count
    // waypoint 0, where the enemy already stands. The index goes from 0 to 1 and the enemy is
    // still moving, since waypoint 1 lies two units further on.
    EXPECT_EQ(rig.enemy->currentPathIndex, 1);
    EXPECT_TRUE(rig.enemy->isMoving);
}

TEST(Enemy, StandUpDoesNothingWhileStunnedOrDeadAndNeverStartsASecondWalk) {
    TestWorld tw;
    EnemyWorld ew(tw);
    EnemyRig rig = ew.MakeEnemy({0, 0, 0}, {{0, 4, 0}});
    Enemy& e = *rig.enemy;
    tw.Step(1);
    e.CancelInvoke();

    e.isStunned = true;
    e.TriggerStandUp();
    EXPECT_FALSE(e.isMoving);
    EXPECT_TRUE(e.currentPath.empty()) << "not even the path is chosen";
    e.isStunned = false;

    e.TriggerStandUp();
    tw.Step(10);
    const Vector3 after10 = e.transform().position();
    e.TriggerStandUp();  // mid-walk: no second walk, so no double speed
    tw.Step(10);
    // Measures only the ten frames after the second call. Two walks running together would each
    // move the enemy in every frame and double this distance. The waypoint is 4 units away so that
    // both stretches fall within the walk.
    EXPECT_NEAR((e.transform().position() - after10).Magnitude(), 10 * kFrame * e.moveSpeed, 1e-3f);
}

TEST(Enemy, WithPathSetsTheDefaultPathIsNeverWalked) {
    TestWorld tw;
    EnemyWorld ew(tw);
    // The single path set has no points. Having a set at all rules out the default path, so there
    // is nothing to walk, although the waypoint at (0, 4, 0) is in pathPoints.
    EnemyRig rig = ew.MakeEnemy({0, 0, 0}, {{0, 4, 0}}, [](Enemy& e) { e.pathSets = {PathSet{}}; });
    tw.Step(1);
    rig.enemy->CancelInvoke();
    rig.enemy->TriggerStandUp();
    EXPECT_FALSE(rig.enemy->isMoving);
    tw.Step(30);
    EXPECT_TRUE(Near(rig.enemy->transform().position(), {0, 0, 0}));
}

// ---- standing, firing and sitting -------------------------------------------------------------

TEST(Enemy, FiresItsSetsInRhythmAndSitsDownOneSecondAfterTheLast) {
    struct Case {
        const char* name;
        int sets, bullets;
        float startDelay;
        std::vector<double> shots;  // seconds after the first chance to fire
        double sitDown;
    };
    // The defaults: bullets at 0, 0.2, 0.4, 1.9, 2.1 and 2.3 s, sitting down at 3.3 s.
    const Case cases[] = {
        {"defaults", 2, 3, 0, {0, 0.2, 0.4, 1.9, 2.1, 2.3}, 3.3},
        {"start delay", 1, 2, 0.5f, {0.5, 0.7}, 1.7},
        {"no sets", 0, 3, 0.25f, {}, 1.25},
        {"empty sets", 2, 0, 0, {}, 2.5},
        {"single shots", 2, 1, 0, {0, 1.5}, 2.5},
    };
    // The rows follow from 0.2 s between bullets, 1.5 s between sets and 1 s before sitting down;
    // the first two are not waited out after the last bullet or set. For the defaults, 0.4 + 1.5 =
    // 1.9 starts the second set and 2.3 + 1 = 3.3 ends it. Two empty sets still have the gap
    // between them: 1.5 + 1 = 2.5.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld tw;
        EnemyWorld ew(tw);
        ew.MakePool();
        // The only waypoint is the start position, so the walk is over almost at once and the
        // times measured below belong to the fire routine alone.
        EnemyRig rig = ew.MakeEnemy({0, 0, 0}, {{0, 0, 0}}, [&](Enemy& e) {
            e.bulletTag = "EnemyBullet";
            e.numberOfSets = c.sets;
            e.bulletsPerSet = c.bullets;
            e.delay_Start_Fire = c.startDelay;
        });
        Enemy& e = *rig.enemy;
        tw.Step(1);
        e.CancelInvoke();
        e.TriggerStandUp();
        ASSERT_TRUE(ew.StepUntil([&] { return !e.isMoving; }, 1));
        // The stand-up is this frame's; the first shot can leave at the next frame.
        const double standUp = ew.Now() + kFrame;
        ASSERT_TRUE(ew.StepUntil([&] { return e.isStunned; }, 10));
        const double sat = ew.Now();

        const auto& shots = EnemyTestShot::Shots();
        ASSERT_EQ(shots.size(), c.shots.size());
        // Waits can end only on a frame, so a shot may leave a little after its nominal time. The
        // margin of one and a half frames allows for that and is still far smaller than the
        // shortest gap in the table, 0.2 s.
        for (size_t i = 0; i < shots.size(); ++i) EXPECT_NEAR(shots[i].time - standUp, c.shots[i], 1.5 * kFrame) << i;
        EXPECT_NEAR(sat - standUp, c.sitDown, 1.5 * kFrame);
        EXPECT_FALSE(e.fireCoroutine.IsRunning());
    }
}

TEST(Enemy, TheSitDownPauseCountsDownThenTheEnemyWalksBack) {
    for (float stun : {0.0f, 0.5f}) {
        SCOPED_TRACE(stun);
        TestWorld tw;
        EnemyWorld ew(tw);
        EnemyRig rig = ew.MakeEnemy({0, 0, 0}, {{0, 0, 0}, {0, 2, 0}}, [&](Enemy& e) { e.stunDuration = stun; });
        Enemy& e = *rig.enemy;
        tw.Step(1);
        // Places the enemy by hand where a finished walk out would leave it: index equal to the
        // path's size and position on the last waypoint. The pause can then be timed without any
        // walking or firing before it.
        e.currentPathIndex = 2;
        e.transform().SetPosition({0, 2, 0});
        e.TriggerSitDownAnimation();
        // Without a method name this asks about all timers. None is left after sitting down, so no
        // stand-up can come due during the pause, and the pause itself is not counted by such a
        // timer.
        EXPECT_FALSE(e.IsInvoking());
        const double sat = ew.Now();
        ASSERT_TRUE(ew.StepUntil([&] { return e.isMoving; }, 2));
        // A pause of 0 s still needs a frame to end, so the shortest time expected is kFrame and
        // not 0.
        EXPECT_NEAR(ew.Now() - sat, std::max(stun, kFrame), 1.5 * kFrame);
    }
}

TEST(Enemy, EveryBulletTakesASpreadWithinItsAnglesAndTheFirePointKeepsItsAim) {
    struct Case {
        float min, max;
    };
    // A range on both sides of zero, a range of one angle, and no spread at all.
    for (const Case c : {Case{-10, 30}, Case{12, 12}, Case{0, 0}}) {
        SCOPED_TRACE(std::to_string(c.min) + ".." + std::to_string(c.max));
        TestWorld tw;
        EnemyWorld ew(tw);
        // Four copies are enough to begin with, because the log holds switch-ons and not objects:
        // a copy that is used again adds another entry.
        ew.MakePool(4);
        EnemyRig rig = ew.MakeEnemy({0, 0, 0}, {{0, 0, 0}}, [&](Enemy& e) {
            e.bulletTag = "EnemyBullet";
            e.fire_Angle_Min = c.min;
            e.fire_Angle_Max = c.max;
            // 40 sets of 5 bullets give the 200 samples counted below, and with both delays at 0
            // they take little scaled time.
            e.numberOfSets = 40;
            e.bulletsPerSet = 5;
            e.intervalBetweenBullets = 0;
            e.delayBetweenSets = 0;
        });
        tw.Step(1);
        // Turns the gun away from zero to show that the spread is added to its aim. For -10..30
        // the bullets are recorded between 10 and 50 degrees, and taking off 20 gives the spread
        // back.
        rig.firePoint->SetLocalRotation(Quaternion::FromZAngle(20));
        const Quaternion aim = rig.firePoint->rotation();
        rig.enemy->CancelInvoke();
        rig.enemy->TriggerStandUp();
        ASSERT_TRUE(ew.StepUntil([&] { return rig.enemy->isStunned; }, 20));

        const auto& shots = EnemyTestShot::Shots();
        ASSERT_EQ(shots.size(), 200u);
        float lowest = 1e9f, highest = -1e9f;
        for (const auto& s : shots) {
            lowest = std::min(lowest, s.angle - 20);
            highest = std::max(highest, s.angle - 20);
        }
        EXPECT_GE(lowest, c.min - 1e-3f);
        EXPECT_LE(highest, c.max + 1e-3f);
        // The one-angle ranges are left out, since their lowest value can't be below their own
        // minimum. For -10..30 the samples must go below -6 and above 26. If the draws are
        // uniform, 200 of them miss one of these tenths with a chance of 0.9^200, less than one in
        // a billion.
        if (c.min < c.max) {
            EXPECT_LT(lowest, c.min + (c.max - c.min) * 0.1f) << "the spread reaches its lower end";
            EXPECT_GT(highest, c.max - (c.max - c.min) * 0.1f) << "and its upper end";
        }
        EXPECT_EQ(rig.firePoint->rotation(), aim);
    }
}

// ---- targets ----------------------------------------------------------------------------------

namespace {
// A character for the pick: a parent with a body tagged "Player" holding a box collider.
Transform& Character(TestWorld& tw, const std::string& name, bool bodyEnabled) {
    SceneObject& character = tw->CreateObject(name);
    SceneObject& body = tw->CreateObject("Player_Body", &character.transform());
    body.SetTag("Player");
    body.AddComponent<BoxCollider2D>().SetEnabled(bodyEnabled);
    // Returns the parent and not the tagged body, because cachedTargets and targetPlayer hold the
    // character's own transform.
    return character.transform();
}
}  // namespace

TEST(Enemy, PicksATargetInTheOpenFirstThenAnyAliveOneAndSkipsTheGone) {
    TestWorld tw;
    EnemyWorld ew(tw);
    EnemyRig rig = ew.MakeEnemy({0, 0, 0}, {});
    Enemy& e = *rig.enemy;
    // The enemy's first frame passes before any character exists, so its own search finds nobody
    // and each call of picks decides alone what the cache holds.
    tw.Step(1);
    Transform& inCover = Character(tw, "InCover", false);
    Transform& exposed = Character(tw, "Exposed", true);
    Transform& gone = Character(tw, "Gone", true);
    Transform& off = Character(tw, "Off", true);
    off.object().SetActive(false);
    // The variable gone must not be used after the next step, as its object no longer exists then.
    // That is why picks adds an empty Ref to stand for a destroyed character instead of taking
    // this one.
    Destroy(gone.object());
    tw.Step(1);

    auto picks = [&](std::vector<Transform*> cache) {
        e.cachedTargets.clear();
        for (Transform* t : cache) e.cachedTargets.emplace_back(t);
        e.cachedTargets.emplace_back();  // a character destroyed earlier reads as empty
        // The pick is random, so it is made 40 times and cut down to the sorted, distinct names.
        // With two equally likely candidates, the chance of missing one of them is 2 x 0.5^40,
        // about two in a million million.
        std::vector<std::string> seen;
        for (int i = 0; i < 40; ++i) {
            e.PickRandomAliveTarget();
            seen.push_back(e.targetPlayer ? e.targetPlayer->object().name() : "none");
        }
        std::sort(seen.begin(), seen.end());
        seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
        return seen;
    };
    using V = std::vector<std::string>;
    EXPECT_EQ(picks({&inCover, &exposed, &off}), V{"Exposed"});
    EXPECT_EQ(picks({&inCover, &off}), V{"InCover"}) << "all in cover: one of them still";
    // The character is alive but switched off, and the other entry is empty, so no candidate is
    // left and the pick must clear the target instead of keeping the one from the call before.
    EXPECT_EQ(picks({&off}), V{"none"});
    Transform& second = Character(tw, "Exposed2", true);
    // Both exposed characters must turn up and the one in cover must not. The extra parentheses
    // keep the comma in the braces from splitting the macro's arguments.
    EXPECT_EQ(picks({&exposed, &second, &inCover}), (V{"Exposed", "Exposed2"}));
}

TEST(Enemy, CachesEachCharacterOnceBeforeItsFirstFrameAndNeverLooksAgain) {
    TestWorld tw;
    EnemyWorld ew(tw);
    // The gunman, hittable by two tagged parts: one entry for him.
    Transform& gunman = Character(tw, "Gunman", true);
    gunman.object().AddComponent<Player>().SetEnabled(false);  // only his class matters here
    SceneObject& arm = tw->CreateObject("Player_Arm", &gunman);
    arm.SetTag("Player");
    // Tagged bodies that belong to no character: a prop's part and a loose root.
    Character(tw, "Prop", true);
    tw->CreateObject("Loose").SetTag("Player");
    EnemyRig rig = ew.MakeEnemy({0, 0, 0}, {});
    tw.Step(1);
    ASSERT_EQ(rig.enemy->cachedTargets.size(), 1u);
    EXPECT_EQ(rig.enemy->cachedTargets[0].get(), &gunman);

    // A character that turns up later is never targeted, and a destroyed one stays as an empty entry.
    Transform& late = Character(tw, "Late", true);
    late.object().AddComponent<Player>().SetEnabled(false);
    Destroy(gunman.object());
    tw.StepSeconds(2);
    ASSERT_EQ(rig.enemy->cachedTargets.size(), 1u);
    EXPECT_FALSE(rig.enemy->cachedTargets[0]);
    EXPECT_FALSE(rig.enemy->targetPlayer) << "nobody left to aim at";
}

TEST(Enemy, TheTargetCheckRepicksWhenTheTargetIsSwitchedOff) {
    TestWorld tw;
    EnemyWorld ew(tw);
    EnemyRig rig = ew.MakeEnemy({0, 0, 0}, {}, [](Enemy& e) { e.targetCheckInterval = 0.5f; });
    Enemy& e = *rig.enemy;
    tw.Step(1);
    Transform& a = Character(tw, "A", true);
    Transform& b = Character(tw, "B", true);
    // Cache and target are set by hand because both characters were made after the enemy had
    // filled its cache. Aiming at A makes sure that switching A off hits the current target.
    e.cachedTargets = {Ref<Transform>(a), Ref<Transform>(b)};
    e.targetPlayer = Ref<Transform>(a);
    a.object().SetActive(false);
    // Slightly longer than one check interval of 0.5 s, so the check has come due since A was
    // switched off.
    tw.StepSeconds(0.6f);
    ASSERT_TRUE(e.targetPlayer);
    EXPECT_EQ(e.targetPlayer.get(), &b);
}

// ---- damage and the health bar --------------------------------------------------------------

namespace {
// A health bar template like the shipped one: a slider whose fill rectangle carries an image.
SceneObject& HealthBarTemplate(TestWorld& tw) {
    SceneObject& bar = tw->CreateTemplate("HealthBar");
    SceneObject& sliderObject = tw->CreateObject("Slider", &bar.transform());
    RectTransform::Ensure(sliderObject);
    SceneObject& fill = tw->CreateObject("Fill", &sliderObject.transform());
    RectTransform& fillRect = RectTransform::Ensure(fill);
    fill.AddComponent<Image>();
    sliderObject.AddComponent<Slider>().fillRect = Ref<RectTransform>(fillRect);
    return bar;
}
}  // namespace

TEST(Enemy, TheHealthBarShowsGreenYellowAndRedByTheShareOfHealthLeft) {
    struct Case {
        int maxHealth, damage;
        Color color;
    };
    const Color green{0, 1, 0, 1}, yellow{1, 0.92156863f, 0.015686275f, 1}, red{1, 0, 0, 1};
    // The borders belong to the better colour: 70 percent left is still green and 69 is yellow, 30
    // is still yellow and 29 is red. The rows of 1000 show that the share is not rounded: 299 left
    // is 29.9 percent and already red, 301 is yellow. Damage of -50 raises the health to 150,
    // above the maximum, and the bar stays green.
    const Case cases[] = {
        {100, 0, green},  {100, 30, green},  {100, 31, yellow}, {100, 70, yellow},
        {100, 71, red},   {10, 3, green},    {10, 7, yellow},   {100, -50, green},
        {1000, 701, red}, {1000, 699, yellow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.maxHealth) + " - " + std::to_string(c.damage));
        TestWorld tw;
        EnemyWorld ew(tw);
        SceneObject& bar = HealthBarTemplate(tw);
        EnemyRig rig = ew.MakeEnemy({0, 0, 0}, {}, [&](Enemy& e) {
            e.maxHealth = c.maxHealth;
            e.healthBarPrefab = Ref<SceneObject>(bar);
        });
        Enemy& e = *rig.enemy;
        tw.Step(1);
        ASSERT_TRUE(e.fillImage);
        EXPECT_EQ(e.fillImage->color, green);
        EXPECT_EQ(e.healthSlider->maxValue(), static_cast<float>(c.maxHealth));
        e.TakeDamage(c.damage);
        EXPECT_EQ(e.currentHealth, c.maxHealth - c.damage);
        EXPECT_EQ(e.fillImage->color, c.color);
    }
}

TEST(Enemy, TheHealthBarFollowsTheBodyUprightAndHidesWithTheCollider) {
    TestWorld tw;
    EnemyWorld ew(tw);
    SceneObject& bar = HealthBarTemplate(tw);
    EnemyRig rig = ew.MakeEnemy({3, 1, 0}, {}, [&](Enemy& e) { e.healthBarPrefab = Ref<SceneObject>(bar); });
    Enemy& e = *rig.enemy;
    tw.Step(1);
    ASSERT_TRUE(e.healthBarInstance);
    EXPECT_EQ(e.healthBarInstance->transform().parent(), nullptr) << "the bar is not the enemy's child";
    e.transform().SetRotation(Quaternion::FromZAngle(120));
    e.transform().SetPosition({-2, 4, 0});
    tw.Step(1);
    // The bar sits 1.5 units above the body along the world's y axis: 4 + 1.5 = 5.5. The enemy is
    // turned by 120 degrees here, so an offset that turned with it would put the bar somewhere
    // else.
    EXPECT_TRUE(Near(e.healthBarInstance->transform().position(), Vector3{-2, 5.5f, 0}));
    EXPECT_LE(Quaternion::Angle(e.healthBarInstance->transform().rotation(), Quaternion::Identity()), 0.01f)
        << "without a camera the bar keeps its turn: upright as made";

    e.DisableBodyCollider();
    EXPECT_FALSE(rig.collider->enabled());
    EXPECT_FALSE(e.healthBarInstance->activeSelf());
    e.EnableBodyCollider();
    EXPECT_TRUE(rig.collider->enabled());
    EXPECT_TRUE(e.healthBarInstance->activeSelf());

    // Removed any other way than by dying, the enemy takes its bar with it.
    Ref<SceneObject> barObject = e.healthBarInstance;
    // Since the bar is not a child of the enemy, destroying the enemy's hierarchy does not take it
    // along; the enemy has to remove it. The Ref taken above reads as empty once that has
    // happened.
    Destroy(e.object());
    tw.Step(2);
    EXPECT_FALSE(barObject);
}

TEST(Enemy, AHitFlashesWhiteForItsDurationEvenAtZeroDamage) {
    TestWorld tw;
    EnemyWorld ew(tw);
    auto normal = Sprite::CreateSolid(2, 2, Color::FromBytes(200, 60, 60));
    auto white = Sprite::CreateSolid(2, 2, Color::white());
    SpriteRenderer* part = nullptr;
    EnemyRig rig = ew.MakeEnemy({0, 0, 0}, {}, [&](Enemy& e) {
        // Adding the renderer in setup puts it and its entry in spriteParts in place before the
        // enemy's hooks run. The pointer is kept outside so that the test can watch the sprite.
        part = &e.object().AddComponent<SpriteRenderer>();
        part->sprite = normal;
        e.spriteParts = {SpriteSwap{Ref<SpriteRenderer>(part), normal, white}};
        e.flashDuration = 0.1f;
    });
    tw.Step(1);
    // A hit of 0 shows that the flash depends on being hit and not on losing health, which is
    // still 100 at the end.
    rig.enemy->TakeDamage(0);
    EXPECT_EQ(part->sprite, white);
    tw.StepSeconds(0.05f);
    EXPECT_EQ(part->sprite, white);
    // 0.05 + 0.07 = 0.12 s puts this check just past the flash of 0.1 s, while the one before it
    // lies in the middle.
    tw.StepSeconds(0.07f);
    EXPECT_EQ(part->sprite, normal);
    EXPECT_EQ(rig.enemy->currentHealth, 100);
}

TEST(Enemy, AHitAfterTheLevelFailedChangesNothing) {
    TestWorld tw;
    EnemyWorld ew(tw);
    Game_Manager& gm = tw->CreateObject("GameManager").AddComponent<Game_Manager>();
    EnemyRig rig = ew.MakeEnemy({0, 0, 0}, {});
    tw.Step(1);
    gm.GameFailed();
    // 500 would kill an enemy with 100 health, so unchanged health and isDead still false show
    // that the whole hit is dropped, not just the reward.
    rig.enemy->TakeDamage(500);
    EXPECT_EQ(rig.enemy->currentHealth, 100);
    EXPECT_FALSE(rig.enemy->isDead);
}

TEST(Enemy, AMaxHealthBelowOneBecomesOne) {
    TestWorld tw;
    EnemyWorld ew(tw);
    EnemyRig rig = ew.MakeEnemy({0, 0, 0}, {}, [](Enemy& e) { e.maxHealth = -4; });
    tw.Step(1);
    // Setup wrote -4 before the hooks ran; by the end of the first frame it has been raised to 1,
    // so a hit of 1 is enough to kill.
    EXPECT_EQ(rig.enemy->maxHealth, 1);
    rig.enemy->TakeDamage(1);
    EXPECT_TRUE(rig.enemy->isDead);
}

// ---- death and reward -----------------------------------------------------------------------

TEST(Enemy, DeathPaysAndSavesTheGoldCountsDownAndRemovesTheEnemyLater) {
    TestWorld tw;
    EnemyWorld ew(tw);
    tw->CreateObject("GameManager").AddComponent<Game_Manager>();
    Target_Manager& tally = tw->CreateObject("TargetManager").AddComponent<Target_Manager>();
    Enemy_Attack_Manager& coordinator = tw->CreateObject("Coordinator").AddComponent<Enemy_Attack_Manager>();
    SceneObject& bar = HealthBarTemplate(tw);
    EnemyRig first = ew.MakeEnemy({0, 0, 0}, {{0, 0, 0}}, [&](Enemy& e) {
        e.goldReward = 25;
        e.useAttackCoordinator = true;
        e.healthBarPrefab = Ref<SceneObject>(bar);
    });
    EnemyRig second = ew.MakeEnemy({2, 0, 0}, {{2, 0, 0}}, [](Enemy& e) { e.useAttackCoordinator = true; });
    tw.Step(1);
    EXPECT_EQ(tally.totalTargets(), 2);
    // Two enemies compete and one slot is given out. Which of them gets it is not fixed, so the
    // test reads the holder from the coordinator and works out the other from that.
    ASSERT_EQ(coordinator.active.size(), 1u);
    Enemy& holder = *coordinator.active.front();
    Enemy& other = &holder == first.enemy ? *second.enemy : *first.enemy;
    const int goldBefore = SaveManager::Load().gold;

    // The slot holder dies: its slot goes to the other enemy at once.
    holder.TakeDamage(60);
    // 60 + 40 uses up the default health of 100 exactly: reaching zero is death, no excess needed.
    holder.TakeDamage(40);
    EXPECT_TRUE(holder.isDead);
    // No frame is stepped between the killing hit and these checks, so the slot, the gold in the
    // save, the tally and the collider must all have changed within TakeDamage.
    EXPECT_EQ(coordinator.active.size(), 1u);
    EXPECT_EQ(coordinator.active.front().get(), &other);
    EXPECT_TRUE(other.attackGranted);
    EXPECT_EQ(SaveManager::Load().gold, goldBefore + holder.goldReward) << "saved at once";
    EXPECT_EQ(tally.totalTargets(), 1);
    EXPECT_FALSE(holder.bodyCollider->enabled());
    // Only the first enemy was given a bar. When the second one holds the slot there is no bar
    // instance to ask.
    if (&holder == first.enemy) {
        EXPECT_TRUE(holder.healthBarInstance->IsBeingDestroyed());
    }

    // A bullet arriving during the death pays nothing more and counts nothing more.
    holder.TakeDamage(100);
    EXPECT_EQ(SaveManager::Load().gold, goldBefore + holder.goldReward);
    EXPECT_EQ(tally.totalTargets(), 1);

    // The reference holder dangles once the enemy is removed, so its life is followed through a
    // Ref. The checks at 1.4 s and 1.55 s enclose the removal at 1.5 s.
    Ref<Enemy> gone(holder);
    tw.StepSeconds(1.4f);
    EXPECT_TRUE(gone);
    tw.StepSeconds(0.15f);
    EXPECT_FALSE(gone) << "removed 1.5 s after the death";
}

TEST(Enemy, TheLastDeathClearsTheLevel) {
    TestWorld tw;
    EnemyWorld ew(tw);
    Game_Manager& gm = tw->CreateObject("GameManager").AddComponent<Game_Manager>();
    Target_Manager& tally = tw->CreateObject("TargetManager").AddComponent<Target_Manager>();
    std::vector<Enemy*> enemies;
    for (int i = 0; i < 3; ++i) enemies.push_back(ew.MakeEnemy({float(i), 0, 0}, {}).enemy);
    EnemyRig asleep = ew.MakeEnemy({5, 0, 0}, {});
    // Switched off before its first frame, so it stays out of the tally. If it were counted, the
    // total would be 4 and the third death would leave one target, and the level would not clear.
    asleep.enemy->object().SetActive(false);
    tw.Step(1);
    EXPECT_EQ(tally.totalTargets(), 3) << "switched-off enemies are not counted";
    for (Enemy* e : enemies) {
        // Checked before each hit, so the level must still be running after the first and the
        // second death and clear only with the third.
        EXPECT_EQ(gm.CurrentState(), GameState::Playing);
        e->TakeDamage(1000);
    }
    EXPECT_EQ(tally.totalTargets(), 0);
    EXPECT_EQ(gm.CurrentState(), GameState::Cleared);
}

TEST(Enemy, WithoutATallyItWarnsAndStillFights) {
    TestWorld tw;
    EnemyWorld ew(tw);
    EnemyRig rig = ew.MakeEnemy({0, 0, 0}, {});
    tw.Step(1);
    // The Korean text says that Target_Manager could not be found. The test compares the wording
    // itself, so a change to the message has to be made here as well.
    EXPECT_TRUE(tw.log().Contains(LogLevel::Warning, "[Enemy] Target_Manager를 찾지 못했습니다. Enemy"));
    rig.enemy->TakeDamage(1000);
    EXPECT_TRUE(rig.enemy->isDead);
}

// ---- the mends ------------------------------------------------------------------------------

TEST(Enemy, AnEnemyOnItsOwnScheduleKeepsAttackingWhenACoordinatorTurnsUpLater) {
    TestWorld tw;
    EnemyWorld ew(tw);
    EnemyRig rig = ew.MakeEnemy({0, 0, 0}, {{0, 0, 0}, {0, 1, 0}}, [](Enemy& e) {
        e.useAttackCoordinator = true;
        // No shots and no pause keep a cycle short: apart from the walks, only the second before
        // sitting down remains.
        e.numberOfSets = 0;
        e.stunDuration = 0;
    });
    Enemy& e = *rig.enemy;
    tw.Step(1);
    // The first frame passed without a coordinator, so the enemy went on its own schedule although
    // it asks for one. The coordinator added next must not change that.
    EXPECT_FALSE(e.InCoordinatedLoop());
    tw->CreateObject("Coordinator").AddComponent<Enemy_Attack_Manager>();

    // Two whole cycles: the first walk back must not end its schedule.
    for (int cycle = 0; cycle < 2; ++cycle) {
        SCOPED_TRACE(cycle);
        ASSERT_TRUE(ew.StepUntil([&] { return e.isMoving; }, 2));
        ASSERT_TRUE(ew.StepUntil([&] { return BackInCover(e); }, 5));
        // BackInCover accepts either sign of a finished cycle, so the test asks which one it was.
        // With cycleCompleted set and no timer pending, an enemy outside the coordinator's loop
        // would have nothing to start its next attack.
        EXPECT_TRUE(e.IsInvoking("TriggerStandUp"));
        EXPECT_FALSE(e.cycleCompleted);
    }
}

TEST(Enemy, TheWalkBackRetracesThePathWalkedOutEvenWhenAStandUpChoseAShorterOne) {
    TestWorld tw;
    EnemyWorld ew(tw);
    EnemyRig rig = ew.MakeEnemy({0, 0, 0}, {}, [](Enemy& e) {
        e.numberOfSets = 0;
        e.stunDuration = 0;
        e.moveSpeed = 5;
    });
    Enemy& e = *rig.enemy;
    std::vector<Ref<Transform>> longPath, shortPath;
    // The way from the start through these points is 1 + 1 + 1 + 2 = 5 units, one second at
    // moveSpeed 5, so the enemy is still on its way after the 20 frames below.
    for (Vector3 p : {Vector3{0, 1, 0}, Vector3{1, 1, 0}, Vector3{2, 1, 0}, Vector3{2, 3, 0}}) {
        SceneObject& wp = tw->CreateObject("Long");
        wp.transform().SetPosition(p);
        longPath.emplace_back(wp.transform());
    }
    SceneObject& only = tw->CreateObject("Short");
    only.transform().SetPosition({-3, 0, 0});
    shortPath.emplace_back(only.transform());
    e.pathSets = {PathSet{"Long", longPath}};
    tw.Step(1);
    e.CancelInvoke();
    e.TriggerStandUp();
    tw.Step(20);
    ASSERT_TRUE(e.isMoving);

    // A stand-up during the walk picks the one-waypoint path for the next cycle.
    e.pathSets = {PathSet{"Short", shortPath}};
    e.TriggerStandUp();
    // From here on currentPath holds the short path while the enemy is still walking the long one.
    // A walk back that read currentPath would head for (-3, 0, 0) instead of (0, 1, 0).
    ASSERT_EQ(e.currentPath.size(), 1u);

    ASSERT_TRUE(ew.StepUntil([&] { return BackInCover(e); }, 10));
    EXPECT_LE((e.transform().position() - Vector3{0, 1, 0}).Magnitude(), 0.1f) << "back where the walk out began";
    // The same end value as for the three-waypoint path in the first test; a walk back along the
    // short path would leave 0.
    EXPECT_EQ(e.currentPathIndex, 1);
}

TEST(Enemy, RecoverFromStunOutsideTheSitDownPauseDoesNothing) {
    TestWorld tw;
    EnemyWorld ew(tw);
    EnemyRig rig = ew.MakeEnemy({0, 0, 0}, {{0, 0, 0}, {0, 4, 0}}, [](Enemy& e) {
        e.numberOfSets = 0;
        e.stunDuration = 0.2f;
        e.moveSpeed = 2;
    });
    Enemy& e = *rig.enemy;
    tw.Step(1);
    e.CancelInvoke();
    e.TriggerStandUp();
    ASSERT_TRUE(ew.StepUntil([&] { return e.isStunned; }, 5));
    // Waits for the pause to run out by itself, so that the call below comes when the walk back is
    // already under way.
    ASSERT_TRUE(ew.StepUntil([&] { return !e.isStunned && e.isMoving; }, 1));

    // A clip calling it now, after the timer started the walk back: still one walk at one speed.
    e.RecoverFromStun();
    const Vector3 before = e.transform().position();
    tw.Step(10);
    // The path is 4 units long and the enemy walks 2 units a second, so ten frames fall well
    // within the walk back. A second walk started by the late call would double the distance.
    EXPECT_NEAR((before - e.transform().position()).Magnitude(), 10 * kFrame * e.moveSpeed, 1e-3f);
    ASSERT_TRUE(ew.StepUntil([&] { return BackInCover(e); }, 5));

    // Inside the pause it ends the pause at once.
    e.CancelInvoke();
    e.TriggerStandUp();
    ASSERT_TRUE(ew.StepUntil([&] { return e.isStunned; }, 5));
    // Called as soon as the pause is seen, ahead of its 0.2 s. No frame is stepped before the
    // checks, so the call itself must end the pause and start the walk back.
    e.RecoverFromStun();
    EXPECT_FALSE(e.isStunned);
    EXPECT_TRUE(e.isMoving);
}

// ---- the shipped enemies ----------------------------------------------------------------------

TEST(Enemy, TheShippedKindsAreRiggedToBeHitFlashedAndToFireWhereTheyFace) {
    for (const char* kind : {"Rifleman", "Heavy", "Marksman"}) {
        SCOPED_TRACE(kind);
        TestWorld tw;
        SceneObject* t = tw->System<ContentLibrary>().LoadTemplate(std::string("Templates/Characters/Enemy_") + kind +
                                                                   ".template.json");
        ASSERT_NE(t, nullptr);
        // The copy stands in a world without managers, a pool or a player, so the checks below
        // concern only what the template and the enemy's own first frames set up.
        Enemy& e = *Instantiate(*t).GetComponent<Enemy>();
        tw.Step(2);
        ASSERT_TRUE(e.enemyBody);
        EXPECT_TRUE(e.enemyBody->object().CompareTag("Enemy"));
        EXPECT_TRUE(e.object().CompareTag("Untagged")) << "one target per enemy: only its body";
        ASSERT_TRUE(e.bodyCollider);
        EXPECT_FALSE(e.bodyCollider->enabled()) << "behind cover until it stands up";
        ASSERT_TRUE(e.healthBarInstance && e.healthSlider && e.fillImage);
        EXPECT_FALSE(e.healthBarInstance->activeSelf());
        EXPECT_EQ(e.fillImage->color, (Color{0, 1, 0, 1}));
        ASSERT_EQ(e.spriteParts.size(), 9u) << "legs, body, head, two arms of two parts and two hands";
        // A hit swaps each renderer from its normal to its white sprite and back, so a part
        // lacking one of the three could not flash. At rest each must show the normal one.
        for (const SpriteSwap& s : e.spriteParts) {
            EXPECT_TRUE(s.renderer && s.normalSprite && s.whiteSprite);
            if (s.renderer) {
                EXPECT_EQ(s.renderer->sprite, s.normalSprite);
            }
        }
        ASSERT_TRUE(e.firePoint && e.effect_Die_Point && e.animator);
        // Bullets leave along the fire point's rotation with the spread added, so a gun mounted at
        // an angle would miss by that angle however well the enemy faces its target.
        EXPECT_LE(Vector3::Angle(e.firePoint->up(), e.transform().up()), 1.0f) << "the gun points where the enemy faces";
        EXPECT_TRUE(e.fireSFX_Pistol && e.dieSFX);

        // The clips switch the body: on after standing up, off when sitting down.
        e.animator->SetTrigger("StandUp");
        // The test does not touch the collider itself; the clip has to switch it on. It gets 0.4 s
        // to reach that point, while sitting down must switch the body off within two frames.
        tw.StepSeconds(0.4f);
        EXPECT_TRUE(e.bodyCollider->enabled());
        EXPECT_TRUE(e.healthBarInstance->activeSelf());
        e.animator->SetTrigger("SitDown");
        tw.Step(2);
        EXPECT_FALSE(e.bodyCollider->enabled());
        EXPECT_FALSE(e.healthBarInstance->activeSelf());
    }
}
