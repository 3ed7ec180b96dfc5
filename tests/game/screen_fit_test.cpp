// The camera's 9:16 lock and size guard, and the safe-area and width fitters, on small
// fixtures built in code.
#include <gtest/gtest.h>

#include <optional>

#include "Screen/CameraAspect16x9Lock.h"
#include "Screen/Camera_SafetyGuard.h"
#include "Screen/MaxWidthFitter.h"
#include "Screen/SafeAreaFitter.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "support/TestWorld.h"

using namespace engine;
using engine::testing::TestWorld;

namespace {

void ExpectRect(Rect got, Rect want) {
    EXPECT_NEAR(got.x, want.x, 1e-5f);
    EXPECT_NEAR(got.y, want.y, 1e-5f);
    EXPECT_NEAR(got.width, want.width, 1e-5f);
    EXPECT_NEAR(got.height, want.height, 1e-5f);
}

Camera& MakeCamera(TestWorld& tw) {
    SceneObject& o = tw->CreateObject("Main Camera");
    o.SetTag("MainCamera");
    Camera& cam = o.AddComponent<Camera>();
    cam.backgroundColor = Color(0.2f, 0.3f, 0.5f, 1);
    return cam;
}

// A screen canvas and one full-screen rectangle under it.
struct Ui {
    explicit Ui(TestWorld& tw) {
        SceneObject& c = tw->CreateObject("Canvas");
        canvas = &c.AddComponent<Canvas>();
        canvas->matchWidthOrHeight = 0;
    }
    RectTransform& Child(TestWorld& tw, const char* name, Transform* parent = nullptr) {
        SceneObject& o = tw->CreateObject(name, parent ? parent : &canvas->transform());
        RectTransform& rt = RectTransform::Ensure(o);
        rt.SetAnchorMin({0, 0});
        rt.SetAnchorMax({1, 1});
        rt.SetSizeDelta({0, 0});
        return rt;
    }
    Canvas* canvas;
};

}  // namespace

TEST(CameraAspectLock, KeepsACentredNineBySixteenPictureOnWideExactAndTallScreens) {
    struct Case {
        int width, height;
        Rect viewport;
    };
    const Case cases[] = {
        {1080, 1920, {0, 0, 1, 1}},
        {1440, 1920, {0.125f, 0, 0.75f, 1}},  // 3:4 tablet: bars left and right
        {1080, 2400, {0, 0.1f, 1, 0.8f}},     // 20:9 phone: bars above and below
        {540, 960, {0, 0, 1, 1}},
    };
    TestWorld tw;
    Camera& cam = MakeCamera(tw);
    cam.object().AddComponent<CameraAspect16x9Lock>();
    EXPECT_EQ(cam.backgroundColor, Color(0, 0, 0, 1)) << "the bars are black";
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height);
        // A screen that changes size while playing is fitted in the next frame drawn.
        Screen::SetResolution(c.width, c.height);
        tw.Step();
        ExpectRect(cam.rect, c.viewport);
        ExpectRect(CameraAspect16x9Lock::ViewportFor(c.width, c.height), c.viewport);
    }
}

TEST(CameraSafetyGuard, RaisesATooSmallOrthographicSizeInTheSameFrame) {
    struct Case {
        bool orthographic;
        float minimum, size, after;
    };
    const Case cases[] = {
        {true, 1, 0, 1},  {true, 1, -3, 1}, {true, 1, 2.5f, 2.5f}, {true, 4, 3, 4},
        {false, 1, 0, 0},  // a perspective camera is left alone
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "size " << c.size << " minimum " << c.minimum);
        TestWorld tw;
        Camera& cam = MakeCamera(tw);
        cam.orthographic = c.orthographic;
        cam.object().AddComponent<Camera_SafetyGuard>().MinimumSize = c.minimum;
        tw.Step();
        cam.orthographicSize = c.size;
        tw.Step();
        EXPECT_EQ(cam.orthographicSize, c.after);
    }
}

TEST(CameraSafetyGuard, WithoutACameraSaysSoAndSwitchesItselfOff) {
    TestWorld tw;
    Camera_SafetyGuard& guard = tw->CreateObject("NoCamera").AddComponent<Camera_SafetyGuard>();
    EXPECT_TRUE(tw.log().Contains(LogLevel::Error, "Camera_SafetyGuard는 Camera 컴포넌트가 있는 오브젝트에만 붙여야 합니다!"));
    EXPECT_FALSE(guard.enabled());
    tw.Step();
    EXPECT_EQ(tw.log().Count(LogLevel::Error), 1);
}

