#pragma once
// Camera: looks at the world orthographically. Its transform gives the position and the
// up direction; orthographicSize is half the view height in world units; rect is the
// viewport as fractions of the screen (0..1, origin bottom-left). Cameras render in
// ascending depth. The first active, enabled camera tagged "MainCamera" is Camera::main().
// Screen points are pixels with the origin at the bottom left, y up (as Input reports).
#include <vector>

#include "engine/math/Math.h"
#include "engine/reflect/Reflect.h"

namespace engine {

enum class CameraClearFlags { SolidColor, Nothing };

/// What one camera sees this frame, in target pixels (origin top-left, y down), for drawers.
struct CameraView {
    Vector2 position;       // camera centre in the world
    Vector2 right{1, 0};    // unit vectors of the view in the world
    Vector2 up{0, 1};
    float halfHeight = 5;   // world units
    float halfWidth = 5;
    Rect pixelRect;         // viewport in target pixels, top-left origin
    float pixelsPerUnit = 1;

    /// World point to target pixel (origin top-left).
    Vector2 WorldToPixel(Vector3 p) const {
        const float dx = p.x - position.x, dy = p.y - position.y;
        const float lx = dx * right.x + dy * right.y, ly = dx * up.x + dy * up.y;
        return {pixelRect.x + pixelRect.width * 0.5f + lx * pixelsPerUnit,
                pixelRect.y + pixelRect.height * 0.5f - ly * pixelsPerUnit};
    }
    /// World-space box around what the view shows (rotated views get the box around them).
    Rect WorldRect() const;
};

class Camera : public Behaviour {
    ENGINE_COMPONENT(Camera, Behaviour)
public:
    /// Describes its content fields: orthographic, orthographicSize, rect, backgroundColor, depth, clearFlags,
    /// cullingMask, depthSort.
    static void Describe(Reflect<Camera>& r);

    /// The first active, enabled camera tagged "MainCamera" in the current world, or null.
    static Camera* main();
    /// Active, enabled cameras of the current world in render order (depth, then creation).
    static std::vector<Camera*> allCameras();

    /// Viewport in screen pixels (origin bottom-left).
    Rect pixelRect() const;
    /// Width and height of pixelRect().
    float pixelWidth() const { return pixelRect().width; }
    float pixelHeight() const { return pixelRect().height; }
    /// Viewport width over height.
    float aspect() const;

    /// World point to screen pixels; z is the distance in front of the camera (world z - camera z).
    Vector3 WorldToScreenPoint(Vector3 world) const;
    /// Screen pixels to a world point; the screen z is added to the camera's z.
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    /// World point to viewport fractions (0..1 over the viewport, origin bottom-left).
    Vector3 WorldToViewportPoint(Vector3 world) const;
    /// Viewport fractions back to a world point.
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    /// What the camera sees on a target of w x h pixels.
    CameraView View(int targetWidth, int targetHeight) const;

    // ---- serialised ----
    bool orthographic = true;        // only orthographic projection is drawn
    float orthographicSize = 5;      // half the view height in world units
    Rect rect{0, 0, 1, 1};           // viewport, fractions of the screen, origin bottom-left
    Color backgroundColor = Color::FromBytes(49, 77, 121);
    float depth = 0;                 // lower renders first
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    int cullingMask = -1;            // layers drawn (bit per object layer)
    // Renderers (and sorting groups) of one sorting layer and order draw from the highest sort
    // point on this camera's picture (along its up) to the lowest, before z decides: a scene
    // seen from above and behind, where lower on the screen is nearer, draws near over far.
    // The sort point is a renderer's pivot, or its group's object (see SortingGroup).
    bool depthSort = false;

protected:
    /// Registers with and leaves the world's RenderSystem.
    void OnAttached() override;
    void OnDetaching() override;
};

}  // namespace engine

ENGINE_ENUM(engine::CameraClearFlags, SolidColor, Nothing);
