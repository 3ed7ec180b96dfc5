// The shipped test level fought to its end: a script that shoots every enemy clears it and is
// paid for it in save.json; a gunman who stands in the open without shooting back is killed
// into the fail view; and a player who aims at whoever stands up clears it whatever the
// enemies draw. Throughout, only the coordinator's number of enemies leave cover at once.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "Enemies/Enemy.h"
#include "Enemies/Enemy_Attack_Manager.h"
#include "Flow/Game_Manager.h"
#include "Player/Player.h"
#include "Player/Player_Sub.h"
#include "Flow/Reward_Gold_Animation.h"
#include "Persistence/SaveManager.h"
#include "Flow/Target_Manager.h"
#include "engine/core/Time.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Display.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/SceneManager.h"
#include "support/TestWorld.h"
#include "test_level.h"

namespace {

using engine::LogLevel;
using engine::Ref;
using engine::Vector3;
using engine::testing::TestWorld;

const std::string kScripts = std::string(PEEKSHOT_SOURCE_DIR) + "/tests/content/enemies/";
// Long enough for several rounds of every enemy; a run that has not ended by then has failed.
constexpr int kMaxFrames = 60 * 120;

// Out of cover: walking out or back, standing, firing or in the sit-down pause.
bool OutOfCover(const Enemy& e) {
    return !e.isDead && (e.isMoving || e.isStunned || e.fireCoroutine.IsRunning() ||
                         (e.bodyCollider && e.bodyCollider->enabled()));
}

// One run of the game scene with its test level, driven by an input script and, when given,
// a player reacting between frames.
struct LevelRun {
    explicit LevelRun(const std::string& script) {
        std::vector<std::string> errors;
        engine::InputScript s = engine::InputScript::Load(kScripts + script, errors);
        EXPECT_TRUE(errors.empty()) << errors.front();
        tw->System<engine::InputSystem>().SetScript(std::move(s));
        // Nothing here looks at the pictures: draw only what a screenshot would ask for.
        tw->System<engine::RenderSystem>().SetDrawMode(engine::RenderSystem::DrawMode::WhenCaptured);
        EXPECT_TRUE(LoadGameSceneOnTestLevel(tw));
        tw.Step(1);
        gm = Game_Manager::Instance();
        player = tw->FindFirstObjectByType<Player>();
        coordinator = Enemy_Attack_Manager::Instance();
        for (Enemy* e : tw->FindObjectsByType<Enemy>()) {
            enemies.emplace_back(e);
            rewards += e->goldReward;
        }
        goldBefore = SaveManager::Load().gold;
    }

    bool Cleared() const { return gm && gm->missionCompleteView && gm->missionCompleteView->activeSelf(); }
    bool Failed() const { return gm && gm->missionFailedView && gm->missionFailedView->activeSelf(); }

    // Frames until a result view shows, checking every frame that no more enemies are out
    // of cover than the round's slots, no more slots than the level allows, and that each
    // enemy out holds a slot.
    void PlayToTheEnd(const std::function<void()>& beforeFrame = {}) {
        for (int f = 0; f < kMaxFrames && !Cleared() && !Failed(); ++f) {
            if (beforeFrame) beforeFrame();
            tw.Step();
            if (!coordinator) continue;
            int out = 0;
            for (const Ref<Enemy>& e : enemies) {
                if (!e || !OutOfCover(*e)) continue;
                ++out;
                bool holdsSlot = false;
                for (const Ref<Enemy>& a : coordinator->active) holdsSlot |= a.get() == e.get();
                EXPECT_TRUE(holdsSlot) << e->object().name() << " left cover without a slot, frame " << f;
            }
            ASSERT_LE(out, coordinator->slotsThisRound) << "frame " << f;
            ASSERT_LE(coordinator->slotsThisRound, coordinator->maxConcurrentAttackers) << "frame " << f;
        }
    }

    int EnemiesAlive() const {
        int n = 0;
        for (const Ref<Enemy>& e : enemies) n += e && !e->isDead;
        return n;
    }

