/*
 * Draws outlines by breaking each shape into straight lines. Every line passes through DrawLine,
 * which applies the current matrix, converts to target pixels and draws in the current colour.
 * Line width is in pixels, so neither the matrix nor the zoom changes it.
 */
#include "engine/render/Gizmos.h"

#include <cmath>

#include "engine/render/Draw2D.h"

namespace engine {

Gizmos::Gizmos(Draw2D& target, const CameraView& view, float lineWidth)
    : target_(target), view_(view), lineWidth_(lineWidth) {}

void Gizmos::SetMatrix(Vector3 position, Quaternion rotation, Vector3 scale) {
    position_ = position;
    rotation_ = rotation;
    scale_ = scale;
}

void Gizmos::ResetMatrix() { SetMatrix({}, Quaternion::Identity(), {1, 1, 1}); }

Vector3 Gizmos::Place(Vector3 p) const {
    // With scale 2, a quarter turn taking x to y, and position (10, 0), the point (1, 0) becomes
    // (2, 0), then (0, 2), then (10, 2).
    return position_ + rotation_ * Vector3(p.x * scale_.x, p.y * scale_.y, p.z * scale_.z);
}

void Gizmos::DrawLine(Vector3 from, Vector3 to) {
    const Vector3 a = Place(from), b = Place(to);
    // A broken transform must not reach the rasteriser.
    if (!IsFinite(a) || !IsFinite(b)) return;
    target_.DrawLine(view_.WorldToPixel(a), view_.WorldToPixel(b), lineWidth_, color);
    // Lines rejected above as not finite are not counted.
    ++lines_;
}

void Gizmos::DrawWireCube(Vector3 center, Vector3 size) {
    const float hx = size.x * 0.5f, hy = size.y * 0.5f;
    const Vector3 c[4] = {{center.x - hx, center.y - hy, center.z},
                          {center.x - hx, center.y + hy, center.z},
                          {center.x + hx, center.y + hy, center.z},
                          {center.x + hx, center.y - hy, center.z}};
    // The corners run around the box, and the modulo joins the last one back to the first.
    for (int i = 0; i < 4; ++i) DrawLine(c[i], c[(i + 1) % 4]);
}

void Gizmos::DrawWireSphere(Vector3 center, float radius) {
    constexpr int kSegments = 16;
    constexpr float kStep = 6.28318531f / kSegments;
    for (int i = 0; i < kSegments; ++i) {
        const float a0 = kStep * static_cast<float>(i), a1 = kStep * static_cast<float>(i + 1);
        DrawLine({center.x + radius * std::cos(a0), center.y + radius * std::sin(a0), center.z},
                 {center.x + radius * std::cos(a1), center.y + radius * std::sin(a1), center.z});
    }
}

}  // namespace engine
