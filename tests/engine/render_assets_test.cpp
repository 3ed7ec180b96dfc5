// Sprites and fonts read from files, through the asset cache.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/render/Font.h"
#include "engine/render/ImageSize.h"
#include "engine/render/SdlDraw2D.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteWarmer.h"
#include "engine/scene/ContentCheck.h"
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
    assets.Write("Sprites/A.png.sprite", R"({"pixelPerUnit": 10})");
    assets.WritePng("Sprites/B.png", 4, 4);
    assets.Write("Sprites/B.png.sprite", R"({"pivot": [0.5]})");
    assets.WritePng("Sprites/C.png", 4, 4);
    assets.Write("Sprites/C.png.sprite", R"({"pixelsPerUnit": -3})");
    // Cut short inside its tag: refused before the rasteriser, which leaks on such a file.
    assets.Write("Sprites/Cut.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='64' hei");
    const std::pair<const char*, const char*> cases[] = {
        {"Sprites/Junk.png", "Sprites/Junk.png: not a PNG file"},
        {"Sprites/A.png", "Sprites/A.png: A.png.sprite: unknown field \"pixelPerUnit\""},
        {"Sprites/B.png", "Sprites/B.png: B.png.sprite: \"pivot\" must be [x, y]"},
        {"Sprites/C.png", "Sprites/C.png: C.png.sprite: pixelsPerUnit must be > 0"},
        {"Sprites/Missing.png", "Sprites/Missing.png: file not found"},
        {"Sprites/Cut.svg", "Sprites/Cut.svg: no <svg> element"},
    };
    for (const auto& [path, message] : cases) {
        std::string error;
        EXPECT_EQ(AssetCache::LoadAny(std::type_index(typeid(Sprite)), path, &error), nullptr) << path;
        EXPECT_EQ(error.rfind(message, 0), 0u) << error;
    }
}

// The size a sprite will be drawn at is read from its text, as the rasteriser will read it,
// before a pixel is made.
TEST(SpriteSize, SvgSizesAreReadAsTheRasteriserReadsThem) {
    using namespace std::string_view_literals;
    struct Case {
        std::string_view svg;
        double width, height;  // expected, or 0 with `error` set
        const char* error = nullptr;
    };
    const Case cases[] = {
        {"<svg xmlns='http://www.w3.org/2000/svg' width='40' height='20'>", 40, 20},
        {"<?xml version='1.0'?>\n<svg width=\"8000\" height=\"8000\" viewBox=\"0 0 64 64\">", 8000, 8000},
        {"<svg viewBox='0 0 1080 1920'>", 1080, 1920},
        {"<svg viewBox='0,0,30%,40'>", 30, 40},
        {"<svg width='50%' height='0' viewBox='0 0 30 40'>", 30, 40},
        {"<svg width='1in' height='2.54cm'>", 96, 96},
        {"<svg width='72pt' height='6pc' >", 96, 96},
        {"<svg width='25.4mm' height='12px'>", 96, 12},
        {"<svg width='1e5' height='+10.5'>", 100000, 10.5},
        {"<svg width='2e' height='2E+1'>", 2, 20},
        {"<svg width='2eex' height='5' viewBox='0 0 8 8'>", 0, 0, "em or ex"},  // 2 ex: the 'e' is the number's
        {"<svg height='10' width = \"7\">", 7, 10},
        {"<  svg\twidth='7' height='8'>", 7, 8},
        // A nested or later <svg> sets the size the rasteriser uses; the largest counts.
        {"<svg width='10' height='10'><g><svg width='90000' height='10'/></g></svg>", 90000, 10},
        {"<svg width='10' height='10'></svg><svg width='5' height='20000'>", 10, 20000},
        {"<svg/>", 0, 0, "no <svg> element"},
        // Cut short inside its tag, or at a zero byte, as the rasteriser reads it.
        {"<svg xmlns='http://www.w3.org/2000/svg' width='64' height='64'", 0, 0, "no <svg> element"},
        {"<svg xmlns=\"htt\0p\" width='64' height='64'>"sv, 0, 0, "no <svg> element"},
        {"<svg width='64' height='64'>\0<svg width='9000' height='9000'>"sv, 64, 64},
        {"<rect width='10' height='10'/>", 0, 0, "no <svg> element"},
        {"", 0, 0, "no <svg> element"},
        {"<svg>", 0, 0, "declares no size"},
        {"<svg width='10'>", 0, 0, "declares no size"},
        {"<svg width=' 10' height='10'>", 0, 0, "declares no size"},  // read as 0, and no viewBox
        {"<svg width='50%' height='50%'>", 0, 0, "declares no size"},
        {"<svg width='10em' height='10' viewBox='0 0 10 10'>", 0, 0, "em or ex"},
        {"<svg width='-5' height='5'>", 0, 0, "not positive"},
        // A viewBox cut short ends the element's attributes for the rasteriser: what follows
        // it is never read there.
        {"<svg width='64' viewBox='0 ' height='24'>", 0, 0, "declares no size"},
        {"<svg viewBox='0 0 30' height='24' width='5'>", 0, 0, "declares no size"},
        {"<svg height='24' width='5' viewBox='0 0 30'>", 5, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.svg);
        double w = -1, h = -1;
        std::string error;
        const bool ok = ReadSvgSize(c.svg, w, h, error);
        if (c.error) {
            EXPECT_FALSE(ok);
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        } else {
            ASSERT_TRUE(ok) << error;
            EXPECT_DOUBLE_EQ(w, c.width);
            EXPECT_DOUBLE_EQ(h, c.height);
        }
    }
    // The rasteriser keeps a tag's first 127 attributes: a size given after them is never
    // seen there (and handing it such a file costs a leak inside it besides the refusal).
    for (const auto& [filler, sized] : {std::pair(125, true), std::pair(126, false)}) {
        std::string svg = "<svg";
        for (int i = 0; i < filler; ++i) svg += fmt::format(" a{}='{}'", i, i);
        svg += " width='30' height='20'>";
        double w = 0, h = 0;
        std::string error;
        EXPECT_EQ(ReadSvgSize(svg, w, h, error), sized) << filler << " attributes before the size: " << error;
        if (sized) EXPECT_EQ(std::pair(w, h), std::pair(30.0, 20.0));
        else EXPECT_NE(error.find("declares no size"), std::string::npos) << error;
    }
    double w = 0, h = 0;
    std::string error;
    ASSERT_TRUE(ReadSvgSize("<svg width='1e999' height='1'>", w, h, error));
    EXPECT_FALSE(RasterSizeFits(w, h)) << "a size past a double is past the cap";
}