    // The cleared run's ending: the level's reward is counted up on the view and paid, and
    // save.json holds every enemy's gold, the level's reward and the cleared level.
    void ExpectClearedAndPaid() {
        ASSERT_TRUE(Cleared()) << EnemiesAlive() << " enemies left, gunman's health " << player->currentHealth;
        EXPECT_EQ(gm->CurrentState(), GameState::Cleared);
        EXPECT_EQ(EnemiesAlive(), 0);
        EXPECT_TRUE(tw.log().Contains(LogLevel::Info, "You Win!"));
        tw.StepSeconds(2.5f);  // real time: the count-up's wait and its run
        auto* reward = gm->missionCompleteView->GetComponentInChildren<Reward_Gold_Animation>(true);
        ASSERT_NE(reward, nullptr);
        EXPECT_TRUE(reward->hasGivenGold);

        std::ifstream file(SaveManager::SavePath());
        ASSERT_TRUE(file.good()) << SaveManager::SavePath();
        const nlohmann::json save = nlohmann::json::parse(file);
        EXPECT_EQ(save.at("gold").get<int>(), goldBefore + rewards + reward->reward_GoldAmount);
        EXPECT_EQ(save.at("clearedLevelIds"), nlohmann::json::array({save.at("lastSelectedLevelId")}));
        EXPECT_EQ(tw.log().Count(LogLevel::Error), 0);
    }

