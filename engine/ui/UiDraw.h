#pragma once
// The UI pass: draws every enabled root canvas through Draw2D, world-space canvases
// first, then screen overlays, each group by sorting order, and within a canvas every
// enabled graphic in hierarchy order (later graphics cover earlier ones).
#include "engine/math/Math.h"

namespace engine {

class Camera;
class Draw2D;
class World;

/// What a graphic needs to draw itself.
struct UiDrawContext {
    Draw2D& draw;
    const Camera* camera = nullptr;  // the canvas's camera (null: screen overlay)
    float alpha = 1;                 // combined CanvasGroup alpha
    /// World point (UI space) to target pixels (origin top-left, y down).
    Vector2 ToTarget(Vector3 world) const;
};

/// Lays out and draws every enabled canvas of `world` into `draw`.
void DrawCanvases(World& world, Draw2D& draw);

}  // namespace engine
