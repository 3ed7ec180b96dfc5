// The squad member, built from the shipped template with its animator: it waits for the
// first touch, picks standing enemies and keeps them, fires its sets at them through its
// firing clip, reacts to every hitThreshold-th hit, and dies without ending the level;
// enemies aim at it while it stands and at whoever is left once it is gone. On the shipped
// test level the strip wakes it and its shots break the pane in their way.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "Enemies/Enemy.h"
#include "Projectiles/Glass_Break.h"
#include "Player/Player_Sub.h"
#include "Player/Slider_Touch.h"
#include "enemy_fixture.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/ContentLibrary.h"
#include "engine/scene/SceneManager.h"
#include "gunman_fixture.h"
#include "test_level.h"

namespace {

using engine::LogLevel;
using engine::Quaternion;
using engine::Ref;
using engine::SceneObject;
using engine::Transform;
using engine::Vector3;
using gunmantest::GunmanFixture;
using gunmantest::kEnemyLayer;

struct Squad : GunmanFixture {
    Player_Sub* squad = nullptr;
    const std::vector<EnemyTestShot::Shot>& shots = EnemyTestShot::Shots();

    void SetUp() override {
        MakeManager();
        MakePool();
        // Every squad shot notes when it left and where it pointed.
        pool->ChangeEveryCopy("Bullet", [](SceneObject& c) { c.AddComponent<EnemyTestShot>(); });
        pool->ChangeEveryCopy("EnemyBullet", [](SceneObject& c) { c.GetComponent<Bullet_Enemy>()->damage = 15; });
        EnemyTestShot::Shots().clear();
        tw.Step();
    }

    /// The shipped squad member at `at`, shooting from the fixture's pool.
    Player_Sub& MakeSquad(Vector3 at = {}) {
        SceneObject* t = tw->System<engine::ContentLibrary>().LoadTemplate("Templates/Characters/Squad_Member.template.json");
        EXPECT_NE(t, nullptr);
        squad = engine::Instantiate(*t, nullptr, at, Quaternion::Identity()).GetComponent<Player_Sub>();
        squad->bulletTag = "Bullet";
        squad->muzzleFlashTag = "Flash";
        squad->dieEffectTag = "Die";
        return *squad;
    }

    /// An enemy's body: tagged "Enemy", standing while its collider is on.
    SceneObject& Foe(Vector3 at, bool standing = true) {
        SceneObject& o = tw->CreateObject("Foe");
        o.SetTag("Enemy");
        o.SetLayer(kEnemyLayer);
        o.transform().SetPosition(at);
        auto& box = o.AddComponent<engine::BoxCollider2D>();
        box.SetSize({0.8f, 1.8f});
        box.SetEnabled(standing);
        return o;
    }

    /// The touch, then the half second of standing up: in combat.
    void Wake() {
        squad->OnFirstTouch();
        tw.StepSeconds(0.55f);
    }

