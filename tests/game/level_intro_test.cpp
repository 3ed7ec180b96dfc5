// LevelIntroUI and TutorialGate: how a level run opens. The title's timing on real time,
// the tutorial on the first level only (also after a restart), and what the opening does
// when the run is paused meanwhile or a piece of it is missing.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>

#include "Flow/FireInputBlocker.h"
#include "Flow/Game_Manager.h"
#include "Flow/LevelIntroUI.h"
#include "Flow/LevelLoader.h"
#include "Persistence/SaveManager.h"
#include "Flow/TutorialGate.h"
#include "engine/core/Time.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "support/TestWorld.h"

using namespace engine;
using engine::testing::TestWorld;

namespace {

int CountWarnings(TestWorld& tw, const std::string& message) {
    const auto m = tw.log().Messages(LogLevel::Warning);
    return static_cast<int>(std::count(m.begin(), m.end(), message));
}

void StoreLevel(int level) {
    SaveData d = SaveManager::Load();
    d.lastSelectedLevelId = level;
    SaveManager::Save(d);
}

struct Pieces {
    bool manager = true;
    bool tutorialPanel = true;
    bool intro = true;
    bool gateFirst = true;  // the order the two start in is not fixed
    const char* levels = nullptr;  // a level loader over this many templates ('x' each), or none
};

// A game scene with the opening's pieces as a designer lays them out: the title panel with
// its label one level down, the tutorial panel, the gate wired to both, the manager, and the
// fire input switch over a stand-in touch strip that all three use.
struct Opening {
    Opening(TestWorld& tw, Pieces p) : tw(tw), p(p) {
        tw->System<SceneManager>().RegisterBuilder("Game_Scene", [this](World& w) { Build(w); });
        tw->System<SceneManager>().LoadNow(tw.world(), "Game_Scene");
    }

    void Build(World& w) {
        ++loads;
        gm = nullptr;
        if (p.manager) gm = &w.CreateObject("GameManager").AddComponent<Game_Manager>();
        strip = &w.CreateObject("TouchStrip");
        blocker = &w.CreateObject("FireInput").AddComponent<FireInputBlocker>();
        blocker->sliderTouchRoot = strip;
        if (gm) gm->fireInputBlocker = blocker;
        SceneObject& gateObject = w.CreateObject("Gate");
        if (p.gateFirst) gate = &gateObject.AddComponent<TutorialGate>();
        intro = nullptr;
        title = nullptr;
        if (p.intro) {
            SceneObject& panel = w.CreateObject("LevelIntro");
            title = &panel.AddComponent<CanvasGroup>();
            title->alpha = 0;
            label = &w.CreateObject("Label", &panel.transform()).AddComponent<Text>();
            intro = &panel.AddComponent<LevelIntroUI>();
            intro->fireInputBlocker = blocker;
        }
        tutorial = nullptr;
        if (p.tutorialPanel) {
            tutorial = &w.CreateObject("Tutorial").AddComponent<CanvasGroup>();
            tutorial->alpha = 0;
        }
        if (p.levels) {
            auto& loader = w.CreateObject("LevelLoader").AddComponent<LevelLoader>();
            for (const char* c = p.levels; *c; ++c) loader.levelPrefabs.emplace_back(&w.CreateTemplate("Level"));
        }
        if (!p.gateFirst) gate = &gateObject.AddComponent<TutorialGate>();
        gate->tutCanvasGroup = tutorial;
        gate->levelIntroUI = intro;
        gate->fireInputBlocker = blocker;
    }

    bool FireOn() const { return strip->activeSelf(); }

    TestWorld& tw;
    Pieces p;
    int loads = 0;
    Game_Manager* gm = nullptr;
    SceneObject* strip = nullptr;
    FireInputBlocker* blocker = nullptr;
    TutorialGate* gate = nullptr;
    LevelIntroUI* intro = nullptr;
    CanvasGroup* title = nullptr;
    Text* label = nullptr;
    CanvasGroup* tutorial = nullptr;
};

}  // namespace

