// Enemy_Attack_Manager and Level_Attack_Manager: slots per round, the waiting order, releases
// and deaths, the level's range; the enemies' coordinated loop keeps to the slots; and the
// world-anchored follower of labels.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Enemies/Enemy.h"
#include "Enemies/Enemy_Attack_Manager.h"
#include "Enemies/Level_Attack_Manager.h"
#include "Presentation/WorldUIFollow.h"
#include "enemy_fixture.h"
#include "support/TestWorld.h"

using namespace engine;
using engine::testing::TestWorld;

namespace {
// A coordinator and idle enemies (no path: they never walk on their own), registered by hand.
struct Coordinated {
    // The frame is stepped before CancelInvoke so that calls the enemies schedule while starting
    // up are cancelled too. After that only the test's own RegisterReady calls reach the
    // coordinator. The parameter hides the member of the same name, hence this->enemies.
    explicit Coordinated(TestWorld& tw, int enemies) : ew(tw) {
        coordinator = &tw->CreateObject("Coordinator").AddComponent<Enemy_Attack_Manager>();
        for (int i = 0; i < enemies; ++i) this->enemies.push_back(ew.MakeEnemy({float(i), 0, 0}, {}).enemy);
        tw.Step(1);
        for (Enemy* e : this->enemies) e->CancelInvoke();
    }
    int Active() const { return static_cast<int>(coordinator->active.size()); }
    // Releasing a holder can promote a waiting enemy into active, so this loop drains the waiting
    // list as well. Tests that want the round to end with the present holders clear waiting first.
    void ReleaseAll() {
        while (!coordinator->active.empty()) coordinator->Release(coordinator->active.front().get());
    }
    EnemyWorld ew;
    Enemy_Attack_Manager* coordinator = nullptr;
    std::vector<Enemy*> enemies;
};
}  // namespace

TEST(Enemy_Attack_Manager, ClampsEveryRangeToAtLeastOneAndMaxAtLeastMin) {
    struct Case {
        int min, max, low, high;
    };
    // A crossed pair is settled by lowering min, not raising max: 3,2 becomes 2,2. Values below
    // one rise to one, so -3,-1 becomes 1,1 and 0,4 becomes 1,4.
    for (const Case c : {Case{3, 2, 2, 2}, Case{0, 0, 1, 1}, Case{0, 4, 1, 4}, Case{2, 5, 2, 5}, Case{-3, -1, 1, 1}}) {
        SCOPED_TRACE(std::to_string(c.min) + "," + std::to_string(c.max));
        TestWorld tw;
        Enemy_Attack_Manager& m = tw->CreateObject("Coordinator").AddComponent<Enemy_Attack_Manager>();
        m.SetLimits(c.min, c.max);
        EXPECT_EQ(m.minConcurrentAttackers, c.low);
        EXPECT_EQ(m.maxConcurrentAttackers, c.high);
        // Moves the range away from the first result, so the checks below can pass only if
        // RestoreDefaults really writes it. The defaults are stored raw in the fields, which means
        // the clamping has to happen on restore.
        m.SetLimits(7, 9);
        m.defaultMin = c.min;
        m.defaultMax = c.max;
        m.RestoreDefaults();
        EXPECT_EQ(m.minConcurrentAttackers, c.low);
        EXPECT_EQ(m.maxConcurrentAttackers, c.high);
    }
}

