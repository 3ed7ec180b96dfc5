// Sprites and fonts read from files, through the asset cache.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <fstream>

#include "engine/render/Font.h"
#include "engine/render/SdlDraw2D.h"
#include "engine/render/Sprite.h"
#include "support/TestWorld.h"

namespace engine {
namespace {

using testing::TestWorld;

// A scratch Assets/ folder for one test; the cache and root go back afterwards.
class AssetDir {
public:
    // Initialisers run in member order, so old_ takes the current root before SetRoot below
    // replaces it. create_directories makes both Assets and Sprites, which lets tests write
    // straight into either.
    explicit AssetDir(const std::filesystem::path& dir) : old_(AssetCache::Root()), dir_(dir / "Assets") {
        std::filesystem::create_directories(dir_ / "Sprites");
        // Assets are cached under relative paths such as "Sprites/Box.png", so an entry left from
        // another root must not answer for this folder.
        AssetCache::Clear();
        AssetCache::SetRoot(dir_.string());
    }
    // Clears first, so nothing loaded from the scratch folder can be found under the restored
    // root. Entries cached before the test are not put back.
    ~AssetDir() {
        AssetCache::Clear();
        AssetCache::SetRoot(old_);
    }
    // The temporary stream closes at the end of its statement, so the text is on disk before the
    // path is returned. The folder named in rel must exist already; the constructor makes only
    // Assets and Assets/Sprites.
    std::filesystem::path Write(const std::string& rel, const std::string& text) const {
        std::ofstream(dir_ / rel) << text;
        return dir_ / rel;
    }
    void WritePng(const std::string& rel, int w, int h) const {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 10, 200, 30, 255));
        IMG_SavePNG(s, (dir_ / rel).string().c_str());
        SDL_FreeSurface(s);
    }

private:
    std::string old_;
    std::filesystem::path dir_;
};

TEST(SpriteAssets, PngAndSvgLoadOnceWithDefaultsOrTheirSidecar) {
    TestWorld t;
    AssetDir assets(t.dataDir());
    assets.WritePng("Sprites/Box.png", 50, 20);
    auto box = AssetCache::Load<Sprite>("Sprites/Box.png");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box, AssetCache::Load<Sprite>("Sprites/Box.png"));  // one load per path
    EXPECT_EQ(box->textureRect(), Rect(0, 0, 50, 20));
    EXPECT_FLOAT_EQ(box->pixelsPerUnit(), 100);
    EXPECT_EQ(box->pivot(), Vector2(0.5f, 0.5f));
    // 50 x 20 pixels at the default 100 pixels per unit give 0.5 x 0.2 world units.
    EXPECT_EQ(box->size(), Vector2(0.5f, 0.2f));
    EXPECT_EQ(box->assetPath(), "Sprites/Box.png");

    assets.Write("Sprites/Gun.svg",
                 "<svg xmlns='http://www.w3.org/2000/svg' width='40' height='20'>"
                 "<rect width='40' height='20' fill='#ff0000'/></svg>");
    // A sidecar is named after the whole image name, extension included, and has to be written
    // before the first Load, since later loads return the cached sprite.
    assets.Write("Sprites/Gun.svg.sprite", R"({"pixelsPerUnit": 20, "pivot": [0, 0.5], "rasterScale": 2, "border": [1, 2, 3, 4]})");
    auto gun = AssetCache::Load<Sprite>("Sprites/Gun.svg");
    ASSERT_NE(gun, nullptr);
    // Twice the raster pixels, the same world size.
    EXPECT_EQ(gun->textureRect(), Rect(0, 0, 80, 40));
    // rasterScale multiplies the density as well as the pixels: 20 * 2 = 40 pixels per unit, so
    // the 80 x 40 raster still measures 2 x 1 units.
    EXPECT_FLOAT_EQ(gun->pixelsPerUnit(), 40);
    EXPECT_EQ(gun->size(), Vector2(2, 1));
    EXPECT_EQ(gun->pivot(), Vector2(0, 0.5f));
    // Borders scale with the raster too. The top is the last of the four numbers: 4 * 2 = 8.
    EXPECT_FLOAT_EQ(gun->border().top, 8);
    // The raster really is the SVG's red.
    const SDL_Surface* s = gun->texture().surface();
    // pitch counts bytes, so dividing by 4 turns it into 32-bit pixels. Row 20, column 40 is the
    // middle of the 80 x 40 raster.
    const Uint32 p = static_cast<const Uint32*>(s->pixels)[20 * s->pitch / 4 + 40];
    EXPECT_EQ((p >> 16) & 0xFF, 255u);
    EXPECT_EQ((p >> 8) & 0xFF, 0u);
}

