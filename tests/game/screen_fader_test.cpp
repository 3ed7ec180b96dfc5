// ScreenFader: fades on real time while the game is frozen, one transition at a time,
// touches stopped while the layer moves, and one fader for the whole run.
#include <gtest/gtest.h>

#include <string>

#include "Presentation/ScreenFader.h"
#include "engine/core/Time.h"
#include "engine/scene/ContentLibrary.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "support/TestWorld.h"

using namespace engine;
using engine::testing::TestWorld;

namespace {

constexpr Vector2 kCentre{540, 960};

// Two scenes, "A" and "B", each as the shipped scenes are: the fader's template, and under
// it a full-screen button that counts the taps reaching it. "A" is loaded.
struct FaderScenes {
    explicit FaderScenes(TestWorld& tw) : tw(tw) {
        for (const char* name : {"A", "B"}) {
            tw->System<SceneManager>().RegisterBuilder(name, [this, name](World& w) {
                ++loads[name[0] - 'A'];
                timeScaleAtLoad = Time::TimeScale();
                Build(w);
            });
        }
        tw->System<SceneManager>().LoadNow(tw.world(), "A");
    }

    void Build(World& w) {
        SceneObject* fader = w.System<ContentLibrary>().LoadTemplate("Templates/ScreenFader.template.json");
        ASSERT_NE(fader, nullptr);
        Instantiate(w, *fader);

        SceneObject& ui = w.CreateObject("Canvas");
        ui.AddComponent<Canvas>();
        ui.AddComponent<GraphicRaycaster>();
        SceneObject& b = w.CreateObject("Button", &ui.transform());
        RectTransform& rt = RectTransform::Ensure(b);
        rt.SetAnchorMin({0, 0});
        rt.SetAnchorMax({1, 1});
        rt.SetSizeDelta({0, 0});
        b.AddComponent<Image>();
        b.AddComponent<Button>().onClick.AddListener([this] { ++taps; });
    }

    ScreenFader& fader() const { return *ScreenFader::Instance(); }
    CanvasGroup& layer() const { return *fader().canvasGroup; }

    // Down and up over the button, one frame each; true when the tap reached it.
    bool Tap() {
        const int before = taps;
        tw->System<EventSystem>().InjectPointer(0, TouchPhase::Began, kCentre);
        tw.Step();
        tw->System<EventSystem>().InjectPointer(0, TouchPhase::Ended, kCentre);
        tw.Step();
        return taps > before;
    }

    TestWorld& tw;
    int loads[2] = {0, 0};
    float timeScaleAtLoad = -1;
    int taps = 0;
};

}  // namespace

TEST(ScreenFader, FadesThroughBlackOnRealFramesWhileTheGameIsFrozen) {
    TestWorld tw;
    FaderScenes s(tw);
    tw.StepSeconds(0.6f);  // the opening fade is over
    ASSERT_FLOAT_EQ(s.layer().alpha, 0);
    ASSERT_FLOAT_EQ(s.fader().fadeDuration, 0.5f);
    Time::SetTimeScale(0);  // frozen under a result view
    Time::SetFixedDeltaTime(0.006f);

    s.fader().FadeAndLoadScene("B");
    EXPECT_TRUE(s.fader().isFading);
    // The fade's first step runs with the request; then one more 1/60 s each frame.
    struct Sample {
        int frames;  // frames stepped since the request
        float alpha;
    };
    int stepped = 0;
    for (const Sample& c : {Sample{0, 1 / 30.f}, Sample{1, 2 / 30.f}, Sample{14, 0.5f}, Sample{28, 29 / 30.f}}) {
        tw.Step(c.frames - stepped);
        stepped = c.frames;
        EXPECT_NEAR(s.layer().alpha, c.alpha, 1e-4f) << "after " << c.frames << " frames";
        EXPECT_TRUE(s.layer().blocksRaycasts);
        EXPECT_EQ(s.loads[1], 0) << "the screen is not black yet";
    }

    // Black after half a real second; the new scene loads at full speed, behind it.
    while (s.loads[1] == 0 && stepped < 40) {
        tw.Step();
        ++stepped;
    }
    EXPECT_LE(stepped, 32);
    EXPECT_FLOAT_EQ(s.layer().alpha, 1);
    EXPECT_EQ(s.loads[1], 1);
    EXPECT_FLOAT_EQ(s.timeScaleAtLoad, 1);
    EXPECT_FLOAT_EQ(Time::FixedDeltaTime(), 0.02f);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "B");

    // The new scene's first frames run behind the layer as it clears.
    tw.Step(15);
    EXPECT_GT(s.layer().alpha, 0.3f);
    EXPECT_LT(s.layer().alpha, 0.7f);
    EXPECT_TRUE(s.layer().blocksRaycasts);
    EXPECT_TRUE(s.fader().isFading);
    tw.Step(16);
    EXPECT_FLOAT_EQ(s.layer().alpha, 0);
    EXPECT_FALSE(s.layer().blocksRaycasts);
    EXPECT_FALSE(s.layer().interactable);
    EXPECT_FALSE(s.fader().isFading);
    EXPECT_EQ(s.loads[1], 1);
}

