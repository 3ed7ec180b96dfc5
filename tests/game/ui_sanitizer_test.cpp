// Non-finite UI geometry: repaired every frame by UIRectSanitizer, reported at start by
// RectNaNCheckOnce, and counted by the two on-demand scans. The fixture breaks rectangles
// from code, as a bad tween or a division by zero would.
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "Dev/NaNInfScanner.h"
#include "Dev/RectNaNCheckOnce.h"
#include "Dev/RectTransformNaNScanner.h"
#include "Screen/UIRectSanitizer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "support/TestWorld.h"

using namespace engine;
using engine::testing::TestWorld;

namespace {

// NaN compares unequal to everything, itself included, so the tests look for the repaired number
// or ask IsFinite.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Canvas/List/Item, and Canvas/Hidden (inactive) beside the list.
struct Tree {
    // Hidden is switched off only after it has been built and parented, so it is a complete
    // rectangle that differs from List in its active state alone.
    explicit Tree(TestWorld& tw) {
        SceneObject& c = tw->CreateObject("Canvas");
        canvas = &c.AddComponent<Canvas>();
        list = &Add(tw, "List", &c.transform());
        item = &Add(tw, "Item", list);
        hidden = &Add(tw, "Hidden", &c.transform());
        hidden->object().SetActive(false);
    }
    // Gives the new rectangle a finite size, so that whatever a test breaks afterwards is the only
    // thing wrong with it. Static, so that cases can add rectangles to a tree that already exists.
    static RectTransform& Add(TestWorld& tw, const char* name, Transform* parent) {
        RectTransform& rt = RectTransform::Ensure(tw->CreateObject(name, parent));
        rt.SetSizeDelta({200, 80});
        return rt;
    }
    Canvas* canvas;
    RectTransform* list;
    RectTransform* item;
    RectTransform* hidden;
};

// Matches by substring: the bare "[UIRectSanitizer]" prefix counts reports about any rectangle, a
// full text those about one name.
int Warnings(TestWorld& tw, const char* text) {
    int n = 0;
    for (const std::string& m : tw.log().Messages(LogLevel::Warning)) n += m.find(text) != std::string::npos;
    return n;
}

}  // namespace

