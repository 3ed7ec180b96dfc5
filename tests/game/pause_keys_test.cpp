// The back key and the window's focus in the shipped scenes: in a level the back key is the
// pause button's twin (never over the result views, never through the tutorial or the title)
// and a lost focus pauses a running level; in the menu the back key steps back to the home
// screen, and a lost focus changes nothing but the touches it ends.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Flow/Game_Manager.h"
#include "Flow/LevelIntroUI.h"
#include "Player/Player.h"
#include "Persistence/SaveManager.h"
#include "Menu/Sound_UI_Manager.h"
#include "Flow/TutorialGate.h"
#include "Menu/UIManager.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/RectTransform.h"
#include "support/TestWorld.h"

using namespace engine;
using engine::testing::TestWorld;

namespace {

void StoreLevel(int level) {
    SaveData d = SaveManager::Load();
    d.lastSelectedLevelId = level;
    SaveManager::Save(d);
}

// Steps until `done` holds, at most `frames` frames; false when it never did.
bool StepUntil(TestWorld& tw, const std::function<bool()>& done, int frames = 600) {
    for (int f = 0; f < frames; ++f) {
        if (done()) return true;
        tw.Step();
    }
    return done();
}

void PressBack(TestWorld& tw) {
    Input::QueueKey(Key::Escape, true);
    tw.Step();
    Input::QueueKey(Key::Escape, false);
    tw.Step();
}

void LoseFocus(TestWorld& tw) {
    Input::QueueFocus(false);
    tw.Step();
}

Vector2 CentreOf(TestWorld& tw, const char* path) {
    SceneObject* o = tw->Find(path);
    EXPECT_NE(o, nullptr) << path;
    if (!o) return {};
    Vector3 c[4];
    dynamic_cast<RectTransform&>(o->transform()).GetWorldCorners(c);
    return {(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
}

// The game scene on level index `level`, drawn only when asked (nothing here looks).
struct Level {
    explicit Level(TestWorld& tw, int level) : tw(tw) {
        Screen::SetResolution(540, 960);
        StoreLevel(level);
        tw->System<RenderSystem>().SetDrawMode(RenderSystem::DrawMode::WhenCaptured);
        EXPECT_TRUE(tw->System<SceneManager>().LoadNow(tw.world(), "Game_Scene"));
        tw.Step(2);
        gm = Game_Manager::Instance();
        intro = tw->FindFirstObjectByType<LevelIntroUI>();
        gate = tw->FindFirstObjectByType<TutorialGate>();
        player = tw->FindFirstObjectByType<Player>();
    }
    // Through the opening fade and the title, until the level runs.
    bool Run() {
        return StepUntil(tw, [&] { return !intro->IsShowing() && Time::TimeScale() == 1; });
    }
    bool PauseShown() const { return gm->pauseView->activeSelf(); }

    TestWorld& tw;
    Game_Manager* gm = nullptr;
    LevelIntroUI* intro = nullptr;
    TutorialGate* gate = nullptr;
    Player* player = nullptr;
};

TEST(LevelBackKey, PausesAndResumesARunningLevelAsTheButtonsDo) {
    TestWorld tw;
    Level level(tw, 1);
    ASSERT_TRUE(level.gm && level.intro && level.player);
    ASSERT_TRUE(level.Run());

    PressBack(tw);
    EXPECT_EQ(level.gm->CurrentState(), GameState::Paused);
    EXPECT_TRUE(level.PauseShown());
    EXPECT_TRUE(level.gm->black_Image_View->activeSelf());
    EXPECT_EQ(Time::TimeScale(), 0);

    PressBack(tw);
    EXPECT_EQ(level.gm->CurrentState(), GameState::Playing);
    EXPECT_FALSE(level.PauseShown());
    EXPECT_FALSE(level.gm->black_Image_View->activeSelf());
    EXPECT_EQ(Time::TimeScale(), 1);

    // Held down, it is one press: the pause stays.
    Input::QueueKey(Key::Escape, true);
    tw.Step(5);
    EXPECT_EQ(level.gm->CurrentState(), GameState::Paused);
    Input::QueueKey(Key::Escape, false);
    tw.Step(2);
    EXPECT_EQ(level.gm->CurrentState(), GameState::Paused);
    EXPECT_EQ(tw.log().Count(LogLevel::Error), 0);
}

TEST(LevelBackKey, DoesNothingOverTheClearAndFailViews) {
    const std::pair<const char*, void (Game_Manager::*)()> endings[] = {
        {"cleared", &Game_Manager::GameClear},
        {"failed", &Game_Manager::GameFailed},
    };
    for (const auto& [name, end] : endings) {
        SCOPED_TRACE(name);
        TestWorld tw;
        Level level(tw, 1);
        ASSERT_TRUE(level.Run());
        (level.gm->*end)();
        const GameState ended = level.gm->CurrentState();
        // Once in the slow motion, once over the frozen view.
        for (float wait : {0.2f, 1.5f}) {
            tw.StepSeconds(wait);
            const float pace = Time::TimeScale();
            PressBack(tw);
            EXPECT_EQ(level.gm->CurrentState(), ended);
            EXPECT_FALSE(level.PauseShown());
            EXPECT_EQ(Time::TimeScale(), pace);
        }
    }
}

TEST(LevelBackKey, NeitherTheTutorialNorTheTitleIsSkippedByIt) {
    TestWorld tw;
    Level level(tw, 0);
    ASSERT_TRUE(level.gate && level.intro);
    ASSERT_TRUE(level.gate->IsTutorialShown());

    // On the tutorial: it stays up, frozen, waiting for its button.
    tw.StepSeconds(1);
    PressBack(tw);
    EXPECT_TRUE(level.gate->IsTutorialShown());
    EXPECT_FALSE(level.PauseShown());
    EXPECT_EQ(level.gm->CurrentState(), GameState::Playing);
    EXPECT_EQ(Time::TimeScale(), 0);

    // Under the title: it holds and fades as always, and the level then runs.
    level.gate->CloseTutorialAndStartIntro();
    tw.Step();
    ASSERT_TRUE(level.intro->IsShowing());
    PressBack(tw);
    EXPECT_TRUE(level.intro->IsShowing());
    EXPECT_FALSE(level.PauseShown());
    EXPECT_EQ(Time::TimeScale(), 0);
    ASSERT_TRUE(level.Run());
    EXPECT_EQ(level.gm->CurrentState(), GameState::Playing);
}

// Played as a script, the way a headless run says it: the finger holds the strip, the window
// goes to the background and comes back.
TEST(LevelFocus, LosingItPausesARunningLevelAndEndsTheHeldTouch) {
    TestWorld tw;
    Level level(tw, 1);
    ASSERT_TRUE(level.Run());
    const long long now = tw->time().frameCount;
    auto at = [&](int later) { return "frame " + std::to_string(now + later); };
    std::vector<std::string> errors;
    tw->System<InputSystem>().SetScript(InputScript::Parse(at(1) + " down 0 56% 15%\n" + at(60) + " focus lost\n" +
                                                               at(90) + " focus gained\n",
                                                           "focus.input", errors));
    ASSERT_TRUE(errors.empty()) << errors.front();

    tw.Step(50);
    ASSERT_TRUE(level.player->isTouchingSlider) << "the finger is on the strip";
    tw.Step(11);
    EXPECT_EQ(level.gm->CurrentState(), GameState::Paused);
    EXPECT_TRUE(level.PauseShown());
    EXPECT_EQ(Time::TimeScale(), 0);
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
    EXPECT_FALSE(level.player->isTouchingSlider) << "the cancelled touch let go of the strip";

    // Back in front: still paused, until the player resumes.
    tw.Step(40);
    EXPECT_TRUE(Input::HasFocus());
    EXPECT_EQ(level.gm->CurrentState(), GameState::Paused);

    // Resumed, he walks back to cover as after any release.
    level.gm->ResumeGame();
    EXPECT_TRUE(StepUntil(tw, [&] { return !level.player->isMoving; }));
    EXPECT_FALSE(level.player->isTouchingSlider);
    EXPECT_EQ(level.gm->CurrentState(), GameState::Playing);
}

TEST(LevelFocus, ALossWhileTheLevelOpensPausesItOnceTheTitleHasGone) {
    struct Case {
        const char* name;
        bool backBeforeTheTitleEnds;
        GameState after;
    };
    const Case cases[] = {
        {"still away when the level starts", false, GameState::Paused},
        {"back while the title shows", true, GameState::Playing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld tw;
        Level level(tw, 1);
        ASSERT_TRUE(level.intro->IsShowing());
        LoseFocus(tw);
        EXPECT_EQ(level.gm->CurrentState(), GameState::Playing) << "the title is not cut short";
        EXPECT_TRUE(level.intro->IsShowing());
        if (c.backBeforeTheTitleEnds) {
            Input::QueueFocus(true);
            tw.Step();
        }
        ASSERT_TRUE(StepUntil(tw, [&] { return !level.intro->IsShowing(); }));
        tw.Step();
        EXPECT_EQ(level.gm->CurrentState(), c.after);
        EXPECT_EQ(Time::TimeScale(), c.after == GameState::Paused ? 0 : 1);
    }
}

TEST(LevelFocus, OverTheResultViewsNothingChanges) {
    TestWorld tw;
    Level level(tw, 1);
    ASSERT_TRUE(level.Run());
    level.gm->GameFailed();
    tw.StepSeconds(1.5f);
    LoseFocus(tw);
    tw.Step(30);
    EXPECT_EQ(level.gm->CurrentState(), GameState::Failed);
    EXPECT_FALSE(level.PauseShown());
    EXPECT_TRUE(level.gm->missionFailedView->activeSelf());
}

// ---- the menu ------------------------------------------------------------------------------

struct Menu {
    explicit Menu(TestWorld& tw) : tw(tw) {
        Screen::SetResolution(540, 960);
        tw->System<RenderSystem>().SetDrawMode(RenderSystem::DrawMode::WhenCaptured);
        EXPECT_TRUE(tw->System<SceneManager>().LoadNow(tw.world(), "Main_Scene"));
        tw.Step(40);  // past the opening fade, which stops input
        ui = tw->FindFirstObjectByType<UIManager>();
        sound = tw->FindFirstObjectByType<Sound_UI_Manager>();
    }
    // Which of the five panels show, in UIManager's order.
    std::string Shown() const {
        std::string out;
        for (const auto* p : {&ui->mainHomeUI, &ui->levelSelectUI, &ui->gun_ShopUI, &ui->character_ShopUI, &ui->topUI})
            out += (*p)->activeSelf() ? '1' : '0';
        return out;
    }
    TestWorld& tw;
    UIManager* ui = nullptr;
    Sound_UI_Manager* sound = nullptr;
};

TEST(MenuBackKey, StepsBackToTheHomeScreenAndStopsThere) {
    struct Case {
        const char* name;
        std::function<void(Menu&)> open;
        std::string openShows;
    };
    const Case cases[] = {
        {"level select", [](Menu& m) { m.ui->OnClickPlay(); }, "01000"},
        {"weapon shop", [](Menu& m) { m.ui->OnClick_Gun_Shop(); }, "00101"},
        {"character shop", [](Menu& m) { m.ui->OnClick_Character_Shop(); }, "00011"},
        {"home screen", [](Menu&) {}, "10001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld tw;
        Menu menu(tw);
        ASSERT_TRUE(menu.ui);
        c.open(menu);
        tw.Step();
        ASSERT_EQ(menu.Shown(), c.openShows);
        PressBack(tw);
        EXPECT_EQ(menu.Shown(), "10001");
        PressBack(tw);  // at home it does nothing
        EXPECT_EQ(menu.Shown(), "10001");
        EXPECT_EQ(tw.log().Count(LogLevel::Warning), 0);
    }
}

TEST(MenuBackKey, ClosesTheSoundPanelFirst) {
    TestWorld tw;
    Menu menu(tw);
    ASSERT_TRUE(menu.sound);
    menu.sound->OpenSoundUI();
    tw.Step();
    ASSERT_TRUE(menu.sound->soundUIInstance && menu.sound->soundUIInstance->activeSelf());
    PressBack(tw);
    EXPECT_FALSE(menu.sound->soundUIInstance->activeSelf());
    EXPECT_EQ(menu.Shown(), "10001");
}

TEST(MenuFocus, ALossChangesNoPanelAndAHeldButtonDoesNotClick) {
    TestWorld tw;
    Menu menu(tw);
    const Vector2 play = CentreOf(tw, "MenuCanvas/SafeArea/Home/Play Button");
    Input::QueuePointer(0, TouchPhase::Began, play);
    tw.Step(2);
    LoseFocus(tw);
    Input::QueuePointer(0, TouchPhase::Ended, play);  // the system's late up finds nothing to end
    tw.Step(2);
    EXPECT_EQ(menu.Shown(), "10001") << "the press was cancelled, not clicked";
    Input::QueueFocus(true);
    tw.Step(2);
    EXPECT_EQ(menu.Shown(), "10001");
    EXPECT_EQ(Game_Manager::Instance(), nullptr);
    EXPECT_EQ(tw.log().Count(LogLevel::Error), 0);
}

}  // namespace
