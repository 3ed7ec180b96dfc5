#pragma once
// Conversions between screen points (pixels, origin bottom-left) and UI rectangles.
// `camera` is the canvas's event camera: null for screen-overlay canvases, whose world
// space is screen pixels.
#include "engine/math/Math.h"

namespace engine {

class Camera;
class RectTransform;

struct RectTransformUtility {
    /// The point of `rect`'s plane under `screenPoint`, in its local space. False when the
    /// point cannot be converted (a camera that cannot see the plane).
    static bool ScreenPointToLocalPointInRectangle(RectTransform& rect, Vector2 screenPoint, const Camera* camera,
                                                   Vector2& localPoint);
    /// True when `screenPoint` falls inside `rect` (min edges in, max edges out).
    static bool RectangleContainsScreenPoint(RectTransform& rect, Vector2 screenPoint, const Camera* camera);
    /// Screen position of a world point as `camera` sees it (null: world is screen pixels).
    static Vector2 WorldToScreenPoint(const Camera* camera, Vector3 world);
    /// World point on the z = `planeZ` plane under `screenPoint`; false when there is none.
    static bool ScreenPointToWorldPoint(const Camera* camera, Vector2 screenPoint, float planeZ, Vector3& world);
};

}  // namespace engine