TEST(SpriteSize, TheCapIsPerSideAndInPixels) {
    EXPECT_TRUE(RasterSizeFits(kMaxSpriteRasterSide, kMaxSpriteRasterPixels / kMaxSpriteRasterSide));
    EXPECT_TRUE(RasterSizeFits(1080 * 1.5, 1920 * 1.5)) << "room for the full-screen backgrounds";
    EXPECT_FALSE(RasterSizeFits(kMaxSpriteRasterSide + 0.5, 1)) << "rounded up";
    EXPECT_FALSE(RasterSizeFits(1, kMaxSpriteRasterSide + 1));
    EXPECT_FALSE(RasterSizeFits(kMaxSpriteRasterSide, kMaxSpriteRasterPixels / kMaxSpriteRasterSide + 1));
    EXPECT_FALSE(RasterSizeFits(std::numeric_limits<double>::quiet_NaN(), 1));
}

TEST(SpriteAssets, APictureDeclaringAHugeSizeIsRefusedBeforeItIsDrawn) {
    TestWorld t;
    AssetDir assets(t.dataDir());
    const std::string coin = "<svg xmlns='http://www.w3.org/2000/svg' width='{}' height='{}' viewBox='0 0 64 64'>"
                             "<circle cx='32' cy='32' r='29' fill='#f2c14e'/></svg>";
    auto svg = [&](int side) { return fmt::format(fmt::runtime(coin), side, side); };
    assets.Write("Sprites/Coin.svg", svg(64));
    assets.Write("Sprites/Coin.svg.sprite", R"({ "rasterScale": 3 })");
    assets.Write("Sprites/Big.svg", svg(8000));
    assets.Write("Sprites/Big.svg.sprite", R"({ "rasterScale": 3 })");
    assets.Write("Sprites/Huge.svg", svg(200000));
    // Small at its rasterScale, but drawn at its own size first.
    assets.Write("Sprites/Shrunk.svg", svg(8000));
    assets.Write("Sprites/Shrunk.svg.sprite", R"({ "rasterScale": 0.25 })");
    // A PNG header declaring 100000 x 100000, the rest of the file missing.
    assets.Write("Sprites/Bomb.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\x01\x86\xa0\0\x01\x86\xa0\x08\x06\0\0\0", 29));

    auto small = AssetCache::Load<Sprite>("Sprites/Coin.svg");
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(small->textureRect(), Rect(0, 0, 192, 192));

    const std::pair<const char*, const char*> cases[] = {
        {"Sprites/Big.svg",
         "Sprites/Big.svg: declares 8000 x 8000 pixels, 24000 x 24000 at rasterScale 3, past the cap of 4096 pixels a "
         "side and 8388608 pixels in all"},
        {"Sprites/Huge.svg", "Sprites/Huge.svg: declares 200000 x 200000 pixels, past the cap of 4096 pixels a side"},
        {"Sprites/Shrunk.svg", "Sprites/Shrunk.svg: declares 8000 x 8000 pixels, 2000 x 2000 at rasterScale 0.25, past"},
        {"Sprites/Bomb.png", "Sprites/Bomb.png: declares 100000 x 100000 pixels, past the cap"},
    };
    for (const auto& [path, message] : cases) {
        std::string error;
        EXPECT_EQ(AssetCache::LoadAny(std::type_index(typeid(Sprite)), path, &error), nullptr) << path;
        EXPECT_EQ(error.rfind(message, 0), 0u) << error;
    }
}

