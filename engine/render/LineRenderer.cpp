/*
 * Turns a list of 3D points into a ribbon of triangles in target pixels. Drawing places each point
 * in the world, projects it through the camera view, scales its width to pixels and hands the
 * arrays to DrawPolyline, which joins the segments and makes a single DrawTriangles call. Both
 * stages borrow the target's shared scratch lists: the caller fills points, widths and colours,
 * and DrawPolyline fills the other three, so neither overwrites the other's data.
 */
#include "engine/render/LineRenderer.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Draw2D.h"

namespace engine {

ENGINE_REGISTER(LineRenderer);

void LineRenderer::Describe(Reflect<LineRenderer>& r) {
    r.Field("positions", &LineRenderer::positions);
    r.Field("startWidth", &LineRenderer::startWidth);
    r.Field("endWidth", &LineRenderer::endWidth);
    r.Field("color", &LineRenderer::color);
    r.Field("useWorldSpace", &LineRenderer::useWorldSpace);
    r.Field("loop", &LineRenderer::loop);
}

// A negative count empties the list; cast unclamped, it would become a huge size.
void LineRenderer::SetPositionCount(int count) { positions.resize(static_cast<size_t>(std::max(count, 0))); }

void LineRenderer::SetPosition(int index, Vector3 p) {
    if (index < 0 || index >= positionCount()) {
        Log::Error(fmt::format("LineRenderer.SetPosition: index {} is outside 0..{}", index, positionCount() - 1), this);
        return;
    }
    positions[static_cast<size_t>(index)] = p;
}

Vector3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount()) {
        Log::Error(fmt::format("LineRenderer.GetPosition: index {} is outside 0..{}", index, positionCount() - 1), this);
        return {};
    }
    return positions[static_cast<size_t>(index)];
}

// Does no range check, so callers keep i below positions.size(). Bounds and drawing both go
// through it and so agree on where a point is.
Vector3 LineRenderer::WorldPoint(size_t i) const {
    return useWorldSpace ? positions[i] : transform().TransformPoint(positions[i]);
}

Bounds LineRenderer::bounds() const {
    if (positions.empty()) return {transform().position(), {}};
    Vector3 lo = WorldPoint(0), hi = lo;
    for (size_t i = 1; i < positions.size(); ++i) {
        const Vector3 p = WorldPoint(i);
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    // Half the wider end reaches either side of the centre line; z gets no padding because the
    // width is laid out on screen.
    const float pad = std::max(startWidth, endWidth) * 0.5f;
    return Bounds::FromMinMax(lo - Vector3(pad, pad, 0), hi + Vector3(pad, pad, 0));
}

void LineRenderer::Draw(Draw2D& target, const CameraView& view) {
    const size_t n = positions.size();
    // Two points are the minimum, which also keeps the n - 1 divisor below from being zero.
    if (n < 2 || color.a <= 0) return;
    Draw2D::PolylineScratch& scratch = target.polylineScratch();
    std::vector<Vector2>& pts = scratch.points;
    std::vector<float>& widths = scratch.widths;
    std::vector<Color>& colors = scratch.colors;
    pts.resize(n);
    widths.resize(n);
    colors.assign(n, color);
    for (size_t i = 0; i < n; ++i) {
        pts[i] = view.WorldToPixel(WorldPoint(i));
        const float t = static_cast<float>(i) / static_cast<float>(n - 1);
        // With widths 0.1 to 0.3, three points and 100 pixels per unit, the middle point has t =
        // 0.5 and gets 20 pixels. The step goes by index, not by distance along the line.
        widths[i] = (startWidth + (endWidth - startWidth) * t) * view.pixelsPerUnit;
    }
    DrawPolyline(target, pts.data(), widths.data(), colors.data(), static_cast<int>(n), loop);
}

void DrawPolyline(Draw2D& target, const Vector2* points, const float* widths, const Color* colors, int count, bool loop) {
    // Drop repeated points: a zero-length segment has no direction to build a join from.
    Draw2D::PolylineScratch& scratch = target.polylineScratch();
    // Holds indices into the caller's arrays, so a surviving point keeps its own width and colour.
    std::vector<int>& keep = scratch.keep;
    keep.clear();
    for (int i = 0; i < count; ++i) {
        if (!keep.empty()) {
            // Compares with the last kept point, not the previous one, so a run of tiny steps
            // still adds up to a new point.
            const Vector2 d = points[i] - points[keep.back()];
            if (d.x * d.x + d.y * d.y < 1e-6f) continue;
        }
        keep.push_back(i);
    }
    // A closed list that repeats its first point at the end would give a zero-length closing
    // segment.
    if (loop && keep.size() > 2) {
        const Vector2 d = points[keep.front()] - points[keep.back()];
        if (d.x * d.x + d.y * d.y < 1e-6f) keep.pop_back();
    }
    const int n = static_cast<int>(keep.size());
    if (n < 2) return;
    auto dir = [&](int a, int b) {
        Vector2 d = points[keep[static_cast<size_t>(b)]] - points[keep[static_cast<size_t>(a)]];
        const float len = std::sqrt(d.x * d.x + d.y * d.y);
        return Vector2{d.x / len, d.y / len};
    };
    std::vector<Vertex2D>& v = scratch.vertices;
    v.clear();
    for (int k = 0; k < n; ++k) {
        const bool hasPrev = k > 0 || loop;
        const bool hasNext = k < n - 1 || loop;
        const Vector2 dPrev = hasPrev ? dir((k - 1 + n) % n, k) : dir(k, k + 1);
        const Vector2 dNext = hasNext ? dir(k, (k + 1) % n) : dPrev;
        Vector2 t{dPrev.x + dNext.x, dPrev.y + dNext.y};
        float tl = std::sqrt(t.x * t.x + t.y * t.y);
        // On a full reversal the two directions cancel out, so the outgoing one stands in and
        // avoids a division by nearly zero.
        if (tl < 1e-4f) { t = dNext; tl = 1; }
        t = {t.x / tl, t.y / tl};
        const Vector2 normal{-t.y, t.x};
        // Mitre: keep the edges parallel to each segment, but never longer than twice the width.
        const float cosHalf = std::abs(normal.x * -dNext.y + normal.y * dNext.x);
        const int i = keep[static_cast<size_t>(k)];
        // Lines thinner than a pixel are widened to one. For a 4 pixel line turning 90 degrees,
        // half is 2 and cosHalf about 0.707, giving an offset of about 2.83.
        float half = std::max(widths[i], 1.0f) * 0.5f;
        half = std::min(half / std::max(cosHalf, 0.5f), half * 2.0f);
        const Vector2 p = points[i];
        v.push_back({{p.x + normal.x * half, p.y + normal.y * half}, colors[i], {0, 0}});
        v.push_back({{p.x - normal.x * half, p.y - normal.y * half}, colors[i], {0, 1}});
    }
    std::vector<int>& idx = scratch.indices;
    idx.clear();
    const int segments = loop ? n : n - 1;
    for (int s = 0; s < segments; ++s) {
        // Kept point k owns vertices 2k and 2k + 1. In a loop of three, the last segment has a = 4
        // and b = 0, joining back to the start.
        const int a = s * 2, b = ((s + 1) % n) * 2;
        for (int k : {a, b, b + 1, a, b + 1, a + 1}) idx.push_back(k);
    }
    target.DrawTriangles(v.data(), static_cast<int>(v.size()), idx.data(), static_cast<int>(idx.size()), nullptr);
}

}  // namespace engine
