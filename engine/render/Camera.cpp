/*
 * Registers each camera with its world's RenderSystem and converts points between world, viewport
 * and screen space. Screen conversions go through viewport fractions, so the camera's rotation and
 * zoom are applied in just one pair of methods, each undoing the other. Two pixel conventions meet
 * here: pixelRect() counts from the bottom of the screen, while View() produces a rectangle
 * counted from the top of its target. Nothing is cached, so every call reflects the current
 * transform, fields and screen size.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"

namespace engine {

ENGINE_REGISTER(Camera);

void Camera::Describe(Reflect<Camera>& r) {
    r.Field("orthographic", &Camera::orthographic);
    r.Field("orthographicSize", &Camera::orthographicSize);
    r.Field("rect", &Camera::rect);
    r.Field("backgroundColor", &Camera::backgroundColor);
    r.Field("depth", &Camera::depth);
    r.Field("clearFlags", &Camera::clearFlags);
    r.Field("cullingMask", &Camera::cullingMask);
    r.Field("depthSort", &Camera::depthSort);
}

void Camera::OnAttached() { world().System<RenderSystem>().AddCamera(this); }

// Looks the system up with FindSystem and tolerates null, so detaching works when the world has no
// RenderSystem.
void Camera::OnDetaching() {
    if (auto* rs = world().FindSystem<RenderSystem>()) rs->RemoveCamera(this);
}

Camera* Camera::main() {
    World* w = World::CurrentOrNull();
    if (!w) return nullptr;
    RenderSystem* rs = w->FindSystem<RenderSystem>();
    if (!rs) return nullptr;
    for (Camera* c : rs->cameras())
        if (c->IsActiveAndEnabled() && c->object().CompareTag("MainCamera")) return c;
    return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
    World* w = World::CurrentOrNull();
    if (!w) return {};
    RenderSystem* rs = w->FindSystem<RenderSystem>();
    return rs ? rs->ActiveCameras() : std::vector<Camera*>{};
}

Rect Camera::pixelRect() const {
    const RenderSystem& rs = world().System<RenderSystem>();
    const float W = static_cast<float>(rs.screenWidth()), H = static_cast<float>(rs.screenHeight());
    // The viewport is clipped to the screen, as a phone would.
    const float x0 = std::clamp(rect.x, 0.0f, 1.0f), y0 = std::clamp(rect.y, 0.0f, 1.0f);
    // Both edges are clamped, rather than the size, so an overhanging viewport shrinks instead of
    // sliding: x from -0.25 to 0.75 on a 1000 pixel wide screen covers pixels 0 to 750.
    const float x1 = std::clamp(rect.xMax(), 0.0f, 1.0f), y1 = std::clamp(rect.yMax(), 0.0f, 1.0f);
    return Rect::MinMaxRect(x0 * W, y0 * H, x1 * W, y1 * H);
}

float Camera::aspect() const {
    const Rect r = pixelRect();
    return r.height > 0 ? r.width / r.height : 1.0f;
}

CameraView Camera::View(int targetWidth, int targetHeight) const {
    CameraView v;
    const Vector3 p = transform().position();
    v.position = {p.x, p.y};
    Vector3 up = transform().up();
    Vector2 u{up.x, up.y};
    const float len = std::sqrt(u.x * u.x + u.y * u.y);
    // A camera tilted out of the xy plane has a shortened up here, so it is rescaled to unit
    // length; one pointing along z has no direction left and falls back to world up.
    u = len > 1e-6f ? Vector2{u.x / len, u.y / len} : Vector2{0, 1};
    v.up = u;
    // Up turned a quarter clockwise: {0, 1} gives {1, 0}.
    v.right = {u.y, -u.x};
    const float W = static_cast<float>(targetWidth), H = static_cast<float>(targetHeight);
    const float x0 = std::clamp(rect.x, 0.0f, 1.0f), y0 = std::clamp(rect.y, 0.0f, 1.0f);
    const float x1 = std::clamp(rect.xMax(), 0.0f, 1.0f), y1 = std::clamp(rect.yMax(), 0.0f, 1.0f);
    // Viewport fractions count from the bottom; target pixels from the top.
    v.pixelRect = Rect::MinMaxRect(x0 * W, (1 - y1) * H, x1 * W, (1 - y0) * H);
    v.halfHeight = orthographicSize > 1e-6f ? orthographicSize : 1e-6f;
    // A size of 5 on a viewport 1080 pixels tall gives 1080 / 10 = 108 pixels per unit. An empty
    // viewport takes fallbacks to avoid dividing by zero.
    v.pixelsPerUnit = v.pixelRect.height > 0 ? v.pixelRect.height / (2 * v.halfHeight) : 1.0f;
    v.halfWidth = v.pixelRect.height > 0 ? v.halfHeight * v.pixelRect.width / v.pixelRect.height : v.halfHeight;
    return v;
}

Rect CameraView::WorldRect() const {
    // Projects both half axes onto x and y. With half sizes 8 by 5 and up at {1, 0}, the box
    // reaches 5 along x and 8 along y.
    const float ex = std::abs(right.x) * halfWidth + std::abs(up.x) * halfHeight;
    const float ey = std::abs(right.y) * halfWidth + std::abs(up.y) * halfHeight;
    return Rect::MinMaxRect(position.x - ex, position.y - ey, position.x + ex, position.y + ey);
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    // Only the axes of this view are used; its half width belongs to a 1 by 1 target, so the width
    // below comes from the real screen's aspect().
    const CameraView v = View(1, 1);
    const float h = orthographicSize > 1e-6f ? orthographicSize : 1e-6f;
    const float w = h * aspect();
    const Vector3 c = transform().position();
    const float dx = world.x - c.x, dy = world.y - c.y;
    const float lx = dx * v.right.x + dy * v.right.y, ly = dx * v.up.x + dy * v.up.y;
    return {0.5f + lx / (2 * w), 0.5f + ly / (2 * h), world.z - c.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 vp) const {
    const CameraView v = View(1, 1);
    const float h = orthographicSize > 1e-6f ? orthographicSize : 1e-6f;
    const float w = h * aspect();
    const Vector3 c = transform().position();
    const float lx = (vp.x - 0.5f) * 2 * w, ly = (vp.y - 0.5f) * 2 * h;
    // Summing along the axes reverses the dot products of WorldToViewportPoint because right and
    // up are perpendicular unit vectors.
    return {c.x + v.right.x * lx + v.up.x * ly, c.y + v.right.y * lx + v.up.y * ly, c.z + vp.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    const Rect px = pixelRect();
    const Vector3 vp = WorldToViewportPoint(world);
    return {px.x + vp.x * px.width, px.y + vp.y * px.height, vp.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    const Rect px = pixelRect();
    // A viewport without width or height maps to its centre instead of dividing by zero.
    const float fx = px.width > 0 ? (screen.x - px.x) / px.width : 0.5f;
    const float fy = px.height > 0 ? (screen.y - px.y) / px.height : 0.5f;
    return ViewportToWorldPoint({fx, fy, screen.z});
}

}  // namespace engine
