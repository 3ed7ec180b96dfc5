// UI written in content files: click bindings from a template, and the demo scene drawn
// headless with its pixels checked where the layout puts them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SdlDraw2D.h"
#include "engine/scene/Asset.h"
#include "engine/scene/ContentLibrary.h"
#include "engine/scene/Instantiate.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "ui_fixture.h"

namespace engine::testing {
namespace {

// What a menu panel would do when its buttons are pressed.
class UiClickTarget : public Behaviour {
    ENGINE_COMPONENT(UiClickTarget, Behaviour)
public:
    // Content finds methods by these strings, so they have to match the "method" values in kMenu.
    // SetPage takes an int, which the binding's "argument" fills.
    static void Describe(Reflect<UiClickTarget>& r) {
        r.Method("Open", &UiClickTarget::Open);
        r.Method("SetPage", &UiClickTarget::SetPage);
    }
    // Kept in call order, so the test can check both which methods ran and in what sequence.
    std::vector<std::string> calls;
    void Open() { calls.push_back("Open"); }
    void SetPage(int page) { calls.push_back("SetPage " + std::to_string(page)); }
};
ENGINE_REGISTER(UiClickTarget);

// "shop" is an id local to the template, and both bindings reach their target through it. Open is
// listed before SetPage, and the test expects the calls in that order.
constexpr const char* kMenu = R"({
  "name": "Menu",
  "components": [{"type": "Canvas"}, {"type": "GraphicRaycaster"}],
  "children": [
    {"id": "shop", "name": "Shop", "components": [{"type": "UiClickTarget"}]},
    {"name": "ShopButton", "components": [
      {"type": "RectTransform", "sizeDelta": [300, 120]},
      {"type": "Image"},
      {"type": "Button", "onClick": [
        {"target": {"ref": "shop"}, "component": "UiClickTarget", "method": "Open"},
        {"target": {"ref": "shop"}, "component": "UiClickTarget", "method": "SetPage", "argument": 2}]}]}]
})";

TEST(UiContent, ClickBindingsCallReflectedMethodsThenListeners) {
    TestWorld tw;
    // Matches kCentre to the middle of the screen, where the taps expect to find ShopButton.
    tw->System<EventSystem>().SetScreenSize({1080, 1920});
    std::vector<std::string> errors;
    SceneObject* tmpl = tw->System<ContentLibrary>().LoadTemplateText(kMenu, "menu.template.json", &errors);
    ASSERT_NE(tmpl, nullptr) << (errors.empty() ? "" : errors.front());
    SceneObject& menu = Instantiate(tw.world(), *tmpl);
    // Looked up under the instance, not the template: had the copied bindings still pointed at the
    // template's Shop, this target would record nothing.
    auto* target = menu.transform().Find("Shop")->object().GetComponent<UiClickTarget>();
    auto* button = menu.transform().Find("ShopButton")->object().GetComponent<Button>();
    ASSERT_TRUE(target && button);
    int listened = 0;
    // The expected count of 2 inside the listener holds for the first tap alone. By the second
    // tap, which brings the calls to 4, the listener has been removed.
    button->onClick.AddListener([&] {
        ++listened;
        EXPECT_EQ(target->calls.size(), 2u) << "content actions run first";
    });

    // Began and Ended are injected in separate frames, so the press is processed before the
    // release arrives.
    auto tap = [&](Vector2 p) {
        tw->System<EventSystem>().InjectPointer(0, TouchPhase::Began, p);
        tw.Step();
        tw->System<EventSystem>().InjectPointer(0, TouchPhase::Ended, p);
        tw.Step();
    };
    tap(kCentre);
    EXPECT_EQ(target->calls, (std::vector<std::string>{"Open", "SetPage 2"})) << "the copy's own Shop is called";
    EXPECT_EQ(listened, 1);

    // Clearing the listeners keeps what content bound.
    button->onClick.RemoveAllListeners();
    tap(kCentre);
    // Two more calls on top of the first two: the content bindings ran again while listened stayed
    // at 1.
    EXPECT_EQ(target->calls.size(), 4u);
    EXPECT_EQ(listened, 1);
}


// Points the process-wide asset root at the demo folder for one scope. The destructor puts the old
// root back and empties the cache, so later tests do not pick up demo assets.
class DemoAssets {
public:
    DemoAssets() : previous_(AssetCache::Root()) {
        AssetCache::SetRoot(std::string(PEEKSHOT_SOURCE_DIR) + "/tests/content/ui_demo");
    }
    ~DemoAssets() {
        AssetCache::SetRoot(previous_);
        AssetCache::Clear();
    }
    // A copy would restore the root and clear the cache a second time when it is destroyed.
    DemoAssets(const DemoAssets&) = delete;
    DemoAssets& operator=(const DemoAssets&) = delete;

private:
    std::string previous_;
};

