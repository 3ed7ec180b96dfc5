// Game_Manager: the run's state table, gold, the clear and fail sequences in real time,
// scene changes and the next level.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "Flow/Game_Manager.h"
#include "Flow/LevelLoader.h"
#include "Menu/Gold_UI_Manager.h"
#include "Persistence/SaveManager.h"
#include "engine/core/Time.h"
#include "engine/scene/SceneManager.h"
#include "support/TestWorld.h"

using namespace engine;
using engine::testing::TestWorld;

namespace {

// Counts the Info messages that equal the text exactly, so a message that only contains it is not
// counted. The log keeps growing until it is cleared, so a test that wants the effect of one call
// clears it just before that call.
int CountInfo(TestWorld& tw, const std::string& message) {
    const auto m = tw.log().Messages(LogLevel::Info);
    return static_cast<int>(std::count(m.begin(), m.end(), message));
}

// A game scene as a designer would lay it out: the manager with its views (inactive) and
// the gold label, and a level loader when `levels` is given: one character per list entry,
// 'x' a level template, '.' an empty entry. Scenes "Main_Scene" and "Game_Scene" are known,
// and count their loads.
struct GameScene {
    // Both builders are registered before the load that needs one of them. LoadNow runs Build
    // before it returns, so gm and goldText are set when the constructor ends, though no frame has
    // run. The builders hold the address of this object, so it must stay in place as long as a
    // scene can still load. The log is cleared last to keep setup messages out of later counts.
    explicit GameScene(TestWorld& tw, const char* levels = nullptr) : tw(tw), levels(levels) {
        tw->System<SceneManager>().RegisterBuilder("Main_Scene", [this](World& w) {
            ++menuLoads;
            w.CreateObject("Menu");
        });
        tw->System<SceneManager>().RegisterBuilder("Game_Scene", [this](World& w) {
            ++gameLoads;
            Build(w);
        });
        tw->System<SceneManager>().LoadNow(tw.world(), "Game_Scene");
        tw.log().Clear();
    }

    // Runs on each load of Game_Scene and overwrites gm and goldText with the new scene's objects.
    // After a reload the fixture therefore points at the new manager, and a test must not keep the
    // old pointer across one.
    void Build(World& w) {
        SceneObject& root = w.CreateObject("GameManager");
        gm = &root.AddComponent<Game_Manager>();
        auto view = [&](const char* name) {
            SceneObject& o = w.CreateObject(name);
            o.SetActive(false);
            return Ref<SceneObject>(o);
        };
        gm->black_Image_View = view("Black");
        gm->pauseView = view("Pause");
        gm->missionCompleteView = view("Complete");
        gm->missionFailedView = view("Failed");
        SceneObject& gold = w.CreateObject("Gold");
        goldText = &gold.AddComponent<Text>();
        gold.AddComponent<Gold_UI_Manager>().goldText = goldText;
        // A null pointer means no loader at all, while an empty string makes a loader with an
        // empty list. The next-level cases expect different results for the two.
        if (levels) {
            auto& loader = w.CreateObject("LevelLoader").AddComponent<LevelLoader>();
            // The position in the string is the level index: "xxx.x" gives five entries, of which
            // index 3 is empty.
            for (const char* c = levels; *c; ++c)
                loader.levelPrefabs.emplace_back(*c == 'x' ? &w.CreateTemplate("Level") : nullptr);
        }
    }

    bool Shown(const Ref<SceneObject>& view) const { return view->activeSelf(); }

    TestWorld& tw;
    const char* levels;
    Game_Manager* gm = nullptr;
    Text* goldText = nullptr;
    int menuLoads = 0;
    // Already 1 after the constructor, so tests compare against a value taken before the action.
    int gameLoads = 0;
};

// Loads the save, changes one field and writes it back, so gold and cleared levels are kept. The
// running manager is not told; tests use this to show that it reads the stored level when asked.
void StoreLevel(int level) {
    SaveData d = SaveManager::Load();
    d.lastSelectedLevelId = level;
    SaveManager::Save(d);
}

}  // namespace

// ---- state table --------------------------------------------------------------------------

enum class Req { Pause, Resume, Clear, Fail };

struct StateCase {
    const char* name;
    std::vector<Req> requests;
    GameState state;
    bool pauseShown;
    float timeScale;  // right after the requests, before any frame
};

// GoogleTest finds this overload through the type's namespace and prints the case name in failure
// messages, where it would otherwise print the raw bytes of the struct.
void PrintTo(const StateCase& c, std::ostream* os) { *os << c.name; }

