// The focus the keys and the pad move among the menus' controls: which way a direction goes,
// which controls a finger could reach and so the focus may take, what Enter presses, and when
// the frame shows.
#include <gtest/gtest.h>

#include <vector>

#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/FocusNavigation.h"
#include "engine/ui/Slider.h"
#include "engine/ui_fixture.h"

namespace {

using namespace engine;
using engine::testing::UiBox;
using engine::testing::UiFixture;

TEST(UiFocus, ADirectionPicksTheNearestControlThatWayFavouringTheOnesInLine) {
    // A 3 x 2 grid 200 apart around the origin's row, a far one straight below, and one
    // just beside the origin (not "down" however small its offset is).
    const std::vector<Vector2> grid = {
        {-200, 0}, {200, 0}, {400, 0},  // 0 1 2: the origin's row
        {-200, -200}, {0, -200}, {200, -200},  // 3 4 5: the row below
        {0, -900},   // 6: far below, in line
        {0, 0.5f},   // 7: practically where the origin is
    };
    struct Case {
        FocusDirection direction;
        std::vector<int> present;  // which of the grid take part
        int expected;              // index into the grid, -1 for none
    };
    const Case cases[] = {
        {FocusDirection::Right, {0, 1, 2, 3, 4, 5, 6, 7}, 1},  // the neighbour in the row, not the far one
        {FocusDirection::Left, {0, 1, 2, 3, 4, 5, 6, 7}, 0},
        {FocusDirection::Down, {0, 1, 2, 3, 4, 5, 6, 7}, 4},   // straight below beats the diagonals
        {FocusDirection::Down, {3, 5, 6}, 3},                  // a near diagonal beats a far one in line
        {FocusDirection::Down, {5, 6}, 5},
        {FocusDirection::Right, {3, 5}, 5},                    // off the row, still to the right
        {FocusDirection::Up, {0, 1, 2, 3, 4, 5, 6, 7}, -1},    // nothing above (7 is level with it)
        {FocusDirection::Left, {1, 2, 4, 5}, -1},              // nothing to the left
        {FocusDirection::Up, {}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "direction " << static_cast<int>(c.direction) << ", expected " << c.expected);
        std::vector<Vector2> candidates;
        for (int i : c.present) candidates.push_back(grid[static_cast<size_t>(i)]);
        const int picked = FocusNavigation::PickInDirection({0, 0}, c.direction, candidates);
        EXPECT_EQ(picked < 0 ? -1 : c.present[static_cast<size_t>(picked)], c.expected);
    }
}

// Counts the clicks a pointer handler other than the button hears on the button's object,
// as the click sound does.
struct ClickEar : Behaviour, IPointerClickHandler {
    ENGINE_COMPONENT(ClickEar, Behaviour)
public:
    int clicks = 0;
    void OnPointerClick(PointerEventData&) override { ++clicks; }
    static void Describe(Reflect<ClickEar>&) {}
};
ENGINE_REGISTER(ClickEar);

struct FocusFixture : ::testing::Test {
    UiFixture ui;
    FocusNavigation& focus;
    Button* top = nullptr;
    Button* left = nullptr;
    Button* right = nullptr;
    int topClicks = 0, leftClicks = 0;

    FocusFixture() : focus(ui.tw->System<FocusNavigation>()) {
        top = &AddButton("Top", {0, 400});
        left = &AddButton("Left", {-250, 0});
        right = &AddButton("Right", {250, 0});
        top->onClick.AddListener([this] { ++topClicks; });
        left->onClick.AddListener([this] { ++leftClicks; });
        ui.tw.Step();
    }

