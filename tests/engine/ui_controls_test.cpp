/*
 * Drives buttons, sliders, scrollbars and scroll views built in code, then checks the value they
 * settle on, who is told about it and where their parts end up. SliderCase and ScrollCase build
 * the hierarchy, connect the control to its rects and collect notifications in heard, which tests
 * clear when setup may have added to it. Values arrive through setters or through the fixture's
 * Down, MoveTo and Up, which inject one event and step the world. Expected positions follow from
 * the 1080x1920 screen, where canvas units equal pixels.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Slider.h"
#include "ui_fixture.h"

namespace engine::testing {
namespace {

// The listener captures this, so a SliderCase has to stay where it was built and must not be
// copied.
struct SliderCase {
    UiFixture ui;
    Slider* slider = nullptr;
    RectTransform* fill = nullptr;
    RectTransform* handle = nullptr;
    std::vector<float> heard;
    SliderCase() {
        // A 1000 x 40 slider across the middle of the screen, with its fill and handle areas.
        RectTransform& rt = ui.Box("Slider", {{.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {1000, 40}, {}});
        rt.object().AddComponent<Image>();  // the background takes the finger
        slider = &rt.object().AddComponent<Slider>();
        RectTransform& fillArea = ui.Box("FillArea", {{0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {}}, &rt);
        // Both x anchors start at 0 and the size is 0, so the width comes entirely from the
        // anchors the slider moves.
        fill = &ui.Img("Fill", {{0, 0}, {0, 1}, {.5f, .5f}, {0, 0}, {}}, &fillArea).rectTransform();
        RectTransform& handleArea = ui.Box("HandleArea", {{0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {}}, &rt);
        // The x anchors coincide here, so the 40 in the size is the handle's real width and moving
        // both anchors together slides it.
        handle = &ui.Img("Handle", {{0, 0}, {0, 1}, {.5f, .5f}, {40, 0}, {}}, &handleArea).rectTransform();
        slider->fillRect = fill;
        slider->handleRect = handle;
        slider->onValueChanged.AddListener([this](float v) { heard.push_back(v); });
    }
};

// A button's click listener is removed by the handle it was added with; the others stay.
TEST(UiButton, AClickListenerIsRemovedByItsHandle) {
    UiFixture ui;
    Button& button = ui.Img("Button", {}).object().AddComponent<Button>();
    std::vector<std::string> heard;
    const ListenerId a = button.onClick.AddListener([&] { heard.push_back("a"); });
    const ListenerId b = button.onClick.AddListener([&] { heard.push_back("b"); });
    // 0 is what adding an empty listener returns, so a real handle has to differ from it.
    EXPECT_TRUE(a != 0 && b != 0 && a != b);
    EXPECT_EQ(button.onClick.AddListener(nullptr), 0u) << "an empty listener is not added";
    button.onClick.RemoveListener(a);
    button.onClick.RemoveListener(a);  // twice, and an unknown handle: nothing more goes
    button.onClick.RemoveListener(0);
    // Runs the click from code, with no pointer or frame involved.
    button.Press();
    EXPECT_EQ(heard, std::vector<std::string>{"b"});
    EXPECT_EQ(button.onClick.listenerCount(), 1u);
}

TEST(UiSlider, ValuesAreClampedAndListenersHearOnlyChanges) {
    struct Step {
        float set;
        float value;
        bool notified;
    };
    // The rows run in order on one slider, so each starts from the value the row before left.
    // Setting 20 after 5 clamps to 10 and notifies; setting 10 next changes nothing and is silent.
    const Step steps[] = {
        {5, 5, true}, {5, 5, false},  {20, 10, true}, {10, 10, false},
        {-3, 0, true}, {2.5f, 2.5f, true},
    };
    SliderCase c;
    c.slider->SetMaxValue(10);
    // Drops anything the range change may have reported, so the counts below start from zero.
    c.heard.clear();
    for (const Step& s : steps) {
        const size_t before = c.heard.size();
        c.slider->SetValue(s.set);
        EXPECT_FLOAT_EQ(c.slider->value(), s.value) << "set " << s.set;
        EXPECT_EQ(c.heard.size(), before + (s.notified ? 1 : 0)) << "set " << s.set;
        if (s.notified) {
            EXPECT_FLOAT_EQ(c.heard.back(), s.value);
        }
    }
    // Whole numbers round; narrowing the range pulls the value in and says so.
    c.slider->SetWholeNumbers(true);
    // The value was 2.5 and becomes 2, so this half is not rounded up.
    EXPECT_FLOAT_EQ(c.slider->value(), 2);
    c.slider->SetValue(3.6f);
    EXPECT_FLOAT_EQ(c.slider->value(), 4);
    c.heard.clear();
    // The value 4 no longer fits a maximum of 3, so it moves to 3 and is reported once.
    c.slider->SetMaxValue(3);
    EXPECT_FLOAT_EQ(c.slider->value(), 3);
    EXPECT_EQ(c.heard, (std::vector<float>{3}));
    // Without notify, and after removing a listener, nobody hears.
    c.slider->SetValueWithoutNotify(1);
    EXPECT_FLOAT_EQ(c.slider->value(), 1);
    int second = 0;
    ListenerId id = c.slider->onValueChanged.AddListener([&](float) { ++second; });
    c.slider->SetValue(2);
    c.slider->onValueChanged.RemoveListener(id);
    c.slider->SetValue(0);
    EXPECT_EQ(second, 1);
    // 3 came from narrowing the range, then 2 and 0 from SetValue. The silent 1 is absent, and
    // second counted just the 2.
    EXPECT_EQ(c.heard, (std::vector<float>{3, 2, 0}));
    c.slider->onValueChanged.RemoveAllListeners();
    c.slider->SetValue(3);
    EXPECT_EQ(c.heard.size(), 3u);
}

TEST(UiSlider, FillAndHandleShowTheValue) {
    SliderCase c;
    c.slider->SetMinValue(100);
    c.slider->SetMaxValue(200);
    c.slider->SetValue(125);
    // (125 - 100) / (200 - 100) = 0.25: the position within the range, not the value over the
    // maximum.
    EXPECT_FLOAT_EQ(c.slider->normalizedValue(), 0.25f);
    EXPECT_FLOAT_EQ(c.fill->anchorMax().x, 0.25f);
    EXPECT_FLOAT_EQ(c.fill->anchorMin().x, 0);
    EXPECT_FLOAT_EQ(c.handle->anchorMin().x, 0.25f);
    EXPECT_FLOAT_EQ(c.handle->anchorMax().x, 0.25f);
    Vector3 w[4];
    c.fill->GetWorldCorners(w);
    // Corners 0 and 2 are diagonal, so their x difference is the width: 0.25 of the 1000 wide
    // track.
    EXPECT_NEAR(w[2].x - w[0].x, 250, 1e-3f) << "fill covers a quarter of the track";

    c.slider->direction = SliderDirection::RightToLeft;
    // 150 is halfway, and the fill now grows from the right, from 0.5 to 1. The value has to be
    // set after the direction for the rects to show it.
    c.slider->SetValue(150);
    EXPECT_FLOAT_EQ(c.fill->anchorMin().x, 0.5f);
    EXPECT_FLOAT_EQ(c.fill->anchorMax().x, 1);
}

TEST(UiSlider, DraggingSetsTheValueUnderTheFinger) {
    SliderCase c;
    c.slider->SetMaxValue(10);
    c.ui.tw.Step();
    c.heard.clear();
    // The track runs from x = 40 to 1040.
    c.ui.Down({290, 960});
    // (290 - 40) / 1000 of the track, times the maximum of 10. The press alone moves the value,
    // before any drag.
    EXPECT_FLOAT_EQ(c.slider->value(), 2.5f);
    c.ui.MoveTo({790, 980});
    EXPECT_FLOAT_EQ(c.slider->value(), 7.5f);
    c.ui.MoveTo({2000, 980});  // far past the end
    EXPECT_FLOAT_EQ(c.slider->value(), 10);
    c.ui.Up({2000, 980});
    // Lifting the finger where the value is already 10 adds no fourth entry.
    EXPECT_EQ(c.heard, (std::vector<float>{2.5f, 7.5f, 10}));
    c.slider->interactable = false;
    c.ui.Down({290, 960});
    c.ui.Up({290, 960});
    EXPECT_FLOAT_EQ(c.slider->value(), 10) << "not interactable";
}

TEST(UiScrollbar, ValueSizeAndListeners) {
    UiFixture ui;
    RectTransform& track = ui.Box("Bar", {{.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {40, 1000}, {}});
    track.object().AddComponent<Image>();
    auto& bar = track.object().AddComponent<Scrollbar>();
    // Stretched across the track's width with no height of its own; the scrollbar gives it length
    // by moving the y anchors.
    RectTransform& handle = ui.Img("Handle", {{0, 0}, {1, 0}, {.5f, .5f}, {0, 0}, {}}, &track).rectTransform();
    bar.handleRect = &handle;
    bar.direction = ScrollbarDirection::BottomToTop;
    std::vector<float> heard;
    bar.onValueChanged.AddListener([&](float v) { heard.push_back(v); });

    bar.SetSize(0.25f);
    bar.SetValue(0.5f);
    bar.SetValue(0.5f);
    bar.SetValue(3);
    bar.SetValue(-1);
    // The repeated 0.5 is silent, 3 is clamped to 1 and -1 to 0.
    EXPECT_EQ(heard, (std::vector<float>{0.5f, 1, 0}));
    bar.SetValue(1);
    // A handle of size 0.25 leaves 0.75 of the track to travel, so at value 1 it spans 0.75 to 1.
    EXPECT_FLOAT_EQ(handle.anchorMin().y, 0.75f);
    EXPECT_FLOAT_EQ(handle.anchorMax().y, 1);
    bar.SetSize(2);
    EXPECT_FLOAT_EQ(bar.size(), 1);

    // Dragging the handle: the finger holds its middle.
    bar.SetSize(0.2f);
    ui.tw.Step();
    heard.clear();
    ui.Down({540, 460 + 100 + 400});  // the track runs from y = 460 to 1460; travel is 800
    // The handle is 0.2 * 1000 = 200 long, so its middle travels from 560 to 1360. At y = 960 that
    // gives (960 - 560) / 800 = 0.5.
    EXPECT_FLOAT_EQ(bar.value(), 0.5f);
    ui.MoveTo({540, 460 + 100});
    EXPECT_FLOAT_EQ(bar.value(), 0);
    ui.Up({540, 460 + 100});
    EXPECT_EQ(heard, (std::vector<float>{0.5f, 0}));
}

// A 400 x 400 view over a 400 x 1600 list anchored to its top, with a vertical scrollbar.
struct ScrollCase {
    UiFixture ui;
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
    Scrollbar* bar = nullptr;
    std::vector<Vector2> heard;
    ScrollCase() {
        RectTransform& view = ui.Box("View", {{.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {400, 400}, {}});
        view.object().AddComponent<Image>();
        scroll = &view.object().AddComponent<ScrollRect>();
        // Anchors and pivot sit at the view's top edge, so anchoredPosition().y is how far the
        // list has been scrolled.
        content = &ui.Box("Content", {{0, 1}, {1, 1}, {.5f, 1}, {0, 1600}, {}}, &view);
        // The left pivot on the view's right edge places the 20 wide bar just outside the view.
        RectTransform& track = ui.Box("Bar", {{1, 0}, {1, 1}, {0, .5f}, {20, 0}, {}}, &view);
        bar = &track.object().AddComponent<Scrollbar>();
        bar->direction = ScrollbarDirection::BottomToTop;
        bar->handleRect = &ui.Img("Handle", {{0, 0}, {1, 0}, {.5f, .5f}, {0, 0}, {}}, &track).rectTransform();
        // Wire it the way content does: fields set, then the view enabled.
        scroll->SetEnabled(false);
        scroll->content = content;
        scroll->horizontal = false;
        scroll->verticalScrollbar = bar;
        scroll->SetEnabled(true);
        // Added after enabling, so heard holds nothing from the initial set-up.
        scroll->onValueChanged.AddListener([this](Vector2 v) { heard.push_back(v); });
    }
};

TEST(UiScrollRect, ScrollbarsFollowTheViewAndTheViewFollowsThem) {
    ScrollCase c;
    EXPECT_FLOAT_EQ(c.scroll->verticalNormalizedPosition(), 1) << "starts at the top";
    EXPECT_FLOAT_EQ(c.bar->value(), 1);
    // View height over content height: 400 / 1600.
    EXPECT_FLOAT_EQ(c.bar->size(), 0.25f);

    c.scroll->SetVerticalNormalizedPosition(0);
    // The list can travel 1600 - 400 = 1200. Position 1 is the top, so position 0 is the full
    // 1200.
    EXPECT_NEAR(c.content->anchoredPosition().y, 1200, 1e-3f) << "bottom of the list in view";
    EXPECT_FLOAT_EQ(c.bar->value(), 0);

    c.bar->SetValue(0.5f);
    // (1 - 0.5) * 1200 = 600. This time the change starts at the scrollbar and the view follows.
    EXPECT_NEAR(c.content->anchoredPosition().y, 600, 1e-3f);
    EXPECT_NEAR(c.scroll->verticalNormalizedPosition(), 0.5f, 1e-5f);
    ASSERT_FALSE(c.heard.empty());
    EXPECT_NEAR(c.heard.back().y, 0.5f, 1e-5f);

    // Out-of-range positions from code are kept within the list.
    c.bar->SetValue(7);
    // 7 is held to 1, which is the top of the list.
    EXPECT_NEAR(c.content->anchoredPosition().y, 0, 1e-3f);
}

TEST(UiScrollRect, DraggingScrollsWithinBoundsAndMovesTheScrollbar) {
    ScrollCase c;
    c.ui.tw.Step();
    c.ui.Down({540, 900});
    c.ui.MoveTo({540, 1200});  // 300 up
    EXPECT_NEAR(c.content->anchoredPosition().y, 300, 1e-3f);
    // 300 of the 1200 travel is used, leaving 1 - 300 / 1200 = 0.75.
    EXPECT_NEAR(c.bar->value(), 0.75f, 1e-5f);
    c.ui.MoveTo({560, 3000});  // far past the end; sideways is ignored
    c.ui.Up({560, 3000});
    EXPECT_NEAR(c.content->anchoredPosition().y, 1200, 1e-3f);
    EXPECT_NEAR(c.content->anchoredPosition().x, 0, 1e-3f);
    EXPECT_NEAR(c.bar->value(), 0, 1e-5f);

    // Growing the list moves the scrollbar's size and value at the next late update.
    c.content->SetSizeDelta({0, 2400});
    c.ui.tw.Step();
    EXPECT_NEAR(c.bar->size(), 400.0f / 2400.0f, 1e-5f);
    // The list stays scrolled by 1200 while the travel grows to 2400 - 400 = 2000, so the value
    // goes from 0 to 0.4 without any scrolling.
    EXPECT_NEAR(c.bar->value(), 1 - 1200.0f / 2000.0f, 1e-5f);
}

}  // namespace
}  // namespace engine::testing
