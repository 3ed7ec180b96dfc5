/*
 * Turns PNG and SVG files into sprites whose pixels are decoded on first use. A load reads the
 * optional sidecar, checks the size found in the file's bytes, and builds a texture holding a
 * callback that owns those bytes; the sprite's rectangle, scale and border are settled before a
 * pixel exists. Prepare runs the callback on whichever thread calls it; Draw does so if still
 * needed and logs a failure once. Both take the same mutex, and clearing pending_ publishes the
 * result. A failed decode leaves one transparent pixel and a message in drawError_.
 */
#include "engine/render/Sprite.h"

#include <SDL.h>
#include <SDL_image.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/reflect/Json.h"
#include "engine/render/ImageSize.h"

namespace engine {

namespace {
// Ids count up and are not reused, so a cache keyed by id cannot take a new texture for a freed
// one, as it could with addresses. Atomic because textures may be created on several threads.
std::atomic<uint64_t> g_nextTextureId{1};

// Takes ownership of `s`: it is either returned as is or freed after conversion, so callers must
// go on with the result only. Null when `s` is null or the conversion fails.
SDL_Surface* ToArgb(SDL_Surface* s) {
    if (!s) return nullptr;
    if (s->format->format == SDL_PIXELFORMAT_ARGB8888) return s;
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    return c;
}

// The defaults hold for a picture without a sidecar and for each field the sidecar leaves out.
struct SpriteSettings {
    float pixelsPerUnit = Sprite::kDefaultPixelsPerUnit;
    Vector2 pivot{0.5f, 0.5f};
    float rasterScale = 1.0f;
    SpriteBorder border;
};

// A missing key succeeds and leaves `out` at its default; a key that is present with another type,
// null included, is an error.
bool ReadNumber(const nlohmann::json& j, const char* key, float& out, std::string& error) {
    if (!j.contains(key)) return true;
    if (!j[key].is_number()) {
        error = std::string("\"") + key + "\" must be a number";
        return false;
    }
    out = j[key].get<float>();
    return true;
}

// The sidecar lets an artist say how a picture sits in the world without touching the art.
bool ReadSidecar(const std::string& fullPath, SpriteSettings& out, std::string& error) {
    // The suffix is added to the whole name, so hero.png is described by hero.png.sprite and
    // hero.svg can have its own.
    const std::string side = fullPath + ".sprite";
    if (!std::filesystem::exists(side)) return true;
    std::ifstream in(side);
    // With exceptions turned off, malformed or empty input comes back as a discarded value, which
    // the check below reports.
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    const std::string where = std::filesystem::path(side).filename().string() + ": ";
    if (j.is_discarded() || !j.is_object()) {
        error = where + "not a JSON object";
        return false;
    }
    // Unknown names are refused so that a misspelt field fails the load instead of silently
    // leaving the default in force.
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        if (k != "pixelsPerUnit" && k != "pivot" && k != "rasterScale" && k != "border") {
            error = where + "unknown field \"" + k + "\" (known: pixelsPerUnit, pivot, rasterScale, border)";
            return false;
        }
    }
    if (!ReadNumber(j, "pixelsPerUnit", out.pixelsPerUnit, error) || !ReadNumber(j, "rasterScale", out.rasterScale, error)) {
        error = where + error;
        return false;
    }
    if (!(out.pixelsPerUnit > 0) || !(out.rasterScale > 0) || out.rasterScale > 16) {
        error = where + "pixelsPerUnit must be > 0 and rasterScale in (0, 16]";
        return false;
    }
    if (j.contains("pivot")) {
        const auto& p = j["pivot"];
        if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number()) {
            error = where + "\"pivot\" must be [x, y] (0..1, from the bottom-left)";
            return false;
        }
        out.pivot = {p[0].get<float>(), p[1].get<float>()};
    }
    if (j.contains("border")) {
        const auto& b = j["border"];
        if (!b.is_array() || b.size() != 4) {
            error = where + "\"border\" must be [left, bottom, right, top] in pixels";
            return false;
        }
        for (const auto& v : b)
            if (!v.is_number() || v.get<float>() < 0) {
                error = where + "\"border\" values must be numbers >= 0";
                return false;
            }
        out.border = {b[0].get<float>(), b[1].get<float>(), b[2].get<float>(), b[3].get<float>()};
    }
    return true;
}

// Only `s` is lowered, so `suffix` must be given in lower case. The cast is needed because tolower
// is undefined for negative char values.
bool EndsWith(const std::string& s, const char* suffix) {
    const size_t n = std::char_traits<char>::length(suffix);
    if (s.size() < n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(s[s.size() - n + i])) != suffix[i]) return false;
    return true;
}

// The variable exists for its initialiser, which registers the loader during static
// initialisation, before main's body runs.
const bool g_registered = [] {
    AssetLoaders::Register(std::type_index(typeid(Sprite)), "Sprite", {".png", ".svg"},
                           [](const std::string& full, const std::string&, std::string& error) -> std::shared_ptr<Asset> {
                               return Sprite::LoadFile(full, error);
                           });
    return true;
}();
}  // namespace