TEST(SpriteAssets, AnSvgIsDrawnAsAnSvgWhateverItsBytesLookLike) {
    TestWorld t;
    AssetDir assets(t.dataDir());
    // A real PNG wider than the cap, with a tiny <svg> after it (the '>' closes whatever
    // the PNG's bytes opened), in an .svg file. The size checked is the SVG's, so only the
    // SVG reader may draw it: it makes the 4 x 4 picture or nothing (the PNG's zero bytes
    // end its text early), never the PNG.
    assets.WritePng("Sprites/Wide.png", kMaxSpriteRasterSide + 1, 1);
    std::ifstream in(t.dataDir() / "Assets/Sprites/Wide.png", std::ios::binary);
    const std::string png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    assets.Write("Sprites/Mixed.svg", png + "><svg width='4' height='4'><rect width='4' height='4'/></svg>");
    std::string error;
    auto mixed = std::dynamic_pointer_cast<Sprite>(AssetCache::LoadAny(std::type_index(typeid(Sprite)), "Sprites/Mixed.svg", &error));
    EXPECT_TRUE(mixed == nullptr || mixed->textureRect() == Rect(0, 0, 4, 4))
        << mixed->textureRect().width << " pixels wide: drawn as the PNG";
    EXPECT_EQ(AssetCache::Load<Sprite>("Sprites/Wide.png"), nullptr) << "the PNG itself is past the cap";
}

// The size an SVG had when it was drawn at its own size first and then at rasterScale
// times that: what every sprite's pixels per unit and borders were tuned against.
std::pair<int, int> MeasuredThenScaledSize(const std::string& bytes, float rasterScale) {
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_Surface* s = rw ? IMG_LoadSVG_RW(rw) : nullptr;
    if (rw) SDL_RWclose(rw);
    if (!s) return {0, 0};
    std::pair<int, int> size{s->w, s->h};
    SDL_FreeSurface(s);
    if (rasterScale == 1.0f) return size;
    const int w = std::max(1, static_cast<int>(size.first * rasterScale + 0.5f));
    const int h = std::max(1, static_cast<int>(size.second * rasterScale + 0.5f));
    rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    s = rw ? IMG_LoadSizedSVG_RW(rw, w, h) : nullptr;
    if (rw) SDL_RWclose(rw);
    if (!s) return {0, 0};
    size = {s->w, s->h};
    SDL_FreeSurface(s);
    return size;
}

std::pair<int, int> TextureSize(const Sprite& s) { return {s.texture().width(), s.texture().height()}; }

// The size a sprite says before its pixels are made, and the size they come out at.
std::pair<std::pair<int, int>, std::pair<int, int>> SaidAndDrawnSize(const Sprite& s) {
    const std::pair<int, int> said = TextureSize(s);
    const SDL_Surface* drawn = s.texture().surface();
    return {said, drawn ? std::pair<int, int>{drawn->w, drawn->h} : std::pair<int, int>{0, 0}};
}