::testing::AssertionResult Near(Color got, Color want) {
    // Channel difference in steps of a 0 to 255 scale.
    auto d = [](float a, float b) { return std::abs(a - b) * 255.0f; };
    // Each colour channel may be off by 4 steps, which absorbs rounding: 0.157 is about 40, so 36
    // to 44 pass. Alpha is not compared.
    if (d(got.r, want.r) <= 4 && d(got.g, want.g) <= 4 && d(got.b, want.b) <= 4) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << got.r * 255 << ", " << got.g * 255 << ", " << got.b * 255
                                         << ") want (" << want.r * 255 << ", " << want.g * 255 << ", "
                                         << want.b * 255 << ")";
}

// The demo at the default 540x960 screen: the canvas scales by 0.5, the camera shows 100 px per unit.
TEST(UiDemo, HeadlessFrameShowsSpriteLineTextButtonSliderAndScrollView) {
    TestWorld tw;
    DemoAssets assets;  // the world's assets come from the demo's folder
    RenderSystem& rs = tw->System<RenderSystem>();
    // Set before the scene is built, so the first frames already lay out and draw at this size.
    rs.SetScreenSize(540, 960);
    std::vector<std::string> errors;
    // Preparing comes first and reports what went wrong through errors; building then has just a
    // yes or no to give.
    ASSERT_TRUE(tw->System<ContentLibrary>().PrepareScene("Scenes/UiDemo.scene.json", &errors))
        << (errors.empty() ? "" : errors.front());
    ASSERT_TRUE(tw->System<ContentLibrary>().BuildScene("Scenes/UiDemo.scene.json"));
    tw.Step(2);
    // Reads the last drawn frame, with y counted down from the top row.
    auto px = [&](int x, int y) { return rs.target().PixelAt(x, y); };

    const Color background{0.157f, 0.314f, 0.471f, 1};
    const Color green{0.1f, 0.8f, 0.2f, 1};
    EXPECT_TRUE(Near(px(20, 940), background)) << "background";
    EXPECT_TRUE(Near(px(120, 230), Color::FromBytes(240, 140, 30))) << "crate sprite";
    EXPECT_TRUE(Near(px(420, 230), green)) << "line";
    EXPECT_TRUE(Near(px(180, 352), Color{0.863f, 0.078f, 0.118f, 1})) << "button";
    EXPECT_TRUE(Near(px(100, 530), green)) << "slider fill at a quarter";
    EXPECT_TRUE(Near(px(400, 530), Color{0.5f, 0.5f, 0.5f, 1})) << "slider background";
    EXPECT_TRUE(Near(px(100, 600), Color{0.85f, 0.35f, 0.35f, 1})) << "first row of the scroll view";
    EXPECT_TRUE(Near(px(100, 750), Color{0.35f, 0.55f, 0.85f, 1})) << "second row";
    EXPECT_TRUE(Near(px(100, 900), background)) << "the third row is masked off below the view";

    // The title's white glyphs are there, and only where the title is.
    auto whiteIn = [&](int x0, int y0, int x1, int y1) {
        int n = 0;
        // The right and bottom bounds are excluded. A pixel counts when all three channels exceed
        // 0.9, about 230 of 255, so faint glyph edges are left out.
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (Color c = px(x, y); c.r > 0.9f && c.g > 0.9f && c.b > 0.9f) ++n;
        return n;
    };
    EXPECT_GT(whiteIn(0, 20, 540, 100), 200) << "title text";
    EXPECT_EQ(whiteIn(0, 110, 540, 170), 0) << "nothing white under the title";

    // Tapping Play (through the platform input path) runs its content binding: the slider goes to 0.75.
    Input::QueuePointer(0, TouchPhase::Began, {270, 580});
    // Pointer y counts up from the bottom, so 580 is pixel row 960 - 580 = 380, on the button
    // sampled above at row 352. The press gets its own frame before the release is queued.
    tw.Step();
    Input::QueuePointer(0, TouchPhase::Ended, {270, 580});
    tw.Step(2);
    Slider* slider = tw->Find("Canvas/Slider")->GetComponent<Slider>();
    ASSERT_NE(slider, nullptr);
    EXPECT_FLOAT_EQ(slider->value(), 0.75f);
    EXPECT_TRUE(Near(px(330, 530), green)) << "slider fill at three quarters";
}


}  // namespace
}  // namespace engine::testing
