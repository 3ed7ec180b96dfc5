// The offscreen (software) target draws big textured triangles whole. SDL's CPU rasteriser
// overflows its fixed-point texture coordinates on a triangle of large area with a large
// texture and reads outside the texture; such triangles are cut up before they reach it.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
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

// A picture with no two neighbouring pixels alike, so a shift or a stretch by one pixel shows.
Uint32 Pattern(int x, int y, int alphaEvery = 0) {
    const Uint32 a = alphaEvery > 0 && (x + y) % alphaEvery == 0 ? 0x80u : 0xFFu;
    return a << 24 | static_cast<Uint32>(x * 37 % 256) << 16 | static_cast<Uint32>(y * 53 % 256) << 8 |
           static_cast<Uint32>((x + y) * 29 % 256);
}

SDL_Surface* PatternSurface(int w, int h, int alphaEvery = 0) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return nullptr;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) static_cast<Uint32*>(s->pixels)[y * s->pitch / 4 + x] = Pattern(x, y, alphaEvery);
    return s;
}

Uint32 RgbAt(const SDL_Surface* s, int x, int y) {
    return static_cast<const Uint32*>(s->pixels)[y * s->pitch / 4 + x] & 0x00FFFFFFu;
}

// The same drawing done by SDL alone, on a software renderer of its own: what the target's
// shortcuts must match pixel for pixel.
struct SdlReference {
    SDL_Surface* surface;
    SDL_Renderer* renderer;
    SdlReference(int w, int h, const SDL_Surface* background)
        : surface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888)),
          renderer(surface ? SDL_CreateSoftwareRenderer(surface) : nullptr) {
        if (surface && background) SDL_BlitSurface(const_cast<SDL_Surface*>(background), nullptr, surface, nullptr);
    }
    ~SdlReference() {
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
    }
};

// The target's picture against the reference's: how many pixels differ, and by how much at most.
struct Difference {
    int pixels = 0, most = 0;
};
Difference Compare(SdlDraw2D& target, const SDL_Surface* want) {
    Difference d;
    SDL_Surface* got = target.ReadPixels();
    if (!got) return {-1, -1};
    for (int y = 0; y < want->h; ++y)
        for (int x = 0; x < want->w; ++x) {
            const Uint32 g = RgbAt(got, x, y), w = RgbAt(want, x, y);
            if (g == w) continue;
            ++d.pixels;
            for (int shift = 0; shift < 24; shift += 8)
                d.most = std::max(d.most, std::abs(static_cast<int>((g >> shift) & 0xFF) - static_cast<int>((w >> shift) & 0xFF)));
        }
    SDL_FreeSurface(got);
    return d;
}

// The target's background: the pattern copied to every pixel.
void PaintBackground(SdlDraw2D& target, SDL_Surface* background) {
    SDL_Texture* t = SDL_CreateTextureFromSurface(target.renderer(), background);
    ASSERT_NE(t, nullptr);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(target.renderer(), t, nullptr, nullptr);
    SDL_DestroyTexture(t);
}

