// The offscreen (software) target draws big textured triangles whole. SDL's CPU rasteriser
// overflows its fixed-point texture coordinates on a triangle of large area with a large
// texture and reads outside the texture; such triangles are cut up before they reach it.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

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

// A big quad on shared corners, with a texture red on its left half and green on its right.
// Upright, SDL copies it as one rectangle and it is not cut. Mirrored (by its texture, or by
// its corners as a sprite facing left, whose shared diagonal runs the other way) or turned a
// little, SDL rasterises it, so it is cut up, or it would read outside its texture. The
// pieces of a cut triangle must not share corners: SDL pairs neighbouring triangles that
// share two corners into one rectangle copy, so pieces that did would be dropped or misplaced.
TEST(SoftwareTarget, AQuadOnSharedCornersIsWholeUprightMirroredAndTurned) {
    testing::TestWorld t;
    std::string error;
    const int w = 1080, h = 1920;
    auto target = SdlDraw2D::CreateOffscreen(w, h, error);
    ASSERT_NE(target, nullptr) << error;
    const int tw = 1350, th = 1860;
    SDL_Surface* pixels = SDL_CreateRGBSurfaceWithFormat(0, tw, th, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(pixels, nullptr);
    SDL_Rect half{0, 0, tw / 2, th};
    SDL_FillRect(pixels, nullptr, 0xFF00FF00u);
    SDL_FillRect(pixels, &half, 0xFFFF0000u);
    Sprite sprite(std::make_shared<SpriteTexture>(pixels), Rect(0, 0, tw, th));
    const float x0 = 0, x1 = w, y0 = 0, y1 = h;  // the whole screen, as a level's background
    const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    const Color white = Color::white();
    enum class Mirror { None, Texture, Corners };
    struct Case {
        float degrees;
        Mirror mirror;
        bool copied;
    };
    for (const auto [degrees, mirror, copied] :
         {Case{0, Mirror::None, true}, Case{0, Mirror::Texture, false}, Case{0, Mirror::Corners, false},
          Case{3, Mirror::None, false}}) {
        const float c = std::cos(degrees * Mathf::Deg2Rad), s = std::sin(degrees * Mathf::Deg2Rad);
        auto turned = [&](float x, float y) { return Vector2{cx + (x - cx) * c - (y - cy) * s, cy + (x - cx) * s + (y - cy) * c}; };
        const float u0 = mirror == Mirror::Texture ? 1.0f : 0.0f, u1 = 1.0f - u0;
        const float left = mirror == Mirror::Corners ? x1 : x0, right = mirror == Mirror::Corners ? x0 : x1;
        const Vertex2D v[4] = {{turned(left, y0), white, {u0, 0}}, {turned(right, y0), white, {u1, 0}},
                               {turned(right, y1), white, {u1, 1}}, {turned(left, y1), white, {u0, 1}}};
        const int idx[6] = {0, 1, 2, 0, 2, 3};
        const bool mirrored = mirror != Mirror::None;
        EXPECT_EQ(SdlDraw2D::IsCopiedAsRectangle(v, 4, idx, 6), copied) << degrees << " degrees, mirrored " << mirrored;
        target->Clear(Color(0, 0, 1, 1));
        target->DrawTriangles(v, 4, idx, 6, &sprite);
        target->Flush();
        int wrong = 0;
        // Points well inside the quad however it is turned, clear of the seam in the middle.
        for (int i = 2; i < 19; ++i)
            for (int j = 2; j < 19; ++j) {
                if (i == 10) continue;
                const Vector2 p = turned(x0 + (x1 - x0) * i / 20, y0 + (y1 - y0) * j / 20);
                const Color got = target->PixelAt(static_cast<int>(p.x), static_cast<int>(p.y));
                const bool red = (i < 10) != mirrored;
                if (got.r < (red ? 0.98f : 0) || got.r > (red ? 1 : 0.02f) || got.b > 0.02f) ++wrong;
            }
        EXPECT_EQ(wrong, 0) << "of 272 points inside the quad turned by " << degrees << " degrees"
                            << (mirrored ? ", mirrored" : "");
    }
}

// A level's background: an upright quad with a texture the screen's own size. Every texel
// lands on its own pixel; the cut-up pieces used to shift the picture by a pixel in places,
// and cost most of a busy frame.
TEST(SoftwareTarget, AScreenSizedBackgroundShowsEachTexelOnItsPixel) {
    testing::TestWorld t;
    struct Size {
        int w, h;
    };
    for (const Size s : {Size{1080, 1920}, Size{1440, 2560}}) {
        std::string error;
        auto target = SdlDraw2D::CreateOffscreen(s.w, s.h, error);
        ASSERT_NE(target, nullptr) << error;
        SDL_Surface* pixels = SDL_CreateRGBSurfaceWithFormat(0, s.w, s.h, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(pixels, nullptr);
        // A pattern with no two neighbours alike, so a shift of one pixel shows.
        auto texel = [](int x, int y) {
            return Color::FromBytes(static_cast<uint8_t>(x * 37 % 256), static_cast<uint8_t>(y * 53 % 256),
                                    static_cast<uint8_t>((x + y) * 29 % 256));
        };
        for (int y = 0; y < s.h; ++y)
            for (int x = 0; x < s.w; ++x) {
                const Color c = texel(x, y);
                static_cast<Uint32*>(pixels->pixels)[y * pixels->pitch / 4 + x] =
                    0xFF000000u | static_cast<Uint32>(std::lround(c.r * 255)) << 16 |
                    static_cast<Uint32>(std::lround(c.g * 255)) << 8 | static_cast<Uint32>(std::lround(c.b * 255));
            }
        Sprite background(std::make_shared<SpriteTexture>(pixels), Rect(0, 0, static_cast<float>(s.w), static_cast<float>(s.h)));
        const float w = static_cast<float>(s.w), h = static_cast<float>(s.h);
        const Vector2 corners[4] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
        target->Clear(Color::black());
        target->DrawQuad(corners, &background, Color::white());
        target->Flush();
        int shifted = 0;
        for (int y = 1; y < s.h; y += 97)
            for (int x = 1; x < s.w; x += 89) {
                const Color got = target->PixelAt(x, y), want = texel(x, y);
                if (std::abs(got.r - want.r) > 0.01f || std::abs(got.g - want.g) > 0.01f || std::abs(got.b - want.b) > 0.01f)
                    ++shifted;
            }
        EXPECT_EQ(shifted, 0) << "points off their texel at " << s.w << "x" << s.h;
    }
}

// Solid meshes of six corners, as the UI sends them: a translucent rectangle (filled as one
// rectangle on shared corners) and two triangles that only look alike (drawn as they are).
TEST(SoftwareTarget, SolidSixCornerMeshesCoverWhatTheyShould) {
    testing::TestWorld t;
    std::string error;
    auto target = SdlDraw2D::CreateOffscreen(400, 300, error);
    ASSERT_NE(target, nullptr) << error;
    const Color bar(1, 0, 0, 0.5f), blue(0, 0, 1, 1);
    struct Case {
        const char* name;
        Vertex2D v[6];
        std::vector<std::pair<int, int>> covered, bare;
    };
    const Case cases[] = {
        {"rectangle",
         {{{40.5f, 200.25f}, bar, {0, 1}}, {{40.5f, 60.25f}, bar, {0, 0}}, {{350.5f, 60.25f}, bar, {1, 0}},
          {{40.5f, 200.25f}, bar, {0, 1}}, {{350.5f, 60.25f}, bar, {1, 0}}, {{350.5f, 200.25f}, bar, {1, 1}}},
         {{42, 62}, {348, 62}, {42, 198}, {348, 198}, {200, 130}},
         {{38, 130}, {353, 130}, {200, 58}, {200, 203}}},
        // The second triangle starts where the first did but ends elsewhere: no quad.
        {"two triangles",
         {{{40, 200}, bar, {0, 1}}, {{40, 60}, bar, {0, 0}}, {{350, 60}, bar, {1, 0}},
          {{40, 200}, bar, {0, 1}}, {{350, 60}, bar, {1, 0}}, {{350, 120}, bar, {1, 1}}},
         {{50, 150}, {300, 70}, {340, 100}},
         {{340, 190}, {250, 180}}},
    };
    const int idx[6] = {0, 1, 2, 3, 4, 5};
    for (const Case& c : cases) {
        target->Clear(blue);
        target->DrawTriangles(c.v, 6, idx, 6, nullptr);
        target->Flush();
        for (const auto& [x, y] : c.covered) {
            const Color p = target->PixelAt(x, y);
            EXPECT_NEAR(p.r, 0.5f, 0.02f) << c.name << " at " << x << "," << y;
            EXPECT_NEAR(p.b, 0.5f, 0.02f) << c.name << " at " << x << "," << y;
        }
        for (const auto& [x, y] : c.bare) {
            const Color p = target->PixelAt(x, y);
            EXPECT_NEAR(p.r, 0, 0.02f) << c.name << " at " << x << "," << y;
            EXPECT_NEAR(p.b, 1, 0.02f) << c.name << " at " << x << "," << y;
        }
    }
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