    std::string State() const { return squad->animator->CurrentStateName(); }
    bool Hittable() const { return squad->bodyCollider && squad->bodyCollider->enabled(); }
};

TEST_F(Squad, ItStaysDownUntilTheFirstTouchAndActsOnThatOneOnly) {
    MakeSquad();
    Foe({0, 8, 0});
    tw.StepSeconds(3);
    EXPECT_FALSE(Hittable());
    EXPECT_TRUE(shots.empty());
    EXPECT_EQ(squad->transform().rotation(), Quaternion::Identity()) << "no turning either";
    EXPECT_EQ(State(), "Crouch");
    ASSERT_TRUE(squad->healthBarInstance);
    EXPECT_EQ(squad->healthSlider->value(), squad->maxHealth);
    for (const Ref<engine::SpriteRenderer>& r : squad->flashRenderers) EXPECT_FALSE(r->enabled());
    EXPECT_EQ(squad->flashRenderers.size(), 9u) << "one overlay per part";

    // The touch: up at once, hittable as the raising clip starts, fighting half a second on.
    squad->OnFirstTouch();
    tw.Step();
    EXPECT_TRUE(squad->combatEnabled);
    EXPECT_TRUE(Hittable());
    EXPECT_EQ(State(), "StandUp");
    tw.StepSeconds(0.45f);
    EXPECT_FALSE(squad->readyToFire);
    tw.StepSeconds(0.1f);
    EXPECT_TRUE(squad->readyToFire);
    ASSERT_TRUE(squad->fireCoroutine);

    // Later touches change nothing: no second combat start, the same fire routine.
    const engine::RoutineHandle routine = squad->fireCoroutine;
    squad->OnFirstTouch();
    EXPECT_FALSE(squad->IsInvoking("EnableCombat"));
    tw.StepSeconds(1);
    EXPECT_EQ(squad->fireCoroutine, routine);
}

TEST_F(Squad, ItWarnsAndStaysOutOfTheFightWhenItCannotFight) {
    struct Case {
        const char* what;
        bool deactivate;  // else only the component is switched off
        const char* warning;
    };
    const Case cases[] = {
        {"inactive", true, "Squad_Member is inactive, skipping EnableCombat"},
        {"disabled", false, "Squad_Member is not active/enabled. Firing skipped."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tw.log().Clear();
        MakeSquad();
        squad->object().SetName("Squad_Member");
        Foe({0, 8, 0});
        tw.Step();
        squad->OnFirstTouch();
        if (c.deactivate) {
            squad->object().SetActive(false);
        } else {
            squad->SetEnabled(false);
        }
        tw.StepSeconds(0.6f);
        EXPECT_TRUE(tw.log().Contains(LogLevel::Warning, c.warning));
        EXPECT_FALSE(squad->fireCoroutine);
        squad->OnFirstTouch();  // no retry
        tw.StepSeconds(0.6f);
        EXPECT_EQ(tw.log().Count(LogLevel::Warning), 1);
        EXPECT_TRUE(shots.empty());
        engine::Destroy(squad->object());
        tw.Step();
    }
}

TEST_F(Squad, ItPicksOnlyStandingEnemiesAndKeepsItsTargetWhileItStands) {
    MakeSquad();
    SceneObject& a = Foe({-2, 8, 0});
    SceneObject& b = Foe({2, 8, 0});
    Foe({0, 9, 0}, false);
    Foe({4, 9, 0}, false);
    tw.Step();
    Wake();

    // Searched again and again: only the two standing ones, each of them some time.
    std::set<Transform*> picked;
    for (int i = 0; i < 40; ++i) {
        squad->currentTarget = Ref<Transform>();
        tw.Step();
        ASSERT_TRUE(squad->currentTarget);
        picked.insert(squad->currentTarget.get());
    }
    EXPECT_EQ(picked, (std::set<Transform*>{&a.transform(), &b.transform()}));

    // Kept through sets of shots while it stands.
    Transform* target = squad->currentTarget.get();
    const size_t before = shots.size();
    tw.StepSeconds(4);
    EXPECT_EQ(squad->currentTarget.get(), target);
    EXPECT_GE(shots.size(), before + 3);

    // Nobody standing: no target, looked for every frame; the first to stand up is taken.
    a.GetComponent<engine::BoxCollider2D>()->SetEnabled(false);
    b.GetComponent<engine::BoxCollider2D>()->SetEnabled(false);
    tw.StepSeconds(2);
    EXPECT_FALSE(squad->currentTarget);
    b.GetComponent<engine::BoxCollider2D>()->SetEnabled(true);
    tw.Step();
    EXPECT_EQ(squad->currentTarget.get(), &b.transform());
}

TEST_F(Squad, ItFiresItsSetsAtItsTargetThroughTheFiringClip) {
    struct Case {
        int bulletsPerSet;
        float interval, delay;
    };
    const Case cases[] = {{3, 0.2f, 1.5f}, {1, 0.2f, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.bulletsPerSet << " a set");
        EnemyTestShot::Shots().clear();
        engine::testing::TestWorld& w = tw;
        EnemyWorld enemies(w);
        // A real enemy off to one side that never leaves its place: it stands and takes the hits.
        EnemyRig foe = enemies.MakeEnemy({3, 8, 0}, {}, [](Enemy& e) {
            e.maxHealth = 1000;
            e.standDelayMin = e.standDelayMax = 1000;
        });
        foe.body->object().SetLayer(kEnemyLayer);
        MakeSquad();
        squad->bulletsPerSet = c.bulletsPerSet;
        squad->intervalBetweenBullets = c.interval;
        squad->delayBetweenSets = c.delay;
        EnemyTestShot::Shots().clear();
        tw.Step();
        const double woke = tw->time().time;
        Wake();
        StepUntil([&] { return shots.size() >= static_cast<size_t>(2 * c.bulletsPerSet + 1); }, 600);

        // Two sets and the start of a third, each shot c.interval apart within a set.
        ASSERT_GE(shots.size(), static_cast<size_t>(2 * c.bulletsPerSet + 1));
        for (size_t i = 1; i < static_cast<size_t>(2 * c.bulletsPerSet + 1); ++i) {
            const bool newSet = i % static_cast<size_t>(c.bulletsPerSet) == 0;
            EXPECT_NEAR(shots[i].time - shots[i - 1].time, newSet ? c.delay : c.interval, 0.02) << "shot " << i;
        }
        // The first set waits for the combat start, the routine's half second and the aim.
        EXPECT_GE(shots[0].time - woke, 1.0 - 1e-3);
        EXPECT_LT(shots[0].time - woke, 1.3);
        // Every shot points at the enemy and hurts it.
        const float bearing = -std::atan2(3.0f, 8.0f) * engine::Mathf::Rad2Deg;
        for (const EnemyTestShot::Shot& s : shots) EXPECT_NEAR(s.angle, bearing, 3.5f);
        // The squad member leaves; the bullets already on their way arrive.
        engine::Destroy(squad->object());
        tw.StepSeconds(1);
        EXPECT_EQ(foe.enemy->currentHealth, 1000 - 20 * static_cast<int>(shots.size()));

        engine::Destroy(foe.enemy->object());
        tw.Step(2);
    }
}

TEST_F(Squad, AStandingTargetThatSitsDownIsFacedStillAndReplacedBeforeTheNextSet) {
    MakeSquad();
    SceneObject& first = Foe({-3, 8, 0});
    tw.Step();
    Wake();
    tw.StepSeconds(0.8f);  // the first set is under way
    ASSERT_EQ(squad->currentTarget.get(), &first.transform());
    ASSERT_GE(shots.size(), 1u);

    SceneObject& second = Foe({3, 8, 0});
    first.GetComponent<engine::BoxCollider2D>()->SetEnabled(false);
    tw.StepSeconds(0.5f);
    EXPECT_EQ(squad->currentTarget.get(), &first.transform()) << "turned toward until the set is over";

    // Before the next set the fire routine takes the one still standing, and shoots at it.
    tw.StepSeconds(2);
    EXPECT_EQ(squad->currentTarget.get(), &second.transform());
    const float bearing = -std::atan2(3.0f, 8.0f) * engine::Mathf::Rad2Deg;
    EXPECT_NEAR(shots.back().angle, bearing, 3.5f);
}

TEST_F(Squad, TheAimTestPassesOnlyStrictlyInsideItsTolerance) {
    MakeSquad();
    Foe({0, 8, 0});
    tw.Step();
    squad->currentTarget = Ref<Transform>(&engine::FindObjectsWithTag("Enemy")[0]->transform());
    struct Case {
        float facing;
        bool aimed;
    };
    const Case cases[] = {{0, true}, {2.9f, true}, {-2.9f, true}, {357.1f, true}, {3, false}, {-3, false}, {357, false}, {180, false}};
    for (const Case& c : cases) {
        squad->transform().SetRotation(Quaternion::FromZAngle(c.facing));
        EXPECT_EQ(squad->IsAimedAtTarget(3), c.aimed) << c.facing;
    }
    squad->currentTarget = Ref<Transform>();
    squad->transform().SetRotation(Quaternion::Identity());
    EXPECT_FALSE(squad->IsAimedAtTarget(3)) << "no target, no aim";
}

TEST_F(Squad, EveryThresholdthHitOutsideAReactionKnocksItBack) {
    struct Case {
        const char* what;
        int threshold;
        std::vector<float> gaps;         // seconds before each hit
        std::vector<int> reactions;      // the hits (1-based) that start a reaction
    };
    const Case cases[] = {
        {"spaced hits", 3, {1, 1, 1, 1, 1, 1, 1, 1, 1}, {3, 6, 9}},
        // Hits 4 to 6 land during the reaction: the count reaches 3 there, and the
        // reaction follows the first hit after it ends.
        {"hits during a reaction", 3, {1, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 1}, {3, 7}},
        {"every hit", 1, {1, 0.2f, 1}, {1, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MakeSquad();
        Foe({0, 8, 0});
        squad->maxHealth = 100;
        squad->hitThreshold = c.threshold;
        tw.Step();
        Wake();
        std::vector<int> reactions;
        for (size_t i = 0; i < c.gaps.size(); ++i) {
            tw.StepSeconds(c.gaps[i]);
            const bool before = squad->isHitAnimating;
            squad->TakeDamage(1);
            if (!before && squad->isHitAnimating) {
                reactions.push_back(static_cast<int>(i) + 1);
                EXPECT_FALSE(squad->fireCoroutine) << "no shots during a reaction";
            }
        }
        EXPECT_EQ(reactions, c.reactions);
        EXPECT_EQ(squad->currentHealth, 100 - static_cast<int>(c.gaps.size()));
        engine::Destroy(squad->object());
        tw.Step();
    }
}

TEST_F(Squad, AReactionDucksItThenItStandsUpAndFiresOn) {
    MakeSquad();
    Foe({0, 8, 0});
    squad->hitThreshold = 1;
    tw.Step();
    Wake();
    tw.StepSeconds(1);

    squad->TakeDamage(1);
    tw.Step();
    EXPECT_EQ(State(), "Hit");
    EXPECT_TRUE(squad->flashRenderers[0]->enabled()) << "the white overlay";
    tw.StepSeconds(0.1f);
    EXPECT_FALSE(squad->flashRenderers[0]->enabled());
    const size_t shotsBefore = shots.size();

    // Half a second on: down for a frame, then the raising clip again.
    tw.StepSeconds(0.45f);
    EXPECT_FALSE(squad->isHitAnimating);
    EXPECT_EQ(State(), "StandUp");
    EXPECT_TRUE(Hittable());
    ASSERT_TRUE(squad->fireCoroutine);
    EXPECT_EQ(shots.size(), shotsBefore) << "the fresh routine waits its half second first";
    tw.StepSeconds(1);
    EXPECT_GT(shots.size(), shotsBefore);
}

TEST_F(Squad, EnemyBulletsKillItAndTheLevelGoesOn) {
    MakePlayer({-3, -2, 0});
    MakeSquad({0, 0, 0});
    Foe({0, 8, 0});
    squad->maxHealth = 30;
    squad->hitThreshold = 2;  // the lethal hit is also a reaction's
    tw.Step();
    Wake();
    const int playerHealth = player->currentHealth;

    // Two enemy bullets of 15 into its body, from above.
    auto shoot = [&] {
        Bullet_Enemy& b = *ObjectPool::SpawnFromPool("EnemyBullet", {0, 4, 0}, Quaternion())->GetComponent<Bullet_Enemy>();
        b.Init({0, -1, 0});
        StepUntil([&] { return !b.object().activeSelf(); }, 60);
    };
    shoot();
    EXPECT_EQ(squad->currentHealth, 15);
    EXPECT_EQ(squad->fillImage->color, (engine::Color{1, 0.92156863f, 0.015686275f, 1})) << "half health: yellow";
    EXPECT_EQ(Out("HitHuman"), 1);
    tw.StepSeconds(0.5f);
    shoot();
    EXPECT_EQ(squad->currentHealth, 0);

    // Down for good: unhittable, no bar, its death effect out, no more shots, no stand-up.
    Ref<SceneObject> self(squad->object());
    Ref<SceneObject> bar = squad->healthBarInstance;
    tw.Step();
    EXPECT_FALSE(Hittable());
    EXPECT_FALSE(bar);
    EXPECT_EQ(Out("Die"), 1);
    EXPECT_EQ(State(), "Die");
    const size_t shotsAtDeath = shots.size();
    tw.StepSeconds(0.8f);
    EXPECT_TRUE(self) << "it lies there for a second";
    EXPECT_TRUE(squad->isHitAnimating) << "the stand-up was stopped by the death";
    EXPECT_FALSE(squad->fireCoroutine);
    squad->TakeDamage(5);
    EXPECT_EQ(squad->currentHealth, 0) << "hits on the dead are ignored";
    tw.StepSeconds(0.3f);
    EXPECT_FALSE(self);
    EXPECT_EQ(shots.size(), shotsAtDeath);

    EXPECT_EQ(gm->CurrentState(), GameState::Playing);
    EXPECT_EQ(player->currentHealth, playerHealth);
}

TEST_F(Squad, EnemiesPreferWhoeverStandsAndFallBackToWhoIsLeft) {
    MakePlayer({-3, -2, 0});
    MakeSquad({2, -2, 0});
    tw.Step();
    EnemyWorld enemies(tw);
    Enemy& enemy = *enemies.MakeEnemy({0, 8, 0}, {}, [](Enemy& e) { e.standDelayMin = e.standDelayMax = 1000; }).enemy;
    tw.Step();
    ASSERT_EQ(enemy.cachedTargets.size(), 2u) << "the gunman and the squad member";

    Transform* gunman = &player->transform();
    Transform* member = &squad->transform();
    auto picks = [&] {
        std::set<Transform*> seen;
        for (int i = 0; i < 30; ++i) {
            enemy.PickRandomAliveTarget();
            seen.insert(enemy.targetPlayer.get());
        }
        return seen;
    };

    // Both in cover: either.
    EXPECT_EQ(picks(), (std::set<Transform*>{gunman, member}));
    // The squad member up, the gunman down: the one in the open.
    Wake();
    EXPECT_EQ(picks(), (std::set<Transform*>{member}));
    // Dead but not yet removed: alive, not exposed; the gunman standing is preferred.
    player->OnSliderTouchStart();
    squad->TakeDamage(1000);
    tw.Step();
    EXPECT_EQ(picks(), (std::set<Transform*>{gunman}));
    // Removed: only the gunman is left, even back in cover.
    player->OnSliderTouchEnd();
    tw.StepSeconds(1.2f);
    ASSERT_EQ(enemy.cachedTargets.size(), 2u);
    EXPECT_FALSE(enemy.cachedTargets[1]);
    EXPECT_EQ(picks(), (std::set<Transform*>{gunman}));
}

TEST_F(Squad, AFullHealthOfZeroIgnoresEveryHitAndShowsRed) {
    MakeSquad();
    squad->maxHealth = 0;
    tw.Step();
    squad->TakeDamage(1);
    EXPECT_EQ(squad->currentHealth, 0);
    EXPECT_EQ(squad->hitCount, 0);
    EXPECT_EQ(squad->fillImage->color, (engine::Color{1, 0, 0, 1}));
}

TEST(SquadLevel, TheShippedLevelsSquadMemberRisesAtTheFirstPressAndShootsThroughTheGlass) {
    engine::testing::TestWorld tw;
    std::vector<std::string> errors;
    engine::InputScript script =
        engine::InputScript::Load(std::string(PEEKSHOT_SOURCE_DIR) + "/tests/content/gunman/test_level.input", errors);
    ASSERT_TRUE(errors.empty()) << errors.front();
    tw->System<engine::InputSystem>().SetScript(std::move(script));
    tw->System<engine::RenderSystem>().SetDrawMode(engine::RenderSystem::DrawMode::WhenCaptured);
    ASSERT_TRUE(LoadGameSceneOnTestLevel(tw));
    tw.Step(2);
    Player_Sub* squad = tw->FindFirstObjectByType<Player_Sub>();
    ASSERT_NE(squad, nullptr);
    std::vector<Glass_Break*> panes = tw->FindObjectsByType<Glass_Break>();
    ASSERT_EQ(panes.size(), 3u);
    // The strip is the scene's and the squad member came with the level: the loader listed it.
    const std::vector<Slider_Touch*> strips = tw->FindObjectsByType<Slider_Touch>(true);  // off under the tutorial
    ASSERT_EQ(strips.size(), 1u);
    const Slider_Touch* strip = strips[0];
    ASSERT_EQ(strip->playerSubs.size(), 1u);
    EXPECT_EQ(strip->playerSubs[0].get(), squad);

    // The tutorial's tap is no press of the strip; the first press (frame 200) is.
    tw.Step(197);
    EXPECT_FALSE(squad->combatEnabled);
    tw.Step(2);
    EXPECT_TRUE(squad->combatEnabled);

    // It fights from its corner: once an enemy stands up (when, the level's draws decide), its
    // first shots at it break the pane in their way.
    for (int f = 0; f < 600 && !squad->currentTarget; ++f) tw.Step();
    ASSERT_TRUE(squad->currentTarget) << "no enemy stood up within 10 s";
    tw.Step(30);
    EXPECT_TRUE(squad->readyToFire);
    EXPECT_TRUE(squad->bodyCollider->enabled());
    int broken = 0;
    for (Glass_Break* g : panes) broken += g->isBroken ? 1 : 0;
    EXPECT_EQ(broken, 1);
    int crashes = 0;
    for (const engine::AudioPlayback& p : tw->System<engine::AudioSystem>().Recording()->Playbacks())
        crashes += p.clipName == "Glass_Break.wav" ? 1 : 0;
    EXPECT_EQ(crashes, 1);
    EXPECT_EQ(tw.log().Count(LogLevel::Error), 0);
}

}  // namespace