// An upright quad whose corners come out a hair off its texels' size (float corners of a
// sprite 100 pixels a unit, a UI image scaled to the screen) lands on whole pixels at exactly
// that size: every texel on a pixel of its own, not stretched by one pixel and filtered. The
// corners may come in any order: a sprite's from the top left, the UI's six from the bottom left.
TEST(SoftwareTarget, UprightQuadsAHairOffTheirTexelsSizeShowEachTexelOnItsPixel) {
    testing::TestWorld t;
    std::string error;
    auto target = SdlDraw2D::CreateOffscreen(320, 240, error);
    ASSERT_NE(target, nullptr) << error;
    const int tw = 64, th = 32;
    Sprite sprite(std::make_shared<SpriteTexture>(PatternSurface(tw, th)), Rect(0, 0, tw, th));
    const float x0 = 100.3f, y0 = 200.7f - 100, x1 = x0 + 63.9999f, y1 = y0 + 32.00004f;
    const Color white = Color::white();
    const Vertex2D tl{{x0, y0}, white, {0, 0}}, tr{{x1, y0}, white, {1, 0}}, br{{x1, y1}, white, {1, 1}},
        bl{{x0, y1}, white, {0, 1}};
    struct Case {
        const char* name;
        std::vector<Vertex2D> v;
        std::vector<int> idx;
    };
    const Case cases[] = {
        {"four corners from the top left", {tl, tr, br, bl}, {0, 1, 2, 0, 2, 3}},
        {"six corners from the bottom left", {bl, tl, tr, bl, tr, br}, {0, 1, 2, 3, 4, 5}},
        {"four corners from the bottom right", {br, bl, tl, tr}, {0, 1, 3, 1, 2, 3}},
    };
    const int left = 100, top = 101;  // the corner rounded to its nearest pixel
    for (const Case& c : cases) {
        target->Clear(Color::black());
        target->DrawTriangles(c.v.data(), static_cast<int>(c.v.size()), c.idx.data(), static_cast<int>(c.idx.size()), &sprite);
        target->Flush();
        SDL_Surface* got = target->ReadPixels();
        ASSERT_NE(got, nullptr);
        int off = 0;
        for (int y = 0; y < th; ++y)
            for (int x = 0; x < tw; ++x) off += RgbAt(got, left + x, top + y) != (Pattern(x, y) & 0x00FFFFFFu);
        EXPECT_EQ(off, 0) << c.name << ": texels not on their own pixel, of " << tw * th;
        EXPECT_EQ(RgbAt(got, left + tw, top + 5), 0u) << c.name << ": drawn wider than its texels";
        EXPECT_EQ(RgbAt(got, left + 5, top + th), 0u) << c.name << ": drawn taller than its texels";
        SDL_FreeSurface(got);
    }
}

