// The touch strip: the aim from the finger's place or its drag (both ways round), the
// body angle, presses during a reload, a second finger, the fire input switch, and the
// squad members an accepted press wakes.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "Flow/FireInputBlocker.h"
#include "Flow/Game_Manager.h"
#include "Player/Aim_Settings.h"
#include "Player/Player.h"
#include "Player/Player_Sub.h"
#include "Player/Slider_Touch.h"
#include "engine/input/Input.h"
#include "engine/platform/Prefs.h"
#include "engine/ui_fixture.h"
#include "support/TestWorld.h"

namespace {

using engine::Vector2;
using engine::testing::UiBox;
using engine::testing::UiFixture;

// A strip 1000 units wide in the middle of the 1080-wide reference screen: strip x 0 is
// screen x 40.
constexpr float kLeft = 40;
// Screen height of each touch. The strip is placed at kY - 960 = -660 from the middle of a
// 1920-high screen, so its centre is at 300 and its 200 units of height take the touch well
// inside.
constexpr float kY = 300;

// Builds a strip, a player and the body he turns, with the body wired in before the first frame is
// stepped. The tests then drive the strip through fingers and read the result back from the
// player.
struct StripFixture : ::testing::Test {
    UiFixture ui;
    Slider_Touch* strip = nullptr;
    Player* player = nullptr;
    engine::Transform* body = nullptr;

    StripFixture() {
        engine::Image& image = ui.Img("Strip", UiBox{.size = {1000, 200}, .pos = {0, kY - 960}});
        strip = &image.object().AddComponent<Slider_Touch>();
        engine::SceneObject& p = ui.tw->CreateObject("Player");
        player = &p.AddComponent<Player>();
        body = &ui.tw->CreateObject("Player_Body", &p.transform()).transform();
        player->playerTransform = body;
        ui.tw.Step();
    }

