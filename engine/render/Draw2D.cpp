/*
 * Turns rectangles, sprite quads and lines into four vertices and two triangles, which go to the
 * back end's DrawTriangles. The three helpers share one index list, so each must give its corners
 * in order around the shape.
 */
#include "engine/render/Draw2D.h"

#include <cmath>
#include <utility>

#include "engine/render/Sprite.h"

namespace engine {

namespace {
constexpr int kQuad[6] = {0, 1, 2, 0, 2, 3};
}

void Draw2D::FillRect(const Rect& px, Color c) {
    if (px.width <= 0 || px.height <= 0) return;
    const Vertex2D v[4] = {{{px.xMin(), px.yMin()}, c, {0, 0}},
                           {{px.xMax(), px.yMin()}, c, {1, 0}},
                           {{px.xMax(), px.yMax()}, c, {1, 1}},
                           {{px.xMin(), px.yMax()}, c, {0, 1}}};
    DrawTriangles(v, 4, kQuad, 6, nullptr);
}

void Draw2D::DrawQuad(const Vector2 corners[4], const Sprite* sprite, Color tint, bool flipX, bool flipY) {
    Rect uv = sprite ? sprite->UvRect() : Rect(0, 0, 1, 1);
    float u0 = uv.xMin(), u1 = uv.xMax(), v0 = uv.yMin(), v1 = uv.yMax();
    // Flipping swaps texture coordinates, not corners, so the quad stays where it is and only its
    // picture is mirrored.
    if (flipX) std::swap(u0, u1);
    if (flipY) std::swap(v0, v1);
    const Vertex2D v[4] = {{corners[0], tint, {u0, v0}},
                           {corners[1], tint, {u1, v0}},
                           {corners[2], tint, {u1, v1}},
                           {corners[3], tint, {u0, v1}}};
    DrawTriangles(v, 4, kQuad, 6, sprite);
}

void Draw2D::DrawLine(Vector2 a, Vector2 b, float width, Color c) {
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float len = std::sqrt(dx * dx + dy * dy);
    if (len <= 0 || width <= 0) return;
    // Half the width along the line's normal. From (0, 0) to (10, 0) at width 4 this is (0, 2), so
    // the corners lie at y 2 and -2 and the ends are cut flat at both points.
    const float nx = -dy / len * width * 0.5f, ny = dx / len * width * 0.5f;
    const Vertex2D v[4] = {{{a.x + nx, a.y + ny}, c, {0, 0}},
                           {{b.x + nx, b.y + ny}, c, {1, 0}},
                           {{b.x - nx, b.y - ny}, c, {1, 1}},
                           {{a.x - nx, a.y - ny}, c, {0, 1}}};
    DrawTriangles(v, 4, kQuad, 6, nullptr);
}

}  // namespace engine
