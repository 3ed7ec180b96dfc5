/*
 * Checks where anchored UI rects land, comparing local rects and world corners with numbers worked
 * out by hand. The tests run on a UiFixture, whose screen is 1080x1920 unless a size is passed, so
 * world corners here read as screen pixels counted from the bottom left. Some then resize a
 * parent, rescale the canvas, turn a box or copy a template, and read the geometry again.
 * RectCounter records how often the engine reports a changed rect, which separates real size
 * changes from mere moves.
 */
#include <gtest/gtest.h>

#include "engine/reflect/Reflect.h"
#include "engine/scene/Instantiate.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransformUtility.h"
#include "ui_fixture.h"

namespace engine::testing {
namespace {

// Both checks are non-fatal, so one bad corner does not hide the others. The label tells which
// table row or corner failed, since the reported line is always in here.
void ExpectNear(Vector2 got, Vector2 want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
}

Vector2 XY(Vector3 v) { return {v.x, v.y}; }

TEST(UiRect, AnchorsPivotSizeGiveRectAndCorners) {
    // The box fields run anchorMin, anchorMax, pivot, size delta, anchored position. The local
    // rect is measured from the pivot, so its min is minus pivot times size.
    struct Case {
        const char* name;
        UiBox box;
        Rect rect;             // local
        Vector2 worldMin, worldMax;
    };
    // Size is the anchor span times the parent size plus the size delta. For "right column" that
    // is 0 + 200 by 1920 - 100 = 1820. Pivot (1, .5) puts the local min at (-200, -910), and the
    // pivot sits on the anchor point (1080, 960), so the world min is (880, 50).
    const Case cases[] = {
        {"centred", {{.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {200, 100}, {}}, {-100, -50, 200, 100}, {440, 910}, {640, 1010}},
        {"bottom-left corner", {{0, 0}, {0, 0}, {0, 0}, {200, 100}, {10, 20}}, {0, 0, 200, 100}, {10, 20}, {210, 120}},
        {"top-right corner", {{1, 1}, {1, 1}, {1, 1}, {100, 50}, {-10, -10}}, {-100, -50, 100, 50}, {970, 1860}, {1070, 1910}},
        {"pivot top-left", {{.5f, .5f}, {.5f, .5f}, {0, 1}, {100, 100}, {}}, {0, -100, 100, 100}, {540, 860}, {640, 960}},
        {"stretched with margins", {{0, 0}, {1, 1}, {.5f, .5f}, {-40, -80}, {}}, {-520, -920, 1040, 1840}, {20, 40}, {1060, 1880}},
        {"stretched, pivot corner", {{0, 0}, {1, 1}, {0, 0}, {-40, -80}, {}}, {0, 0, 1040, 1840}, {0, 0}, {1040, 1840}},
        {"bottom bar", {{0, 0}, {1, 0}, {.5f, 0}, {0, 150}, {0, 30}}, {-540, 0, 1080, 150}, {0, 30}, {1080, 180}},
        {"right column", {{1, 0}, {1, 1}, {1, .5f}, {200, -100}, {}}, {-200, -910, 200, 1820}, {880, 50}, {1080, 1870}},
    };
    UiFixture ui;
    for (const Case& c : cases) {
        RectTransform& rt = ui.Box(c.name, c.box);
        EXPECT_EQ(rt.rect(), c.rect) << c.name;
        // Corners run clockwise from the bottom left: 0 bottom left, 1 top left, 2 top right, 3
        // bottom right. Corners 0 and 2 are therefore min and max while nothing is rotated.
        Vector3 w[4];
        rt.GetWorldCorners(w);
        ExpectNear(XY(w[0]), c.worldMin, c.name);
        ExpectNear(XY(w[2]), c.worldMax, c.name);
        ExpectNear(XY(w[1]), {c.worldMin.x, c.worldMax.y}, c.name);
        ExpectNear(XY(w[3]), {c.worldMax.x, c.worldMin.y}, c.name);
        Vector3 l[4];
        rt.GetLocalCorners(l);
        ExpectNear(XY(l[0]), c.rect.min(), c.name);
        ExpectNear(XY(l[2]), c.rect.max(), c.name);
    }
}

TEST(UiRect, NestedRectsFollowTheirParent) {
    UiFixture ui;
    // A 600x400 panel whose bottom-left sits at (100, 200); a child fills its top half.
    RectTransform& panel = ui.Box("Panel", {{0, 0}, {0, 0}, {0, 0}, {600, 400}, {100, 200}});
    RectTransform& top = ui.Box("Top", {{0, .5f}, {1, 1}, {.5f, .5f}, {0, 0}, {}}, &panel);
    // Hangs from the bottom-right corner of "Top", at (700, 400). The offset (-5, 5) puts its
    // pivot at (695, 405), and half its size less gives the min (690, 400).
    RectTransform& dot = ui.Box("Dot", {{1, 0}, {1, 0}, {.5f, .5f}, {10, 10}, {-5, 5}}, &top);
    Vector3 w[4];
    top.GetWorldCorners(w);
    ExpectNear(XY(w[0]), {100, 400}, "top min");
    ExpectNear(XY(w[2]), {700, 600}, "top max");
    dot.GetWorldCorners(w);
    ExpectNear(XY(w[0]), {690, 400}, "dot min");

    // Resizing the panel moves and resizes what hangs off it.
    panel.SetSizeDelta({800, 1000});
    // The panel's pivot is its bottom-left corner, so (100, 200) stays put while it grows to
    // 800x1000. Its upper half now starts at 200 + 500 = 700. No canvas update is forced here, so
    // the getters must already see the new size.
    top.GetWorldCorners(w);
    ExpectNear(XY(w[0]), {100, 700}, "top min after resize");
    ExpectNear(XY(w[2]), {900, 1200}, "top max after resize");
    ExpectNear(XY(dot.position()), {895, 705}, "dot pivot after resize");
}

TEST(UiRect, SafeAreaInsetsByAnchorsOrOffsets) {
    // A phone safe area: 60 px lost at the top, 90 px at the bottom.
    const Rect safe{0, 90, 1080, 1770};
    UiFixture ui;
    // Anchors are fractions of the parent, hence the division by the screen size: 90 / 1920 =
    // 0.046875 and 1860 / 1920 = 0.96875. With a zero size delta the rect is exactly the anchor
    // span.
    RectTransform& byAnchors = ui.Box("ByAnchors", {{safe.xMin() / 1080, safe.yMin() / 1920},
                                                    {safe.xMax() / 1080, safe.yMax() / 1920}, {.5f, .5f}, {0, 0}, {}});
    RectTransform& byOffsets = ui.Box("ByOffsets", {{0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {}});
    byOffsets.SetOffsetMin({0, 90});
    byOffsets.SetOffsetMax({0, -60});
    // Size delta is offsetMax minus offsetMin: -60 - 90 = -150. The anchored position is offsetMin
    // plus pivot times size delta: 90 - 75 = 15. Setting one offset must leave the other alone,
    // which the two read-backs below confirm.
    ExpectNear(byOffsets.sizeDelta(), {0, -150}, "size delta");
    ExpectNear(byOffsets.anchoredPosition(), {0, 15}, "anchored position");
    ExpectNear(byOffsets.offsetMin(), {0, 90}, "offsetMin reads back");
    ExpectNear(byOffsets.offsetMax(), {0, -60}, "offsetMax reads back");
    for (RectTransform* rt : {&byAnchors, &byOffsets}) {
        Vector3 w[4];
        rt->GetWorldCorners(w);
        ExpectNear(XY(w[0]), safe.min(), rt->object().name().c_str());
        ExpectNear(XY(w[2]), safe.max(), rt->object().name().c_str());
    }
    // A button pinned to the safe area's top-right corner stays inside it.
    RectTransform& pause = ui.Box("Pause", {{1, 1}, {1, 1}, {1, 1}, {120, 120}, {-20, -20}}, &byOffsets);
    Vector3 w[4];
    pause.GetWorldCorners(w);
    // The pivot is the button's own top-right corner, so that corner lies at the safe area's
    // (1080, 1860) plus (-20, -20).
    ExpectNear(XY(w[2]), {1060, 1840}, "pause corner");
}

TEST(UiRect, OverlayScalesFromTheReferenceScreen) {
    struct Case {
        Vector2 screen;
        float match;
        float scale;
    };
    // Match 0 takes the width ratio to 1080x1920 and match 1 the height ratio. In between they
    // blend as powers, not as a plain average: 1080x2400 at 0.5 gives sqrt(1 * 1.25) = 1.118034,
    // not 1.125.
    const Case cases[] = {
        {{1080, 1920}, 0, 1},   {{540, 960}, 0, 0.5f},     {{540, 960}, 1, 0.5f},      // reference shape: uniform
        {{1080, 2400}, 0, 1},   {{1080, 2400}, 1, 1.25f},  {{1080, 2400}, 0.5f, 1.118034f},  // taller phone
        {{1440, 3200}, 0, 4.0f / 3.0f},
    };
    for (const Case& c : cases) {
        UiFixture ui(c.screen);
        ui.canvas->matchWidthOrHeight = c.match;
        // The scale has to be worked out again after matchWidthOrHeight changes, before it is read
        // and before boxes are measured.
        Canvas::ForceUpdateCanvases();
        EXPECT_NEAR(ui.canvas->scaleFactor(), c.scale, 1e-4f) << c.screen.x << "x" << c.screen.y << " match " << c.match;
        // Whatever the scale, a full-stretch rect covers the screen and a fixed one scales.
        RectTransform& full = ui.Box("Full", {{0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {}});
        RectTransform& fixed = ui.Box("Fixed", {{.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {200, 100}, {}});
        Vector3 w[4];
        full.GetWorldCorners(w);
        ExpectNear(XY(w[0]), {0, 0}, "full min");
        ExpectNear(XY(w[2]), c.screen, "full max");
        fixed.GetWorldCorners(w);
        // World corners include the canvas scale: at 1.25 the 200x100 box spans 250x125 pixels.
        ExpectNear(XY(w[2]) - XY(w[0]), Vector2{200, 100} * c.scale, "fixed size");
    }
}

TEST(UiRect, PositionSetFromCodeBecomesAnchoredPosition) {
    UiFixture ui;
    RectTransform& panel = ui.Box("Panel", {{0, 0}, {1, 1}, {.5f, .5f}, {-200, -200}, {}});
    RectTransform& item = ui.Box("Item", {{0, 1}, {0, 1}, {0, 1}, {100, 100}, {}}, &panel);
    item.SetPosition({300, 1500, 0});
    // The panel covers (100, 100) to (980, 1820), so the item's anchor, the panel's top-left
    // corner, is (100, 1820). World (300, 1500) is (200, -320) from there.
    ExpectNear(item.anchoredPosition(), {200, -320}, "anchored from world");
    // Growing the parent keeps the item on its anchor, not at its old world point.
    panel.SetSizeDelta({0, 0});
    // The panel now fills the screen and the anchor moves to (0, 1920). The stored (200, -320)
    // still applies, giving (200, 1600).
    ExpectNear(XY(item.position()), {200, 1600}, "pinned to the anchor");
}

// Counts calls of the rect hook, so a test can tell one notification from none or several.
class RectCounter : public Behaviour {
    ENGINE_COMPONENT(RectCounter, Behaviour)
public:
    int calls = 0;
    void OnRectDimensionsChanged() override { ++calls; }
};
ENGINE_REGISTER(RectCounter);

TEST(UiRect, RectChangedHookOnlyWhenTheRectChanges) {
    UiFixture ui;
    RectTransform& panel = ui.Box("Panel", {{.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {400, 400}, {}});
    auto& self = panel.object().AddComponent<RectCounter>();
    auto& stretched = ui.Box("Stretched", {{0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {}}, &panel).object().AddComponent<RectCounter>();
    // Both anchors sit on one point, so the parent's size never enters this rect's size, only its
    // place.
    auto& fixed = ui.Box("Fixed", {{0, 0}, {0, 0}, {.5f, .5f}, {50, 50}, {}}, &panel).object().AddComponent<RectCounter>();

    panel.SetSizeDelta({500, 400});
    EXPECT_EQ(self.calls, 1);
    EXPECT_EQ(stretched.calls, 1);
    EXPECT_EQ(fixed.calls, 0) << "a fixed-size child only moves";
    panel.SetSizeDelta({500, 400});
    panel.SetAnchoredPosition({30, 30});
    EXPECT_EQ(self.calls, 1) << "same size again, or a move, is no change";
    EXPECT_EQ(stretched.calls, 1);

    // A new screen size reaches the hook at the next canvas update.
    panel.SetAnchorMin({0, 0});
    panel.SetAnchorMax({1, 1});
    // Changing the anchors also changes the panel's size and may call the hook, so the baseline is
    // taken after them.
    const int before = self.calls;
    ui.events.SetScreenSize({1080, 2400});
    // Matching the width keeps the scale at 1, so the canvas grows from 1920 to 2400 units high
    // and the stretched panel with it.
    ui.canvas->matchWidthOrHeight = 0;
    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(self.calls, before + 1);
}

TEST(UiRect, TemplateCopiesKeepTheirRectTransform) {
    UiFixture ui;
    SceneObject& tmpl = ui.tw->CreateTemplate("Row");
    RectTransform& t = RectTransform::Ensure(tmpl);
    t.SetAnchorMin({0, 1});
    t.SetAnchorMax({1, 1});
    t.SetPivot({.5f, 1});
    t.SetSizeDelta({-20, 80});
    t.SetAnchoredPosition({0, -100});
    SceneObject& copy = Instantiate(ui.tw.world(), tmpl, &ui.root());
    // The copy must hold a RectTransform, not a plain Transform. The fatal check below guards the
    // dereference that follows.
    auto* rt = dynamic_cast<RectTransform*>(&copy.transform());
    ASSERT_NE(rt, nullptr);
    LayoutRebuilder::ForceRebuildLayoutImmediate(*rt);
    Vector3 w[4];
    rt->GetWorldCorners(w);
    // The width is 1080 - 20 = 1060, centred, so x runs from 10 to 1070. The pivot is the top
    // edge, 100 below the screen top at 1820, and the height of 80 puts the bottom at 1740.
    ExpectNear(XY(w[0]), {10, 1740}, "copy min");
    ExpectNear(XY(w[2]), {1070, 1820}, "copy max");
}

TEST(UiRect, ScreenPointToLocalPoint) {
    UiFixture ui;
    RectTransform& box = ui.Box("Box", {{0, 0}, {0, 0}, {0, 0}, {200, 100}, {100, 100}});
    Vector2 local;
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(box, {150, 120}, nullptr, local));
    ExpectNear(local, {50, 20}, "local point");
    EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(box, {100, 100}, nullptr)) << "min edge is inside";
    // The box spans x 100 to 300, and the max edge does not belong to it, so two boxes side by
    // side never both claim a point on their shared edge.
    EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(box, {300, 150}, nullptr)) << "max edge is outside";
    // Turned a quarter round its pivot, the box covers a different patch of screen.
    box.SetLocalRotation(Quaternion::FromZAngle(90));
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(box, {50, 150}, nullptr, local));
    // After the quarter turn local x points up and local y points left, so the box covers x 0 to
    // 100 and y 100 to 300. The point is (-50, 50) from the pivot, which reads as local (50, 50).
    ExpectNear(local, {50, 50}, "rotated local point");
    EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(box, {50, 150}, nullptr));
    EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(box, {150, 120}, nullptr));
}

}  // namespace
}  // namespace engine::testing
