// The clear view: the gold count-up on real time, paid once at its end; the next-level
// button on the last level; and the clear sequence handing over to both. Also the
// manager's scene changes through the fader.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Flow/Game_Manager.h"
#include "Flow/Level_Gold_Reward.h"
#include "Flow/MissionCompleteViewController.h"
#include "Flow/Reward_Gold_Animation.h"
#include "Persistence/SaveManager.h"
#include "Presentation/ScreenFader.h"
#include "engine/core/Time.h"
#include "engine/scene/ContentLibrary.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Text.h"
#include "support/TestWorld.h"

using namespace engine;
using engine::testing::TestWorld;

namespace {

// Loads before saving so that members other than these two keep their values. On a new TestWorld
// no file exists yet, so the rest of the record is the defaults.
void StoreGoldAndLevel(int gold, int level) {
    SaveData d = SaveManager::Load();
    d.gold = gold;
    d.lastSelectedLevelId = level;
    SaveManager::Save(d);
}

// The game scene's result side: the manager, its clear view (inactive) with the controller,
// the next-level button and the reward label one level down, and optionally a level reward
// and the fader. "Main_Scene" and "Game_Scene" count their loads.
struct ClearScene {
    struct Options {
        bool manager = true;
        int levelReward = -1;  // -1: none in the scene
        bool levelRewardActive = true;
        bool fader = false;
    };
    // The builders capture `this`, so the object has to stay at one address while a scene can
    // still load. LoadNow builds at once: when the constructor returns, the pointers below are set
    // and gameLoads is already 1.
    ClearScene(TestWorld& tw, Options o) : tw(tw), o(o) {
        tw->System<SceneManager>().RegisterBuilder("Main_Scene", [this](World&) { ++menuLoads; });
        tw->System<SceneManager>().RegisterBuilder("Game_Scene", [this](World& w) {
            ++gameLoads;
            Build(w);
        });
        tw->System<SceneManager>().LoadNow(tw.world(), "Game_Scene");
    }

    // Runs again on each load of Game_Scene and points the members at the new objects, so pointers
    // copied out before a reload are stale. It is a void function because ASSERT_NE needs one; a
    // missing template ends it early and leaves the pointers null.
    void Build(World& w) {
        if (o.fader) {
            SceneObject* t = w.System<ContentLibrary>().LoadTemplate("Templates/ScreenFader.template.json");
            ASSERT_NE(t, nullptr);
            Instantiate(w, *t);
        }
        SceneObject& viewObject = w.CreateObject("MissionCompleteView");
        // Switched off before its components are added, so each test decides when the view is
        // first shown.
        viewObject.SetActive(false);
        view = &viewObject;
        controller = &viewObject.AddComponent<MissionCompleteViewController>();
        nextButton = &w.CreateObject("NextLevelButton", &viewObject.transform());
        controller->buttonNext = nextButton;
        SceneObject& panel = w.CreateObject("Panel", &viewObject.transform());
        SceneObject& label = w.CreateObject("RewardText", &panel.transform());
        rewardText = &label.AddComponent<Text>();
        reward = &label.AddComponent<Reward_Gold_Animation>();
        reward->rewardGoldText = rewardText;
        if (o.manager) {
            gm = &w.CreateObject("GameManager").AddComponent<Game_Manager>();
            gm->missionCompleteView = view;
        }
        // Zero still creates a reward component; a negative number leaves the level object out
        // altogether.
        if (o.levelReward >= 0) {
            SceneObject& level = w.CreateObject("Level");
            level.AddComponent<Level_Gold_Reward>().rewardGold = o.levelReward;
            level.SetActive(o.levelRewardActive);
        }
    }

    TestWorld& tw;
    Options o;
    int menuLoads = 0, gameLoads = 0;
    Game_Manager* gm = nullptr;
    SceneObject* view = nullptr;
    SceneObject* nextButton = nullptr;
    MissionCompleteViewController* controller = nullptr;
    Reward_Gold_Animation* reward = nullptr;
    Text* rewardText = nullptr;
};

}  // namespace

// ---- the count-up -------------------------------------------------------------------------

