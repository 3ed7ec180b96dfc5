#pragma once
// Draw2D: what every drawer (world renderers, the UI, the overlay) draws through during
// the render step. Coordinates are pixels of the current target, origin top-left, y
// down. Everything is triangles underneath, so rotated sprites, fills and lines share
// one path. The SDL back end draws them; the headless back end draws them into an
// offscreen software target so screenshots work without a display.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/math/Math.h"

namespace engine {

class Sprite;
class Font;

/// One corner of a triangle: target pixels (origin top-left), colour, texture coordinates.
struct Vertex2D {
    Vector2 position;  // target pixels
    Color color;
    Vector2 uv;        // 0..1 over the texture (ignored without one)
};

/// Where text sits inside its box.
enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
/// Weight and slant of drawn text.
enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };

class Draw2D {
public:
    /// Back ends free their own resources.
    virtual ~Draw2D() = default;
    /// Size of the current target in pixels.
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    /// Fills the whole target (or the clip rectangle) with one colour.
    virtual void Clear(Color c) = 0;
    /// Restricts drawing to `px` (camera viewports, scroll views); an empty rect clears it.
    virtual void SetClip(const Rect& px) = 0;
    /// Draws indexed triangles, textured with `sprite`'s texture when given (uvs then are
    /// within the sprite's texture, see Sprite::UvRect).
    virtual void DrawTriangles(const Vertex2D* vertices, int vertexCount, const int* indices, int indexCount,
                               const Sprite* sprite) = 0;
    /// Draws UTF-8 text laid out inside `box`; sizePx is the font size in target pixels.
    virtual void DrawText(std::string_view utf8, const Font* font, float sizePx, FontStyle style, const Rect& box,
                          TextAnchor anchor, Color color) = 0;
    /// Width and height the text would take at sizePx (for layout).
    virtual Vector2 MeasureText(std::string_view utf8, const Font* font, float sizePx, FontStyle style) = 0;

    // ---- conveniences built on DrawTriangles ----
    /// A solid axis-aligned rectangle.
    void FillRect(const Rect& px, Color c);
    /// A textured quad from four corners (clockwise from top-left) with the sprite's full uvs.
    void DrawQuad(const Vector2 corners[4], const Sprite* sprite, Color tint, bool flipX = false, bool flipY = false);
    /// A line of `width` pixels between two points.
    void DrawLine(Vector2 a, Vector2 b, float width, Color c);

    /// Lists the line and trail renderers build their polylines in, kept with the target
    /// from frame to frame for their storage (each user clears what it fills).
    struct PolylineScratch {
        std::vector<Vector2> points;
        std::vector<float> widths;
        std::vector<Color> colors;
        std::vector<int> keep;
        std::vector<Vertex2D> vertices;
        std::vector<int> indices;
    };
    PolylineScratch& polylineScratch() { return polylineScratch_; }

private:
    PolylineScratch polylineScratch_;
};

}  // namespace engine