    // Turns a place on the strip into a screen point: At(500) is (540, 300), the strip's centre.
    static Vector2 At(float stripX) { return {kLeft + stripX, kY}; }
    float Aim() const { return player->GetRotation01(); }
    // Degrees counterclockwise from upright. A body turned by t has its up vector at (-sin t, cos
    // t), hence the minus on x: at 60 degrees up is (-0.866, 0.5), and atan2(0.866, 0.5) gives 60
    // back.
    float BodyAngle() const {
        const engine::Vector3 up = body->up();
        return std::atan2(-up.x, up.y) * engine::Mathf::Rad2Deg;
    }
};

// The limits come from 1000 units less 50 at each end, which leaves 900; 70 % of that is 630,
// centred on 500, so 185 to 815. The last row then aims at (342.5 - 185) / 630 = 0.25.
TEST_F(StripFixture, AbsoluteAimFollowsTheFingersPlaceOnTheStrip) {
    struct Case {
        bool invert;
        float x, aim;
    };
    // Defaults: a 5 % dead band at each end, then the middle 70 % spans the whole aim, so
    // the aim runs from 0 to 1 between 18.5 % and 81.5 % of the width.
    const Case cases[] = {
        {false, 0, 0},   {false, 100, 0}, {false, 185, 0},   {false, 500, 0.5f},
        {false, 815, 1}, {false, 990, 1}, {true, 0, 1},      {true, 500, 0.5f},
        {true, 990, 0},  {false, 342.5f, 0.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "x " << c.x << (c.invert ? " inverted" : ""));
        strip->invertX = c.invert;
        ui.Down(At(c.x));
        EXPECT_NEAR(Aim(), c.aim, 1e-3f) << "at the press";
        // Passing through the middle takes the aim to 0.5 first, so the check after the second
        // move can't pass on the value left by the press.
        ui.MoveTo(At(500));
        ui.MoveTo(At(c.x));
        EXPECT_NEAR(Aim(), c.aim, 1e-3f) << "while dragging";
        ui.Up(At(c.x));
    }
}

// The drag is divided by the 600 units of a full range and added to the aim held at the press,
// then clamped: 0.3 + 300 / 600 = 0.8, while a drag of 600 would give 1.3 and stops at 1.
// Inverted, -120 adds 0.2 and gives 0.5.
TEST_F(StripFixture, RelativeAimAddsTheDragAndInvertReversesItsDirection) {
    strip->inputMode = AimInputMode::RelativeDrag;
    struct Case {
        bool invert;
        float drag, aim;
    };
    const Case cases[] = {
        {false, 300, 0.8f}, {false, 600, 1}, {false, -300, 0},
        // Mirrored: dragging right lowers the aim; the press never jumps it.
        {true, 300, 0}, {true, -300, 0.8f}, {true, -120, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "drag " << c.drag << (c.invert ? " inverted" : ""));
        strip->invertX = c.invert;
        // Each row needs the same starting aim, since a drag builds on whatever the row before
        // left behind.
        player->SetRotation01(0.3f);
        // In absolute mode a press here would aim at (400 - 185) / 630 = 0.34, so the tight
        // tolerance below tells the two modes apart.
        ui.Down(At(400));
        EXPECT_NEAR(Aim(), 0.3f, 1e-5f) << "the press keeps the aim";
        ui.MoveTo(At(400 + c.drag));
        EXPECT_NEAR(Aim(), c.aim, 1e-3f);
        ui.Up(At(400 + c.drag));
    }

    strip->invertX = false;
    strip->pixelsForFullRange = 0.5f;  // unusable: replaced by 600 at the first drag
    player->SetRotation01(0.3f);
    ui.Down(At(400));
    ui.MoveTo(At(700));
    EXPECT_EQ(strip->pixelsForFullRange, 600);
    // With the range left at 0.5 this drag of 300 would run straight to the clamp at 1; 0.8 shows
    // that the replaced range already counts for the drag that replaced it.
    EXPECT_NEAR(Aim(), 0.8f, 1e-3f);
    ui.Up(At(700));
}

TEST_F(StripFixture, TheBodyTurnsBetweenTheAngleLimits) {
    player->minRotationAngle = -30;
    player->maxRotationAngle = 60;
    player->SetRotation01(0.25f);
    // -30 + 0.25 * 90 = -7.5. No frame is stepped in this test: SetRotation01 turns the body at
    // once.
    EXPECT_NEAR(BodyAngle(), -7.5f, 1e-3f);
    player->SetRotation01(2);
    EXPECT_EQ(Aim(), 1);
    EXPECT_NEAR(BodyAngle(), 60, 1e-3f);
}

TEST_F(StripFixture, APressDuringAReloadIsIgnoredButItsReleaseStillReachesThePlayer) {
    int starts = 0, ends = 0;
    strip->onTouchStart.AddListener([&] { ++starts; });
    strip->onTouchEnd.AddListener([&] { ++ends; });
    player->isReloading = true;
    // Places 100 and 900 would aim at 0 and 1, so a middle value shows either one getting through.
    player->SetRotation01(0.5f);
    ui.Down(At(100));
    EXPECT_FALSE(strip->dragging());
    EXPECT_FALSE(player->isTouchingSlider);
    ui.MoveTo(At(900));
    EXPECT_EQ(Aim(), 0.5f) << "its drags are ignored too";
    ui.Up(At(900));
    EXPECT_EQ(starts, 0);
    // Ends can outnumber starts: a listener to onTouchEnd can't count on a matching onTouchStart.
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(player->isMoving) << "the touch end reached him and left him at cover";
}

TEST_F(StripFixture, TheStripFollowsTheFirstFingerUntilItLifts) {
    ui.Down(At(500), 0);
    ASSERT_TRUE(player->isTouchingSlider);
    // Cleared by hand, so that the true expected at the end must have been set after this point.
    player->isReturning = false;

    // A second finger neither restarts the walk, nor aims, nor ends the touch.
    player->activePathIndex = 7;
    // The 7 is a marker that a restarted walk would overwrite. The second finger's places, 900 and
    // 100, would aim at 1 and 0, while the first one holds 0.5.
    ui.Down(At(900), 1);
    EXPECT_EQ(player->activePathIndex, 7);
    ui.MoveTo(At(100), 1);
    EXPECT_NEAR(Aim(), 0.5f, 1e-3f);
    ui.Up(At(100), 1);
    EXPECT_TRUE(player->isTouchingSlider);

    ui.MoveTo(At(815), 0);
    EXPECT_NEAR(Aim(), 1, 1e-3f);
    ui.Up(At(815), 0);
    EXPECT_FALSE(player->isTouchingSlider);
    EXPECT_TRUE(player->isReturning);
}

TEST_F(StripFixture, FireInputOffEndsAHeldTouchAndOnDoesNotResumeIt) {
    auto& blocker = ui.tw->CreateObject("Blocker").AddComponent<FireInputBlocker>();
    blocker.sliderTouchRoot = &strip->object();
    int ends = 0;
    strip->onTouchEnd.AddListener([&] { ++ends; });
    // This finger stays down for the rest of the test; the later move belongs to the same touch.
    ui.Down(At(500));
    ASSERT_TRUE(player->isTouchingSlider);

    blocker.SetFireInput(false);
    EXPECT_FALSE(player->isTouchingSlider);
    EXPECT_FALSE(strip->dragging());
    EXPECT_EQ(ends, 0) << "switching off is not a release";

    blocker.SetFireInput(true);
    // A finger still followed would aim at (800 - 185) / 630 = 0.98 here, far from the 0.5 of the
    // press.
    ui.MoveTo(At(800));
    ui.tw.Step();
    EXPECT_FALSE(player->isTouchingSlider);
    EXPECT_NEAR(Aim(), 0.5f, 1e-3f) << "the old finger no longer aims";
}

TEST_F(StripFixture, TheManagerSwitchesFireInputAtPauseResumeAndTheEnds) {
    auto& blocker = ui.tw->CreateObject("Blocker").AddComponent<FireInputBlocker>();
    blocker.sliderTouchRoot = &strip->object();
    auto& gm = ui.tw->CreateObject("GM").AddComponent<Game_Manager>();
    gm.fireInputBlocker = &blocker;
    ui.tw.Step();

    gm.PauseGame();
    EXPECT_FALSE(strip->object().activeSelf());
    gm.ResumeGame();
    EXPECT_TRUE(strip->object().activeSelf());
    // The failure comes after the plain pause and resume because it is final: the same pair of
    // calls that just switched the strip back on must now leave it off.
    gm.GameFailed();
    EXPECT_FALSE(strip->object().activeSelf());
    gm.PauseGame();
    gm.ResumeGame();
    EXPECT_FALSE(strip->object().activeSelf()) << "an ended run keeps fire input off";
}

TEST_F(StripFixture, AClearedLevelSwitchesFireInputOffAndEndsTheHeldTouch) {
    auto& blocker = ui.tw->CreateObject("Blocker").AddComponent<FireInputBlocker>();
    blocker.sliderTouchRoot = &strip->object();
    auto& gm = ui.tw->CreateObject("GM").AddComponent<Game_Manager>();
    gm.fireInputBlocker = &blocker;
    ui.tw.Step();
    ui.Down(At(500));
    ASSERT_TRUE(player->isTouchingSlider);

    gm.GameClear();
    EXPECT_FALSE(strip->object().activeSelf());
    // No finger was lifted, so the player is let go by the switching off itself.
    EXPECT_FALSE(player->isTouchingSlider);
    gm.PauseGame();
    gm.ResumeGame();
    EXPECT_FALSE(strip->object().activeSelf()) << "a won run keeps fire input off";
}

TEST_F(StripFixture, AnAcceptedPressWakesTheListedSquadMembersThatAreActive) {
    // The return type is spelled out because a lambda's deduced type would drop the reference and
    // return a copy instead of the component in the scene.
    auto member = [&](const char* name) -> Player_Sub& { return ui.tw->CreateObject(name).AddComponent<Player_Sub>(); };
    Player_Sub& a = member("A");
    Player_Sub& b = member("B");
    Player_Sub& away = member("Away");
    away.object().SetActive(false);
    // The empty and the inactive entries stand before b, so b waking shows that neither of them
    // stops the walk through the list.
    strip->playerSubs = {engine::Ref<Player_Sub>(a), engine::Ref<Player_Sub>(), engine::Ref<Player_Sub>(away),
                         engine::Ref<Player_Sub>(b)};
    ui.tw.Step();

    // A press during a reload is no press for them either.
    player->isReloading = true;
    ui.Down(At(500));
    ui.Up(At(500));
    EXPECT_FALSE(a.combatEnabled);

    // The reload is ended by hand, and the same press at the same place now counts.
    player->isReloading = false;
    ui.Down(At(500));
    EXPECT_TRUE(a.combatEnabled);
    EXPECT_TRUE(b.combatEnabled);
    EXPECT_FALSE(away.combatEnabled) << "an inactive one stays down";
    ui.Up(At(500));
}

}  // namespace

