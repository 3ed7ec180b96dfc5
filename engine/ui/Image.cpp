#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/math/InsertionSort.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Draw2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiDraw.h"
#include "engine/render/Sprite.h"

namespace engine {

ENGINE_REGISTER(Image);

void Image::Describe(Reflect<Image>& r) {
    r.Field("sprite", &Image::sprite);
    r.Field("imageType", &Image::type);  // "type" names the component in content files
    r.Field("fillMethod", &Image::fillMethod);
    r.Field("fillAmount", &Image::fillAmount);
    r.Field("fillOrigin", &Image::fillOrigin);
    r.Field("fillClockwise", &Image::fillClockwise);
}

namespace {
void Quad(Vector2 lo, Vector2 hi, std::vector<Vector2>& out) {
    out.insert(out.end(), {lo, {lo.x, hi.y}, hi, lo, hi, {hi.x, lo.y}});
}

// Where a ray from the centre of the unit square at `deg` leaves it.
Vector2 Edge(float deg) {
    const float r = deg * Mathf::Deg2Rad;
    const Vector2 d{std::cos(r), std::sin(r)};
    // Dividing by the larger component stretches the direction to the nearest side. At 45 degrees
    // both are about 0.707, so t is about 0.707 and the result is the corner (1, 1).
    const float t = 0.5f / std::max(std::fabs(d.x), std::fabs(d.y));
    return Vector2{0.5f, 0.5f} + d * t;
}
}  // namespace

void Image::FillTriangles(FillMethod method, int origin, bool clockwise, float amount, std::vector<Vector2>& out) {
    out.clear();
    const float a = IsFinite(amount) ? Mathf::Clamp01(amount) : 0.0f;
    if (a <= 0) return;
    switch (method) {
        case FillMethod::Horizontal:
            if (origin == 1) Quad({1 - a, 0}, {1, 1}, out);
            else Quad({0, 0}, {a, 1}, out);
            return;
        case FillMethod::Vertical:
            if (origin == 1) Quad({0, 1 - a}, {1, 1}, out);
            else Quad({0, 0}, {1, a}, out);
            return;
        case FillMethod::Radial360: {
            static constexpr float kStart[4] = {-90, 0, 90, 180};  // bottom, right, top, left
            const float start = kStart[std::clamp(origin, 0, 3)];
            const float sign = clockwise ? -1.0f : 1.0f;
            const float sweep = a * 360;
            // The outline runs from the start edge point through every corner inside the sweep to the end point.
            // At most the start, the four corners and the end (a fixed list: a reload ring
            // fills every frame).
            float steps[6] = {0};
            size_t count = 1;
            for (float corner : {45.0f, 135.0f, 225.0f, 315.0f}) {
                const float rel = Mathf::Repeat((corner - start) * sign, 360);
                if (rel > 0 && rel < sweep) steps[count++] = rel;
            }
            InsertionSort(steps, steps + count, [](float x, float y) { return x < y; });
            steps[count++] = sweep;
            const Vector2 c{0.5f, 0.5f};
            for (size_t i = 0; i + 1 < count; ++i)
                out.insert(out.end(), {c, Edge(start + sign * steps[i]), Edge(start + sign * steps[i + 1])});
            return;
        }
    }
}

void Image::Draw(UiDrawContext& ctx) {
    std::vector<Vector2>& tris = ctx.points;
    tris.clear();
    if (type == ImageType::Filled) FillTriangles(fillMethod, fillOrigin, fillClockwise, fillAmount, tris);
    else Quad({0, 0}, {1, 1}, tris);
    if (tris.empty()) return;

    Color c = color * stateTint();
    c.a *= ctx.alpha;
    if (c.a <= 0) return;

    // Bilinear over the corners keeps rotated and scaled rects right.
    const Rect& r = ctx.rect;
    // One corner and two edge vectors in target space; a unit-square point n lands at o + ex * n.x
    // + ey * n.y.
    const Vector2 o = ctx.LocalToTarget(r.min());
    const Vector2 ex = ctx.LocalToTarget({r.xMax(), r.yMin()}) - o;
    const Vector2 ey = ctx.LocalToTarget({r.xMin(), r.yMax()}) - o;
    // Broken geometry (a NaN scale or size from bad data) draws nothing rather than garbage.
    if (!IsFinite(o) || !IsFinite(ex) || !IsFinite(ey)) return;

    Rect uv{0, 0, 1, 1};
    const Sprite* s = nullptr;
    s = sprite.get();
    if (s) uv = s->UvRect();
    std::vector<Vertex2D>& verts = ctx.vertices;
    std::vector<int>& idx = ctx.indices;
    verts.clear();
    idx.clear();
    for (const Vector2& n : tris) {
        idx.push_back(static_cast<int>(verts.size()));
        // The vertical texture coordinate is flipped: the rect's top (n.y = 1) samples uv.y, and
        // its bottom samples uv.y + uv.height.
        verts.push_back({o + ex * n.x + ey * n.y, c, {uv.x + n.x * uv.width, uv.y + (1 - n.y) * uv.height}});
    }
    ctx.draw.DrawTriangles(verts.data(), static_cast<int>(verts.size()), idx.data(), static_cast<int>(idx.size()), s);
}

}  // namespace engine
