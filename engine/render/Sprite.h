#pragma once
// Sprite: a rectangle of a texture image plus how it sits in the world: pixels per
// world unit and a pivot. Loaded once per path from .png or .svg; the pixels are made the
// first time the picture is drawn (its size is read from the file without them). A sidecar "<file>.sprite" (JSON: pixelsPerUnit, pivot, rasterScale, border)
// overrides the defaults: 100 pixels per unit, pivot at the centre.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "engine/math/Math.h"
#include "engine/scene/Asset.h"

struct SDL_Surface;

namespace engine {

/// The pixels a sprite is cut from. Back ends upload it once and key their texture by id().
class SpriteTexture {
public:
    /// Makes the pixels when they are first asked for; null (with `error` set) when they
    /// cannot be made.
    using Drawer = std::function<SDL_Surface*(std::string& error)>;

    /// Takes ownership of `surface` (converted to 32-bit ARGB). Null surface: an empty 1x1 texture.
    explicit SpriteTexture(SDL_Surface* surface);
    /// A `width` x `height` texture whose pixels `draw` makes the first time surface() is
    /// asked for: a picture that is never shown is never drawn. `file` names it in the
    /// error logged when drawing fails (the texture is then an empty 1x1 one).
    SpriteTexture(int width, int height, Drawer draw, std::string file);
    /// Frees the pixels; back ends drop their copies by id.
    ~SpriteTexture();
    SpriteTexture(const SpriteTexture&) = delete;
    SpriteTexture& operator=(const SpriteTexture&) = delete;

    /// Size in pixels.
    int width() const;
    int height() const;
    /// Unique for the whole run, so a back end never mistakes a new texture for a freed one.
    uint64_t id() const { return id_; }
    /// The pixels (ARGB8888), drawn now if they were not yet. Valid for the texture's lifetime.
    SDL_Surface* surface() const {
        if (pending_.load(std::memory_order_acquire) || unloggedError_.load(std::memory_order_acquire))
            Draw(nullptr);
        return surface_;
    }
    /// Draws the pixels if they were not yet. False, with `error` set, when they could not
    /// be drawn (the content check asks every sprite it loaded). A failure is logged once,
    /// on the first call that sees it.
    bool Draw(std::string* error) const;
    /// True while the pixels are still to be made.
    bool pending() const { return pending_.load(std::memory_order_acquire); }
    /// Makes the pixels if they were not yet, logging nothing: safe on another thread
    /// (SpriteWarmer does it ahead of the first draw). A failure is logged by the next
    /// surface() or Draw() on the main thread.
    void Prepare() const;

private:
    // Runs the drawer if it has not run; the caller holds mutex_.
    void MakePixels() const;

    // The pixels are made once, by whichever thread asks first; the others wait on mutex_.
    // pending_ turns false only after surface_ and drawError_ are set.
    mutable std::mutex mutex_;
    mutable std::atomic<bool> pending_{false};
    mutable std::atomic<bool> unloggedError_{false};
    mutable SDL_Surface* surface_ = nullptr;
    mutable Drawer draw_;
    mutable std::string drawError_;
    std::string file_;
    int width_ = 0, height_ = 0;
    uint64_t id_ = 0;
};

/// Nine-slice border of a sprite, in pixels from each edge.
struct SpriteBorder {
    float left = 0, bottom = 0, right = 0, top = 0;
};

class Sprite : public Asset {
public:
    /// Pixels per unit when a sprite names none.
    static constexpr float kDefaultPixelsPerUnit = 100.0f;

    /// A sprite showing the rectangle `pixels` (origin top-left) of `texture`.
    /// `pivot` is normalised within the rectangle, (0, 0) bottom-left, (1, 1) top-right.
    Sprite(std::shared_ptr<SpriteTexture> texture, Rect pixels, float pixelsPerUnit = kDefaultPixelsPerUnit,
           Vector2 pivot = {0.5f, 0.5f});

    /// A w x h sprite of one colour (tests, benchmarks, placeholder art).
    static std::shared_ptr<Sprite> CreateSolid(int w, int h, Color color, float pixelsPerUnit = kDefaultPixelsPerUnit,
                                               Vector2 pivot = {0.5f, 0.5f});
    /// Reads a .png or .svg file (and its optional .sprite sidecar). Null and `error` set on failure.
    static std::shared_ptr<Sprite> LoadFile(const std::string& fullPath, std::string& error);

    /// The texture it shows part of, and the shared handle to it.
    const SpriteTexture& texture() const { return *texture_; }
    const std::shared_ptr<SpriteTexture>& sharedTexture() const { return texture_; }
    /// The sprite's rectangle in texture pixels (origin top-left).
    const Rect& textureRect() const { return rect_; }
    /// The same rectangle in 0..1 texture coordinates (origin top-left), for Vertex2D::uv.
    Rect UvRect() const;
    /// Texture pixels per world unit.
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    /// Normalised pivot, (0, 0) bottom-left of the rectangle.
    Vector2 pivot() const { return pivot_; }
    /// Size in world units (pixels / pixels per unit).
    Vector2 size() const { return {rect_.width / pixelsPerUnit_, rect_.height / pixelsPerUnit_}; }
    /// Nine-slice border in pixels: left, bottom, right, top (UI images); zero when none.
    const SpriteBorder& border() const { return border_; }
    /// Draws the pixels if they were not yet (the content check); false with `error` set
    /// when they cannot be.
    bool Verify(std::string& error) const override { return texture_->Draw(&error); }
    /// Sets the nine-slice border (made-in-code sprites; files use the .sprite sidecar).
    void SetBorder(SpriteBorder b) { border_ = b; }

private:
    std::shared_ptr<SpriteTexture> texture_;
    Rect rect_;
    float pixelsPerUnit_;
    Vector2 pivot_;
    SpriteBorder border_;
};

}  // namespace engine