// ---- the keyboard, the pad and the player's own aim settings -------------------------------

namespace {
void Key(engine::Key k, bool down) { engine::Input::QueueKey(k, down); }
}  // namespace

TEST_F(StripFixture, SpaceHeldIsThePressAndTheArrowsTurnTheAimAtTheirRate) {
    int starts = 0, ends = 0;
    strip->onTouchStart.AddListener([&] { ++starts; });
    strip->onTouchEnd.AddListener([&] { ++ends; });
    player->SetRotation01(0.5f);
    Key(engine::Key::Space, true);
    ui.tw.Step();
    EXPECT_TRUE(strip->dragging());
    EXPECT_TRUE(player->isTouchingSlider);
    EXPECT_NEAR(Aim(), 0.5f, 1e-4f) << "the press keeps the aim where it was";

    // Half a second of Right (or D) turns it by half the rate; Left (or A) turns it back.
    struct Case {
        engine::Key key;
        bool invert;
        float change;
    };
    const float half = strip->keyAimRate * 0.5f;
    const Case cases[] = {{engine::Key::Right, false, half}, {engine::Key::Left, false, -half},
                          {engine::Key::D, false, half},     {engine::Key::A, false, -half},
                          {engine::Key::Right, true, -half}, {engine::Key::Left, true, half}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << engine::Input::NameOfKey(c.key) << (c.invert ? " inverted" : ""));
        strip->invertX = c.invert;
        const float before = Aim();
        Key(c.key, true);
        ui.tw.Step(30);
        Key(c.key, false);
        ui.tw.Step();
        EXPECT_NEAR(Aim() - before, c.change, 1e-3f);
    }
    // The aim stops at its ends.
    strip->invertX = false;
    Key(engine::Key::Right, true);
    ui.tw.Step(300);
    EXPECT_EQ(Aim(), 1.0f);
    Key(engine::Key::Right, false);

    Key(engine::Key::Space, false);
    ui.tw.Step();
    EXPECT_FALSE(strip->dragging());
    EXPECT_FALSE(player->isTouchingSlider);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(ends, 1);
}

