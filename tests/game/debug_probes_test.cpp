// The development probes: the frame-rate readout, the screenshot key, the UI input probe,
// the input-blocking watcher and the two gizmo drawings.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Dev/CanvasGroupWatch.h"
#include "Dev/Collider_Visualizer.h"
#include "Dev/Draw_Line.h"
#include "Dev/FPSCounter.h"
#include "Dev/ScreenshotHotkey.h"
#include "Dev/UIRaycastProbe.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SdlDraw2D.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "support/TestWorld.h"

using namespace engine;
using engine::testing::TestWorld;

namespace {

// Compares red, green and blue one by one, in steps of 1/255, and passes when none is more than 3
// steps off. Against a wanted 1.0, a channel read as 0.99 is 2.55 steps away and passes, while
// 0.98 is 5.1 away and fails. Alpha is not compared.
bool Close(Color got, Color want) {
    auto d = [](float a, float b) { return std::abs(a - b) * 255.0f; };
    return d(got.r, want.r) <= 3 && d(got.g, want.g) <= 3 && d(got.b, want.b) <= 3;
}

// Counts Info messages that start with `prefix`: rfind from position 0 can match only there, so
// the same text further along a message does not count.
int CountInfo(TestWorld& tw, const std::string& prefix) {
    int n = 0;
    for (const std::string& m : tw.log().Messages(LogLevel::Info)) n += m.rfind(prefix, 0) == 0;
    return n;
}

// Press and release go in with a step after each, so the game sees them in separate frames and the
// pointer is up again before the next Press.
void Press(TestWorld& tw, Vector2 at) {
    Input::QueuePointer(0, TouchPhase::Began, at);
    tw.Step();
    Input::QueuePointer(0, TouchPhase::Ended, at);
    tw.Step();
}

}  // namespace

TEST(FPSCounter, ShowsSixtyAtASteadySixtyFramesASecondRefreshedEveryHalfSecond) {
    TestWorld tw;  // frames of exactly 1/60 s
    tw->CreateObject("Camera").AddComponent<Camera>();
    FPSCounter& fps = tw->CreateObject("Readout").AddComponent<FPSCounter>();
    // 20 frames are a third of a second, short of the first refresh.
    tw.Step(20);
    EXPECT_EQ(fps.fps, 0) << "nothing shown before the first half second";
    // 32 frames in all, about 0.53 s: the refresh near frame 30 has happened, and only the frame
    // or two since then can be in the new count.
    tw.Step(12);
    EXPECT_NEAR(fps.fps, 60, 0.01f);
    EXPECT_EQ(fps.ReadoutText(), "FPS : 60");
    EXPECT_LT(fps.frames, 3) << "the count starts again at each refresh";
    // Drawn in bold green inside its box near the top-left corner.
    SdlDraw2D& target = tw->System<RenderSystem>().target();
    // Counts green pixels over a 200 by 40 patch rather than testing fixed ones, so the exact
    // shape and place of the letters do not matter.
    int green = 0;
    for (int y = 30; y < 70; ++y)
        for (int x = 210; x < 410; ++x) green += Close(target.PixelAt(x, y), Color(0, 1, 0, 1));
    EXPECT_GT(green, 50);
}

// The builder makes a new readout at each load, four in all. The one left must be the first, which
// lives in the kept scene and so outlasts the reloads.
TEST(FPSCounter, ReloadingItsSceneKeepsOneReadout) {
    TestWorld tw;
    tw->System<SceneManager>().RegisterBuilder("Probes", [](World& w) {
        w.CreateObject("Readout").AddComponent<FPSCounter>();
    });
    ASSERT_TRUE(tw->System<SceneManager>().LoadNow(tw.world(), "Probes"));
    FPSCounter* first = FPSCounter::Instance();
    ASSERT_NE(first, nullptr);
    for (int reload = 0; reload < 3; ++reload) {
        ASSERT_TRUE(tw->System<SceneManager>().LoadNow(tw.world(), "Probes"));
        tw.Step();
    }
    EXPECT_EQ(tw->FindObjectsByType<FPSCounter>().size(), 1u);
    EXPECT_EQ(FPSCounter::Instance(), first);
    EXPECT_EQ(first->object().SceneName(), World::kKeptSceneName);
}

// The fields run year, month, day, hour, minute, second, millisecond. Each is padded with zeros to
// a fixed width (month 3 becomes 03, millisecond 42 becomes 042), so names sort in order of time.
TEST(ScreenshotHotkey, NamesTheFileFromTheClock) {
    struct Case {
        ScreenshotHotkey::LocalTime when;
        const char* name;
    };
    const Case cases[] = {
        {{2025, 3, 7, 13, 5, 9, 42}, "Screenshot_20250307_130509_042.png"},
        {{2025, 12, 31, 0, 0, 0, 5}, "Screenshot_20251231_000000_005.png"},
        {{2031, 10, 28, 23, 59, 59, 999}, "Screenshot_20311028_235959_999.png"},
    };
    for (const Case& c : cases) EXPECT_EQ(ScreenshotHotkey::FileName(c.when), c.name);
}

