/*
 * Drives the UI event system with injected pointers and checks who hears the press, the drag, the
 * release and the click, and which colour a button shows. A test builds a small canvas through the
 * fixture, whose Down, MoveTo and Up each queue one pointer event and run one frame, so the
 * results can be read straight after the call. Outcomes are seen through click counters, through a
 * component that logs what it hears, and through the event system's last hit list. Positions are
 * screen pixels with y going up, and boxes created later under the same parent are drawn over
 * earlier ones.
 */
#include <gtest/gtest.h>

#include <functional>

#include <string>
#include <vector>

#include "engine/reflect/Reflect.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollRect.h"
#include "ui_fixture.h"

namespace engine::testing {
namespace {

// Writes down every pointer event it gets, as "down", "drag 540,1000", "up", "click".
class PointerLog : public Behaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerClickHandler,
                   public IDragHandler {
    ENGINE_COMPONENT(PointerLog, Behaviour)
public:
    // In order of arrival; the tests compare the whole list, so a missing, extra or misplaced
    // event fails them.
    std::vector<std::string> events;
    void OnPointerDown(PointerEventData&) override { events.push_back("down"); }
    void OnPointerUp(PointerEventData&) override { events.push_back("up"); }
    void OnPointerClick(PointerEventData&) override { events.push_back("click"); }
    void OnDrag(PointerEventData& e) override {
        // The casts drop any fraction, so a position of 540.7 would be logged as 540.
        events.push_back("drag " + std::to_string(int(e.position.x)) + "," + std::to_string(int(e.position.y)));
    }
};
ENGINE_REGISTER(PointerLog);

using Events = std::vector<std::string>;

// A centred button that counts its clicks, in a world of its own. The listener holds this object's
// address, so a ButtonCase must stay where it was built: a copy's button would still count into
// the original.
struct ButtonCase {
    UiFixture ui;
    Button* button = nullptr;
    int clicks = 0;
    ButtonCase() {
        // The braces fill UiBox in order: both anchors, pivot, size, position. Centred on (540,
        // 960), the button covers x 390 to 690 and y 900 to 1020.
        Image& img = ui.Img("Button", {{.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {300, 120}, {}});
        button = &img.object().AddComponent<Button>();
        button->targetGraphic = &img;
        button->onClick.AddListener([this] { ++clicks; });
    }
};

TEST(UiPointer, ButtonClicksOnlyWhenTappedInside) {
    ButtonCase c;
    c.ui.Tap(kCentre);
    EXPECT_EQ(c.clicks, 1);
    // One pixel beyond an edge each time: x 691 against the right edge at 690, then y 899 against
    // the bottom edge at 900.
    c.ui.Tap({540 + 151, 960});
    c.ui.Tap({540, 960 - 61});
    EXPECT_EQ(c.clicks, 1) << "just outside the rect";
    // Down inside, up outside: no click.
    c.ui.Down(kCentre);
    c.ui.Up({100, 100});
    EXPECT_EQ(c.clicks, 1);
}

TEST(UiPointer, WhatCoversTheButton) {
    // A full-screen panel drawn over the button, under different settings.
    struct Case {
        const char* name;
        bool hasGroup;
        float alpha;
        bool blocksRaycasts;
        bool raycastTarget;
        // Also tells which object must head the hit list: 1 means the button, 0 the panel.
        int clicks;
    };
    const Case cases[] = {
        {"opaque panel blocks", false, 1, true, true, 0},
        {"invisible group still blocks", true, 0, true, true, 0},
        {"group not blocking lets through", true, 1, false, true, 1},
        {"panel not a ray-cast target", false, 1, true, false, 1},
    };
    for (const Case& k : cases) {
        // Built anew for each case, so the count starts at zero and no earlier panel is left lying
        // over the button.
        ButtonCase c;
        // Anchors at opposite corners with a zero size delta stretch the panel over the whole
        // canvas. It comes after the button under the same parent, which puts it in front.
        Image& panel = c.ui.Img("Panel", {{0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {}});
        panel.raycastTarget = k.raycastTarget;
        if (k.hasGroup) {
            auto& g = panel.object().AddComponent<CanvasGroup>();
            g.alpha = k.alpha;
            g.blocksRaycasts = k.blocksRaycasts;
        }
        c.ui.Tap(kCentre);
        EXPECT_EQ(c.clicks, k.clicks) << k.name;
        const auto& hits = c.ui.events.LastHits();
        // Has to stop the test here, since front() on an empty list is undefined.
        ASSERT_FALSE(hits.empty()) << k.name;
        EXPECT_EQ(hits.front().object.get(), k.clicks ? &c.button->object() : &panel.object()) << k.name;
    }
}

TEST(UiPointer, NonInteractableButtonTakesThePressButDoesNothing) {
    // Either flag alone must be enough to lock the button, so each case turns off one and leaves
    // the other on.
    struct Case {
        const char* name;
        bool ownFlag;
        bool groupInteractable;
    };
    const Case cases[] = {{"own flag off", false, true}, {"group above not interactable", true, false}};
    for (const Case& k : cases) {
        UiFixture ui;
        // A button behind the one under test, to show the press does not fall through.
        auto& behind = ui.Img("Behind", {{0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {}}).object().AddComponent<Button>();
        int behindClicks = 0;
        behind.onClick.AddListener([&] { ++behindClicks; });
        // Has no graphic of its own, so it cannot take the tap itself; it is there to carry the
        // group above the button.
        RectTransform& holder = ui.Box("Holder", {{0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {}});
        holder.object().AddComponent<CanvasGroup>().interactable = k.groupInteractable;
        Image& img = ui.Img("Button", {{.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {300, 120}, {}}, &holder);
        auto& button = img.object().AddComponent<Button>();
        button.interactable = k.ownFlag;
        button.targetGraphic = &img;
        int clicks = 0;
        button.onClick.AddListener([&] { ++clicks; });
        ui.Tap(kCentre);
        EXPECT_EQ(clicks, 0) << k.name;
        EXPECT_EQ(behindClicks, 0) << k.name;
        EXPECT_FALSE(button.IsInteractable()) << k.name;
        button.Press();
        EXPECT_EQ(clicks, 0) << k.name << ": Press from code obeys interactable too";
        ui.tw.Step();
        EXPECT_EQ(img.stateTint(), button.disabledColor) << k.name;
        // Once interactable again it works.
        button.interactable = true;
        // Both flags are set whichever one the case had turned off, so the same two lines undo
        // either case.
        holder.object().GetComponent<CanvasGroup>()->interactable = true;
        ui.Tap(kCentre);
        EXPECT_EQ(clicks, 1) << k.name;
    }
}

// The tint is brought in step once a frame, and the groups above are only asked again when one
// of them changed what it allows or the tree changed: every kind of change must still show in
// the next frame, after frames in which nothing changed.
TEST(UiPointer, TintFollowsEachChangeItWatchesInTheNextFrame) {
    struct Case {
        const char* name;
        // Makes the change on a scene that has already settled; it may run frames of its own, but
        // its last change has to come after them so that the next frame is the first to see it.
        std::function<void(UiFixture&, RectTransform& holder, Button&)> change;
        bool disabled;
    };
    const Case cases[] = {
        {"own flag off", [](UiFixture&, RectTransform&, Button& b) { b.interactable = false; }, true},
        {"the group above locks",
         [](UiFixture&, RectTransform& h, Button&) { h.object().GetComponent<CanvasGroup>()->interactable = false; }, true},
        {"a locking group added above",
         [](UiFixture&, RectTransform& h, Button&) {
             // Both groups sit on the holder itself: the first is locked, the second ignores the
             // groups above it, and the button is expected to keep its normal colour.
             h.object().GetComponent<CanvasGroup>()->interactable = false;
             h.object().AddComponent<CanvasGroup>().ignoreParentGroups = true;
         },
         false},
        {"the locked group switched off",
         [](UiFixture& ui, RectTransform& h, Button&) {
             auto* g = h.object().GetComponent<CanvasGroup>();
             g->interactable = false;
             // Lets a frame pass with the group locked. Without it, locking and switching off
             // would fall into the same frame, and the way back from the disabled colour would go
             // untested.
             ui.tw.Step();
             g->SetEnabled(false);
         },
         false},
        {"moved under a locked panel",
         [](UiFixture& ui, RectTransform&, Button& b) {
             RectTransform& panel = ui.Box("Locked", {{0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {}});
             panel.object().AddComponent<CanvasGroup>().interactable = false;
             // The panel is locked before the button arrives and the button's own flag stays on,
             // so what locks the button is its new place in the tree.
             b.transform().SetParent(&panel);
         },
         true},
    };
    for (const Case& k : cases) {
        UiFixture ui;
        RectTransform& holder = ui.Box("Holder", {{0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {}});
        holder.object().AddComponent<CanvasGroup>();
        Image& img = ui.Img("Button", {{.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {300, 120}, {}}, &holder);
        auto& button = img.object().AddComponent<Button>();
        // Several quiet frames come first, so an answer kept from an earlier frame is in use when
        // the change arrives.
        ui.tw.Step(3);
        ASSERT_EQ(img.stateTint(), button.normalColor) << k.name;
        k.change(ui, holder, button);
        // Exactly one frame: a tint that lagged by one more would fail.
        ui.tw.Step();
        EXPECT_EQ(img.stateTint(), k.disabled ? button.disabledColor : button.normalColor) << k.name;
    }
}

TEST(UiPointer, AButtonWithoutATargetGraphicTintsItsOwnImageWhilePressed) {
    UiFixture ui;
    Image& img = ui.Img("Button", {{.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {300, 120}, {}});
    auto& button = img.object().AddComponent<Button>();
    ui.Down(kCentre);
    EXPECT_EQ(img.stateTint(), button.pressedColor) << "finger on it";
    ui.Up(kCentre);
    EXPECT_EQ(img.stateTint(), button.normalColor) << "finger lifted";
    button.interactable = false;
    ui.tw.Step();
    EXPECT_EQ(img.stateTint(), button.disabledColor);
    // A named target graphic wins over the own image.
    Image& other = ui.Img("Other", {{0, 0}, {0, 0}, {0, 0}, {10, 10}, {}});
    button.targetGraphic = &other;
    button.interactable = true;
    ui.Down(kCentre);
    EXPECT_EQ(other.stateTint(), button.pressedColor);
    ui.Up(kCentre);
}

TEST(UiPointer, DragAndUpGoToTheObjectThatTookTheDown) {
    UiFixture ui;
    // A covers y 1160 to 1360 and B y 560 to 760, both x 440 to 640, so the points used below fall
    // clearly on one, the other or neither.
    auto& a = ui.Img("A", {{.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {200, 200}, {0, 300}}).object().AddComponent<PointerLog>();
    auto& b = ui.Img("B", {{.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {200, 200}, {0, -300}}).object().AddComponent<PointerLog>();
    ui.Down({540, 1260});
    EXPECT_TRUE(ui.events.IsPointerOverUI(0)) << "went down on A";
    ui.MoveTo({540, 1200});
    ui.MoveTo({540, 660});  // now over B
    ui.MoveTo({20, 20});    // over nothing
    EXPECT_FALSE(ui.events.IsPointerOverUI(0)) << "held, but over nothing now";
    ui.Up({540, 660});      // released over B
    EXPECT_TRUE(ui.events.IsPointerOverUI(0)) << "came up over B this frame";
    // A keeps the pointer until it is lifted, even over B or over nothing. There is no click at
    // the end because the release was not over A.
    EXPECT_EQ(a.events, (Events{"down", "drag 540,1200", "drag 540,660", "drag 20,20", "up"}));
    EXPECT_TRUE(b.events.empty());
    ui.tw.Step();
    EXPECT_FALSE(ui.events.IsPointerOverUI(0)) << "the frame after it came up";
    ui.Down({20, 20});
    EXPECT_FALSE(ui.events.IsPointerOverUI(0)) << "down on nothing";
    EXPECT_TRUE(ui.events.LastHits().empty());
    ui.Up({20, 20});

    // A small wobble while pressed is still a tap.
    a.events.clear();
    ui.Down({540, 1260});
    // About 4.5 pixels from where it went down, too little to start a drag, so no drag is logged
    // and the click still comes.
    ui.MoveTo({544, 1262});
    ui.Up({544, 1262});
    EXPECT_EQ(a.events, (Events{"down", "up", "click"}));
}

TEST(UiPointer, PointersAreRoutedSeparately) {
    UiFixture ui;
    auto& a = ui.Img("A", {{.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {200, 200}, {0, 300}}).object().AddComponent<PointerLog>();
    auto& b = ui.Img("B", {{.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {200, 200}, {0, -300}}).object().AddComponent<PointerLog>();
    // Pointer 0 stays down on A while pointer 1 makes a whole tap on B, so state shared between
    // the two would show up in one of the logs.
    ui.Down({540, 1260}, 0);
    ui.Down({540, 660}, 1);
    ui.Up({540, 660}, 1);
    ui.MoveTo({540, 1280}, 0);
    ui.Up({540, 1280}, 0);
    // The 20 pixel move is enough for a drag, yet the click still follows: A handles the drag
    // itself and the finger comes up on A.
    EXPECT_EQ(a.events, (Events{"down", "drag 540,1280", "up", "click"}));
    EXPECT_EQ(b.events, (Events{"down", "up", "click"}));
}

TEST(UiPointer, DownGoesToTheNearestHandlerAtOrAboveTheHit) {
    UiFixture ui;
    // Handler on the parent; the graphic hit is a child without handlers, with a grandchild over it.
    RectTransform& row = ui.Box("Row", {{0, .5f}, {1, .5f}, {.5f, .5f}, {0, 200}, {}});
    auto& rowLog = row.object().AddComponent<PointerLog>();
    Image& icon = ui.Img("Icon", {{0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {}}, &row);
    Image& label = ui.Img("Label", {{.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {100, 50}, {}}, &icon.rectTransform());
    auto& labelLog = label.object().AddComponent<PointerLog>();
    labelLog.SetEnabled(false);  // a disabled handler is no handler
    ui.Tap(kCentre);
    // The label is hit first, but its handler is off and the icon has none, so the search climbs
    // two levels to the row.
    EXPECT_EQ(rowLog.events, (Events{"down", "up", "click"}));
    EXPECT_TRUE(labelLog.events.empty());

    // The hit list names each graphic under the pointer, front-most first.
    const auto& hits = ui.events.LastHits();
    // Two and not three, as the row has no graphic. The size is asserted first because the lines
    // below index into the list.
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].graphic.get(), &label);
    EXPECT_EQ(hits[1].graphic.get(), &icon);
    EXPECT_EQ(hits[1].object.get(), &icon.object());
    EXPECT_GT(hits[0].depth, hits[1].depth);
}

TEST(UiPointer, CanvasesRayCastInSortingOrderAndNeedARaycaster) {
    UiFixture ui;
    auto& low = ui.Img("Low", {{0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {}}).object().AddComponent<PointerLog>();
    SceneObject& top = ui.tw->CreateObject("TopCanvas");
    auto& topCanvas = top.AddComponent<Canvas>();
    auto& raycaster = top.AddComponent<GraphicRaycaster>();
    topCanvas.sortingOrder = 5;
    SceneObject& popup = ui.tw->CreateObject("Popup", &topCanvas.rectTransform());
    RectTransform::Ensure(popup).SetSizeDelta({400, 400});
    auto& popupLog = popup.AddComponent<PointerLog>();
    popup.AddComponent<Image>();

    ui.Tap(kCentre);
    // Three events make one full tap: down, up and click.
    EXPECT_EQ(popupLog.events.size(), 3u) << "higher sorting order is in front";
    EXPECT_TRUE(low.events.empty());

    raycaster.SetEnabled(false);
    popupLog.events.clear();
    ui.Tap(kCentre);
    EXPECT_TRUE(popupLog.events.empty()) << "no ray-caster: shown but not hit";
    // The low log was still empty after the first tap, so these three all come from this one,
    // which passed through the popup.
    EXPECT_EQ(low.events.size(), 3u);

    raycaster.SetEnabled(true);
    topCanvas.sortingOrder = -1;
    low.events.clear();
    ui.Tap(kCentre);
    EXPECT_EQ(low.events.size(), 3u) << "now the first canvas is in front";
}

TEST(UiPointer, MaskedOutGraphicsAreNotHit) {
    UiFixture ui;
    RectTransform& view = ui.Box("View", {{.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {400, 400}, {}});
    view.object().AddComponent<RectMask2D>();
    // An item hanging out of the view, below it.
    auto& item = ui.Img("Item", {{.5f, 0}, {.5f, 0}, {.5f, 1}, {200, 400}, {0, 100}}, &view).object().AddComponent<PointerLog>();
    ui.Tap({540, 700});  // on the item, outside the view
    EXPECT_TRUE(item.events.empty());
    ui.Tap({540, 800});  // on the item, inside the view
    EXPECT_EQ(item.events.size(), 3u);
}

TEST(UiPointer, DraggingAButtonInAScrollViewScrollsInsteadOfClicking) {
    UiFixture ui;
    RectTransform& view = ui.Box("View", {{.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {400, 400}, {}});
    // Gives the view something to hit where no item lies, as the content has no graphic.
    view.object().AddComponent<Image>();
    auto& scroll = view.object().AddComponent<ScrollRect>();
    RectTransform& content = ui.Box("Content", {{0, 1}, {1, 1}, {.5f, 1}, {0, 1600}, {}}, &view);
    scroll.content = &content;
    scroll.horizontal = false;
    // The content's top is at the view's top, y 1160, so the item starts out covering y 1010 to
    // 1110, with its middle at 1060.
    auto& button = ui.Img("Item", {{.5f, 1}, {.5f, 1}, {.5f, 1}, {300, 100}, {0, -50}}, &content).object().AddComponent<Button>();
    int clicks = 0;
    button.onClick.AddListener([&] { ++clicks; });
    ui.tw.Step();

    ui.Down({540, 1060});
    ui.MoveTo({540, 1065});  // under the threshold: still a press
    ui.MoveTo({540, 1160});
    ui.Up({540, 1160});
    EXPECT_EQ(clicks, 0);
    // The full 100 from the point of the press, 1060 to 1160; the first 5 pixels below the
    // threshold are not lost.
    EXPECT_NEAR(content.anchoredPosition().y, 100, 1e-3f) << "content followed the finger up";
    ui.Tap({540, 1060});
    EXPECT_EQ(clicks, 0) << "the item now sits 100 px higher";
    // Scrolled up by 100, the item covers y 1110 to 1210, so its middle is now here and the old
    // spot at 1060 lies below it.
    ui.Tap({540, 1160});
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace engine::testing
