#pragma once
// LineRenderer: a polyline through `positions`, its width running from startWidth at the
// first point to endWidth at the last (world units). Positions are world points, or
// local to the object's transform when useWorldSpace is off.
#include <vector>

#include "engine/render/Renderer.h"

namespace engine {

class LineRenderer : public Renderer {
    ENGINE_COMPONENT(LineRenderer, Renderer)
public:
    /// Describes its content fields: positions, startWidth, endWidth, color, useWorldSpace, loop.
    static void Describe(Reflect<LineRenderer>& r);

    /// Number of points.
    int positionCount() const { return static_cast<int>(positions.size()); }
    /// Resizes the point list (new points at the origin).
    void SetPositionCount(int count);
    /// Sets point `index`; out-of-range indices are logged and ignored.
    void SetPosition(int index, Vector3 p);
    /// Point `index`, or zero (logged) when out of range.
    Vector3 GetPosition(int index) const;
    /// Replaces every point.
    void SetPositions(std::vector<Vector3> points) { positions = std::move(points); }
    /// Sets both widths.
    void SetWidth(float w) { startWidth = endWidth = w; }

    /// World box around the points, grown by half the widest width.
    Bounds bounds() const override;
    /// Render step: draws the line (see Renderer).
    void Draw(Draw2D& target, const CameraView& view) override;

    // ---- serialised ----
    std::vector<Vector3> positions;
    float startWidth = 0.1f;
    float endWidth = 0.1f;
    Color color = Color::white();
    bool useWorldSpace = true;
    bool loop = false;

private:
    Vector3 WorldPoint(size_t i) const;
};

/// Draws a polyline with per-point widths (pixels) and colours, with mitred joins.
/// Shared by the line and trail renderers.
void DrawPolyline(Draw2D& target, const Vector2* points, const float* widths, const Color* colors, int count, bool loop);

}  // namespace engine