TEST(Reward_Gold_Animation, CountsUpOnRealTimeAndPaysOnceAtTheEnd) {
    // The count takes 90 frames (1.5 s) and the label rounds down. After 51 frames 100 gives 100 *
    // 51 / 90 = 56.67, shown as 56, and 2500 gives 1416.67, shown as 1,416.
    struct Case {
        int amount;
        const char* midLabel;  // at 0.85 s
        const char* endLabel;
    };
    for (const Case& c : {Case{100, "56", "100"}, Case{2500, "1,416", "2,500"}, Case{0, "0", "0"}}) {
        SCOPED_TRACE(c.amount);
        TestWorld tw;
        StoreGoldAndLevel(300, 0);
        ClearScene s(tw, {});
        s.view->SetActive(true);
        tw.Step();
        // With game time stopped, a count driven by scaled time would stay at its first label.
        Time::SetTimeScale(0);  // behind the frozen level
        s.reward->SetFinalGoldAmount(c.amount);
        // Drops the save message logged by StoreGoldAndLevel, so the one looked for at the end can
        // come from the payment alone.
        tw.log().Clear();

        s.reward->StartAnimation();
        // StartAnimation already shows the first frame's share before any step. That is why 50
        // steps make 51 frames.
        std::vector<std::string> labels{s.rewardText->text};
        for (int frame = 1; frame <= 100; ++frame) {
            tw.Step();
            labels.push_back(s.rewardText->text);
            if (frame == 50) {
                EXPECT_EQ(s.rewardText->text, c.midLabel);  // 51 frames of 1/60 s
            }
            // Start plus 89 steps completes the 90 frames, so 88 is the last step at which the
            // gold must still be untouched. The steps up to 100 leave room for the payment to
            // land.
            if (frame < 89) {
                EXPECT_EQ(SaveManager::Load().gold, 300) << "paid before the count ended, frame " << frame;
            }
        }
        // Whole numbers that never go down, from the first frame's share to the amount.
        auto value = [](std::string text) {
            // stoi stops at the first character that is not a digit, so "1,416" would read as 1
            // with its comma left in.
            std::erase(text, ',');
            return std::stoi(text);
        };
        // Integer division gives the first share: 100 / 90 = 1, 2500 / 90 = 27, and 0 stays 0.
        EXPECT_EQ(value(labels.front()), c.amount / 90);
        for (size_t i = 1; i < labels.size(); ++i) EXPECT_GE(value(labels[i]), value(labels[i - 1])) << i;
        EXPECT_EQ(labels.back(), c.endLabel);
        EXPECT_EQ(SaveManager::Load().gold, 300 + c.amount);
        EXPECT_TRUE(s.reward->hasGivenGold);
        // For amount 0 the gold is 300 before and after, so the log line is the one proof that the
        // payment ran.
        EXPECT_TRUE(tw.log().Contains(LogLevel::Info, "[SaveManager] 저장 완료")) << "written even for 0";
    }
}

TEST(Reward_Gold_Animation, EachShowingOfTheViewPaysOnce) {
    {
        TestWorld tw;
        StoreGoldAndLevel(0, 0);
        ClearScene s(tw, {});
        s.view->SetActive(true);
        s.reward->SetFinalGoldAmount(40);
        s.reward->StartAnimation();
        // Just past the 1.5 s count, so the payment has been made before the next step of the
        // test.
        tw.StepSeconds(1.6f);
        s.reward->StartAnimation();  // again on the same showing: counts, pays nothing
        tw.StepSeconds(1.6f);
        EXPECT_EQ(s.rewardText->text, "40");
        EXPECT_EQ(SaveManager::Load().gold, 40);

        // No frame runs between the two calls and the check, so hasGivenGold has to be reset by
        // the switch itself and not by a later update.
        s.view->SetActive(false);  // shown again
        s.view->SetActive(true);
        EXPECT_FALSE(s.reward->hasGivenGold);
        s.reward->StartAnimation();
        tw.StepSeconds(1.6f);
        EXPECT_EQ(SaveManager::Load().gold, 80);
    }
    // Without a manager nobody is paid.
    {
        // The count and the payment are separate: the label still reaches 40, but hasGivenGold
        // stays false because no payment was made.
        TestWorld tw;
        StoreGoldAndLevel(0, 0);
        ClearScene s(tw, {.manager = false});
        s.view->SetActive(true);
        s.reward->SetFinalGoldAmount(40);
        s.reward->StartAnimation();
        tw.StepSeconds(1.6f);
        EXPECT_EQ(s.rewardText->text, "40");
        EXPECT_EQ(SaveManager::Load().gold, 0);
        EXPECT_FALSE(s.reward->hasGivenGold);
    }
}

// ---- the clear sequence hands over ---------------------------------------------------------

TEST(Game_Manager, TheClearViewCountsTheLevelRewardHalfASecondAfterItAppears) {
    // `reward` is what the label must count to. It is 100 when the scene has no active level
    // reward, so an inactive reward of 250 is passed over.
    struct Case {
        const char* name;
        ClearScene::Options options;
        int reward;
    };
    for (const Case& c : {Case{"no level reward", {}, 100}, Case{"the level's reward", {.levelReward = 250}, 250},
                          Case{"only an inactive one", {.levelReward = 250, .levelRewardActive = false}, 100}}) {
        SCOPED_TRACE(c.name);
        TestWorld tw;
        StoreGoldAndLevel(10, 2);
        ClearScene s(tw, c.options);
        tw.Step();
        s.gm->GameClear();
        // Times from GameClear: view up at 1.0 s, still blank at 1.45 s, counting at 1.55 s,
        // finished and paid by 3.05 s.
        tw.StepSeconds(1.0f);
        ASSERT_TRUE(s.view->activeSelf());
        tw.StepSeconds(0.45f);
        EXPECT_EQ(s.rewardText->text, "") << "not counting yet";
        tw.StepSeconds(0.1f);
        EXPECT_EQ(s.reward->reward_GoldAmount, c.reward);
        EXPECT_NE(s.rewardText->text, "");
        EXPECT_EQ(SaveManager::Load().gold, 10);
        tw.StepSeconds(1.5f);
        // Plain to_string matches the label because these amounts stay below 1,000 and get no
        // comma.
        EXPECT_EQ(s.rewardText->text, std::to_string(c.reward));
        EXPECT_EQ(SaveManager::Load().gold, 10 + c.reward);
        tw.StepSeconds(3);
        EXPECT_EQ(SaveManager::Load().gold, 10 + c.reward) << "paid once";
    }
}

