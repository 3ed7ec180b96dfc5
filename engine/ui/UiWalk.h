#pragma once
// Engine-internal: the depth-first walk over a canvas that the ray cast and the UI pass
// share, carrying the combined CanvasGroup state and the mask clip down the tree.
#include <functional>

#include "engine/math/Math.h"
#include "engine/ui/CanvasGroup.h"

namespace engine {

class Camera;
class Canvas;
class Graphic;
class SceneObject;

struct UiWalkState {
    CanvasGroup::State group;
    bool clipped = false;
    Rect clip;  // screen pixels, origin bottom-left (when clipped)
};

/// Calls `visit(graphic, state)` for every enabled graphic on an active object below the
/// root canvas `canvas`, in hierarchy (draw) order.
void WalkCanvas(Canvas& canvas, const std::function<void(Graphic&, const UiWalkState&)>& visit);

/// Screen-aligned bounds, in screen pixels, of a RectTransform's world corners as `camera` sees them.
Rect ScreenBounds(const Vector3 worldCorners[4], const Camera* camera);

}  // namespace engine
