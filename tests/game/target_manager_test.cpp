// Target_Manager: the tally's count, its label and the wins at and below zero.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "Flow/Game_Manager.h"
#include "Flow/Target_Manager.h"
#include "support/TestWorld.h"

using namespace engine;
using engine::testing::TestWorld;

namespace {
// Builds a level with no enemies around a Target_Manager. The label starts as "12" at size 40,
// values the tests do not expect, so a later "0" at size 70 proves that the manager wrote them.
struct Tally {
    Tally(TestWorld& tw, bool withManager) {
        if (withManager) gm = &tw->CreateObject("GameManager").AddComponent<Game_Manager>();
        SceneObject& label = tw->CreateObject("TargetCount");
        text = &label.AddComponent<Text>();
        text->text = "12";
        text->fontSize = 40;
        tm = &tw->CreateObject("TargetManager").AddComponent<Target_Manager>();
        tm->targetText = text;
        // One frame lets the manager start up; the label has to be assigned before it.
        tw.Step(1);
    }
    // Stays null when the tally is built without a manager.
    Game_Manager* gm = nullptr;
    Target_Manager* tm = nullptr;
    Text* text = nullptr;
};
}  // namespace

// Reaching zero is not enough for a win: it takes a call to DecreaseTarget, and none happens here.
TEST(Target_Manager, ALevelWithoutEnemiesShowsABigZeroButIsNotWon) {
    TestWorld tw;
    Tally t(tw, true);
    EXPECT_EQ(t.tm->totalTargets(), 0);
    EXPECT_EQ(t.text->text, "0");
    EXPECT_EQ(t.text->fontSize, 70);
    EXPECT_EQ(t.gm->CurrentState(), GameState::Playing);
    EXPECT_FALSE(tw.log().Contains(LogLevel::Info, "You Win!"));
}

// Starting from 0, three deaths take the count to -1, -2 and -3, while the label stays at "0".
TEST(Target_Manager, EveryDeathAtOrBelowZeroWinsAgainButTheRunClearsOnce) {
    for (bool withManager : {true, false}) {
        TestWorld tw;
        Tally t(tw, withManager);
        for (int death = 1; death <= 3; ++death) {
            t.tm->DecreaseTarget();
            EXPECT_EQ(t.tm->totalTargets(), -death);
            EXPECT_EQ(t.text->text, "0");
            EXPECT_EQ(t.text->fontSize, 70);
            // The win line has to be the last one after each death, so anything the clear logs
            // must come before it.
            EXPECT_EQ(tw.log().Messages(LogLevel::Info).back(), "You Win!");
        }
        const auto info = tw.log().Messages(LogLevel::Info);
        EXPECT_EQ(std::count(info.begin(), info.end(), "You Win!"), 3);
        // Three wins still save the level once, and without a Game_Manager nothing is saved.
        EXPECT_EQ(std::count(info.begin(), info.end(), "[GameManager] Level 0 클리어 저장"), withManager ? 1 : 0);
        if (withManager) {
            EXPECT_EQ(t.gm->CurrentState(), GameState::Cleared);
        }
    }
}

// Both the label and the Game_Manager are absent, so the count and the win message must depend on
// neither.
TEST(Target_Manager, WorksWithoutALabel) {
    TestWorld tw;
    Target_Manager& tm = tw->CreateObject("TargetManager").AddComponent<Target_Manager>();
    tw.Step(1);
    tm.DecreaseTarget();
    EXPECT_EQ(tm.totalTargets(), -1);
    EXPECT_TRUE(tw.log().Contains(LogLevel::Info, "You Win!"));
}