// ---- SpriteTexture ---------------------------------------------------------------------

SpriteTexture::SpriteTexture(SDL_Surface* surface) : surface_(ToArgb(surface)), id_(g_nextTextureId++) {
    // A null or unconvertible surface becomes one transparent pixel. Should that allocation fail
    // too, surface_ stays null and width() and height() fall back to the stored size.
    if (!surface_) {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_ARGB8888);
        if (surface_) SDL_FillRect(surface_, nullptr, 0);
    }
}

// Members are initialised in declaration order, so pending_ must stay declared ahead of draw_;
// otherwise it would test a callback already moved from.
SpriteTexture::SpriteTexture(int width, int height, Drawer draw, std::string file)
    : pending_(static_cast<bool>(draw)), draw_(std::move(draw)), file_(std::move(file)), width_(width), height_(height),
      id_(g_nextTextureId++) {}

// Call with mutex_ held. An empty draw_ marks the work as done, so a thread that waited on the
// lock while another drew returns at once.
void SpriteTexture::MakePixels() const {
    if (!draw_) return;
    Drawer draw = std::move(draw_);
    // Moving from a callback need not empty it, hence the explicit reset. The local copy releases
    // the captured file bytes when this function returns.
    draw_ = nullptr;
    surface_ = ToArgb(draw(drawError_));
    if (!surface_) {
        // Draw takes an empty drawError_ for success, so a failure must always leave some text.
        if (drawError_.empty()) drawError_ = "could not draw the image";
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_ARGB8888);
        if (surface_) SDL_FillRect(surface_, nullptr, 0);
        unloggedError_.store(true, std::memory_order_release);
    }
    // Must come last: a thread that sees pending_ cleared through an acquire load also sees
    // surface_, drawError_ and unloggedError_ as set above.
    pending_.store(false, std::memory_order_release);
}

// Makes the pixels without logging; a failure waits in unloggedError_ for the next Draw.
void SpriteTexture::Prepare() const {
    if (!pending_.load(std::memory_order_acquire)) return;
    std::lock_guard<std::mutex> lock(mutex_);
    MakePixels();
}

// Returns false with the stored message on every call after a failed decode, but logs it only the
// first time.
bool SpriteTexture::Draw(std::string* error) const {
    if (pending_.load(std::memory_order_acquire) || unloggedError_.load(std::memory_order_acquire)) {
        std::lock_guard<std::mutex> lock(mutex_);
        // Does nothing when Prepare has already made the pixels and only the error is left to log.
        MakePixels();
        // The log belongs to the main thread, whoever made the pixels.
        if (unloggedError_.exchange(false, std::memory_order_acq_rel)) Log::Error(file_ + ": " + drawError_);
    }
    // Once the pixels are made drawError_ is no longer written, so it is read here without the
    // lock.
    if (drawError_.empty()) return true;
    if (error) *error = drawError_;
    return false;
}

SpriteTexture::~SpriteTexture() {
    if (surface_) SDL_FreeSurface(surface_);
}

// While the pixels are being made on another thread, surface_ is not to be read: the
// size read from the file stands in.
int SpriteTexture::width() const { return !pending() && surface_ ? surface_->w : width_; }
int SpriteTexture::height() const { return !pending() && surface_ ? surface_->h : height_; }

// ---- Sprite ----------------------------------------------------------------------------

Sprite::Sprite(std::shared_ptr<SpriteTexture> texture, Rect pixels, float pixelsPerUnit, Vector2 pivot)
    : texture_(std::move(texture)), rect_(pixels), pixelsPerUnit_(pixelsPerUnit > 0 ? pixelsPerUnit : kDefaultPixelsPerUnit),
      pivot_(pivot) {}

// Pixel rectangle divided by texture size: {16, 0, 16, 32} in a 64 x 32 texture gives {0.25, 0,
// 0.25, 1}. A texture without a size yields the full range instead of dividing by zero.
Rect Sprite::UvRect() const {
    const float w = static_cast<float>(texture_->width()), h = static_cast<float>(texture_->height());
    if (w <= 0 || h <= 0) return {0, 0, 1, 1};
    return {rect_.x / w, rect_.y / h, rect_.width / w, rect_.height / h};
}

std::shared_ptr<Sprite> Sprite::CreateSolid(int w, int h, Color color, float pixelsPerUnit, Vector2 pivot) {
    w = std::max(w, 1);
    h = std::max(h, 1);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (s) {
        // Clamps first, since converting an out-of-range float to Uint8 is undefined, then rounds
        // to nearest: 0.5 becomes 128.
        auto byte = [](float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, byte(color.r), byte(color.g), byte(color.b), byte(color.a)));
    }
    auto tex = std::make_shared<SpriteTexture>(s);
    return std::make_shared<Sprite>(tex, Rect(0, 0, static_cast<float>(w), static_cast<float>(h)), pixelsPerUnit, pivot);
}