TEST(SpriteAssets, BrokenFilesAndSidecarsAreErrorsNamingTheFile) {
    TestWorld t;
    AssetDir assets(t.dataDir());
    assets.Write("Sprites/Junk.png", "not a png");
    assets.WritePng("Sprites/A.png", 4, 4);
    // The key lacks the "s" of pixelsPerUnit: a misspelt field has to fail the load instead of
    // quietly leaving the default in place.
    assets.Write("Sprites/A.png.sprite", R"({"pixelPerUnit": 10})");
    assets.WritePng("Sprites/B.png", 4, 4);
    assets.Write("Sprites/B.png.sprite", R"({"pivot": [0.5]})");
    assets.WritePng("Sprites/C.png", 4, 4);
    assets.Write("Sprites/C.png.sprite", R"({"pixelsPerUnit": -3})");
    const std::pair<const char*, const char*> cases[] = {
        {"Sprites/Junk.png", "Sprites/Junk.png: could not read the image"},
        {"Sprites/A.png", "Sprites/A.png: A.png.sprite: unknown field \"pixelPerUnit\""},
        {"Sprites/B.png", "Sprites/B.png: B.png.sprite: \"pivot\" must be [x, y]"},
        {"Sprites/C.png", "Sprites/C.png: C.png.sprite: pixelsPerUnit must be > 0"},
        {"Sprites/Missing.png", "Sprites/Missing.png: file not found"},
    };
    for (const auto& [path, message] : cases) {
        // A fresh string per case, so a message from the previous case cannot satisfy this one.
        std::string error;
        EXPECT_EQ(AssetCache::LoadAny(std::type_index(typeid(Sprite)), path, &error), nullptr) << path;
        // rfind with position 0 can match only at the very start, so this is a prefix test;
        // further detail may follow the expected text.
        EXPECT_EQ(error.rfind(message, 0), 0u) << error;
    }
}

TEST(FontAssets, DefaultFaceMeasuresAndBoldIsWider) {
    TestWorld t;
    auto font = Font::Default();
    ASSERT_NE(font, nullptr);
    std::string error;
    // The target is just 64 pixels wide, yet the text must measure over 100: measuring is not
    // limited by the size of the surface.
    auto target = SdlDraw2D::CreateOffscreen(64, 64, error);
    ASSERT_NE(target, nullptr) << error;
    const Vector2 regular = target->MeasureText("Score 1,250", font.get(), 32, FontStyle::Normal);
    const Vector2 bold = target->MeasureText("Score 1,250", font.get(), 32, FontStyle::Bold);
    const Vector2 twoLines = target->MeasureText("Score\n1,250", font.get(), 32, FontStyle::Normal);
    EXPECT_GT(regular.x, 100);
    EXPECT_GT(regular.y, 30);
    EXPECT_GT(bold.x, regular.x);
    EXPECT_NEAR(twoLines.y, regular.y * 2, 1);
    // The width of a multi-line text is that of its longest line, so "Score" above "1,250" is
    // narrower than both on one line.
    EXPECT_LT(twoLines.x, regular.x);

    AssetDir assets(t.dataDir());
    assets.Write("Bad.ttf", "not a font");
    EXPECT_EQ(AssetCache::LoadAny(std::type_index(typeid(Font)), "Bad.ttf", &error), nullptr);
    EXPECT_EQ(error.rfind("Bad.ttf: not a usable font", 0), 0u) << error;
}

}  // namespace
}  // namespace engine