TEST_F(StripFixture, WhoeverPressedFirstHoldsTheStripUntilItLetsGo) {
    // A finger holds: Space neither restarts the walk nor ends it, and the arrows do not aim.
    ui.Down(At(500));
    player->activePathIndex = 7;
    Key(engine::Key::Space, true);
    Key(engine::Key::Right, true);
    ui.tw.Step(20);
    EXPECT_EQ(player->activePathIndex, 7);
    EXPECT_NEAR(Aim(), 0.5f, 1e-3f);
    Key(engine::Key::Space, false);
    Key(engine::Key::Right, false);
    ui.tw.Step();
    EXPECT_TRUE(player->isTouchingSlider) << "the keys' release is not the finger's";
    ui.Up(At(500));
    EXPECT_FALSE(player->isTouchingSlider);

    // Space holds: a finger's press and release change nothing.
    Key(engine::Key::Space, true);
    ui.tw.Step();
    ASSERT_TRUE(player->isTouchingSlider);
    ui.Down(At(900));
    EXPECT_NEAR(Aim(), 0.5f, 1e-3f) << "the finger does not aim";
    ui.Up(At(900));
    EXPECT_TRUE(player->isTouchingSlider);
    Key(engine::Key::Space, false);
    ui.tw.Step();
    EXPECT_FALSE(player->isTouchingSlider);

    // During a reload Space is ignored, and its release is still a release.
    int starts = 0, ends = 0;
    strip->onTouchStart.AddListener([&] { ++starts; });
    strip->onTouchEnd.AddListener([&] { ++ends; });
    player->isReloading = true;
    Key(engine::Key::Space, true);
    ui.tw.Step();
    EXPECT_FALSE(strip->dragging());
    EXPECT_FALSE(player->isTouchingSlider);
    Key(engine::Key::Space, false);
    ui.tw.Step();
    EXPECT_EQ(starts, 0);
    EXPECT_EQ(ends, 1);
}

