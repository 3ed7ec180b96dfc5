#pragma once
// The UI passes: draw canvases through Draw2D. Within a canvas every enabled graphic
// draws in hierarchy order (later graphics cover earlier ones). World-space canvases draw
// in their camera's pass, after that camera's world; screen overlays draw after every
// camera, by sorting order.
#include <functional>

#include "engine/math/Math.h"

namespace engine {

class Camera;
class Draw2D;
class World;

/// What a graphic needs to draw itself.
struct UiDrawContext {
    Draw2D& draw;
    /// World (UI space) point to target pixels (origin top-left, y down); unset means screen
    /// overlay space, where world units are screen pixels.
    std::function<Vector2(Vector3)> toTarget;
    float alpha = 1;  // combined CanvasGroup alpha
    Vector2 ToTarget(Vector3 world) const;
};

/// Lays out and draws the enabled screen-overlay canvases of `world`.
void DrawScreenCanvases(World& world, Draw2D& draw);
/// Lays out and draws the enabled world-space canvases that `camera` is the event camera of.
void DrawWorldCanvases(World& world, Draw2D& draw, Camera& camera);
/// Both: world-space canvases through their cameras, then the overlays (tools, benchmarks).
void DrawCanvases(World& world, Draw2D& draw);

}  // namespace engine