TEST(SafeAreaFitter, AnchorsTheRectangleToTheSafeArea) {
    struct Case {
        const char* phone;
        int width, height;
        std::optional<Rect> safe;
        Vector2 anchorMin, anchorMax;
    };
    const Case cases[] = {
        {"notched 20:9", 1080, 2400, Rect(0, 96, 1080, 2240), {0, 96.0f / 2400}, {1, 2336.0f / 2400}},
        {"141 px notch, home bar", 1170, 2532, Rect(0, 102, 1170, 2289), {0, 102.0f / 2532}, {1, 2391.0f / 2532}},
        {"landscape cut-out", 2400, 1080, Rect(96, 0, 2208, 1080), {0.04f, 0}, {0.96f, 1}},
        {"no safe area reported", 1080, 1920, Rect(0, 0, 0, 0), {0, 0}, {1, 1}},
        {"whole screen", 1080, 1920, std::nullopt, {0, 0}, {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.phone);
        TestWorld tw;
        Screen::SetResolution(c.width, c.height);
        Screen::SetSafeArea(c.safe);
        Ui ui(tw);
        RectTransform& safe = ui.Child(tw, "SafeArea");
        safe.SetOffsetMin({5, 7});  // authored offsets are cleared by the fit
        safe.object().AddComponent<SafeAreaFitter>();
        EXPECT_NEAR(safe.anchorMin().x, c.anchorMin.x, 1e-6f);
        EXPECT_NEAR(safe.anchorMin().y, c.anchorMin.y, 1e-6f);
        EXPECT_NEAR(safe.anchorMax().x, c.anchorMax.x, 1e-6f);
        EXPECT_NEAR(safe.anchorMax().y, c.anchorMax.y, 1e-6f);
        EXPECT_EQ(safe.offsetMin(), Vector2::zero());
        EXPECT_EQ(safe.offsetMax(), Vector2::zero());
    }
}

TEST(SafeAreaFitter, KeepsTheRectangleInsideTheCamerasPictureAndTheSafeArea) {
    struct Case {
        const char* phone;
        int width, height;
        std::optional<Rect> safe;
        bool locked;         // the camera carries the 9:16 lock; else its viewport is the left half
        Rect area;           // pixels the rectangle must cover, origin bottom-left
    };
    const Case cases[] = {
        // Bars of 240 px above and below: the picture is inside the notch and the home bar.
        {"notched 20:9", 1080, 2400, Rect(0, 60, 1080, 2200), true, Rect(0, 240, 1080, 1920)},
        {"141 px notch, home bar", 1170, 2532, Rect(0, 102, 1170, 2289), true, Rect(0, 226, 1170, 2080)},
        // A notch that cuts into the picture itself: the safe area wins there.
        {"notch inside the picture", 1080, 1920, Rect(0, 48, 1080, 1800), true, Rect(0, 48, 1080, 1800)},
        {"3:4 tablet", 1440, 1920, std::nullopt, true, Rect(180, 0, 1080, 1920)},
        {"landscape cut-out", 2400, 1080, Rect(96, 0, 2208, 1080), true, Rect(896.25f, 0, 607.5f, 1080)},
        {"a camera of its own viewport", 1080, 1920, Rect(0, 100, 1080, 1820), false, Rect(0, 100, 540, 1820)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.phone);
        TestWorld tw;
        Screen::SetResolution(c.width, c.height);
        Screen::SetSafeArea(c.safe);
        Camera& cam = MakeCamera(tw);
        if (c.locked) cam.object().AddComponent<CameraAspect16x9Lock>();
        else cam.rect = Rect(0, 0, 0.5f, 1);
        Ui ui(tw);
        RectTransform& safe = ui.Child(tw, "SafeArea");
        safe.object().AddComponent<SafeAreaFitter>();
        // Fitted as it is made, before the camera has drawn a frame.
        const float w = static_cast<float>(c.width), h = static_cast<float>(c.height);
        EXPECT_NEAR(safe.anchorMin().x * w, c.area.xMin(), 0.01f);
        EXPECT_NEAR(safe.anchorMin().y * h, c.area.yMin(), 0.01f);
        EXPECT_NEAR(safe.anchorMax().x * w, c.area.xMax(), 0.01f);
        EXPECT_NEAR(safe.anchorMax().y * h, c.area.yMax(), 0.01f);
    }
}

TEST(SafeAreaFitter, FollowsThePictureWhenThePhoneTurns) {
    TestWorld tw;
    Screen::SetResolution(1080, 1920);
    MakeCamera(tw).object().AddComponent<CameraAspect16x9Lock>();
    Ui ui(tw);
    RectTransform& safe = ui.Child(tw, "SafeArea");
    safe.object().AddComponent<SafeAreaFitter>();
    tw.Step();
    EXPECT_EQ(safe.anchorMin(), Vector2(0, 0));
    EXPECT_EQ(safe.anchorMax(), Vector2(1, 1));
    // Turned on its side: a 9:16 picture in the middle, bars left and right.
    Screen::SetResolution(1920, 1080);
    tw.Step(2);
    EXPECT_NEAR(safe.anchorMin().x, (1920 - 607.5f) / 2 / 1920, 1e-5f);
    EXPECT_NEAR(safe.anchorMax().x, (1920 + 607.5f) / 2 / 1920, 1e-5f);
    EXPECT_EQ(safe.anchorMin().y, 0);
    EXPECT_EQ(safe.anchorMax().y, 1);
}

TEST(SafeAreaFitter, AnUnchangedSafeAreaIsNotFittedAgainButANewOneIsNextFrame) {
    TestWorld tw;
    Screen::SetResolution(1080, 2400);
    Screen::SetSafeArea(Rect(0, 96, 1080, 2240));
    Ui ui(tw);
    RectTransform& safe = ui.Child(tw, "SafeArea");
    SafeAreaFitter& fitter = safe.object().AddComponent<SafeAreaFitter>();

    // Same screen, same area: the fit stops before touching the rectangle.
    safe.SetAnchorMin({0.3f, 0.3f});
    fitter.ApplySafeArea();
    EXPECT_EQ(safe.anchorMin(), Vector2(0.3f, 0.3f));

    // An area the phone reports late is picked up one frame after enabling.
    Screen::SetSafeArea(Rect(0, 0, 1080, 2300));
    tw.Step();
    EXPECT_NEAR(safe.anchorMax().y, 2300.0f / 2400, 1e-6f);
    EXPECT_EQ(safe.anchorMin(), Vector2(0, 0));

    // A disabled fitter leaves the rectangle alone, even when the screen changes.
    fitter.SetEnabled(false);
    Screen::SetSafeArea(Rect(0, 200, 1080, 2000));
    Screen::SetResolution(1080, 2400);
    Canvas::ForceUpdateCanvases();
    tw.Step(2);
    EXPECT_NEAR(safe.anchorMax().y, 2300.0f / 2400, 1e-6f);
}

TEST(MaxWidthFitter, CapsTheWidthByThePaddedParentAndTheMaximum) {
    struct Case {
        float parentWidth, width;
    };
    const Case cases[] = {{800, 752}, {1400, 1000}, {1048, 1000}, {40, 1}};
    TestWorld tw;
    Ui ui(tw);
    RectTransform& parent = ui.Child(tw, "Parent");
    parent.SetAnchorMin({0.5f, 0.5f});
    parent.SetAnchorMax({0.5f, 0.5f});
    parent.SetSizeDelta({600, 400});
    // Stretched across its parent, as a panel is; the fitter narrows it again.
    RectTransform& panel = ui.Child(tw, "Panel", &parent);
    panel.object().AddComponent<MaxWidthFitter>();
    RectTransform& rightEdge = ui.Child(tw, "RightEdge", &panel);
    rightEdge.SetAnchorMin({1, 0.5f});
    rightEdge.SetAnchorMax({1, 0.5f});
    rightEdge.SetSizeDelta({10, 10});
    EXPECT_FLOAT_EQ(panel.rect().width, 552);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "parent " << c.parentWidth);
        // The parent's new width reaches the fitter through its rectangle's change.
        parent.SetSizeDelta({c.parentWidth, 400});
        EXPECT_FLOAT_EQ(panel.rect().width, c.width);
        EXPECT_EQ(panel.anchorMin(), Vector2(0, 0)) << "anchors kept";
        EXPECT_EQ(panel.anchorMax(), Vector2(1, 1));
        // What sits inside is laid out in the capped width in the same update.
        EXPECT_FLOAT_EQ(rightEdge.localPosition().x, c.width / 2);
    }
}