TEST_F(StripFixture, ThePadsTriggerOrSouthButtonIsThePressAndItsStickAnAbsoluteAim) {
    using engine::Input;
    using engine::PadAxis;
    using engine::PadButton;
    Input::QueuePadConnected(true);
    ui.tw.Step();

    // Across the stick's travel, beyond the dead zone at its middle.
    struct Case {
        float x;
        bool invert;
        float aim;
    };
    const float dz = strip->stickDeadZone;  // 0.2
    const Case cases[] = {{0, false, 0.5f},  {dz, false, 0.5f}, {-dz, false, 0.5f}, {1, false, 1},
                          {-1, false, 0},    {0.6f, false, 0.75f}, {-0.6f, false, 0.25f},
                          {0.6f, true, 0.25f}, {-1, true, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "x " << c.x << (c.invert ? " inverted" : ""));
        strip->invertX = c.invert;
        EXPECT_NEAR(strip->StickTo01(c.x), c.aim, 1e-4f);
    }
    strip->invertX = false;

    // The trigger past half way presses; the stick's place is the aim from the press on.
    Input::QueuePadAxis(PadAxis::LeftX, -1);
    Input::QueuePadAxis(PadAxis::RightTrigger, 0.4f);
    ui.tw.Step();
    EXPECT_FALSE(strip->dragging()) << "a trigger under half way is not pressed";
    Input::QueuePadAxis(PadAxis::RightTrigger, 0.9f);
    ui.tw.Step();
    EXPECT_TRUE(player->isTouchingSlider);
    EXPECT_NEAR(Aim(), 0, 1e-4f);
    Input::QueuePadAxis(PadAxis::LeftX, 0.6f);
    ui.tw.Step();
    EXPECT_NEAR(Aim(), 0.75f, 1e-4f);
    // The south button keeps it pressed while the trigger lets go; both off release it.
    Input::QueuePadButton(PadButton::South, true);
    Input::QueuePadAxis(PadAxis::RightTrigger, 0);
    ui.tw.Step();
    EXPECT_TRUE(player->isTouchingSlider);
    Input::QueuePadButton(PadButton::South, false);
    ui.tw.Step();
    EXPECT_FALSE(player->isTouchingSlider);

    // A stick left where it is does not pull back the aim the keys set.
    Key(engine::Key::Right, true);
    ui.tw.Step(10);
    Key(engine::Key::Right, false);
    ui.tw.Step(5);
    EXPECT_GT(Aim(), 0.75f + 0.05f);
}