class GameStateTable : public ::testing::TestWithParam<StateCase> {};

TEST_P(GameStateTable, RequestsLeadToState) {
    const StateCase& c = GetParam();
    TestWorld tw;
    GameScene s(tw);
    // The requests run back to back with no frame between them, so the checks see what the calls
    // themselves set and nothing the timed sequence does later.
    for (Req r : c.requests) {
        switch (r) {
            case Req::Pause: s.gm->PauseGame(); break;
            case Req::Resume: s.gm->ResumeGame(); break;
            case Req::Clear: s.gm->GameClear(); break;
            case Req::Fail: s.gm->GameFailed(); break;
        }
    }
    EXPECT_EQ(s.gm->CurrentState(), c.state);
    EXPECT_EQ(s.Shown(s.gm->pauseView), c.pauseShown);
    EXPECT_FLOAT_EQ(Time::TimeScale(), c.timeScale);
}

using enum Req;
// Paused alone does not decide whether an end is accepted. From a paused running game, Clear moves
// to Cleared, sets 0.3 and leaves the pause view up. From a pause over an ended run, Fail is
// ignored: Clear, Pause, Fail stays Paused at scale 0. The lambda turns the row name into the
// test's suffix, so names must be unique and use only characters valid in a test name.
INSTANTIATE_TEST_SUITE_P(
    Requests, GameStateTable,
    ::testing::Values(StateCase{"Start", {}, GameState::Playing, false, 1},
                      StateCase{"Pause", {Pause}, GameState::Paused, true, 0},
                      StateCase{"PauseTwice", {Pause, Pause}, GameState::Paused, true, 0},
                      StateCase{"PauseResume", {Pause, Resume}, GameState::Playing, false, 1},
                      StateCase{"ResumeWhilePlaying", {Resume}, GameState::Playing, false, 1},
                      StateCase{"Clear", {Clear}, GameState::Cleared, false, 0.3f},
                      StateCase{"Fail", {Fail}, GameState::Failed, false, 0.3f},
                      StateCase{"ClearThenFail", {Clear, Fail}, GameState::Cleared, false, 0.3f},
                      StateCase{"FailThenClear", {Fail, Clear}, GameState::Failed, false, 0.3f},
                      StateCase{"ClearWhilePaused", {Pause, Clear}, GameState::Cleared, true, 0.3f},
                      StateCase{"FailWhilePaused", {Pause, Fail}, GameState::Failed, true, 0.3f},
                      StateCase{"PauseAfterClear", {Clear, Pause}, GameState::Paused, true, 0},
                      StateCase{"PauseAfterFail", {Fail, Pause}, GameState::Paused, true, 0},
                      StateCase{"ResumeAfterClear", {Clear, Resume}, GameState::Cleared, false, 0.3f},
                      // A pause during the result sequence gives the ended run back, still slow.
                      StateCase{"ClearPauseResume", {Clear, Pause, Resume}, GameState::Cleared, false, 0.3f},
                      StateCase{"FailPauseResume", {Fail, Pause, Resume}, GameState::Failed, false, 0.3f},
                      StateCase{"ClearPauseFail", {Clear, Pause, Fail}, GameState::Paused, true, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Game_Manager, OnlyTheFirstEndOfARunPlaysItsSequence) {
    struct Case {
        std::vector<Req> requests;
        // clearSaved is true only where the clear came first. A clear that follows a fail must
        // leave the save untouched, even with a pause and resume in between.
        bool complete, failed, clearSaved;
    };
    for (const Case& c : {Case{{Clear, Fail}, true, false, true}, Case{{Fail, Clear}, false, true, false},
                          Case{{Clear, Clear}, true, false, true},
                          // Paused and resumed in the slow motion: the other end cannot follow.
                          Case{{Clear, Pause, Resume, Fail}, true, false, true},
                          Case{{Fail, Pause, Resume, Clear}, false, true, false}}) {
        TestWorld tw;
        GameScene s(tw);
        for (Req r : c.requests) {
            switch (r) {
                case Req::Pause: s.gm->PauseGame(); break;
                case Req::Resume: s.gm->ResumeGame(); break;
                case Req::Clear: s.gm->GameClear(); break;
                case Req::Fail: s.gm->GameFailed(); break;
            }
        }
        // Past the one-second mark at which the result view appears, so a second sequence started
        // in the same instant would have shown its view too.
        tw.StepSeconds(1.6f);
        EXPECT_EQ(s.Shown(s.gm->missionCompleteView), c.complete);
        EXPECT_EQ(s.Shown(s.gm->missionFailedView), c.failed);
        EXPECT_TRUE(s.Shown(s.gm->black_Image_View));
        // The Clear, Clear row expects 1 and not 2: the repeated request must not save again.
        EXPECT_EQ(CountInfo(tw, "[GameManager] Level 0 클리어 저장"), c.clearSaved ? 1 : 0);
        EXPECT_EQ(SaveManager::Load().IsLevelCleared(0), c.clearSaved);
    }
}

// ---- the sequences in real time -----------------------------------------------------------

TEST(Game_Manager, SequencesRunOnRealSecondsThroughSlowMotionAndFreeze) {
    for (bool clear : {true, false}) {
        TestWorld tw;
        GameScene s(tw);
        // The manager holds both views, so the one belonging to this ending is picked up front and
        // the same checks serve both runs.
        const Ref<SceneObject> view = clear ? s.gm->missionCompleteView : s.gm->missionFailedView;
        const double scaledBefore = tw->time().time;
        clear ? s.gm->GameClear() : s.gm->GameFailed();
        EXPECT_FLOAT_EQ(Time::TimeScale(), 0.3f);
        // The fixed step shrinks with the time scale: 0.3 * 0.02 = 0.006 s of game time. At 0.3
        // game seconds per real second that still gives 50 fixed steps per real second, so physics
        // stays smooth in slow motion.
        EXPECT_FLOAT_EQ(Time::FixedDeltaTime(), 0.3f * 0.02f);

        tw.Step(59);  // 59/60 s of real time: still in slow motion
        EXPECT_FLOAT_EQ(Time::TimeScale(), 0.3f);
        EXPECT_FALSE(s.Shown(view));
        EXPECT_FALSE(s.Shown(s.gm->black_Image_View));
        // Game time advances by 0.3 of each frame: 59 frames of 1/60 s give about 0.295 s. The
        // tolerance absorbs the rounding summed over the frames.
        EXPECT_NEAR(tw->time().time - scaledBefore, 0.3 * 59 / 60, 1e-4);

        tw.Step(1);  // one real second: frozen under the result view
        EXPECT_FLOAT_EQ(Time::TimeScale(), 0);
        // The fixed step is back at its normal length although the scale is 0, so the freeze does
        // not leave the slow-motion value behind.
        EXPECT_FLOAT_EQ(Time::FixedDeltaTime(), 0.02f);
        EXPECT_TRUE(s.Shown(view));
        EXPECT_TRUE(s.Shown(s.gm->black_Image_View));

        const double frozenAt = tw->time().time;
        tw.Step(60);
        // Exact equality is right here, because at scale 0 each of the 60 frames adds nothing to
        // game time.
        EXPECT_EQ(tw->time().time, frozenAt);
        EXPECT_EQ(s.gm->CurrentState(), clear ? GameState::Cleared : GameState::Failed);
    }
}

TEST(Game_Manager, PauseDuringTheResultSequenceResumesIntoTheEndedRun) {
    // Resuming must return to the point the sequence has reached by then, not to the scale that
    // was in force when the pause began.
    for (bool resumeBeforeFreeze : {true, false}) {
        TestWorld tw;
        GameScene s(tw);
        s.gm->GameClear();
        // Ten frames are a sixth of a second, well inside the slow motion.
        tw.Step(10);
        s.gm->PauseGame();
        EXPECT_FLOAT_EQ(Time::TimeScale(), 0);
        // With the ten frames before it, this passes one real second while paused. The sequence
        // keeps counting at scale 0, so the freeze falls inside the pause and the later resume has
        // to give 0, not 0.3.
        if (!resumeBeforeFreeze) tw.StepSeconds(1.0f);  // the view comes up over the pause
        s.gm->ResumeGame();
        EXPECT_EQ(s.gm->CurrentState(), GameState::Cleared);
        EXPECT_FALSE(s.Shown(s.gm->pauseView));
        EXPECT_FLOAT_EQ(Time::TimeScale(), resumeBeforeFreeze ? 0.3f : 0.0f);
        EXPECT_EQ(s.Shown(s.gm->black_Image_View), !resumeBeforeFreeze);

        // In the early-resume run this brings the total to 70 frames, past the freeze. In the
        // other run the result is already up and must simply stay.
        tw.StepSeconds(1.0f);
        EXPECT_FLOAT_EQ(Time::TimeScale(), 0);
        EXPECT_TRUE(s.Shown(s.gm->missionCompleteView));
        EXPECT_TRUE(s.Shown(s.gm->black_Image_View));
        EXPECT_EQ(s.gm->CurrentState(), GameState::Cleared);
    }
}

TEST(Game_Manager, ClearIsOnDiskBeforeTheSequenceStarts) {
    TestWorld tw;
    GameScene s(tw);
    SaveData d = SaveManager::Load();
    d.lastSelectedLevelId = 3;
    d.clearedLevelIds = {0, 1};
    SaveManager::Save(d);
    tw.log().Clear();

    s.gm->GameClear();  // no frame has run
    // Level 3 joins the two levels already stored, so a clear adds to the list and does not
    // replace it.
    EXPECT_EQ(SaveManager::Load().clearedLevelIds, (std::vector<int>{0, 1, 3}));
    EXPECT_EQ(CountInfo(tw, "[GameManager] Level 3 클리어 저장"), 1);
}

// The clear marks the level that was played, so the level select opens the way past the level
// whose reward was paid, whatever larger level the save asked for.
TEST(Game_Manager, ClearMarksTheLevelTheLoaderPlayed) {
    constexpr int kMax = std::numeric_limits<int>::max();
    struct Case {
        const char* levels;
        int stored;
        int played;
    };
    // Without a loader there are 40 levels, so the highest index is 39 and a stored 1000 counts as
    // 39. Five entries give 4 as the highest. The largest int checks that the clamp holds at the
    // end of the range.
    for (const Case& c : {Case{nullptr, 3, 3}, Case{nullptr, 1000, 39}, Case{nullptr, kMax, 39}, Case{"xxxxx", 2, 2},
                          Case{"xxxxx", 1000, 4}, Case{"xxxxx", kMax, 4}}) {
        SCOPED_TRACE(std::to_string(c.stored) + " over " + (c.levels ? c.levels : "(no loader)"));
        TestWorld tw;
        GameScene s(tw, c.levels);
        StoreLevel(c.stored);
        tw.log().Clear();
        s.gm->GameClear();
        const SaveData d = SaveManager::Load();
        EXPECT_EQ(d.clearedLevelIds, std::vector<int>{c.played});
        EXPECT_EQ(d.lastSelectedLevelId, c.stored) << "the save keeps what was asked for";
        EXPECT_EQ(CountInfo(tw, "[GameManager] Level " + std::to_string(c.played) + " 클리어 저장"), 1);
    }
}

// ---- gold ---------------------------------------------------------------------------------

TEST(Game_Manager, GoldIsClampedAtZeroSavedAndShown) {
    struct Case {
        int stored;
        int add;     // AddGold(add), or SetGold(set) when add == 0
        int set;
        int expect;
    };
    // Storing -10 and adding 15 must give 5: the sum starts from the raw stored value and only the
    // result is clamped, since clamping first would give 15. In the last row 2147483000 + 1000
    // passes the largest int, so the result stops at 2147483647 and does not wrap to a negative
    // number.
    for (const Case& c : {Case{0, 0, -5, 0}, Case{300, -1000, 0, 0}, Case{300, 50, 0, 350}, Case{300, -300, 0, 0},
                          Case{-10, 15, 0, 5}, Case{0, 0, 1234567, 1234567},
                          Case{2147483000, 1000, 0, 2147483647}}) {
        TestWorld tw;
        GameScene s(tw);
        SaveData d;
        d.gold = c.stored;
        SaveManager::Save(d);
        // An add of 0 selects SetGold, so AddGold(0) cannot be expressed as a row of this table.
        c.add != 0 ? s.gm->AddGold(c.add) : s.gm->SetGold(c.set);
        EXPECT_EQ(SaveManager::Load().gold, c.expect);
        EXPECT_EQ(s.gm->Gold(), c.expect);
        // No frame has run, so the label must be refreshed within the gold call itself.
        EXPECT_EQ(s.goldText->text, std::to_string(c.expect));
    }
}

TEST(Game_Manager, StartWritesTheStoredGoldBackClamped) {
    TestWorld tw;
    SaveData d;
    d.gold = -10;
    // Saved before the scene is built, so that the manager's first frame is what meets the
    // negative value.
    SaveManager::Save(d);
    GameScene s(tw);
    EXPECT_EQ(SaveManager::Load().gold, -10);  // nothing written before the first frame
    tw.Step(1);
    EXPECT_EQ(SaveManager::Load().gold, 0);
    EXPECT_EQ(s.goldText->text, "0");
}

TEST(Gold_UI_Manager, ShowsTheStoredGoldAtStart) {
    TestWorld tw;
    SaveData d;
    d.gold = 4200;
    SaveManager::Save(d);
    SceneObject& o = tw->CreateObject("Gold");
    Text& text = o.AddComponent<Text>();
    // There is no Game_Manager in this world, so the label has to take its text from the save on
    // its own.
    o.AddComponent<Gold_UI_Manager>().goldText = &text;
    tw.Step(1);
    EXPECT_EQ(text.text, "4200");
}

TEST(Singletons, ALaterInstanceRemovesItsOwnObject) {
    TestWorld tw;
    SceneObject& a = tw->CreateObject("A");
    Game_Manager& first = a.AddComponent<Game_Manager>();
    Gold_UI_Manager& firstGold = a.AddComponent<Gold_UI_Manager>();
    // The later instances get objects of their own because the whole object is removed, not just
    // the component. Sharing one with the first instance would take that down as well.
    SceneObject& b = tw->CreateObject("B");
    b.AddComponent<Game_Manager>();
    SceneObject& c = tw->CreateObject("C");
    c.AddComponent<Gold_UI_Manager>();
    // A Ref tests false once its object is destroyed, whereas the plain references b and c must
    // not be used after the step.
    Ref<SceneObject> refB(b), refC(c);
    tw.Step(1);
    EXPECT_FALSE(refB);
    EXPECT_FALSE(refC);
    EXPECT_EQ(Game_Manager::Instance(), &first);
    EXPECT_EQ(Gold_UI_Manager::Instance(), &firstGold);
    Destroy(a);
    tw.Step(1);
    // Instance must go back to null with its object. Otherwise a manager in the next scene would
    // be treated as a later one and removed.
    EXPECT_EQ(Game_Manager::Instance(), nullptr);
    EXPECT_EQ(Gold_UI_Manager::Instance(), nullptr);
}

// ---- scene changes ------------------------------------------------------------------------

TEST(Game_Manager, GoToNextLevelStoresTheNextLevelAndChoosesTheScene) {
    struct Case {
        int from;
        int stored;  // lastSelectedLevelId afterwards
        int menuLoads, gameLoads;
        const char* message;
        const char* levels = nullptr;
    };
    // Without a level loader the game has 40 levels; with one, its list is the game's. The
    // next level follows the level played, so a stored level past the last stores the count.
    constexpr int kMax = std::numeric_limits<int>::max();
    // The played level is clamped before one is added: a stored 57 plays as 39 and stores 40, and
    // the largest int never overflows. In "xxx.x" level 2 leads to the empty index 3, so 3 is
    // stored but the menu loads. The loader with an empty list does the same from 2, with the
    // missing-template message and not the last-level one.
    for (const Case& c : {Case{2, 3, 0, 1, "[GM] GoToNextLevel: 2 → 3"}, Case{38, 39, 0, 1, "[GM] GoToNextLevel: 38 → 39"},
                          Case{39, 40, 1, 0, "[GM] 마지막 레벨 클리어 → MenuScene"},
                          Case{57, 40, 1, 0, "[GM] 마지막 레벨 클리어 → MenuScene"},
                          Case{kMax, 40, 1, 0, "[GM] 마지막 레벨 클리어 → MenuScene"},
                          Case{1, 2, 0, 1, "[GM] GoToNextLevel: 1 → 2", "xxxxx"},
                          Case{4, 5, 1, 0, "[GM] 마지막 레벨 클리어 → MenuScene", "xxxxx"},
                          Case{kMax, 5, 1, 0, "[GM] 마지막 레벨 클리어 → MenuScene", "xxxxx"},
                          Case{2, 3, 1, 0, "[GM] 다음 레벨 프리팹 없음 → MenuScene", "xxx.x"},
                          Case{2, 3, 1, 0, "[GM] 다음 레벨 프리팹 없음 → MenuScene", ""}}) {
        SCOPED_TRACE(std::string(c.message) + " levels " + (c.levels ? c.levels : "(no loader)"));
        TestWorld tw;
        GameScene s(tw, c.levels);
        StoreLevel(c.from);
        s.gm->GameClear();
        // Long enough to reach the freeze, so the checks below prove that leaving the level
        // restores time from scale 0.
        tw.StepSeconds(1.2f);
        ASSERT_EQ(Time::TimeScale(), 0);
        // Drops the save messages of the setup and the clear, so the single save counted below
        // belongs to the two presses.
        tw.log().Clear();
        const int gameBefore = s.gameLoads;

        s.gm->GoToNextLevel();
        s.gm->GoToNextLevel();  // pressed twice: loads once
        // Time is restored by the call itself, before the step in which the scene change is
        // checked.
        EXPECT_FLOAT_EQ(Time::TimeScale(), 1);
        EXPECT_FLOAT_EQ(Time::FixedDeltaTime(), 0.02f);
        EXPECT_EQ(SaveManager::Load().lastSelectedLevelId, c.stored);
        EXPECT_EQ(CountInfo(tw, c.message), 1);
        EXPECT_EQ(CountInfo(tw, "[SaveManager] 저장 완료: " + SaveManager::SavePath()), 1);
        tw.Step(1);
        EXPECT_EQ(s.menuLoads, c.menuLoads);
        EXPECT_EQ(s.gameLoads - gameBefore, c.gameLoads);
        EXPECT_EQ(SceneManager::ActiveSceneName(), c.menuLoads ? "Main_Scene" : "Game_Scene");
    }
}

TEST(Game_Manager, IsLastLevelFromTheStoredLevel) {
    {
        TestWorld tw;
        GameScene s(tw);
        // With 40 levels, 38 is the last index that still has a successor. An index past the end,
        // such as 57, counts as last too.
        for (auto [level, last] : {std::pair{0, false}, {38, false}, {39, true}, {57, true}}) {
            // The same manager is asked again after each store, so the answer must follow the save
            // and not a value remembered from the start.
            StoreLevel(level);
            EXPECT_EQ(s.gm->IsLastLevel(), last) << level;
        }
    }
    TestWorld tw;
    GameScene s(tw, "xxxxx");
    for (auto [level, last] : {std::pair{3, false}, {4, true}, {9, true}}) {
        StoreLevel(level);
        EXPECT_EQ(s.gm->IsLastLevel(), last) << level << " of five";
    }
}

TEST(Game_Manager, SceneButtonsRestoreTimeAndLoadTheirScene) {
    struct Case {
        // A pointer to member lets one loop press each button on the manager of its own fresh
        // scene.
        void (Game_Manager::*press)();
        int menuLoads, gameLoads;
    };
    for (const Case& c : {Case{&Game_Manager::RestartGame, 0, 1}, Case{&Game_Manager::GoToMenuScene, 1, 0},
                          Case{&Game_Manager::GoToGameScene, 0, 1}}) {
        TestWorld tw;
        GameScene s(tw);
        s.gm->GameFailed();
        tw.StepSeconds(1.1f);
        ASSERT_EQ(Time::TimeScale(), 0);
        const int gameBefore = s.gameLoads;
        (s.gm->*c.press)();
        EXPECT_FLOAT_EQ(Time::TimeScale(), 1);
        EXPECT_FLOAT_EQ(Time::FixedDeltaTime(), 0.02f);
        tw.Step(1);
        EXPECT_EQ(s.menuLoads, c.menuLoads);
        EXPECT_EQ(s.gameLoads - gameBefore, c.gameLoads);
        // The new scene brings a new manager in its first state.
        if (c.gameLoads) {
            // Build has set s.gm to the reloaded scene's manager, so this shows that the old one
            // gave up the singleton and the new one was not removed as a duplicate.
            EXPECT_EQ(Game_Manager::Instance(), s.gm);
            EXPECT_EQ(s.gm->CurrentState(), GameState::Playing);
        }
    }
    TestWorld tw;
    GameScene s(tw);
    // Restart is pressed here from a running game, so it does not depend on an ended run.
    s.gm->RestartGame();
    EXPECT_EQ(CountInfo(tw, "[GM] Game Restarted. Loading Scene: Game_Scene"), 1);
}

TEST(Game_Manager, ViewButtonsAreBoundByName) {
    TestWorld tw;
    GameScene s(tw);
    EXPECT_TRUE(CallMethod(*s.gm, "PauseGame"));
    EXPECT_EQ(s.gm->CurrentState(), GameState::Paused);
    EXPECT_TRUE(CallMethod(*s.gm, "ResumeGame"));
    EXPECT_EQ(s.gm->CurrentState(), GameState::Playing);
    // These are only looked up, not called, because calling them would start a scene change. The
    // names must match exactly, as buttons reach the methods by string.
    for (const char* m : {"RestartGame", "GoToMenuScene", "GoToGameScene", "GoToNextLevel"})
        EXPECT_NE(Game_Manager::StaticType().FindMethod(m), nullptr) << m;
}