TEST(ScreenshotHotkey, SavesIntoTheDataDirectoryAndSaysSoOnlyOnceTheFileExists) {
    TestWorld tw;
    tw->CreateObject("Camera").AddComponent<Camera>();
    ScreenshotHotkey& key = tw->CreateObject("Shots").AddComponent<ScreenshotHotkey>();
    // A fixed clock makes the file name known in advance.
    key.clock = [] { return ScreenshotHotkey::LocalTime{2025, 3, 7, 13, 5, 9, 42}; };
    const std::filesystem::path file = tw.dataDir() / "Screenshot_20250307_130509_042.png";
    tw.Step();

    Input::QueueKey(Key::F12, true);
    tw.Step();
    // The key must come up here, or the F12 further down would not be a new press.
    Input::QueueKey(Key::F12, false);
    tw.Step();
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(tw.log().Messages(LogLevel::Info).back(), "[Screenshot] Saved: " + file.string());

    // A capture that cannot be made is an error, and nothing claims it was saved.
    tw.log().Clear();
    // A size factor of 0 makes the capture fail. The clock moves on one second so that the picture
    // already saved cannot be mistaken for this one, and the log was emptied so that its "Saved"
    // line is not counted.
    key.superSize = 0;
    key.clock = [] { return ScreenshotHotkey::LocalTime{2025, 3, 7, 13, 5, 10, 0}; };
    Input::QueueKey(Key::F12, true);
    tw.Step();
    EXPECT_FALSE(std::filesystem::exists(tw.dataDir() / "Screenshot_20250307_130510_000.png"));
    EXPECT_EQ(CountInfo(tw, "[Screenshot] Saved"), 0);
    // Stops here if there is no error, as back() on an empty list is undefined.
    ASSERT_FALSE(tw.log().Messages(LogLevel::Error).empty());
    EXPECT_EQ(tw.log().Messages(LogLevel::Error).back().rfind("[Screenshot] Failed: ", 0), 0u);
}

TEST(UIRaycastProbe, LogsTheInventoryOnceAndAtMostTenHitsPerPress) {
    TestWorld tw;
    SceneObject& canvas = tw->CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    canvas.AddComponent<GraphicRaycaster>();
    // Twelve layers, each anchored to all four corners of the canvas with no size added, so a
    // press anywhere on it lands on all of them.
    for (int i = 0; i < 12; ++i) {
        SceneObject& o = tw->CreateObject("Layer" + std::to_string(i), &canvas.transform());
        RectTransform& rt = RectTransform::Ensure(o);
        rt.SetAnchorMin({0, 0});
        rt.SetAnchorMax({1, 1});
        rt.SetSizeDelta({0, 0});
        o.AddComponent<Image>();
    }
    SceneObject& label = tw->CreateObject("Caption", &canvas.transform());
    // The caption takes no raycasts, so it adds nothing to the hits; it is there to give the
    // inventory one graphic that is off and one CanvasGroup.
    label.AddComponent<Image>().raycastTarget = false;
    label.AddComponent<CanvasGroup>().blocksRaycasts = false;
    UIRaycastProbe& probe = tw->CreateObject("Probe").AddComponent<UIRaycastProbe>();
    tw.Step();

    Press(tw, {270, 480});
    EXPECT_TRUE(probe.printedDiag);
    EXPECT_EQ(CountInfo(tw, "Mouse Down Detected"), 1);
    const std::vector<std::string> inventory = {
        "[UIRaycastProbe] Raycasters: 1",
        "[UIRaycastProbe]   GraphicRaycaster on Canvas enabled:true active:true",
        "[UIRaycastProbe] Canvases: 1",
        "[UIRaycastProbe]   Canvas mode:ScreenSpaceOverlay worldCam:NULL GraphicRaycaster:true enabled:true active:true",
        "[UIRaycastProbe] Graphics: raycastTarget on 12, off 1",
        "[UIRaycastProbe] CanvasGroups: 1",
        "[UIRaycastProbe]   Caption interactable:true blocksRaycasts:false alpha:1",
    };
    for (const std::string& line : inventory) EXPECT_TRUE(tw.log().Contains(LogLevel::Info, line)) << line;
    EXPECT_TRUE(tw.log().Contains(LogLevel::Info, "Raycast count = 12"));
    // Only the printed lines stop at ten. Later siblings lie in front, so hit #0 is Layer11 and
    // hit #9 is Layer2; Layer1 and Layer0 go unprinted but stay in `results`.
    EXPECT_EQ(CountInfo(tw, "[Raycast #"), 10);
    EXPECT_EQ(CountInfo(tw, "[Raycast #0] Layer11 (Image raycastTarget:true)"), 1) << "front-most first";
    EXPECT_EQ(CountInfo(tw, "[Raycast #9] Layer2 (Image raycastTarget:true)"), 1);
    EXPECT_EQ(UIRaycastProbe::results.size(), 12u);

    // Later presses list the hits only.
    tw.log().Clear();
    Press(tw, {100, 100});
    EXPECT_EQ(CountInfo(tw, "Mouse Down Detected"), 1);
    EXPECT_EQ(CountInfo(tw, "[UIRaycastProbe]"), 0);
    EXPECT_EQ(CountInfo(tw, "[Raycast #"), 10);
}