// Translucent rectangles (the dark layer under a result view, the HUD's band) are blended by
// the target itself, four pixels at a time: exactly as SDL's own blended fill, at any width
// (the last pixels of a row go one by one), alpha and clip.
TEST(SoftwareTarget, TranslucentFillsBlendExactlyAsSdlDoes) {
    testing::TestWorld t;
    const int w = 203, h = 157;
    SDL_Surface* background = PatternSurface(w, h);
    ASSERT_NE(background, nullptr);
    struct Case {
        Color color;
        Rect rect;
        SDL_Rect clip;  // empty: none
    };
    const Case cases[] = {
        {Color(0, 0, 0, 0.65f), Rect(0, 0, w, h), {}},
        {Color(0.2f, 0.6f, 0.9f, 0.35f), Rect(13.7f, 5.2f, 101.9f, 77.5f), {}},
        {Color(1, 1, 1, 0.01f), Rect(-20, 30, 400, 9.5f), {}},
        {Color(0.5f, 0.25f, 0.75f, 0.99f), Rect(3, 3, 190, 150), {17, 9, 61, 101}},
    };
    for (const Case& c : cases) {
        std::string error;
        auto target = SdlDraw2D::CreateOffscreen(w, h, error);
        ASSERT_NE(target, nullptr) << error;
        PaintBackground(*target, background);
        SdlReference want(w, h, background);
        ASSERT_NE(want.renderer, nullptr);
        if (c.clip.w > 0) {
            target->SetClip(Rect(static_cast<float>(c.clip.x), static_cast<float>(c.clip.y), static_cast<float>(c.clip.w),
                                 static_cast<float>(c.clip.h)));
            SDL_RenderSetClipRect(want.renderer, &c.clip);
        }
        target->FillRect(c.rect, c.color);
        target->Flush();
        const SDL_Color k{static_cast<Uint8>(std::lround(c.color.r * 255)), static_cast<Uint8>(std::lround(c.color.g * 255)),
                          static_cast<Uint8>(std::lround(c.color.b * 255)), static_cast<Uint8>(std::lround(c.color.a * 255))};
        SDL_SetRenderDrawBlendMode(want.renderer, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(want.renderer, k.r, k.g, k.b, k.a);
        const SDL_FRect r{c.rect.x, c.rect.y, c.rect.width, c.rect.height};
        SDL_RenderFillRectF(want.renderer, &r);
        const Difference d = Compare(*target, want.surface);
        EXPECT_EQ(d.pixels, 0) << "alpha " << int(k.a) << " over " << c.rect.x << "," << c.rect.y << " " << c.rect.width
                               << "x" << c.rect.height << ": off by up to " << d.most;
    }
    SDL_FreeSurface(background);
}

// A sprite drawn upright at another size than its texels (a panel, a button, a background
// made for a smaller screen) is blitted from a stretched copy the target keeps: the picture is
// SDL's own stretch of it, tint and translucency included, on the frame it first shows, on
// the frames after, and at once at a new size; a faded one blended as SDL blends it.
TEST(SoftwareTarget, AStretchedSpriteLooksAsSdlStretchesItFromItsKeptCopy) {
    testing::TestWorld t;
    const int w = 400, h = 300;
    SDL_Surface* background = PatternSurface(w, h);
    ASSERT_NE(background, nullptr);
    std::string error;
    auto target = SdlDraw2D::CreateOffscreen(w, h, error);
    ASSERT_NE(target, nullptr) << error;
    Sprite sprite(std::make_shared<SpriteTexture>(PatternSurface(90, 40, 7)), Rect(0, 0, 90, 40));
    SDL_Surface* texels = sprite.texture().surface();
    struct Frame {
        Rect at;
        Color tint;
    };
    const Frame frames[] = {
        {Rect(50.5f, 60.25f, 300.25f, 120.25f), Color(0.9f, 0.8f, 1, 0.9f)},  // shown for the first time
        {Rect(50.5f, 60.25f, 300.25f, 120.25f), Color(0.9f, 0.8f, 1, 0.9f)},
        {Rect(50.5f, 60.25f, 300.25f, 120.25f), Color(0.2f, 1, 0.5f, 0.5f)},  // another tint
        {Rect(20, 10, 61.5f, 250), Color::white()},                           // another size
        {Rect(20, 10, 61.5f, 250), Color::white()},
        {Rect(-30, 200, 300, 150), Color::white()},                           // partly off the screen
        {Rect(-30, 200, 300, 150), Color::white()},
        // Faded but not tinted (a flash fading out): blended by the target itself, from the
        // copy, and at the texels' own size from the texels.
        {Rect(50.5f, 60.25f, 300.25f, 120.25f), Color(1, 1, 1, 0.6f)},
        {Rect(-30, 200, 300, 150), Color(1, 1, 1, 0.3f)},
        {Rect(-30, 200, 300, 150), Color(1, 1, 1, 0.02f)},
        {Rect(120, 40, 90, 40), Color(1, 1, 1, 0.45f)},
        {Rect(371, -13, 90, 40), Color(1, 1, 1, 0.8f)},
    };
    int n = 0;
    for (const Frame& f : frames) {
        ++n;
        target->BeginFrame();
        PaintBackground(*target, background);
        const Vector2 corners[4] = {{f.at.xMin(), f.at.yMin()}, {f.at.xMax(), f.at.yMin()}, {f.at.xMax(), f.at.yMax()},
                                    {f.at.xMin(), f.at.yMax()}};
        target->DrawQuad(corners, &sprite, f.tint);
        target->Flush();

        SdlReference want(w, h, background);
        ASSERT_NE(want.renderer, nullptr);
        SDL_Texture* tex = SDL_CreateTextureFromSurface(want.renderer, texels);
        ASSERT_NE(tex, nullptr);
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
        auto byte = [](float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
        SDL_SetTextureColorMod(tex, byte(f.tint.r), byte(f.tint.g), byte(f.tint.b));
        SDL_SetTextureAlphaMod(tex, byte(f.tint.a));
        const SDL_FRect to{f.at.x, f.at.y, f.at.width, f.at.height};
        SDL_RenderCopyF(want.renderer, tex, nullptr, &to);
        SDL_DestroyTexture(tex);
        const Difference d = Compare(*target, want.surface);
        EXPECT_EQ(d.pixels, 0) << "frame " << n << ": off by up to " << d.most;
    }
    SDL_FreeSurface(background);
}

}  // namespace
}  // namespace engine
