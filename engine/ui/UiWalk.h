#pragma once
// Engine-internal: the depth-first walk over a canvas that the ray cast and the UI pass
// share. It carries down the tree the combined CanvasGroup state, the mask clip, and each
// object's rect and local-to-world mapping, so a visit costs the same at any depth.
// UI is flat: the mapping keeps rotation about z, scale and translation only.
#include <functional>

#include "engine/math/Math.h"
#include "engine/ui/CanvasGroup.h"

namespace engine {

class Camera;
class Canvas;
class Graphic;
class SceneObject;
class Transform;

/// 2D affine map: p' = (a x + c y + tx, b x + d y + ty).
struct UiAffine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    /// A transform's local-to-parent map.
    static UiAffine Local(const Transform& t);
    /// A transform's local-to-world map.
    static UiAffine World(const Transform& t);
    Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    /// The inverse map applied to `p`; false when the map is degenerate (zero scale).
    bool ApplyInverse(Vector2 p, Vector2& out) const;
    friend UiAffine operator*(const UiAffine& m, const UiAffine& n);
};

/// What the walk knows at a graphic: the groups above it, the clip of masks above it, its
/// rect and its local-to-world map.
struct UiWalkState {
    CanvasGroup::State group;
    bool clipped = false;
    Rect clip;         // screen pixels, origin bottom-left (when clipped)
    Rect rect;         // the visited object's rect, in its local space
    UiAffine toWorld;  // the visited object's local-to-world map
};

/// Calls `visit(graphic, state)` for every enabled graphic on an active object below the
/// root canvas `canvas`, in hierarchy (draw) order. Layouts must be up to date.
void WalkCanvas(Canvas& canvas, const std::function<void(Graphic&, const UiWalkState&)>& visit);
/// The same walk with the caller's scratch list (its storage is kept from walk to walk).
void WalkCanvas(Canvas& canvas, const std::function<void(Graphic&, const UiWalkState&)>& visit,
                std::vector<Graphic*>& scratch);

/// Screen-aligned bounds, in screen pixels, of four world corners as `camera` sees them.
Rect ScreenBounds(const Vector3 worldCorners[4], const Camera* camera);

}  // namespace engine