// Repair works per component: a non-finite position, size, pivot or anchor value becomes 0 and its
// finite neighbours stay, while a broken scale goes back to 1.
TEST(UIRectSanitizer, RepairsNonFiniteGeometryOnceAndSaysWhich) {
    struct Case {
        const char* what;
        std::function<void(RectTransform&)> breakIt;
        std::function<void(const RectTransform&)> check;
        bool fixScaleToOne = false;
        // Whether a warning is expected. It is false for the cases whose values must survive
        // untouched.
        bool repaired = true;
    };
    const Case cases[] = {
        {"anchored position", [](RectTransform& r) { r.SetAnchoredPosition3D({kNaN, 5, 0}); },
         [](const RectTransform& r) { EXPECT_EQ(r.anchoredPosition3D(), Vector3(0, 5, 0)); }},
        {"size and pivot", [](RectTransform& r) { r.SetSizeDelta({kInf, 80}); r.SetPivot({0.5f, -kInf}); },
         [](const RectTransform& r) {
             // Only the infinite width is replaced; the height of 80 was finite and stays.
             EXPECT_EQ(r.sizeDelta(), Vector2(0, 80));
             EXPECT_EQ(r.pivot(), Vector2(0.5f, 0));
         }},
        {"anchors", [](RectTransform& r) { r.SetAnchorMin({kNaN, kNaN}); r.SetAnchorMax({1, kNaN}); },
         [](const RectTransform& r) {
             EXPECT_EQ(r.anchorMin(), Vector2(0, 0));
             // The x of 1 is kept and only the NaN in y turns into 0.
             EXPECT_EQ(r.anchorMax(), Vector2(1, 0));
         }},
        {"infinite scale", [](RectTransform& r) { r.SetLocalScale({kInf, 1, 1}); },
         [](const RectTransform& r) { EXPECT_EQ(r.localScale(), Vector3(1, 1, 1)); }},
        {"finite scale kept", [](RectTransform& r) { r.SetLocalScale({2, 2, 1}); },
         [](const RectTransform& r) { EXPECT_EQ(r.localScale(), Vector3(2, 2, 1)); }, false, false},
        {"finite scale reset when asked", [](RectTransform& r) { r.SetLocalScale({2, 2, 1}); },
         [](const RectTransform& r) { EXPECT_EQ(r.localScale(), Vector3(1, 1, 1)); }, true, true},
        {"negative and huge values kept",
         [](RectTransform& r) {
             // 3e38 lies just below the largest float, about 3.4e38, so it is still finite. The
             // case also runs with fixScaleToOne on, which changes nothing because the scale is
             // already 1.
             r.SetAnchoredPosition({-1e30f, 3e38f});
             r.SetSizeDelta({-50, 1e20f});
         },
         [](const RectTransform& r) {
             EXPECT_EQ(r.anchoredPosition(), Vector2(-1e30f, 3e38f));
             EXPECT_EQ(r.sizeDelta(), Vector2(-50, 1e20f));
         },
         true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestWorld tw;
        Tree tree(tw);
        UIRectSanitizer& sanitizer = tree.canvas->object().AddComponent<UIRectSanitizer>();
        sanitizer.fixScaleToOne = c.fixScaleToOne;
        // Lets the sanitizer walk the healthy tree first, so the break arrives as a later change.
        tw.Step();
        c.breakIt(*tree.item);
        // The first frame repairs and reports; the second would add another warning if the
        // repaired rectangle were still taken for broken.
        tw.Step(2);
        c.check(*tree.item);
        EXPECT_EQ(Warnings(tw, "[UIRectSanitizer] Fixed an invalid RectTransform: Item"), c.repaired ? 1 : 0)
            << "reported in the frame it was repaired only";
        EXPECT_EQ(Warnings(tw, "[UIRectSanitizer]"), c.repaired ? 1 : 0) << "the healthy ones are not touched";
    }
}

// It reads a rectangle again only once something wrote to it, so a second break of the same
// rectangle, and a stricter setting over rectangles nobody touched, must still be seen.
TEST(UIRectSanitizer, LooksAgainAtWhatWasWrittenAndAtEverythingWhenAskedForMore) {
    TestWorld tw;
    Tree tree(tw);
    UIRectSanitizer& sanitizer = tree.canvas->object().AddComponent<UIRectSanitizer>();
    // Finite but not 1, so it is acceptable until fixScaleToOne is switched on further down.
    tree.list->SetLocalScale({2, 2, 1});
    tw.Step(2);
    for (int round = 1; round <= 2; ++round) {
        tree.item->SetSizeDelta({kNaN, 80});
        tw.Step();
        EXPECT_EQ(tree.item->sizeDelta(), Vector2(0, 80)) << "break " << round;
        // The log is not cleared between rounds, so the count grows with them: one warning after
        // the first break, two after the second.
        EXPECT_EQ(Warnings(tw, "[UIRectSanitizer] Fixed an invalid RectTransform: Item"), round);
    }
    EXPECT_EQ(tree.list->localScale(), Vector3(2, 2, 1));
    // Changes only the sanitizer and writes to no rectangle, so tracking writes alone would miss
    // List and its scale of 2.
    sanitizer.fixScaleToOne = true;
    tw.Step();
    EXPECT_EQ(tree.list->localScale(), Vector3(1, 1, 1)) << "unwritten since, yet now out of bounds";
}

// With inactive rectangles left out, the NaN has to remain, so the expected finiteness is simply
// the flag itself.
TEST(UIRectSanitizer, ReachesInactiveRectanglesOnlyWhenAskedTo) {
    for (bool includeInactive : {true, false}) {
        SCOPED_TRACE(includeInactive ? "includeInactive" : "active only");
        TestWorld tw;
        Tree tree(tw);
        tree.canvas->object().AddComponent<UIRectSanitizer>().includeInactive = includeInactive;
        tree.hidden->SetAnchoredPosition({kNaN, 1});
        tw.Step();
        EXPECT_EQ(IsFinite(tree.hidden->anchoredPosition()), includeInactive);
    }
}

// The sanitizer keeps its list of rectangles from frame to frame; each change below happens
// after it has walked the tree once, and the rectangle broken afterwards must be repaired exactly
// when it now lies under the sanitizer (and is active, unless inactive ones are included).
TEST(UIRectSanitizer, FollowsChangesToTheTreeUnderItBetweenFrames) {
    struct Case {
        const char* what;
        bool includeInactive;
        // Returns a pointer because the rectangle to break may be one that the change has just
        // created.
        std::function<RectTransform*(TestWorld&, Tree&)> change;  // returns the rectangle to break
        bool repaired;
    };
    const Case cases[] = {
        {"rect made under it", true,
         [](TestWorld& tw, Tree& t) { return &Tree::Add(tw, "New", t.list); }, true},
        {"plain object made under it, then turned into a rect", true,
         [](TestWorld& tw, Tree& t) {
             // Created without a rectangle, so at that moment there is nothing under List for the
             // sanitizer to collect; Ensure adds it afterwards.
             SceneObject& o = tw->CreateObject("Late", t.list);
             return &RectTransform::Ensure(o);
         },
         true},
        {"rect moved out", true,
         [](TestWorld& tw, Tree& t) {
             // Item leaves the canvas, so the sanitizer must drop it from its list and leave its
             // NaN alone.
             t.item->SetParent(&tw->CreateObject("Elsewhere").transform());
             return t.item;
         },
         false},
        {"rect moved in", true,
         [](TestWorld& tw, Tree& t) {
             RectTransform& outside = RectTransform::Ensure(tw->CreateObject("Outside"));
             outside.SetParent(t.list);
             return &outside;
         },
         true},
        {"plain holder with a rect below it moved in", true,
         [](TestWorld& tw, Tree& t) {
             SceneObject& holder = tw->CreateObject("Holder");
             RectTransform& inner = Tree::Add(tw, "Inner", &holder.transform());
             // The move is made on a plain object, while the rectangle that matters sits one level
             // below it. Looking only at the moved object would miss Inner.
             holder.transform().SetParent(t.list);
             return &inner;
         },
         true},
        {"inactive rect switched on", false,
         [](TestWorld&, Tree& t) {
             // Hidden was skipped in the first two frames, so switching it on has to bring it into
             // the list.
             t.hidden->object().SetActive(true);
             return t.hidden;
         },
         true},
        {"parent of a rect switched off", false,
         [](TestWorld&, Tree& t) {
             // Item's own active flag is untouched; it is inactive only through its parent, and
             // that must be enough to leave it out.
             t.list->object().SetActive(false);
             return t.item;
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestWorld tw;
        Tree tree(tw);
        tree.canvas->object().AddComponent<UIRectSanitizer>().includeInactive = c.includeInactive;
        // Gives the sanitizer time to build its list from the old tree, so that the change below
        // makes that list outdated.
        tw.Step(2);
        RectTransform* target = c.change(tw, tree);
        // A frame between the change and the break keeps the two apart: the tree change has to be
        // picked up without a broken value to draw attention to it.
        tw.Step();
        target->SetAnchoredPosition({kNaN, 1});
        tw.Step();
        EXPECT_EQ(IsFinite(target->anchoredPosition()), c.repaired);
    }
}

TEST(UIRectSanitizer, ReportsInTheTreesNewOrderAndDropsDestroyedRectangles) {
    TestWorld tw;
    Tree tree(tw);
    tree.canvas->object().AddComponent<UIRectSanitizer>();
    // Added after Item, so the children of List are now Item, Second.
    RectTransform& second = Tree::Add(tw, "Second", tree.list);
    tw.Step(2);

    // Repairs are reported in hierarchy order, which a sibling move changes.
    RectTransform& first = Tree::Add(tw, "First", tree.list);
    // The sanitizer sees First at the end of the list here, which makes the next line a pure
    // reordering: Item, Second, First becomes First, Item, Second.
    tw.Step();
    first.SetAsFirstSibling();
    tw.Step();
    first.SetPivot({kNaN, 0});
    second.SetPivot({kNaN, 0});
    tw.Step();
    // Compares the complete list of warnings, so both the order and the absence of a report about
    // the healthy Item are checked.
    EXPECT_EQ(tw.log().Messages(LogLevel::Warning),
              (std::vector<std::string>{"[UIRectSanitizer] Fixed an invalid RectTransform: First",
                                        "[UIRectSanitizer] Fixed an invalid RectTransform: Second"}));

    // A destroyed rectangle is not visited again (the sanitizer would read freed memory).
    Destroy(tree.item->object());
    tw.Step();
    // Breaks the parent of the destroyed rectangle, to show that the sanitizer still repairs what
    // is left.
    tree.list->SetSizeDelta({kNaN, 1});
    tw.Step();
    EXPECT_EQ(tree.list->sizeDelta(), Vector2(0, 1));
}

TEST(RectNaNCheckOnce, ReportsBrokenActiveRectanglesOnceAtStartAndRepairsNothing) {
    TestWorld tw;
    Tree tree(tw);
    // Broken before the checker is added, because it looks only at start.
    tree.item->SetPivot({kNaN, 0.5f});
    tree.hidden->SetSizeDelta({kInf, 1});  // inactive: not looked at
    tw->CreateObject("Check").AddComponent<RectNaNCheckOnce>();
    // Three frames but one expected warning, so a check repeated every frame would fail here.
    tw.Step(3);
    EXPECT_EQ(tw.log().Messages(LogLevel::Warning), std::vector<std::string>{"[NaN DETECTED] Item"});
    EXPECT_FALSE(IsFinite(tree.item->pivot()));
}

TEST(NaNScanners, ReportEachBrokenObjectWithItsPathAndCountThem) {
    TestWorld tw;
    Tree tree(tw);
    tree.item->SetSizeDelta({kNaN, 10});          // a rectangle only: its position does not depend on its size
    // One infinite scale gives two findings in NaNInfScanner, since the object is counted both as
    // a rectangle and as a transform.
    tree.hidden->SetLocalScale({1, kInf, 1});     // an inactive rectangle, and its transform
    SceneObject& ghost = tw->CreateObject("Ghost");  // a sprite thrown to infinity
    ghost.transform().SetPosition({kInf, 0, 0});
    // The renderer's bounds follow the object's position, so the infinite x makes them non-finite
    // too.
    ghost.AddComponent<SpriteRenderer>().sprite = Sprite::CreateSolid(4, 4, Color::white());
    SceneObject& tools = tw->CreateObject("Tools");
    tw.Step();

    tools.AddComponent<RectTransformNaNScanner>().Scan();
    EXPECT_EQ(tw.log().Messages(LogLevel::Error),
              (std::vector<std::string>{"[NaNRect] Item  path=Canvas/List/Item", "[NaNRect] Hidden  path=Canvas/Hidden"}));
    // The four are Canvas, List, Item and Hidden. Ghost and Tools have no rectangle and are not
    // counted.
    EXPECT_TRUE(tw.log().Contains(LogLevel::Info, "[NaNRect] Scan done. bad=2 / total=4"));

    tools.AddComponent<NaNInfScanner>().ScanNow();
    // Grouped by kind, not by object: rectangles first, then transforms, then renderer bounds,
    // which gives 2 + 2 + 1 findings from three broken objects. Item is missing among the
    // transforms because only its size is broken.
    EXPECT_EQ(tw.log().Messages(LogLevel::Warning),
              (std::vector<std::string>{"[NaN/Inf][RectTransform] Canvas/List/Item", "[NaN/Inf][RectTransform] Canvas/Hidden",
                                        "[NaN/Inf][Transform] Canvas/Hidden", "[NaN/Inf][Transform] Ghost",
                                        "[NaN/Inf][Renderer.bounds] Ghost"}));
    EXPECT_TRUE(tw.log().Contains(LogLevel::Info, "Scan Done ▶ RectTransform bad=2, Transform bad=2, Renderer bad=1"));
    EXPECT_EQ(NaNInfScanner::GetPath(tree.item->object()), "Canvas/List/Item");
}