// The player's stored choices replace the scene's at creation, bad ones fall back to the
// scene's with a word in the log, and a change reaches a switched-off strip at once.
TEST(StripSettings, StoredChoicesAreReadStrictlyAndAppliedAtCreationAndAtOnce) {
    struct Case {
        const char* name;
        std::function<void(engine::Prefs&)> store;
        AimInputMode mode;
        float pixels;
        bool invert;
        const char* log;  // a message the reading logged, or null
    };
    // The strip's scene settings: relative, 400 px for the whole swing, inverted.
    const Case cases[] = {
        {"nothing stored", [](engine::Prefs&) {}, AimInputMode::RelativeDrag, 400, true, "No stored AimMode"},
        {"all stored",
         [](engine::Prefs& p) {
             p.SetString("AimMode", "AbsoluteX");
             p.SetFloat("AimSensitivity", 2);
             p.SetBool("AimInvertX", false);
         },
         AimInputMode::AbsoluteX, 200, false, nullptr},
        {"an unknown mode", [](engine::Prefs& p) { p.SetString("AimMode", "Tilt"); }, AimInputMode::RelativeDrag, 400,
         true, "Stored AimMode \"Tilt\" is no aim mode"},
        {"a mode of the wrong type", [](engine::Prefs& p) { p.SetInt("AimMode", 1); }, AimInputMode::RelativeDrag, 400,
         true, "Stored AimMode is not a string"},
        {"a sensitivity out of range", [](engine::Prefs& p) { p.SetFloat("AimSensitivity", 9); },
         AimInputMode::RelativeDrag, 400, true, "Stored AimSensitivity 9.000000 is outside"},
        {"a sensitivity as text", [](engine::Prefs& p) { p.SetString("AimSensitivity", "fast"); },
         AimInputMode::RelativeDrag, 400, true, "Stored AimSensitivity is not a number"},
        {"an invert as a number", [](engine::Prefs& p) { p.SetInt("AimInvertX", 1); }, AimInputMode::RelativeDrag, 400,
         true, "Stored AimInvertX is not true or false"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::testing::TestWorld tw;
        c.store(tw->System<engine::Prefs>());
        engine::SceneObject& o = tw->CreateObject("Strip");
        o.SetActive(false);
        auto& strip = o.AddComponent<Slider_Touch>();
        strip.inputMode = AimInputMode::RelativeDrag;
        strip.pixelsForFullRange = 400;
        strip.invertX = true;
        o.SetActive(true);  // created now, with its scene settings in place
        EXPECT_EQ(strip.inputMode, c.mode);
        EXPECT_FLOAT_EQ(strip.pixelsForFullRange, c.pixels);
        EXPECT_EQ(strip.invertX, c.invert);
        // A choice never made is news; one the file spoils is a warning.
        const auto level = std::string_view(c.log ? c.log : "").starts_with("No ") ? engine::LogLevel::Info
                                                                                  : engine::LogLevel::Warning;
        if (c.log) EXPECT_TRUE(tw.log().Contains(level, c.log)) << c.log;
        else EXPECT_FALSE(tw.log().Contains(engine::LogLevel::Warning, "Stored Aim"));

        // A change from the settings reaches the strip at once, switched off as in a pause,
        // and lands in the store; its sensitivity scales the scene's own pace, not the last one.
        o.SetActive(false);
        Aim_Settings::SetMode(AimInputMode::AbsoluteX);
        Aim_Settings::SetSensitivity(0.5f);
        Aim_Settings::SetInvert(false);
        EXPECT_EQ(strip.inputMode, AimInputMode::AbsoluteX);
        EXPECT_FLOAT_EQ(strip.pixelsForFullRange, 800);
        EXPECT_FALSE(strip.invertX);
        EXPECT_EQ(tw->System<engine::Prefs>().GetString("AimMode"), "AbsoluteX");
        Aim_Settings::SetSensitivity(50);  // past the slider's end: its end
        EXPECT_FLOAT_EQ(strip.pixelsForFullRange, 200);
    }
}