std::shared_ptr<Sprite> Sprite::LoadFile(const std::string& fullPath, std::string& error) {
    SpriteSettings settings;
    if (!ReadSidecar(fullPath, settings, error)) return nullptr;

    // The bytes are read once, their size checked, and the very same bytes drawn: a file
    // changed in between cannot slip a larger picture past the check.
    std::string bytes;
    if (!ReadTextFile(fullPath, bytes, error)) return nullptr;
    const bool svg = EndsWith(fullPath, ".svg");
    // rasterScale affects SVGs only; a PNG keeps its own pixels whatever the sidecar says.
    const float scale = svg ? settings.rasterScale : 1.0f;
    double declaredW = 0, declaredH = 0, drawnW = 0, drawnH = 0;
    if (!(svg ? ReadSvgSize(bytes, declaredW, declaredH, error, &drawnW, &drawnH)
              : ReadPngSize(bytes, declaredW, declaredH, error)))
        return nullptr;
    // An SVG at rasterScale is drawn at that many times its own size; its own size and the
    // scaled one must both fit.
    if (!RasterSizeFits(std::max(declaredW, declaredW * scale), std::max(declaredH, declaredH * scale))) {
        error = scale == 1.0f ? fmt::format("declares {} x {} pixels, past {}", declaredW, declaredH, RasterCapText())
                              : fmt::format("declares {} x {} pixels, {} x {} at rasterScale {}, past {}", declaredW,
                                            declaredH, declaredW * scale, declaredH * scale, scale, RasterCapText());
        return nullptr;
    }

    // Drawn by the reader of the kind that was checked, never by whatever kind the bytes
    // look like: a PNG inside an .svg must not escape its size check. The pixels are made
    // when the picture is first drawn, once, at their final size, so the size is worked out
    // here as the rasteriser works it out: in floats, its own size rounded up, and at a
    // rasterScale the largest that fits the asked size with the picture's shape.
    int width = 0, height = 0, askW = 0, askH = 0;
    float ppu = settings.pixelsPerUnit;
    const bool scaled = svg && settings.rasterScale != 1.0f;
    if (!svg) {
        width = static_cast<int>(declaredW);
        height = static_cast<int>(declaredH);
    } else {
        const float ownW = static_cast<float>(drawnW), ownH = static_cast<float>(drawnH);
        width = static_cast<int>(std::ceil(ownW));
        height = static_cast<int>(std::ceil(ownH));
        if (scaled) {
            // More raster pixels for the same world size: sharper art on big screens.
            askW = std::max(1, static_cast<int>(static_cast<float>(width) * settings.rasterScale + 0.5f));
            askH = std::max(1, static_cast<int>(static_cast<float>(height) * settings.rasterScale + 0.5f));
            // Example: 10.5 x 5 at rasterScale 2 rounds up to 11 x 5 and asks for 22 x 10; the fit
            // is min(2.095, 2) = 2, giving 21 x 10. The result must match the surface drawn later,
            // because the sprite's rectangle is fixed now while UvRect divides by the real surface
            // size.
            const float fit = std::min(static_cast<float>(askW) / ownW, static_cast<float>(askH) / ownH);
            width = static_cast<int>(std::ceil(ownW * fit));
            height = static_cast<int>(std::ceil(ownH * fit));
            // Keeps the world size: 64 pixels at 100 per unit and 128 pixels at 200 per unit both
            // span 0.64 units.
            ppu *= settings.rasterScale;
        }
    }
    if (width <= 0 || height <= 0) {
        error = "the image has no pixels";
        return nullptr;
    }
    auto draw = [bytes = std::move(bytes), svg, scaled, askW, askH](std::string& why) -> SDL_Surface* {
        // SDL reads from this memory without copying it, so the captured bytes must outlive `src`,
        // which is closed before the callback returns.
        SDL_RWops* src = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
        SDL_Surface* surface = nullptr;
        if (src) surface = scaled ? IMG_LoadSizedSVG_RW(src, askW, askH) : svg ? IMG_LoadSVG_RW(src) : IMG_LoadPNG_RW(src);
        if (src) SDL_RWclose(src);
        if (!surface) why = std::string("could not read the image: ") + IMG_GetError();
        return surface;
    };
    auto tex = std::make_shared<SpriteTexture>(width, height, std::move(draw),
                                               std::filesystem::path(fullPath).filename().string());
    auto sprite = std::make_shared<Sprite>(
        tex, Rect(0, 0, static_cast<float>(tex->width()), static_cast<float>(tex->height())), ppu, settings.pivot);
    // The sidecar gives borders in unscaled picture pixels, the sprite needs them in texture
    // pixels. The ratio is 1 unless an SVG was scaled: at rasterScale 2 a border of 12 becomes 24.
    // ReadSidecar has refused a pixelsPerUnit of zero.
    const float k = ppu / settings.pixelsPerUnit;
    sprite->SetBorder({settings.border.left * k, settings.border.bottom * k, settings.border.right * k, settings.border.top * k});
    return sprite;
}

}  // namespace engine
