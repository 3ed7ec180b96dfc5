// The offscreen (software) target draws big textured triangles whole. SDL's CPU rasteriser
// overflows its fixed-point texture coordinates on a triangle of large area with a large
// texture and reads outside the texture; such triangles are cut up before they reach it.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/Screen.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SdlDraw2D.h"
#include "engine/render/Sprite.h"
#include "support/TestWorld.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

// The pieces of a cut triangle share corners. SDL pairs neighbouring triangles that share
// two corners into one rectangle copy, so pieces that did would be dropped or misplaced.
TEST(SoftwareTarget, AQuadOnSharedCornersIsWholeAfterCutting) {
    testing::TestWorld t;
    std::string error;
    const int w = 1080, h = 1920;
    auto target = SdlDraw2D::CreateOffscreen(w, h, error);
    ASSERT_NE(target, nullptr) << error;
    auto sprite = Sprite::CreateSolid(1350, 1860, Color(1, 0, 0, 1));
    const float x0 = 90, x1 = 990, y0 = 340, y1 = 1580;
    const Color white = Color::white();
    const Vertex2D v[4] = {{{x0, y0}, white, {0, 0}}, {{x1, y0}, white, {1, 0}}, {{x1, y1}, white, {1, 1}},
                           {{x0, y1}, white, {0, 1}}};
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    target->Clear(Color(0, 0, 1, 1));
    target->DrawTriangles(v, 4, idx, 6, sprite.get());
    target->Flush();
    int missing = 0;
    for (int i = 1; i < 20; ++i)
        for (int j = 1; j < 20; ++j) {
            const Color p = target->PixelAt(static_cast<int>(x0 + (x1 - x0) * i / 20), static_cast<int>(y0 + (y1 - y0) * j / 20));
            if (p.r < 0.98f || p.b > 0.02f) ++missing;
        }
    EXPECT_EQ(missing, 0) << "of 361 points inside the quad";
}

TEST(SoftwareTarget, BigTexturedTrianglesDrawWhole) {
    testing::TestWorld t;
    struct Case {
        int w, h, texture;
    };
    // A full-screen panel with a 1024-pixel texture on a phone screen and on a 4K one, and a
    // small case that never needed cutting.
    for (const Case c : {Case{1080, 2400, 1024}, Case{2160, 3840, 512}, Case{200, 200, 64}}) {
        std::string error;
        auto target = SdlDraw2D::CreateOffscreen(c.w, c.h, error);
        ASSERT_NE(target, nullptr) << error;
        auto sprite = Sprite::CreateSolid(c.texture, c.texture, Color(1, 0, 0, 1));
        const float x0 = c.w * 0.05f, x1 = c.w * 0.95f, y0 = c.h * 0.05f, y1 = c.h * 0.95f;
        const Color white = Color::white();
        // Two triangles in the order the UI draws an image.
        const Vertex2D v[6] = {{{x0, y1}, white, {0, 1}}, {{x0, y0}, white, {0, 0}}, {{x1, y0}, white, {1, 0}},
                               {{x0, y1}, white, {0, 1}}, {{x1, y0}, white, {1, 0}}, {{x1, y1}, white, {1, 1}}};
        const int idx[6] = {0, 1, 2, 3, 4, 5};
        target->Clear(Color(0, 0, 1, 1));
        target->DrawTriangles(v, 6, idx, 6, sprite.get());
        target->Flush();

        for (const auto& [fx, fy] : {std::pair{0.5f, 0.5f}, {0.1f, 0.1f}, {0.9f, 0.9f}, {0.1f, 0.9f}, {0.9f, 0.1f}}) {
            const Color p = target->PixelAt(static_cast<int>(c.w * fx), static_cast<int>(c.h * fy));
            EXPECT_NEAR(p.r, 1, 0.02) << c.w << "x" << c.h << " at " << fx << "," << fy;
            EXPECT_NEAR(p.b, 0, 0.02) << c.w << "x" << c.h << " at " << fx << "," << fy;
        }
        const Color outside = target->PixelAt(static_cast<int>(c.w * 0.02f), static_cast<int>(c.h * 0.5f));
        EXPECT_NEAR(outside.b, 1, 0.02);
    }
}