// An SVG is drawn once, straight at its final size, when it is first shown; the size it says
// before that and the size it is drawn at must both be the one measuring it first gave, for
// sizes that are not whole pixels, nested <svg> elements, and every shipped picture.
TEST(SpriteAssets, AnSvgIsDrawnOnceAtTheSizeMeasuringItFirstGave) {
    TestWorld t;
    AssetDir assets(t.dataDir());
    const std::pair<const char*, std::string> cases[] = {
        {"Fraction", "<svg xmlns='http://www.w3.org/2000/svg' width='40.3' height='20.6'><rect width='40' height='20'/></svg>"},
        {"ViewBox", "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 33.5 17.25'><rect width='30' height='10'/></svg>"},
        {"Nested", "<svg xmlns='http://www.w3.org/2000/svg' width='64' height='48'><svg width='12.5' height='9'>"
                   "<rect width='10' height='9'/></svg></svg>"},
    };
    for (const auto& [name, text] : cases) {
        for (const float scale : {1.0f, 2.5f, 0.5f}) {
            const std::string path = fmt::format("Sprites/{}{}.svg", name, scale);
            assets.Write(path, text);
            assets.Write(path + ".sprite", fmt::format(R"({{"rasterScale": {}}})", scale));
            auto sprite = AssetCache::Load<Sprite>(path);
            ASSERT_NE(sprite, nullptr) << path;
            const std::pair<int, int> measured = MeasuredThenScaledSize(text, scale);
            EXPECT_EQ(SaidAndDrawnSize(*sprite), std::pair(measured, measured)) << path;
        }
    }

    const std::filesystem::path shipped = std::filesystem::path(PEEKSHOT_SOURCE_DIR) / "Assets";
    int checked = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(shipped / "Sprites")) {
        if (entry.path().extension() != ".svg") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        float scale = 1.0f;
        if (std::ifstream side(entry.path().string() + ".sprite"); side) {
            const nlohmann::json j = nlohmann::json::parse(side, nullptr, false);
            if (j.is_object() && j.contains("rasterScale")) scale = j["rasterScale"].get<float>();
        }
        std::string error;
        auto sprite = Sprite::LoadFile(entry.path().string(), error);
        ASSERT_NE(sprite, nullptr) << entry.path() << ": " << error;
        const std::pair<int, int> measured = MeasuredThenScaledSize(bytes, scale);
        EXPECT_EQ(SaidAndDrawnSize(*sprite), std::pair(measured, measured)) << entry.path();
        ++checked;
    }
    EXPECT_GT(checked, 100) << "the shipped sprites were not found";
}

// A picture whose size reads but whose pixels do not (a PNG cut short after its header)
// loads, is drawn as nothing with the fault logged when first shown, and is reported by
// the content check, which draws every sprite it loaded.
TEST(SpriteAssets, APictureThatCannotBeDrawnIsReportedWhenShownAndByTheCheck) {
    TestWorld t;
    AssetDir assets(t.dataDir());
    assets.WritePng("Sprites/Whole.png", 8, 8);
    std::ifstream in(t.dataDir() / "Assets/Sprites/Whole.png", std::ios::binary);
    const std::string png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    assets.Write("Sprites/Cut.png", png.substr(0, 40));
    auto cut = AssetCache::Load<Sprite>("Sprites/Cut.png");
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(TextureSize(*cut), std::pair(8, 8));
    EXPECT_EQ(t.log().Count(LogLevel::Error), 0);
    std::filesystem::create_directories(t.dataDir() / "Assets/Templates");
    assets.Write("Templates/Shown.template.json",
                 R"({"name": "Shown", "components": [{"type": "SpriteRenderer", "sprite": "Sprites/Cut.png"}]})");
    const ContentCheckResult check = CheckContent(t.world());
    ASSERT_EQ(check.errors.size(), 1u);
    EXPECT_EQ(check.errors[0].rfind("Sprites/Cut.png: could not read the image", 0), 0u) << check.errors[0];
    EXPECT_TRUE(t.log().Contains(LogLevel::Error, "Cut.png: could not read the image"));
    EXPECT_EQ(SaidAndDrawnSize(*cut).second, std::pair(1, 1));
    std::string fine;
    EXPECT_TRUE(AssetCache::Load<Sprite>("Sprites/Whole.png")->Verify(fine)) << fine;
}

