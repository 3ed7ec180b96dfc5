#pragma once
// The UI passes: draw canvases through Draw2D. Within a canvas every enabled graphic
// draws in hierarchy order (later graphics cover earlier ones). World-space canvases draw
// in their camera's pass, after that camera's world; screen overlays draw after every
// camera, by sorting order.
#include <functional>
#include <vector>

#include "engine/math/Math.h"
#include "engine/render/Draw2D.h"
#include "engine/ui/UiWalk.h"

namespace engine {

class Camera;
class Draw2D;
class World;

/// What a graphic needs to draw itself.
struct UiDrawContext {
    /// A context drawing through `d`; the UI pass fills in the rest per graphic.
    explicit UiDrawContext(Draw2D& d) : draw(d) {}
    Draw2D& draw;
    /// World (UI space) point to target pixels (origin top-left, y down); unset means screen
    /// overlay space, where world units are screen pixels.
    std::function<Vector2(Vector3)> toTarget;
    float alpha = 1;  // combined CanvasGroup alpha
    Rect rect;         // the graphic's rect in its local space
    UiAffine toWorld;  // the graphic's local-to-world map
    /// World (UI space) point to target pixels.
    Vector2 ToTarget(Vector3 world) const;
    /// A point of the graphic's local space to target pixels.
    Vector2 LocalToTarget(Vector2 local) const {
        const Vector2 w = toWorld.Apply(local);
        return ToTarget({w.x, w.y, 0});
    }
    // Scratch buffers graphics may reuse while drawing.
    std::vector<Vector2> points;
    std::vector<Vertex2D> vertices;
    std::vector<int> indices;
};

/// Lays out and draws the enabled screen-overlay canvases of `world`.
void DrawScreenCanvases(World& world, Draw2D& draw);
/// Lays out and draws the enabled world-space canvases that `camera` is the event camera of.
void DrawWorldCanvases(World& world, Draw2D& draw, Camera& camera);
/// Both: world-space canvases through their cameras, then the overlays (tools, benchmarks).
void DrawCanvases(World& world, Draw2D& draw);

}  // namespace engine