TEST(MaxWidthFitter, LeavesTheWidthAloneOutsideAUiParentAndFollowsANewParent) {
    TestWorld tw;
    Ui ui(tw);
    SceneObject& plain = tw->CreateObject("PlainParent");
    SceneObject& o = tw->CreateObject("Panel", &plain.transform());
    RectTransform& panel = RectTransform::Ensure(o);
    panel.SetSizeDelta({1500, 300});
    MaxWidthFitter& fitter = o.AddComponent<MaxWidthFitter>();
    EXPECT_FALSE(fitter.parent);
    EXPECT_EQ(panel.sizeDelta(), Vector2(1500, 300));

    // Moved under a UI rectangle: that one's width counts from now on.
    RectTransform& wide = ui.Child(tw, "Wide");  // the 1080-wide canvas
    o.transform().SetParent(&wide, false);
    EXPECT_EQ(fitter.parent.get(), &wide);
    EXPECT_FLOAT_EQ(panel.rect().width, 1000);
    RectTransform& narrow = ui.Child(tw, "Narrow");
    narrow.SetAnchorMax({0.5f, 1});  // 540 wide
    o.transform().SetParent(&narrow, false);
    EXPECT_EQ(fitter.parent.get(), &narrow);
    EXPECT_FLOAT_EQ(panel.rect().width, 492);
}