TEST(Game_Manager, LeavingTheClearViewBeforeTheCountEndsPaysNoReward) {
    TestWorld tw;
    StoreGoldAndLevel(10, 2);
    ClearScene s(tw, {});
    tw.Step();
    s.gm->GameClear();
    tw.StepSeconds(2.0f);  // view up at 1 s, counting since 1.5 s
    s.gm->RestartGame();
    // Runs past 3 s, when the abandoned count would have ended, so a payment surviving the reload
    // would show in the gold.
    tw.StepSeconds(2.0f);
    EXPECT_EQ(s.gameLoads, 2);
    EXPECT_EQ(SaveManager::Load().gold, 10);
    // The clear is kept although the reward is not: it reaches the save without waiting for the
    // count.
    EXPECT_TRUE(SaveManager::Load().IsLevelCleared(2));
}

TEST(MissionCompleteViewController, HidesTheNextLevelButtonOnTheLastLevel) {
    struct Case {
        bool manager;
        int level;
        bool shown;
    };
    // Level 39 is the last one, and an id beyond it hides the button too. Without a manager the
    // button stays visible, even for 39.
    for (const Case& c : {Case{true, 0, true}, Case{true, 38, true}, Case{true, 39, false}, Case{true, 45, false},
                          Case{false, 39, true}}) {
        SCOPED_TRACE(std::to_string(c.level) + (c.manager ? "" : " without a manager"));
        TestWorld tw;
        StoreGoldAndLevel(0, c.level);
        ClearScene s(tw, {.manager = c.manager});
        // Starts the button in the opposite state, so Refresh has to change it in every row and
        // cannot pass by doing nothing.
        s.nextButton->SetActive(!c.shown);
        s.controller->Refresh();
        EXPECT_EQ(s.nextButton->activeSelf(), c.shown);
    }
    // The clear sequence asks for it as the view comes up.
    TestWorld tw;
    StoreGoldAndLevel(0, 39);
    ClearScene s(tw, {});
    s.gm->GameClear();
    tw.StepSeconds(1.05f);
    ASSERT_TRUE(s.view->activeSelf());
    EXPECT_FALSE(s.nextButton->activeSelf());
}

// ---- scene changes through the fader -------------------------------------------------------

TEST(Game_Manager, SceneChangesFadeThroughBlackWhenTheFaderIsThere) {
    // menuLoads and gameLoads are the loads caused by the press. The constructor's own load of
    // Game_Scene comes on top, hence the 1 + in the last checks.
    struct Case {
        void (Game_Manager::*press)();
        int level;
        int menuLoads, gameLoads;
    };
    // GoToNextLevel appears twice: from level 2 it reloads the game scene, from the last level,
    // 39, it goes to the menu.
    for (const Case& c : {Case{&Game_Manager::RestartGame, 2, 0, 1}, Case{&Game_Manager::GoToMenuScene, 2, 1, 0},
                          Case{&Game_Manager::GoToGameScene, 2, 0, 1}, Case{&Game_Manager::GoToNextLevel, 2, 0, 1},
                          Case{&Game_Manager::GoToNextLevel, 39, 1, 0}}) {
        TestWorld tw;
        StoreGoldAndLevel(0, c.level);
        ClearScene s(tw, {.fader = true});
        tw.StepSeconds(0.6f);
        s.gm->GameFailed();
        tw.StepSeconds(1.1f);
        // The failure has stopped game time, so the fade must run on real time to finish, and the
        // scene change must set the scale back to 1.
        ASSERT_FLOAT_EQ(Time::TimeScale(), 0);

        (s.gm->*c.press)();
        (s.gm->*c.press)();  // pressed twice: one transition
        ASSERT_NE(ScreenFader::Instance(), nullptr);
        EXPECT_TRUE(ScreenFader::Instance()->isFading);
        // Ten frames are about 0.17 s, still within the darkening. The next 0.5 s take it past the
        // load.
        tw.Step(10);
        EXPECT_EQ(s.menuLoads + s.gameLoads, 1) << "still the old scene while it darkens";
        tw.StepSeconds(0.5f);
        EXPECT_EQ(s.menuLoads, c.menuLoads);
        EXPECT_EQ(s.gameLoads, 1 + c.gameLoads);
        EXPECT_FLOAT_EQ(Time::TimeScale(), 1);
    }
}