    Button& AddButton(const char* name, Vector2 pos, Transform* parent = nullptr) {
        return ui.Img(name, UiBox{.size = {200, 120}, .pos = pos}, parent).object().AddComponent<Button>();
    }
    void Press(Key key) {
        Input::QueueKey(key, true);
        ui.tw.Step();
        Input::QueueKey(key, false);
        ui.tw.Step();
    }
    std::vector<std::string> TargetNames() {
        std::vector<Selectable*> targets;
        focus.CollectTargets(targets);
        std::vector<std::string> names;
        for (Selectable* s : targets) names.push_back(s->object().name());
        return names;
    }
};

TEST_F(FocusFixture, OnlyWhatAFingerCouldPressIsATarget) {
    EXPECT_EQ(TargetNames(), (std::vector<std::string>{"Top", "Left", "Right"}));

    // Covered by a panel drawn over it, switched off, under a locked, see-through or faded
    // group, or off the screen: "Left" is no target, each way on its own.
    Image& cover = ui.Img("Cover", UiBox{.size = {300, 300}, .pos = {-250, 0}});
    cover.object().SetActive(false);
    CanvasGroup& group = left->object().AddComponent<CanvasGroup>();
    RectTransform& leftRect = left->rectTransform();
    struct Case {
        const char* name;
        std::function<void(bool)> hide;
    };
    const Case cases[] = {
        {"covered", [&](bool on) { cover.object().SetActive(on); }},
        {"not interactable", [&](bool on) { left->interactable = !on; }},
        {"inactive", [&](bool on) { left->object().SetActive(!on); }},
        {"locked group", [&](bool on) { group.interactable = !on; }},
        {"group lets the pointer through", [&](bool on) { group.blocksRaycasts = !on; }},
        {"faded out", [&](bool on) { group.alpha = on ? 0.0f : 1.0f; }},
        {"off the screen", [&](bool on) { leftRect.SetAnchoredPosition({on ? -900.0f : -250.0f, 0}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.hide(true);
        ui.tw.Step();
        EXPECT_EQ(TargetNames(), (std::vector<std::string>{"Top", "Right"}));
        c.hide(false);
        ui.tw.Step();
        EXPECT_EQ(TargetNames(), (std::vector<std::string>{"Top", "Left", "Right"}));
    }
}

TEST_F(FocusFixture, TheFirstKeyShowsTheFrameThenKeysMoveItAndEnterPressesAsATapWould) {
    ClickEar& ear = top->object().AddComponent<ClickEar>();
    EXPECT_FALSE(focus.frameShown());

    // The first key only shows the frame, on the first control in hierarchy order.
    Press(Key::Return);
    EXPECT_TRUE(focus.frameShown());
    EXPECT_EQ(focus.focused(), top);
    EXPECT_EQ(topClicks, 0);

    // Enter now presses it: its actions and every other click handler on it, once.
    Press(Key::Return);
    EXPECT_EQ(topClicks, 1);
    EXPECT_EQ(ear.clicks, 1);

    Press(Key::Down);
    EXPECT_EQ(focus.focused(), left) << "of two below equally far, the first";
    Press(Key::Right);
    EXPECT_EQ(focus.focused(), right);
    Press(Key::Right);
    EXPECT_EQ(focus.focused(), right) << "nothing further right: it stays";
    Press(Key::Left);
    EXPECT_EQ(focus.focused(), left);
    Press(Key::Return);
    EXPECT_EQ(leftClicks, 1);
    EXPECT_EQ(topClicks, 1);

    // A finger takes over and the frame goes; the next key brings it back where it was.
    Input::QueuePointer(0, TouchPhase::Began, {540 + 250, 960});
    ui.tw.Step();
    Input::QueuePointer(0, TouchPhase::Ended, {540 + 250, 960});
    ui.tw.Step();
    EXPECT_FALSE(focus.frameShown());
    Press(Key::Up);
    EXPECT_TRUE(focus.frameShown());
    EXPECT_EQ(focus.focused(), left);
    EXPECT_EQ(leftClicks, 1) << "showing the frame pressed nothing";

    // A button that stops being a target (its panel closed) takes the frame with it.
    left->object().SetActive(false);
    ui.tw.Step();
    EXPECT_FALSE(focus.frameShown());

    // Switched off, the keys are left alone.
    focus.enabled = false;
    Press(Key::Return);
    Press(Key::Return);
    EXPECT_FALSE(focus.frameShown());
    EXPECT_EQ(topClicks, 1);
}

TEST_F(FocusFixture, ThePadMovesAndPressesAndItsSouthPressIsTakenUntilLetGo) {
    Input::QueuePadConnected(true);
    ui.tw.Step();
    auto pad = [&](PadButton b, bool down) {
        Input::QueuePadButton(b, down);
        ui.tw.Step();
    };
    AddButton("Bottom", {-250, -400});
    ui.tw.Step();
    pad(PadButton::DpadDown, true);
    pad(PadButton::DpadDown, false);
    EXPECT_EQ(focus.focused(), top) << "the first press shows the frame";
    // The stick moves once per push past half way, not every frame it is held.
    Input::QueuePadAxis(PadAxis::LeftY, 0.9f);
    ui.tw.Step(5);
    EXPECT_EQ(focus.focused(), left);
    Input::QueuePadAxis(PadAxis::LeftY, 0.0f);
    ui.tw.Step();
    Input::QueuePadAxis(PadAxis::LeftX, 1.0f);
    ui.tw.Step(3);
    EXPECT_EQ(focus.focused(), right);
    pad(PadButton::DpadLeft, true);
    pad(PadButton::DpadLeft, false);
    EXPECT_EQ(focus.focused(), left);

    pad(PadButton::South, true);
    EXPECT_EQ(leftClicks, 1);
    EXPECT_TRUE(focus.southTaken());
    ui.tw.Step(3);
    EXPECT_TRUE(focus.southTaken()) << "while it is held";
    pad(PadButton::South, false);
    EXPECT_FALSE(focus.southTaken());
    EXPECT_EQ(leftClicks, 1);
}

TEST_F(FocusFixture, ASliderTakesTheDirectionsAlongItAndPassesTheOthers) {
    RectTransform& track = ui.Box("Volume", UiBox{.size = {600, 60}, .pos = {0, -400}});
    ui.Img("Back", UiBox{.anchorMin = {0, 0}, .anchorMax = {1, 1}, .size = {0, 0}}, &track);
    Slider& slider = track.object().AddComponent<Slider>();
    slider.SetValue(0.5f);
    ui.tw.Step();
    focus.Focus(&slider);
    Press(Key::Right);
    EXPECT_NEAR(slider.value(), 0.6f, 1e-5f);
    Press(Key::Left);
    Press(Key::Left);
    EXPECT_NEAR(slider.value(), 0.4f, 1e-5f);
    EXPECT_EQ(focus.focused(), &slider);
    Press(Key::Up);
    EXPECT_EQ(focus.focused(), left) << "the nearer of the row above, both in reach";
}

// A pager of two pages side by side; only the page in view is inside the mask-free screen.
struct FakePager : Behaviour, IFocusPager {
    ENGINE_COMPONENT(FakePager, Behaviour)
public:
    int page = 0;
    int turningFrames = 0;
    RectTransform* content = nullptr;
    bool FocusTurnPage(int step) override {
        const int next = page + step;
        if (next < 0 || next > 1) return false;
        page = next;
        turningFrames = 3;
        return true;
    }
    bool FocusPageTurning() const override { return turningFrames > 0; }
    Transform* FocusPagerFrame() const override { return content; }
    void OnUpdate() override {
        if (turningFrames > 0 && --turningFrames == 0) content->SetAnchoredPosition({page * -1080.0f, 0});
    }
    static void Describe(Reflect<FakePager>&) {}
};
ENGINE_REGISTER(FakePager);

TEST(UiFocusPager, LeftAndRightTurnThePageAtItsEdgeAndTheFocusLandsOnTheNewPage) {
    UiFixture ui;
    FocusNavigation& focus = ui.tw->System<FocusNavigation>();
    RectTransform& content = ui.Box("Content", UiBox{.size = {1080, 600}});
    FakePager& pager = content.object().AddComponent<FakePager>();
    pager.content = &content;
    // Page 0: two in a row; page 1, a screen to the right: two in a row.
    auto add = [&](const char* name, float x) -> Button& {
        return ui.Img(name, UiBox{.size = {200, 120}, .pos = {x, 0}}, &content).object().AddComponent<Button>();
    };
    Button& a = add("A", -200);
    Button& b = add("B", 200);
    Button& c = add("C", 1080 - 200);
    Button& d = add("D", 1080 + 200);
    Button& outside = ui.Img("Outside", UiBox{.size = {200, 120}, .pos = {450, 0}}).object().AddComponent<Button>();
    ui.tw.Step();
    auto press = [&](Key k) {
        Input::QueueKey(k, true);
        ui.tw.Step();
        Input::QueueKey(k, false);
        ui.tw.Step();
    };
    focus.Focus(&a);
    press(Key::Left);
    EXPECT_EQ(pager.page, 0) << "no page before the first";
    press(Key::Right);
    EXPECT_EQ(focus.focused(), &b);
    // At the page's edge right turns the page, even with a control outside the pager that way.
    press(Key::Right);
    EXPECT_EQ(pager.page, 1);
    EXPECT_FALSE(focus.frameShown()) << "no frame while the pages move";
    ui.tw.Step(4);
    EXPECT_TRUE(focus.frameShown());
    EXPECT_EQ(focus.focused(), &c) << "the new page's first control from the side it came in";
    press(Key::Left);
    EXPECT_EQ(pager.page, 0);
    ui.tw.Step(4);
    EXPECT_EQ(focus.focused(), &b);

    // A page with nothing to press holds the frame on the pager, which still turns.
    c.interactable = false;
    d.interactable = false;
    press(Key::Right);
    ui.tw.Step(4);
    EXPECT_EQ(pager.page, 1);
    EXPECT_EQ(focus.focused(), nullptr);
    EXPECT_TRUE(focus.frameShown());
    press(Key::Return);
    press(Key::Left);
    ui.tw.Step(4);
    EXPECT_EQ(pager.page, 0);
    EXPECT_EQ(focus.focused(), &b) << "back on the page the focus came from, from its right";
    (void)outside;
}

}  // namespace