// The warmer makes, on its own thread, the pixels of every loaded sprite not yet shown: the
// same pixels the first draw would have made, a picture that cannot be drawn still logged
// once, on the main thread, when it is shown, and a sprite let go of before the thread reached
// it skipped.
TEST(SpriteWarmer, MakesTheSamePixelsAheadOfTheFirstDrawAndLogsFaultsWhenShown) {
    if (!SpriteWarmer::Available()) GTEST_SKIP() << "no threads on this platform";
    TestWorld t;
    AssetDir assets(t.dataDir());
    const std::string svg = "<svg xmlns='http://www.w3.org/2000/svg' width='40' height='24'>"
                            "<circle cx='20' cy='12' r='10' fill='#c83'/></svg>";
    assets.Write("Sprites/Badge.svg", svg);
    assets.Write("Sprites/Badge.svg.sprite", R"({"rasterScale": 2})");
    assets.WritePng("Sprites/Tile.png", 6, 4);
    auto badge = AssetCache::Load<Sprite>("Sprites/Badge.svg");
    auto tile = AssetCache::Load<Sprite>("Sprites/Tile.png");
    ASSERT_NE(badge, nullptr);
    ASSERT_NE(tile, nullptr);
    // A picture whose header reads but whose pixels do not.
    std::ifstream in(t.dataDir() / "Assets/Sprites/Tile.png", std::ios::binary);
    const std::string png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    assets.Write("Sprites/Cut.png", png.substr(0, 40));
    auto cut = AssetCache::Load<Sprite>("Sprites/Cut.png");
    ASSERT_NE(cut, nullptr);
    // One let go of by everything but the cache, and then by the cache too.
    assets.WritePng("Sprites/Gone.png", 3, 3);
    std::weak_ptr<const SpriteTexture> gone = AssetCache::Load<Sprite>("Sprites/Gone.png")->sharedTexture();
    ASSERT_TRUE(badge->texture().pending() && tile->texture().pending() && cut->texture().pending());

    SpriteWarmer warmer;
    AssetStore& store = t.world().System<AssetStore>();
    warmer.Look(store);
    store.Forget("Sprites/Gone.png");
    warmer.Drain();
    EXPECT_FALSE(badge->texture().pending());
    EXPECT_FALSE(tile->texture().pending());
    EXPECT_FALSE(cut->texture().pending());
    EXPECT_TRUE(gone.expired());
    EXPECT_EQ(t.log().Count(LogLevel::Error), 0) << "a fault is logged when its picture is shown, not by the thread";

    // The pixels are the ones a first draw makes.
    std::string error;
    auto fresh = Sprite::LoadFile((t.dataDir() / "Assets/Sprites/Badge.svg").string(), error);
    ASSERT_NE(fresh, nullptr) << error;
    const SDL_Surface* warmed = badge->texture().surface();
    const SDL_Surface* drawn = fresh->texture().surface();
    ASSERT_TRUE(warmed && drawn);
    ASSERT_EQ(std::pair(warmed->w, warmed->h), std::pair(drawn->w, drawn->h));
    EXPECT_EQ(std::pair(warmed->w, warmed->h), std::pair(80, 48));
    for (int y = 0; y < drawn->h; ++y)
        ASSERT_EQ(std::memcmp(static_cast<const char*>(warmed->pixels) + y * warmed->pitch,
                              static_cast<const char*>(drawn->pixels) + y * drawn->pitch, drawn->w * 4), 0)
            << "row " << y;

    const SDL_Surface* nothing = cut->texture().surface();
    ASSERT_NE(nothing, nullptr);
    EXPECT_EQ(std::pair(nothing->w, nothing->h), std::pair(1, 1));
    EXPECT_EQ(t.log().Count(LogLevel::Error), 1);
    EXPECT_TRUE(t.log().Contains(LogLevel::Error, "Cut.png: could not read the image"));
    cut->texture().surface();
    EXPECT_EQ(t.log().Count(LogLevel::Error), 1) << "logged once";
    EXPECT_FALSE(cut->Verify(error));

    // Nothing new in the store: nothing is handed over again.
    const size_t handed = warmer.handedOver();
    warmer.Look(store);
    EXPECT_EQ(warmer.handedOver(), handed);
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
