#include "engine/render/TrailRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Draw2D.h"
#include "engine/render/LineRenderer.h"

namespace engine {

ENGINE_REGISTER(TrailRenderer);

void TrailRenderer::Describe(Reflect<TrailRenderer>& r) {
    r.Field("time", &TrailRenderer::time);
    r.Field("startWidth", &TrailRenderer::startWidth);
    r.Field("endWidth", &TrailRenderer::endWidth);
    r.Field("color", &TrailRenderer::color);
    r.Field("endColor", &TrailRenderer::endColor);
    r.Field("minVertexDistance", &TrailRenderer::minVertexDistance);
    r.Field("emitting", &TrailRenderer::emitting);
}

namespace {
// Points a trail of `time` seconds holds at 60 frames a second (one a frame at most), with
// room for a slower frame or two.
size_t PointsFor(float time) {
    constexpr size_t kLeast = 16;
    const float frames = std::isfinite(time) ? std::clamp(time, 0.0f, 60.0f) * 60.0f : 0.0f;
    return std::max(kLeast, static_cast<size_t>(std::ceil(frames)) + 2);
}
}  // namespace

void TrailRenderer::OnAttached() {
    Renderer::OnAttached();
    // Sized when made (a pooled bullet's trail at load), not at its first shot. A template's
    // trail never draws.
    if (!object().IsTemplate()) points_.Reserve(PointsFor(time));
}

void TrailRenderer::OnEnable() {
    sampledFrame_ = -1;
    // The time copied in after it was made may ask for more.
    points_.Reserve(PointsFor(time));
}

void TrailRenderer::PointRing::Reserve(size_t n) {
    if (ring_.size() >= n) return;
    // Unrolled into the bigger ring, oldest first.
    std::vector<Point> bigger(n);
    for (size_t i = 0; i < count_; ++i) bigger[i] = (*this)[i];
    ring_ = std::move(bigger);
    head_ = 0;
}

void TrailRenderer::PointRing::push_back(const Point& p) {
    if (count_ == ring_.size()) Reserve(ring_.empty() ? 16 : ring_.size() * 2);
    ring_[(head_ + count_) % ring_.size()] = p;
    ++count_;
}

Vector3 TrailRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount()) return {};
    return points_[static_cast<size_t>(index)].position;
}

void TrailRenderer::BeforeRender() {
    const TimeState& t = world().time();
    if (sampledFrame_ == t.frameCount) return;
    sampledFrame_ = t.frameCount;
    const double now = t.time;
    while (!points_.empty() && now - points_.front().born > static_cast<double>(time)) points_.pop_front();
    if (!emitting) return;
    const Vector3 p = transform().position();
    // A point is dropped once the object has moved far enough from the last one; between
    // drops the ribbon still reaches the object (see Draw).
    if (points_.empty() || (p - points_.back().position).Magnitude() >= minVertexDistance) points_.push_back({p, now});
}

Bounds TrailRenderer::bounds() const {
    if (points_.empty()) return {transform().position(), {}};
    Vector3 lo = points_.front().position, hi = lo;
    for (size_t i = 0; i < points_.size(); ++i) {
        const Point& q = points_[i];
        lo = {std::min(lo.x, q.position.x), std::min(lo.y, q.position.y), std::min(lo.z, q.position.z)};
        hi = {std::max(hi.x, q.position.x), std::max(hi.y, q.position.y), std::max(hi.z, q.position.z)};
    }
    const float pad = std::max(startWidth, endWidth) * 0.5f;
    return Bounds::FromMinMax(lo - Vector3(pad, pad, 0), hi + Vector3(pad, pad, 0));
}

void TrailRenderer::Draw(Draw2D& target, const CameraView& view) {
    if (points_.empty() || time <= 0) return;
    const double now = world().time().time;
    const Vector3 head = transform().position();
    const bool withHead = emitting && (head - points_.back().position).Magnitude() > 1e-5f;
    const size_t n = points_.size() + (withHead ? 1 : 0);
    if (n < 2) return;
    Draw2D::PolylineScratch& scratch = target.polylineScratch();
    std::vector<Vector2>& pts = scratch.points;
    std::vector<float>& widths = scratch.widths;
    std::vector<Color>& colors = scratch.colors;
    pts.resize(n);
    widths.resize(n);
    colors.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const bool isHead = i == points_.size();
        pts[i] = view.WorldToPixel(isHead ? head : points_[i].position);
        // 0 at the head, 1 for a point about to expire.
        const float age = isHead ? 0.0f : std::clamp(static_cast<float>((now - points_[i].born) / time), 0.0f, 1.0f);
        widths[i] = (startWidth + (endWidth - startWidth) * age) * view.pixelsPerUnit;
        colors[i] = Color::Lerp(color, endColor, age);
    }
    DrawPolyline(target, pts.data(), widths.data(), colors.data(), static_cast<int>(n), false);
}

}  // namespace engine