// The title names the level that is played: a stored level past the last one plays the last,
// and the largest int counts no further than that.
TEST(LevelIntroUI, TheTitleNamesTheLevelTheLoaderPlays) {
    constexpr int kMax = std::numeric_limits<int>::max();
    struct Case {
        const char* levels;
        int stored;
        const char* title;
        int savedAfter;  // what the save names once the level is on screen
    };
    for (const Case& c : {Case{nullptr, 4, "LEVEL 5", 4}, Case{nullptr, 39, "LEVEL 40", 39},
                          Case{nullptr, 1000, "LEVEL 40", 1000}, Case{nullptr, kMax, "LEVEL 40", kMax},
                          Case{"xxxxx", 3, "LEVEL 4", 3}, Case{"xxxxx", 9, "LEVEL 5", 4}, Case{"xxxxx", kMax, "LEVEL 5", 4}}) {
        SCOPED_TRACE(std::to_string(c.stored) + " over " + (c.levels ? c.levels : "(no loader)"));
        TestWorld tw;
        StoreLevel(c.stored);
        Opening s(tw, {.levels = c.levels});
        tw.Step();
        EXPECT_EQ(s.label->text, c.title);
        // Without a loader nothing is played, so nothing is written back.
        EXPECT_EQ(SaveManager::Load().lastSelectedLevelId, c.savedAfter);
    }
}

TEST(LevelIntroUI, HoldsTheTitleThenFadesItOnRealTimeAndLetsTheLevelRun) {
    for (bool gateFirst : {true, false}) {
        SCOPED_TRACE(gateFirst ? "gate starts first" : "intro starts first");
        TestWorld tw;
        StoreLevel(4);
        Opening s(tw, {.gateFirst = gateFirst});
        tw.Step();  // both start
        EXPECT_EQ(s.label->text, "LEVEL 5");
        EXPECT_FALSE(s.title->blocksRaycasts) << "the pause button stays usable under the title";
        EXPECT_FALSE(s.title->interactable);

        struct Sample {
            int frame;  // 1/60 s frames since the start
            float alphaMin, alphaMax, timeScale;
            bool fire;
        };
        int at = 1;
        for (const Sample& c : {Sample{1, 1, 1, 0, false}, Sample{30, 1, 1, 0, false}, Sample{60, 1, 1, 0, false},
                                Sample{90, 0.45f, 0.55f, 0, false}, Sample{118, 0, 0.1f, 0, false},
                                Sample{125, 0, 0, 1, true}}) {
            tw.Step(c.frame - at);
            at = c.frame;
            EXPECT_GE(s.title->alpha, c.alphaMin) << "frame " << c.frame;
            EXPECT_LE(s.title->alpha, c.alphaMax) << "frame " << c.frame;
            EXPECT_FLOAT_EQ(Time::TimeScale(), c.timeScale) << "frame " << c.frame;
            EXPECT_EQ(s.FireOn(), c.fire) << "frame " << c.frame;
        }
        EXPECT_EQ(s.gm->CurrentState(), GameState::Playing);
    }
}

TEST(LevelIntroUI, BeginAgainHoldsTheTitleFromTheStart) {
    TestWorld tw;
    StoreLevel(2);
    Opening s(tw, {});
    tw.StepSeconds(1.5f);
    ASSERT_LT(s.title->alpha, 0.9f);
    s.intro->Begin();
    EXPECT_FLOAT_EQ(s.title->alpha, 1);
    tw.StepSeconds(0.95f);
    EXPECT_FLOAT_EQ(s.title->alpha, 1);
    EXPECT_FLOAT_EQ(Time::TimeScale(), 0);
    tw.StepSeconds(1.1f);
    EXPECT_FLOAT_EQ(s.title->alpha, 0);
    EXPECT_FLOAT_EQ(Time::TimeScale(), 1);
}

TEST(TutorialGate, TheTutorialOpensOnlyTheFirstLevelAlsoAfterARestart) {
    struct Case {
        int level;
        bool tutorial;
        const char* title;
    };
    for (const Case& c : {Case{0, true, "LEVEL 1"}, Case{1, false, "LEVEL 2"}, Case{39, false, "LEVEL 40"}}) {
        SCOPED_TRACE(c.level);
        TestWorld tw;
        StoreLevel(c.level);
        Opening s(tw, {});
        for (int run = 0; run < 2; ++run) {
            tw.Step();
            EXPECT_FLOAT_EQ(s.tutorial->alpha, c.tutorial ? 1 : 0);
            EXPECT_EQ(s.tutorial->blocksRaycasts, c.tutorial);
            EXPECT_EQ(s.tutorial->interactable, c.tutorial);
            EXPECT_FLOAT_EQ(Time::TimeScale(), 0);
            EXPECT_FALSE(s.FireOn());
            if (c.tutorial) {
                // Frozen under the panel for as long as it takes; the title waits for the close button.
                tw.StepSeconds(5);
                EXPECT_FLOAT_EQ(Time::TimeScale(), 0);
                EXPECT_FALSE(s.FireOn());
                EXPECT_FLOAT_EQ(s.title->alpha, 0);
                s.gate->CloseTutorialAndStartIntro();
                EXPECT_FLOAT_EQ(s.tutorial->alpha, 0);
                EXPECT_FALSE(s.tutorial->blocksRaycasts);
            }
            EXPECT_FLOAT_EQ(s.title->alpha, 1);
            EXPECT_EQ(s.label->text, c.title);
            EXPECT_FALSE(s.FireOn());
            tw.StepSeconds(2.1f);
            EXPECT_FLOAT_EQ(Time::TimeScale(), 1);
            EXPECT_TRUE(s.FireOn());
            EXPECT_EQ(s.gm->CurrentState(), GameState::Playing);

            s.gm->RestartGame();  // the same level again: nothing records the tutorial as seen
            tw.Step();
            ASSERT_EQ(s.loads, 2 + run);
        }
    }
}