// With only the probe in the world, the press must end in the error, before any raycast is
// counted.
TEST(UIRaycastProbe, WithoutAnEventSystemSaysNoTouchCanReachTheUi) {
    TestWorld tw;
    tw->CreateObject("Probe").AddComponent<UIRaycastProbe>();
    Press(tw, {10, 10});
    EXPECT_TRUE(tw.log().Contains(LogLevel::Error, "[UIRaycastProbe] No EventSystem"));
    EXPECT_EQ(CountInfo(tw, "Raycast count"), 0);
}

TEST(CanvasGroupWatch, WarnsWithTheCallStackEachTimeBlockingFlips) {
    TestWorld tw;
    SceneObject& panel = tw->CreateObject("Panel");
    CanvasGroup& group = panel.AddComponent<CanvasGroup>();
    panel.AddComponent<CanvasGroupWatch>();
    // The state the group starts in is not a flip and must not warn.
    tw.Step(2);
    EXPECT_TRUE(tw.log().Messages(LogLevel::Warning).empty());

    group.blocksRaycasts = false;
    // Three frames after one change still give one warning: the watcher reports the change, not
    // the blocked state.
    tw.Step(3);
    std::vector<std::string> warnings = tw.log().Messages(LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].rfind("[CanvasGroupWatch] Panel blocksRaycasts true -> false\n  at ", 0), 0u) << warnings[0];

    group.blocksRaycasts = true;
    tw.Step();
    // The log was not cleared, so the first warning is still at index 0 and the new one at index
    // 1.
    warnings = tw.log().Messages(LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_EQ(warnings[1].rfind("[CanvasGroupWatch] Panel blocksRaycasts false -> true\n", 0), 0u);
}

TEST(GizmoDrawings, OutlineTheBoxColliderAndLineToTheTargetWithGizmosOn) {
    TestWorld tw;
    SceneObject& camObj = tw->CreateObject("Main Camera");
    camObj.SetTag("MainCamera");
    camObj.AddComponent<Camera>().orthographicSize = 4.8f;  // 100 pixels a unit, origin at (270, 480)
    tw->System<RenderSystem>().SetGizmosEnabled(true);

    SceneObject& crate = tw->CreateObject("Crate");
    crate.transform().SetPosition({0, 1, 0});
    crate.transform().SetLocalScale({2, 1, 1});
    BoxCollider2D& box = crate.AddComponent<BoxCollider2D>();
    // The offset is in the crate's own units and is scaled with it: 0.25 times 2 puts the centre
    // at x = 0.5.
    box.SetOffset({0.25f, 0});
    crate.AddComponent<Collider_Visualizer>();  // a 2 x 1 outline about (0.5, 1): pixels x 220..420, y 330..430

    SceneObject& shooter = tw->CreateObject("Shooter");
    // At pixel (70, 680), with the target at (470, 680): pixel rows count downward, so y = -2 lies
    // 200 below the origin.
    shooter.transform().SetPosition({-2, -2, 0});
    SceneObject& target = tw->CreateObject("Target");
    target.transform().SetPosition({2, -2, 0});
    shooter.AddComponent<Draw_Line>().target = &target.transform();

    // With no collider to outline, the warning comes as the component is added, before any step.
    tw->CreateObject("Loose").AddComponent<Collider_Visualizer>();
    EXPECT_TRUE(tw.log().Contains(LogLevel::Warning, "[Collider_Visualizer] No BoxCollider2D on Loose"));
    tw.Step();

    SdlDraw2D& d = tw->System<RenderSystem>().target();
    const Color green(0, 1, 0, 1), yellow(1, 235.0f / 255, 4.0f / 255, 1);
    // The middle of each side in turn: left, right, bottom and top by pixel row, then the centre,
    // which must stay empty.
    EXPECT_TRUE(Close(d.PixelAt(220, 380), green));
    EXPECT_TRUE(Close(d.PixelAt(420, 380), green));
    EXPECT_TRUE(Close(d.PixelAt(320, 330), green));
    EXPECT_TRUE(Close(d.PixelAt(320, 430), green));
    EXPECT_FALSE(Close(d.PixelAt(320, 380), green)) << "an outline, not a fill";
    // Halfway along the line; the next check is 40 pixels left of the shooter's end.
    EXPECT_TRUE(Close(d.PixelAt(270, 680), yellow));
    EXPECT_FALSE(Close(d.PixelAt(30, 680), yellow)) << "the line ends at its two objects";
}
