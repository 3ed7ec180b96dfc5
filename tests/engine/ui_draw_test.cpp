/*
 * Checks UI drawing at three levels: the geometry of partly filled images, the draw calls a canvas
 * pass makes, and the final pixels of a whole view. Area and Covers judge the triangles from
 * Image::FillTriangles without depending on how the shape was cut up. RecordingDraw takes the
 * place of a real target, so the output of DrawCanvases can be compared by order, bounds, colour,
 * clip and font size without rasterising. ResultViewPicture instead steps a whole world and reads
 * its render target back, so a view changed between frames can be compared with one built that way
 * from the start.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>

#include "engine/render/Draw2D.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/render/SdlDraw2D.h"
#include "engine/render/Sprite.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDraw.h"
#include "ui_fixture.h"

namespace engine::testing {
namespace {

// Takes a plain list of corners, three to a triangle. The absolute value makes winding irrelevant,
// and triangles that overlap are counted twice, so a matching total also speaks against overlaps
// in the fill.
float Area(const std::vector<Vector2>& tris) {
    float a = 0;
    for (size_t i = 0; i + 2 < tris.size(); i += 3)
        a += std::fabs(Vector2::Cross(tris[i + 1] - tris[i], tris[i + 2] - tris[i])) * 0.5f;
    return a;
}

// A point is inside a triangle when it lies on the same side of all three edges. Both sign
// patterns are accepted because the winding may go either way, and a zero counts as inside, so
// points on an edge are covered.
bool Covers(const std::vector<Vector2>& tris, Vector2 p) {
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
        const float d1 = Vector2::Cross(tris[i + 1] - tris[i], p - tris[i]);
        const float d2 = Vector2::Cross(tris[i + 2] - tris[i + 1], p - tris[i + 1]);
        const float d3 = Vector2::Cross(tris[i] - tris[i + 2], p - tris[i + 2]);
        if ((d1 >= 0 && d2 >= 0 && d3 >= 0) || (d1 <= 0 && d2 <= 0 && d3 <= 0)) return true;
    }
    return false;
}

TEST(UiImageFill, ShapesOfTheFilledPart) {
    struct Case {
        const char* name;
        FillMethod method;
        int origin;
        bool clockwise;
        float amount;
        // Expected share of the unit square, which equals the amount once that is clamped to 0..1.
        float area;
        Vector2 in, out;  // a point shown, a point not shown
    };
    // Points are in the unit square with y upwards. Origin 0 is left and 1 is right for horizontal
    // fills, 1 is top for vertical ones, and radial fills use 0 bottom, 1 right, 2 top. The
    // clockwise eighth from the bottom is the triangle (0.5, 0.5), (0.5, 0), (0, 0): area 0.5 *
    // 0.5 / 2 = 0.125, holding (0.3, 0.05) but not its mirror image (0.7, 0.05). The point (2, 2)
    // lies outside the square, for cases where the square has no shown or no hidden part.
    const Case cases[] = {
        {"horizontal from left", FillMethod::Horizontal, 0, true, 0.3f, 0.3f, {0.2f, 0.5f}, {0.4f, 0.5f}},
        {"horizontal from right", FillMethod::Horizontal, 1, true, 0.3f, 0.3f, {0.8f, 0.5f}, {0.6f, 0.5f}},
        {"vertical from top", FillMethod::Vertical, 1, true, 0.5f, 0.5f, {0.5f, 0.9f}, {0.5f, 0.1f}},
        {"radial quarter from top, clockwise", FillMethod::Radial360, 2, true, 0.25f, 0.25f, {0.8f, 0.8f}, {0.2f, 0.8f}},
        {"radial quarter from top, anticlockwise", FillMethod::Radial360, 2, false, 0.25f, 0.25f, {0.2f, 0.8f}, {0.8f, 0.8f}},
        {"radial eighth from bottom", FillMethod::Radial360, 0, true, 0.125f, 0.125f, {0.3f, 0.05f}, {0.7f, 0.05f}},
        {"radial three quarters from right", FillMethod::Radial360, 1, true, 0.75f, 0.75f, {0.5f, 0.1f}, {0.8f, 0.8f}},
        {"radial full", FillMethod::Radial360, 0, true, 1, 1, {0.01f, 0.99f}, {2, 2}},
        {"nothing", FillMethod::Radial360, 0, true, 0, 0, {2, 2}, {0.5f, 0.5f}},
        {"clamped above one", FillMethod::Horizontal, 0, true, 7, 1, {0.99f, 0.5f}, {2, 2}},
    };
    for (const Case& c : cases) {
        std::vector<Vector2> tris;
        Image::FillTriangles(c.method, c.origin, c.clockwise, c.amount, tris);
        EXPECT_NEAR(Area(tris), c.area, 1e-4f) << c.name;
        // An empty fill has no shown point to test; its `in` value is only a filler.
        if (c.area > 0) {
            EXPECT_TRUE(Covers(tris, c.in)) << c.name;
        }
        EXPECT_FALSE(Covers(tris, c.out)) << c.name;
    }
}

// Records what the UI pass draws.
class RecordingDraw : public Draw2D {
public:
    struct Item {
        std::string what;  // "tris" or the text
        Rect bounds;       // target pixels
        Color color;
        Rect clip;
        // Set for text only; triangle items keep 0.
        float size = 0;
    };
    std::vector<Item> items;
    Rect clip;

    int Width() const override { return 540; }
    int Height() const override { return 960; }
    void Clear(Color) override {}
    // Only remembers the rectangle. Each item copies it when drawn, so an item shows the clip in
    // force at that moment, and the value left here afterwards is what the pass ended with.
    void SetClip(const Rect& px) override { clip = px; }
    // Reduces a mesh to the box around its vertices and the colour of the first one. Indices and
    // sprite are ignored, and at least one vertex is required because v[0] is read straight away.
    void DrawTriangles(const Vertex2D* v, int n, const int*, int, const Sprite*) override {
        Vector2 lo = v[0].position, hi = lo;
        for (int i = 1; i < n; ++i) {
            lo = Vector2::Min(lo, v[i].position);
            hi = Vector2::Max(hi, v[i].position);
        }
        items.push_back({"tris", Rect::MinMaxRect(lo.x, lo.y, hi.x, hi.y), v[0].color, clip});
    }
    void DrawText(std::string_view s, const Font*, float sizePx, FontStyle, const Rect& box, TextAnchor,
                  Color c) override {
        // The bounds are the layout box handed in, not the extent of the glyphs, so text can be
        // compared with its panel exactly.
        items.push_back({std::string(s), box, c, clip, sizePx});
    }
    Vector2 MeasureText(std::string_view, const Font*, float, FontStyle) override { return {}; }
};

TEST(UiDraw, HierarchyOrderScaledPixelsGroupAlphaAndMasks) {
    UiFixture ui({540, 960});  // half the reference: everything at half size
    Image& back = ui.Img("Back", {{0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {}});
    back.color = Color::red();
    RectTransform& panel = ui.Box("Panel", {{0, 0}, {0, 0}, {0, 0}, {400, 200}, {100, 200}});
    auto& group = panel.object().AddComponent<CanvasGroup>();
    group.alpha = 0.5f;
    panel.object().AddComponent<RectMask2D>();
    Image& inner = ui.Img("Inner", {{0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {}}, &panel);
    Text& label = ui.Box("Label", {{0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {}}, &panel).object().AddComponent<Text>();
    label.text = "Hello";
    label.fontSize = 40;
    Image& hidden = ui.Img("Hidden", {{0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {}});
    hidden.SetEnabled(false);

    RecordingDraw d;
    DrawCanvases(ui.tw.world(), d);
    // Back, Inner and Label, in that order; the panel has no graphic of its own. The index checks
    // below rely on this order.
    ASSERT_EQ(d.items.size(), 3u) << "disabled graphics do not draw";
    EXPECT_EQ(d.items[0].bounds, (Rect{0, 0, 540, 960}));
    EXPECT_EQ(d.items[0].color, Color::red());
    EXPECT_EQ(d.items[0].clip, Rect{}) << "no mask above the back image";
    // The panel: (100, 200) size 400x200 in reference pixels, bottom-left origin -> top-left target pixels.
    const Rect panelPx{50, 960 - 200, 200, 100};
    // At half size the panel's bottom edge is 100 pixels above the screen's bottom and it is 100
    // tall, so its top edge is at 960 - 200 = 760 counted from the top.
    EXPECT_EQ(d.items[1].bounds, panelPx);
    EXPECT_FLOAT_EQ(d.items[1].color.a, 0.5f) << "group alpha";
    EXPECT_EQ(d.items[1].clip, panelPx) << "clipped to the mask";
    EXPECT_EQ(d.items[2].what, "Hello");
    EXPECT_EQ(d.items[2].bounds, panelPx);
    EXPECT_FLOAT_EQ(d.items[2].size, 20) << "font size scales with the canvas";
    EXPECT_EQ(d.clip, Rect{}) << "the clip is cleared after the pass";

    // A NaN size (bad data) draws nothing and hits nothing, rather than garbage.
    inner.rectTransform().SetSizeDelta({std::nanf(""), 0});
    d.items.clear();
    DrawCanvases(ui.tw.world(), d);
    EXPECT_EQ(d.items.size(), 2u) << "the inner image is skipped";
    // Casts afresh on each call, so it reflects the image's size at that moment.
    auto innerHit = [&] {
        std::vector<RaycastResult> hits;
        // Raycasts count y from the bottom: the panel spans x 50..250 and y 100..200 there,
        // whereas the recorded rectangles count from the top.
        ui.events.RaycastAll({150, 150}, hits);  // the panel's middle, in screen pixels
        for (const auto& h : hits)
            if (h.graphic.get() == &inner) return true;
        return false;
    };
    EXPECT_FALSE(innerHit());
    // Also needed for the fade check below: with the NaN size still set, the inner image would be
    // missing whatever the group's alpha was.
    inner.rectTransform().SetSizeDelta({0, 0});
    EXPECT_TRUE(innerHit());

    // Alpha 0 draws nothing below the group, but the back image still draws.
    group.alpha = 0;
    d.items.clear();
    DrawCanvases(ui.tw.world(), d);
    ASSERT_EQ(d.items.size(), 1u);
}

// A result view as the game shows one: a dark layer over the screen, a stretched panel in a
// group, a label on it, drawn through the offscreen target. Whatever changes between frames
// (the label's text or colour, the panel's colour or size, the group's fade, the screen's
// size) is in the very next frame's pixels: exactly the picture of a view that had it from
// the start, and not the picture before the change.
class ResultViewPicture {
public:
    // The defaults are the view before any change; each test case alters one aspect of them.
    struct Values {
        std::string label = "100";
        Color labelColor = Color(1, 0.8f, 0.2f, 1);
        Color panelColor = Color::white();
        float alpha = 1;
        Vector2 panelSize{600, 300};
        int screenW = 540, screenH = 960;
    };

    explicit ResultViewPicture(const Values& v) {
        tw_->System<RenderSystem>().SetScreenSize(v.screenW, v.screenH);
        SceneObject& root = tw_->CreateObject("Canvas");
        root.AddComponent<Canvas>();
        SceneObject& dark = tw_->CreateObject("Dark", &root.transform());
        RectTransform& darkRect = RectTransform::Ensure(dark);
        darkRect.SetAnchorMin({0, 0});
        darkRect.SetAnchorMax({1, 1});
        darkRect.SetSizeDelta({0, 0});
        dark.AddComponent<Image>().color = Color(0, 0, 0, 0.65f);
        SceneObject& panel = tw_->CreateObject("Panel", &root.transform());
        panel_ = &RectTransform::Ensure(panel);
        group_ = &panel.AddComponent<CanvasGroup>();
        image_ = &panel.AddComponent<Image>();
        // Texels no two alike, 256x128: stretched to the panel, as the game's panel is.
        SDL_Surface* texels = SDL_CreateRGBSurfaceWithFormat(0, 256, 128, 32, SDL_PIXELFORMAT_ARGB8888);
        // Red is x * 37 mod 256 and green y * 53 mod 256. Both factors are odd, so red differs in
        // each of the 256 columns and green in each of the 128 rows; x = 7 gives 259 mod 256 = 3.
        for (int y = 0; y < texels->h; ++y)
            for (int x = 0; x < texels->w; ++x)
                static_cast<Uint32*>(texels->pixels)[y * texels->pitch / 4 + x] =
                    0xFF000000u | static_cast<Uint32>(x * 37 % 256) << 16 | static_cast<Uint32>(y * 53 % 256) << 8 | 0x40u;
        image_->sprite = std::make_shared<Sprite>(std::make_shared<SpriteTexture>(texels), Rect(0, 0, 256, 128));
        SceneObject& label = tw_->CreateObject("Label", &panel.transform());
        RectTransform& labelRect = RectTransform::Ensure(label);
        labelRect.SetAnchorMin({0, 0});
        labelRect.SetAnchorMax({1, 1});
        labelRect.SetSizeDelta({0, 0});
        text_ = &label.AddComponent<Text>();
        text_->fontSize = 90;
        text_->fontStyle = FontStyle::Bold;
        text_->alignment = TextAnchor::MiddleCenter;
        // Must come last, since Set writes through the four pointers filled in above.
        Set(v);
    }

    void Set(const Values& v) {
        // A new size makes a new target; the same size keeps it, and all it keeps.
        if (Screen::width() != v.screenW || Screen::height() != v.screenH)
            tw_->System<RenderSystem>().SetScreenSize(v.screenW, v.screenH);
        text_->text = v.label;
        text_->color = v.labelColor;
        image_->color = v.panelColor;
        group_->alpha = v.alpha;
        panel_->SetSizeDelta(v.panelSize);
    }

    /// Draws `frames` frames and returns the last one's pixels.
    std::vector<Uint32> Draw(int frames) {
        tw_.Step(frames);
        std::vector<Uint32> out;
        // A failed read gives an empty vector, which the caller has to check for: two empty
        // results would compare as equal.
        SDL_Surface* s = tw_->System<RenderSystem>().target().ReadPixels();
        if (!s) return out;
        // Rows are found through the pitch, which may exceed the width, and only the w real pixels
        // are copied, so row padding cannot disturb a comparison.
        for (int y = 0; y < s->h; ++y)
            for (int x = 0; x < s->w; ++x) out.push_back(static_cast<const Uint32*>(s->pixels)[y * s->pitch / 4 + x]);
        SDL_FreeSurface(s);
        return out;
    }

private:
    TestWorld tw_;
    // These four point at components owned by the world in tw_ and are valid only while it keeps
    // them.
    RectTransform* panel_ = nullptr;
    CanvasGroup* group_ = nullptr;
    Image* image_ = nullptr;
    Text* text_ = nullptr;
};

TEST(UiDraw, AChangeToAViewShowsInTheNextFramesPixels) {
    using Values = ResultViewPicture::Values;
    struct Case {
        const char* name;
        void (*change)(Values&);
    };
    const Case cases[] = {
        {"label text", [](Values& v) { v.label = "250"; }},
        {"label colour", [](Values& v) { v.labelColor = Color(0.2f, 0.9f, 1, 1); }},
        {"panel colour", [](Values& v) { v.panelColor = Color(1, 0.5f, 0.5f, 1); }},
        {"group fading", [](Values& v) { v.alpha = 0.4f; }},
        {"panel size", [](Values& v) { v.panelSize = {640, 280}; }},
        {"screen size", [](Values& v) {
             v.screenW = 720;
             v.screenH = 1280;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Values changed;
        c.change(changed);
        std::vector<Uint32> before, after, fresh;
        {
            // The inner braces end this view and its world before the second one is built, so the
            // two never exist together.
            ResultViewPicture view({});
            before = view.Draw(3);  // long enough for every kept copy to be in use
            view.Set(changed);
            // Just one frame, so anything still held from the earlier three would show up as a
            // difference from the fresh view.
            after = view.Draw(1);
        }
        {
            ResultViewPicture view(changed);
            fresh = view.Draw(3);
        }
        ASSERT_FALSE(after.empty());
        // For the screen size case this holds by length alone (518400 pixels against 921600);
        // there the comparison with the fresh view carries the check.
        EXPECT_NE(after, before) << "the change did not show";
        EXPECT_TRUE(after == fresh) << "the frame after the change is not the changed view's picture";
    }
}

}  // namespace
}  // namespace engine::testing