TEST(LevelIntroUI, APauseUnderTheTitleKeepsTheGameFrozenUntilResume) {
    // The intro used to set the time scale to 1 at its end whatever the run's state, so the
    // game ran on behind the pause view.
    {
        TestWorld tw;
        StoreLevel(3);
        Opening s(tw, {});
        tw.StepSeconds(0.5f);
        s.gm->PauseGame();
        tw.StepSeconds(2);
        EXPECT_FLOAT_EQ(s.title->alpha, 0) << "the title has ended";
        EXPECT_EQ(s.gm->CurrentState(), GameState::Paused);
        EXPECT_FLOAT_EQ(Time::TimeScale(), 0);
        EXPECT_FALSE(s.FireOn());
        s.gm->ResumeGame();
        EXPECT_FLOAT_EQ(Time::TimeScale(), 1);
        EXPECT_TRUE(s.FireOn());
    }
    // A run that ended under the title keeps the pace of its result sequence.
    {
        TestWorld tw;
        StoreLevel(3);
        Opening s(tw, {});
        tw.StepSeconds(0.5f);
        s.gm->GameFailed();
        tw.StepSeconds(0.5f);
        EXPECT_FLOAT_EQ(Time::TimeScale(), 0.3f);
        tw.StepSeconds(1.5f);
        EXPECT_FLOAT_EQ(Time::TimeScale(), 0) << "frozen under the fail view, not running again";
        EXPECT_FALSE(s.FireOn());
    }
}

TEST(TutorialGate, AMissingPanelOrTitleNeverLeavesTheLevelFrozen) {
    // Without a tutorial panel the first level used to stay frozen for good, and without a
    // title the fire input was switched off and never on again.
    struct Case {
        const char* name;
        int level;
        Pieces pieces;
        float timeScaleAfterStart;  // one frame in
        bool closeTutorial;
        const char* warning;
    };
    for (const Case& c :
         {Case{"first level, no panel: the title at once", 0, {.tutorialPanel = false}, 0, false,
               "[TutorialGate] tutCanvasGroup 미지정"},
          Case{"first level, no title: runs once the panel closes", 0, {.intro = false}, 0, true,
               "[TutorialGate] levelIntroUI 미지정"},
          Case{"other level, no title: runs at once", 5, {.intro = false}, 1, false, "[TutorialGate] levelIntroUI 미지정"},
          Case{"no panel, no title, no manager", 0, {.manager = false, .tutorialPanel = false, .intro = false}, 1, false,
               "[TutorialGate] tutCanvasGroup 미지정"}}) {
        SCOPED_TRACE(c.name);
        TestWorld tw;
        StoreLevel(c.level);
        Opening s(tw, c.pieces);
        EXPECT_EQ(CountWarnings(tw, c.warning), 1);
        tw.Step();
        EXPECT_FLOAT_EQ(Time::TimeScale(), c.timeScaleAfterStart);
        if (c.closeTutorial) {
            s.gate->CloseTutorialAndStartIntro();
            EXPECT_FLOAT_EQ(Time::TimeScale(), 1);
        }
        if (s.intro) {
            EXPECT_EQ(s.label->text, "LEVEL " + std::to_string(c.level + 1));
        }
        tw.StepSeconds(2.1f);
        EXPECT_FLOAT_EQ(Time::TimeScale(), 1);
        EXPECT_TRUE(s.FireOn()) << "the player may shoot";
    }
}