TEST(Enemy_Attack_Manager, EachRoundDrawsItsSlotsBetweenMinAndMaxBothIncluded) {
    TestWorld tw;
    Coordinated c(tw, 6);
    // Six enemies outnumber the largest draw of three, so the number of holders equals the number
    // of slots drawn and is never cut short by a lack of enemies.
    c.coordinator->SetLimits(2, 3);
    std::map<int, int> rounds;
    for (int round = 0; round < 400; ++round) {
        for (Enemy* e : c.enemies) c.coordinator->RegisterReady(e);
        ++rounds[c.Active()];
        EXPECT_EQ(c.coordinator->slotsThisRound, c.Active());
        // With the waiting list empty, each release gives up a slot for good instead of handing it
        // to the next enemy.
        c.coordinator->waiting.clear();
        c.ReleaseAll();
        EXPECT_EQ(c.coordinator->slotsThisRound, 0) << "the last release ends the round";
    }
    // This must come before the lookups below, because operator[] on the map would add a missing
    // key. An even draw gives about 200 rounds for each count with a standard deviation of 10, so
    // the bound of 150 leaves wide room for chance.
    ASSERT_EQ(rounds.size(), 2u) << "only 2 or 3, never 1 or 4";
    EXPECT_GT(rounds[2], 150);
    EXPECT_GT(rounds[3], 150);
}

TEST(Enemy_Attack_Manager, PromotesInRegistrationOrderWhenThereIsRoomAndListsAnEnemyOnce) {
    TestWorld tw;
    Coordinated c(tw, 3);
    c.coordinator->SetLimits(3, 3);
    c.coordinator->RegisterReady(c.enemies[2]);
    c.coordinator->RegisterReady(c.enemies[2]);
    c.coordinator->RegisterReady(c.enemies[0]);
    ASSERT_EQ(c.Active(), 2);
    EXPECT_EQ(c.coordinator->active[0].get(), c.enemies[2]);
    EXPECT_EQ(c.coordinator->active[1].get(), c.enemies[0]);
    EXPECT_TRUE(c.enemies[2]->attackGranted);
    EXPECT_TRUE(c.coordinator->waiting.empty());

    // With the slots taken, a second registration lists a waiting enemy once.
    c.coordinator->SetLimits(1, 1);
    // The round in progress keeps the three slots it drew, so it has to end before the new limit
    // of one applies.
    c.ReleaseAll();
    // Enemy 0 takes the only slot and enemies 1 and 2 wait. The second entry for 1 and the late
    // one for 0, which already holds the slot, add nothing, leaving two waiting.
    for (Enemy* e : {c.enemies[0], c.enemies[1], c.enemies[1], c.enemies[2], c.enemies[0]}) c.coordinator->RegisterReady(e);
    EXPECT_EQ(c.Active(), 1);
    EXPECT_EQ(c.coordinator->waiting.size(), 2u);
}

TEST(Enemy_Attack_Manager, OneFreeSlotGoesToEachWaitingEnemyAlike) {
    TestWorld tw;
    // No limits are set here: the test relies on the coordinator's default range giving one slot,
    // which the first assertion in the loop confirms.
    Coordinated c(tw, 6);
    std::map<Enemy*, int> picks;
    for (int round = 0; round < 1000; ++round) {
        // The holder keeps its slot while five wait; then it gives the slot back.
        c.coordinator->RegisterReady(c.enemies[0]);
        for (int i = 1; i < 6; ++i) c.coordinator->RegisterReady(c.enemies[size_t(i)]);
        ASSERT_EQ(c.Active(), 1);
        // The freed slot goes to a random one of the five waiting enemies, not to the first in
        // line. Enemy 0 is no longer registered, so it can't be picked and the map ends with five
        // keys.
        c.coordinator->Release(c.enemies[0]);
        ASSERT_EQ(c.Active(), 1) << "a freed slot is filled at once, in the same round";
        ++picks[c.coordinator->active.front().get()];
        c.coordinator->waiting.clear();
        c.ReleaseAll();
    }
    ASSERT_EQ(picks.size(), 5u);
    // A fair pick gives each enemy about 200 of the 1000 rounds, with a standard deviation near
    // 13, so 140 is far below what chance would produce.
    for (const auto& [enemy, n] : picks) EXPECT_GT(n, 140) << enemy->object().name();
}