    TestWorld tw;
    Game_Manager* gm = nullptr;
    Player* player = nullptr;
    Enemy_Attack_Manager* coordinator = nullptr;
    std::vector<Ref<Enemy>> enemies;
    int rewards = 0;
    int goldBefore = 0;
};

TEST(EnemyLevel, TheLevelHoldsEveryKindOnTwoPathsEachUnderTheLevelsRange) {
    LevelRun run("start_level.input");
    ASSERT_NE(run.coordinator, nullptr);
    ASSERT_EQ(run.enemies.size(), 3u);
    std::vector<std::string> kinds;
    for (const Ref<Enemy>& e : run.enemies) {
        kinds.push_back(e->object().name());
        EXPECT_EQ(e->pathSets.size(), 2u) << e->object().name();
        EXPECT_TRUE(e->InCoordinatedLoop()) << e->object().name();
    }
    std::sort(kinds.begin(), kinds.end());
    EXPECT_EQ(kinds, (std::vector<std::string>{"Enemy_Heavy", "Enemy_Marksman", "Enemy_Rifleman"}));
    const Target_Manager* tally = run.tw->FindFirstObjectByType<Target_Manager>();
    ASSERT_NE(tally, nullptr);
    EXPECT_EQ(tally->totalTargets(), 3);
    EXPECT_EQ(tally->targetText->text, "3");
    run.tw.Step(3);
    EXPECT_EQ(run.coordinator->minConcurrentAttackers, 1) << "the level's own range";
    EXPECT_EQ(run.coordinator->maxConcurrentAttackers, 1);
}

TEST(EnemyLevel, TheScriptShootsEveryEnemyAndTheClearIsPaidIntoTheSaveFile) {
    LevelRun run("clear_level.input");
    run.PlayToTheEnd();
    run.ExpectClearedAndPaid();
}

TEST(EnemyLevel, AGunmanStandingInTheOpenWithoutShootingBackIsKilled) {
    LevelRun run("lose_level.input");
    // The gunman alone: the level's squad member would shoot back for him.
    for (Player_Sub* squad : run.tw->FindObjectsByType<Player_Sub>()) engine::Destroy(squad->object());
    run.PlayToTheEnd();
    ASSERT_TRUE(run.Failed());
    EXPECT_EQ(run.gm->CurrentState(), GameState::Failed);
    EXPECT_LE(run.player->currentHealth, 0);
    EXPECT_EQ(run.EnemiesAlive(), 3);
    EXPECT_EQ(SaveManager::Load().gold, run.goldBefore) << "no enemy was paid for";
    EXPECT_TRUE(SaveManager::Load().clearedLevelIds.empty());
}

// A player who reacts: he presses when an enemy stands in the open, aims at it (at the line
// through its feet and body, which it leans along toward him), keeps the aim on it or the
// next one, and lets go when nobody stands or the magazine is empty. The aim is found by
// turning his gun until it lines up, so this holds whatever paths and draws the enemies make.
// With PEEKSHOT_WRITE_CLEAR_SCRIPT=FILE it writes what it did as an input script, which replays
// the same run (a new clear_level.input after the level or the game's draws change).
TEST(EnemyLevel, APlayerWhoAimsAtWhoeverStandsUpClearsTheLevel) {
    LevelRun run("start_level.input");
    std::vector<std::string> lines;
    const engine::Display& display = run.tw->System<engine::Display>();
    float aimPercent = -1;
    int idleFrames = 0;

    // Sends one pointer event now, exactly as the same line of a script would, and keeps the line.
    auto send = [&](const char* what, float xPercent) {
        const long long frame = static_cast<long long>(engine::Time::FrameCount());
        char text[96];
        std::snprintf(text, sizeof text, "frame %lld %s 0 %.1f%% 15%%", frame, what, xPercent);
        std::vector<std::string> errors;
        const engine::InputScript line = engine::InputScript::Parse(text, "bot", errors);
        const engine::ScriptedEvent& e = line.events().front();
        run.tw->System<engine::InputSystem>().QueuePointer(0, e.phase, e.Position(display.width(), display.height()));
        lines.emplace_back(text);
        aimPercent = e.x;
    };
    // The strip's place that lines his gun up with the point, found by turning it and turning it back.
    auto aimAt = [&](Vector3 point) {
        Player& p = *run.player;
        const float kept = p.GetRotation01();
        float lo = 0, hi = 1;
        for (int i = 0; i < 30; ++i) {
            const float mid = (lo + hi) / 2;
            p.SetRotation01(mid);
            const Vector3 up = p.firePoint->up(), to = point - p.firePoint->position();
            (up.x * to.y - up.y * to.x > 0 ? hi : lo) = mid;
        }
        p.SetRotation01(kept);
        return 100 * (0.185f + 0.63f * (lo + hi) / 2);  // the strip's dead ends and its usable middle
    };
    // The enemy to shoot: one standing up to fire, or one on its way out to stand (the
    // walk out counts its waypoints up; the walk back leaves the count at the end). The one
    // aimed at is kept while it is still there.
    Ref<Enemy> target;
    auto coming = [](const Enemy& e) {
        if (e.isDead) return false;
        if (e.fireCoroutine.IsRunning() || (e.bodyCollider && e.bodyCollider->enabled())) return true;
        return e.isMoving && !e.currentPath.empty() && e.currentPathIndex < static_cast<int>(e.currentPath.size());
    };
    auto pick = [&]() -> Enemy* {
        if (target && coming(*target)) return target.get();
        target = {};
        for (const Ref<Enemy>& e : run.enemies)
            if (e && coming(*e)) target = e;
        return target.get();
    };
    // Where it stands to fire: the end of its path.
    auto spot = [](const Enemy& e) {
        return e.currentPath.empty() || !e.currentPath.back() ? e.transform().position() : e.currentPath.back()->position();
    };

    run.PlayToTheEnd([&] {
        Player& p = *run.player;
        if (!p.IsActiveAndEnabled() || run.gm->CurrentState() != GameState::Playing || engine::Time::TimeScale() == 0)
            return;
        Enemy* e = pick();
        if (!p.isTouchingSlider) {
            if (e && !p.isReloading && p.currentAmmo > 0) send("down", aimAt(spot(*e)));
            return;
        }
        // He lets go a moment after the last enemy is gone (a walk's end or a stand-up can
        // leave nobody to aim at for a frame or two), or at once when the magazine is empty.
        idleFrames = e ? 0 : idleFrames + 1;
        if (idleFrames > 12 || p.currentAmmo <= 0) {
            send("up", aimPercent);
            return;
        }
        if (!e) return;
        // Feet to hips: the body lies along the line toward him, a little beyond the feet.
        const Vector3 feet = spot(*e);
        Vector3 away = feet - p.transform().position();
        away.z = 0;
        const float want = aimAt(feet + away.Normalized() * 0.7f);
        if (!p.isMoving && std::abs(want - aimPercent) >= 0.5f) send("move", want);
    });
    run.ExpectClearedAndPaid();

    const char* out = std::getenv("PEEKSHOT_WRITE_CLEAR_SCRIPT");
    if (out && !HasFailure()) {
        // The explanation at the head of the shipped script stays; the events are this run's.
        std::string head;
        {
            std::ifstream shipped(kScripts + "clear_level.input");
            for (std::string line; std::getline(shipped, line) && line.rfind("frame", 0) != 0;) head += line + "\n";
        }
        std::ofstream file(out);
        file << head << "frame 40 tap @MainCanvas/Tutorial/Panel/CloseButton\n";
        for (const std::string& l : lines) file << l << "\n";
    }
}

}  // namespace
