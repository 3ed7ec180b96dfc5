#pragma once
// Gizmos: outlines in world units drawn over the picture so a designer can see what a level
// is made of (hit boxes, routes, paths, lines to targets). Behaviours draw them in their
// OnDrawGizmos(Gizmos&) hook, which the render step calls only while gizmos are shown
// (RenderSystem::SetGizmosEnabled, the --gizmos flag): after the UI, before the overlay's
// OnOverlay, through the main camera's view (else the first camera's) and inside its
// viewport. Shapes are flat in the x-y plane; z is ignored.
#include "engine/math/Math.h"
#include "engine/render/Camera.h"

namespace engine {

class Draw2D;

class Gizmos {
public:
    /// Draws through `target` as `view` sees the world, with lines `lineWidth` pixels wide.
    Gizmos(Draw2D& target, const CameraView& view, float lineWidth);

    /// Colour of the shapes drawn from now on (white at first).
    Color color = Color::white();

    /// Shapes drawn from now on are placed by this position, rotation and scale (like a
    /// transform: scaled first, then turned, then moved).
    void SetMatrix(Vector3 position, Quaternion rotation, Vector3 scale);
    /// Shapes drawn from now on are in world units again.
    void ResetMatrix();

    /// A straight line between two points.
    void DrawLine(Vector3 from, Vector3 to);
    /// The outline of a box centred on `center` with sides `size` (x and y).
    void DrawWireCube(Vector3 center, Vector3 size);
    /// The outline of a circle of `radius` about `center` (the sphere seen from the front).
    void DrawWireSphere(Vector3 center, float radius);

    /// Lines drawn so far (each box side and circle segment counts one), for tests.
    int linesDrawn() const { return lines_; }

private:
    Vector3 Place(Vector3 p) const;

    Draw2D& target_;
    CameraView view_;
    float lineWidth_;
    Vector3 position_{};
    Quaternion rotation_ = Quaternion::Identity();
    Vector3 scale_{1, 1, 1};
    int lines_ = 0;
};

}  // namespace engine