TEST(Enemy_Attack_Manager, ARoundWithEnemiesWaitingKeepsItsSlotCountUntilNobodyWaits) {
    TestWorld tw;
    Coordinated c(tw, 5);
    c.coordinator->SetLimits(2, 2);
    for (Enemy* e : c.enemies) c.coordinator->RegisterReady(e);
    ASSERT_EQ(c.Active(), 2);
    c.coordinator->SetLimits(4, 4);  // for later rounds only
    // Two of the five hold slots and three wait, so exactly three releases can each be refilled. A
    // fourth would find nobody waiting.
    for (int release = 0; release < 3; ++release) {
        c.coordinator->Release(c.coordinator->active.front().get());
        EXPECT_EQ(c.Active(), 2);
        EXPECT_EQ(c.coordinator->slotsThisRound, 2);
    }
    c.ReleaseAll();
    EXPECT_FALSE(c.coordinator->roundInProgress());
    EXPECT_EQ(c.coordinator->slotsThisRound, 0);
    for (Enemy* e : c.enemies) c.coordinator->RegisterReady(e);
    EXPECT_EQ(c.Active(), 4) << "the next round draws afresh";
}

TEST(Enemy_Attack_Manager, IgnoresSwitchedOffAndEmptyEnemiesAndDropsThemFromTheWaitingList) {
    TestWorld tw;
    Coordinated c(tw, 3);
    c.enemies[1]->object().SetActive(false);
    c.coordinator->RegisterReady(c.enemies[1]);
    c.coordinator->RegisterReady(nullptr);
    EXPECT_TRUE(c.coordinator->waiting.empty());
    EXPECT_EQ(c.Active(), 0);
    // A draw gives at least one slot, so zero shows that no round was started for the refused
    // enemies.
    EXPECT_EQ(c.coordinator->slotsThisRound, 0) << "no fill was tried";
    c.coordinator->SafeRelease(nullptr);

    // With the default single slot, enemy 0 becomes the holder and enemy 2 has to wait.
    c.coordinator->RegisterReady(c.enemies[0]);
    c.coordinator->RegisterReady(c.enemies[2]);
    ASSERT_EQ(c.coordinator->waiting.size(), 1u);
    c.enemies[2]->object().SetActive(false);  // switched off while waiting: the next fill drops it
    c.coordinator->Release(c.enemies[0]);
    EXPECT_TRUE(c.coordinator->waiting.empty());
    EXPECT_EQ(c.Active(), 0);
    EXPECT_FALSE(c.enemies[2]->attackGranted);
}

TEST(Level_Attack_Manager, SetsTheLevelsRangeOnceTheCoordinatorExists) {
    struct Case {
        int min, max, low, high;
        bool overrideLock, lock;
    };
    for (const Case c : {Case{3, 1, 1, 1, false, false}, Case{2, 4, 2, 4, true, false}}) {
        TestWorld tw;
        SceneObject& level = tw->CreateObject("Level");
        Level_Attack_Manager& lam = level.AddComponent<Level_Attack_Manager>();
        lam.minConcurrent = c.min;
        lam.maxConcurrent = c.max;
        lam.overrideWaveLock = c.overrideLock;
        lam.waveLock = c.lock;
        // The level's component runs for three frames with no coordinator to set, so it must still
        // apply its range when one appears later.
        tw.Step(3);
        Enemy_Attack_Manager& m = tw->CreateObject("Coordinator").AddComponent<Enemy_Attack_Manager>();
        tw.Step(1);
        EXPECT_EQ(m.minConcurrentAttackers, c.low);
        EXPECT_EQ(m.maxConcurrentAttackers, c.high);
        // The level's waveLock is false in both cases. Without the override the coordinator keeps
        // its own value, true; with it, false is copied over.
        EXPECT_EQ(m.waveLock, c.overrideLock ? c.lock : true);
    }
}

TEST(Enemy_Attack_Manager, ASecondCoordinatorRemovesItself) {
    TestWorld tw;
    Enemy_Attack_Manager& first = tw->CreateObject("A").AddComponent<Enemy_Attack_Manager>();
    // A Ref reads as empty once its object is destroyed, whereas a plain reference would dangle
    // after the step.
    Ref<SceneObject> second(tw->CreateObject("B"));
    second->AddComponent<Enemy_Attack_Manager>();
    tw.Step(1);
    EXPECT_FALSE(second);
    EXPECT_EQ(Enemy_Attack_Manager::Instance(), &first);
}

