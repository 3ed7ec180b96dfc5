#pragma once
// Sprite: a rectangle of a texture image plus how it sits in the world: pixels per
// world unit and a pivot. Loaded once per path from .png or .svg (SVG is rasterised at
// load). A sidecar "<file>.sprite" (JSON: pixelsPerUnit, pivot, rasterScale, border)
// overrides the defaults: 100 pixels per unit, pivot at the centre.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/math/Math.h"
#include "engine/scene/Asset.h"

struct SDL_Surface;

namespace engine {

/// The pixels a sprite is cut from. Back ends upload it once and key their texture by id().
class SpriteTexture {
public:
    /// Takes ownership of `surface` (converted to 32-bit ARGB). Null surface: an empty 1x1 texture.
    explicit SpriteTexture(SDL_Surface* surface);
    /// Frees the pixels; back ends drop their copies by id.
    ~SpriteTexture();
    SpriteTexture(const SpriteTexture&) = delete;
    SpriteTexture& operator=(const SpriteTexture&) = delete;

    /// Size in pixels.
    int width() const;
    int height() const;
    /// Unique for the whole run, so a back end never mistakes a new texture for a freed one.
    uint64_t id() const { return id_; }
    /// The pixels (ARGB8888). Valid for the texture's lifetime.
    SDL_Surface* surface() const { return surface_; }

private:
    SDL_Surface* surface_ = nullptr;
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