TEST(SoftwareTarget, BigTexturedTrianglesKeepTheirPicture) {
    // The cut-up pieces must still show their own part of the texture: the result views'
    // panel (a 1024-pixel texture with clear rounded corners) over a 1440x2560 screen shows
    // its dark body everywhere inside its rim. Halving along the longest edge made slivers
    // that SDL's software path drew as wrong rectangles.
    testing::TestWorld t;
    const int w = 1440, h = 2560;
    std::string error;
    auto sprite = Sprite::LoadFile(std::string(PEEKSHOT_SOURCE_DIR) + "/Assets/Sprites/ui_panel.svg", error);
    ASSERT_NE(sprite, nullptr) << error;
    auto target = SdlDraw2D::CreateOffscreen(w, h, error);
    ASSERT_NE(target, nullptr) << error;
    const float x0 = 173, x1 = 1267, y0 = 613, y1 = 1947;  // 820 x 1000 reference pixels, centred
    const Color white = Color::white();
    const Vertex2D v[6] = {{{x0, y1}, white, {0, 1}}, {{x0, y0}, white, {0, 0}}, {{x1, y0}, white, {1, 0}},
                           {{x0, y1}, white, {0, 1}}, {{x1, y0}, white, {1, 0}}, {{x1, y1}, white, {1, 1}}};
    const int idx[6] = {0, 1, 2, 3, 4, 5};
    target->Clear(Color(1, 0, 1, 1));
    target->DrawTriangles(v, 6, idx, 6, sprite.get());
    target->Flush();

    const Color body = Color::FromBytes(0x1d, 0x24, 0x30);
    for (int i = 0; i < 9; ++i) {
        for (int j = 0; j < 9; ++j) {
            // A grid over the body, below the header bar and inside the rim.
            const int x = static_cast<int>(x0 + (x1 - x0) * (0.12f + 0.76f * i / 8));
            const int y = static_cast<int>(y0 + (y1 - y0) * (0.3f + 0.6f * j / 8));
            const Color c = target->PixelAt(x, y);
            EXPECT_NEAR(c.r, body.r, 0.03) << x << "," << y;
            EXPECT_NEAR(c.g, body.g, 0.03) << x << "," << y;
            EXPECT_NEAR(c.b, body.b, 0.03) << x << "," << y;
        }
    }
}

// A panel the size of the game's pause panel (a 1024-pixel texture over 820x1000 reference
// units), shot on the screens of phones and tablets: every point of it shows the texture.
// Cut-up pieces used to go missing in dark wedges at some of these sizes.
TEST(SoftwareTarget, BigPanelDrawsWholeOnPhoneAndTabletScreens) {
    testing::TestWorld t;
    SceneObject& canvasObject = t->CreateObject("Canvas");
    Canvas& canvas = canvasObject.AddComponent<Canvas>();
    SceneObject& panelObject = t->CreateObject("Panel", &canvas.transform());
    RectTransform& rect = RectTransform::Ensure(panelObject);
    rect.SetSizeDelta({820, 1000});
    Image& panel = panelObject.AddComponent<Image>();
    const Color red(1, 0, 0, 1);
    panel.sprite = Sprite::CreateSolid(1024, 1024, red);
    struct Size {
        int w, h;
    };
    for (const Size s : {Size{1080, 1920}, Size{1440, 2560}, Size{1440, 1920}, Size{1242, 2688}, Size{1170, 2532},
                         Size{1536, 2048}, Size{2048, 2732}, Size{2160, 3840}}) {
        Screen::SetResolution(s.w, s.h);
        t.Step();
        Vector3 corners[4];
        rect.GetWorldCorners(corners);  // screen pixels, y up
        const float x0 = corners[0].x, y0 = corners[0].y, x1 = corners[2].x, y1 = corners[2].y;
        ASSERT_GT(x1 - x0, 100) << s.w << "x" << s.h;
        SdlDraw2D& target = t->System<RenderSystem>().target();
        int missing = 0;
        constexpr int kGrid = 24;
        for (int i = 0; i < kGrid; ++i)
            for (int j = 0; j < kGrid; ++j) {
                // Grid points from 1% to 99% of the way across, clear of the anti-aliased rim.
                const float fx = 0.01f + 0.98f * static_cast<float>(i) / (kGrid - 1);
                const float fy = 0.01f + 0.98f * static_cast<float>(j) / (kGrid - 1);
                const int px = static_cast<int>(x0 + (x1 - x0) * fx);
                const int py = s.h - 1 - static_cast<int>(y0 + (y1 - y0) * fy);
                const Color p = target.PixelAt(px, py);
                if (p.r < 0.98f || p.g > 0.02f || p.b > 0.02f) ++missing;
            }
        EXPECT_EQ(missing, 0) << "points of the panel not drawn at " << s.w << "x" << s.h;
    }
}

}  // namespace
}  // namespace engine