TEST(Enemy_Attack_Manager, OnlyTheSlotHoldersOfARoundAttackAndEveryEnemyGetsItsTurn) {
    for (int slots : {1, 2}) {
        SCOPED_TRACE(slots);
        TestWorld tw;
        EnemyWorld ew(tw);
        ew.MakePool();
        Enemy_Attack_Manager& m = tw->CreateObject("Coordinator").AddComponent<Enemy_Attack_Manager>();
        m.SetLimits(slots, slots);
        std::vector<Enemy*> enemies;
        for (int i = 0; i < 4; ++i) {
            enemies.push_back(ew.MakeEnemy({float(i), 0, 0}, {{float(i), 1, 0}}, [](Enemy& e) {
                                  e.useAttackCoordinator = true;
                                  e.bulletTag = "EnemyBullet";
                                  e.numberOfSets = 1;
                                  e.bulletsPerSet = 1;
                                  e.standDelayMin = 0.1f;
                                  e.standDelayMax = 0.3f;
                              }).enemy);
        }
        std::map<Enemy*, int> walks;
        std::map<Enemy*, bool> wasMoving;
        // 40 seconds at 60 frames a second, long enough for four enemies with short delays and one
        // bullet each to take several turns, even through a single slot.
        for (int frame = 0; frame < 60 * 40; ++frame) {
            tw.Step(1);
            int attacking = 0;
            for (Enemy* e : enemies) {
                const bool busy = e->isMoving || e->isStunned || e->fireCoroutine.IsRunning();
                attacking += busy;
                if (busy) {
                    EXPECT_TRUE(e->attackGranted) << "only a slot holder leaves cover";
                }
                // Counts only the frame on which isMoving turns true, so a walk adds one however
                // long it lasts.
                if (e->isMoving && !wasMoving[e]) ++walks[e];
                wasMoving[e] = e->isMoving;
            }
            // An assertion rather than an expectation, so a breach stops at its first frame
            // instead of being reported for thousands.
            ASSERT_LE(attacking, slots) << "frame " << frame;
        }
        // An enemy enters the map only when it first walks, so a size of four means that none was
        // left out.
        ASSERT_EQ(walks.size(), 4u);
        for (const auto& [e, n] : walks) EXPECT_GE(n, 2) << e->object().name();
    }
}

// ---- world-anchored UI ----------------------------------------------------------------------

TEST(WorldUIFollow, StaysAtAWorldOffsetFromItsTargetAndUpright) {
    TestWorld tw;
    SceneObject& target = tw->CreateObject("Target");
    target.transform().SetPosition({2, 3, 0});
    // The turn tells world axes from local ones: an offset of 1.2 up would land at (0.8, 3) if it
    // rotated with the target, instead of (2, 4.2).
    target.transform().SetRotation(Quaternion::FromZAngle(90));
    SceneObject& label = tw->CreateObject("Label");
    WorldUIFollow& follow = label.AddComponent<WorldUIFollow>();
    follow.target = Ref<Transform>(target.transform());
    // Starts the label tilted, so the identity rotation checked below has to come from the
    // follower.
    label.transform().SetRotation(Quaternion::FromZAngle(45));
    tw.Step(1);
    EXPECT_EQ(label.transform().position(), (Vector3{2, 4.2f, 0})) << "the offset is in world axes";
    EXPECT_EQ(label.transform().rotation(), Quaternion::Identity());

    // The follower holds its target through a Ref, so after the destruction it finds the target
    // gone and leaves the label alone.
    Destroy(target);
    tw.Step(2);
    EXPECT_EQ(label.transform().position(), (Vector3{2, 4.2f, 0})) << "stays where it last was";
}