TEST(ScreenFader, ASecondRequestDuringATransitionIsDropped) {
    TestWorld tw;
    FaderScenes s(tw);
    tw.StepSeconds(0.6f);
    s.fader().FadeAndLoadScene("B");
    tw.Step(3);
    s.fader().FadeAndLoadScene("A");  // a second button pressed while it darkens
    s.fader().FadeAndLoadScene("B");
    tw.StepSeconds(1.2f);
    EXPECT_EQ(s.loads[0], 1);  // only the first load of "A", at the start
    EXPECT_EQ(s.loads[1], 1);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "B");

    // Once the transition is over the next request is served.
    s.fader().FadeAndLoadScene("A");
    tw.StepSeconds(1.2f);
    EXPECT_EQ(s.loads[0], 2);
    EXPECT_FALSE(s.fader().isFading);
}

TEST(ScreenFader, TouchesStopAtTheLayerWhileItMovesAndPassWhenItIsClear) {
    TestWorld tw;
    FaderScenes s(tw);
    EXPECT_FALSE(s.Tap()) << "during the opening fade";
    tw.StepSeconds(0.6f);
    EXPECT_TRUE(s.Tap()) << "after the opening fade";

    s.fader().FadeAndLoadScene("B");
    EXPECT_FALSE(s.Tap()) << "while it darkens";
    tw.StepSeconds(0.5f);
    ASSERT_EQ(s.loads[1], 1);
    EXPECT_FALSE(s.Tap()) << "while it clears over the new scene";
    tw.StepSeconds(0.5f);
    ASSERT_FALSE(s.fader().isFading);
    EXPECT_TRUE(s.Tap()) << "after the transition";
}

TEST(ScreenFader, ARequestDuringTheOpeningFadeTakesTheLayerOver) {
    // The opening fade used to run on beside the transition's fade to black: it cleared
    // the layer and let touches through while the screen was darkening.
    TestWorld tw;
    FaderScenes s(tw);
    tw.Step(10);
    ASSERT_GT(s.layer().alpha, 0.3f);
    s.fader().FadeAndLoadScene("B");
    float last = s.layer().alpha;
    for (int frame = 0; frame < 40 && s.loads[1] == 0; ++frame) {
        tw.Step();
        EXPECT_GE(s.layer().alpha, last) << "frame " << frame;
        EXPECT_TRUE(s.layer().blocksRaycasts) << "frame " << frame;
        last = s.layer().alpha;
    }
    EXPECT_EQ(s.loads[1], 1);
    EXPECT_FLOAT_EQ(s.layer().alpha, 1);
}

TEST(ScreenFader, WithoutADurationEachFadeJumpsToItsEnd) {
    for (float duration : {0.0f, -1.0f}) {
        TestWorld tw;
        FaderScenes s(tw);
        s.fader().fadeDuration = duration;
        tw.Step();
        EXPECT_FLOAT_EQ(s.layer().alpha, 0) << "the opening fade, at once";
        s.fader().FadeAndLoadScene("B");
        EXPECT_FLOAT_EQ(s.layer().alpha, 1);
        EXPECT_TRUE(s.layer().blocksRaycasts);
        tw.Step(3);
        EXPECT_EQ(s.loads[1], 1);
        EXPECT_FLOAT_EQ(s.layer().alpha, 0);
        EXPECT_FALSE(s.layer().blocksRaycasts);
        EXPECT_FALSE(s.fader().isFading);
    }
}

TEST(ScreenFader, OneFaderServesTheWholeRun) {
    TestWorld tw;
    FaderScenes s(tw);
    const Ref<ScreenFader> first(&s.fader());
    tw.StepSeconds(0.6f);
    s.fader().FadeAndLoadScene("B");
    tw.StepSeconds(1.2f);
    ASSERT_EQ(s.loads[1], 1);
    EXPECT_EQ(ScreenFader::Instance(), first.get());
    EXPECT_EQ(tw->FindObjectsByType<ScreenFader>(true).size(), 1u) << "the new scene's copy removed itself";
    EXPECT_FLOAT_EQ(s.layer().alpha, 0);
    EXPECT_TRUE(s.Tap());
}
