#pragma once
// Physics2D: queries against the colliders of the current world. Every query first
// brings collider poses up to date, so a collider moved this frame is found where it is.
// Queries are safe at any step of the frame, also from trigger hooks.
#include <vector>

#include "engine/math/Math.h"
#include "engine/physics/RaycastHit2D.h"
#include "engine/scene/LayerMask.h"

namespace engine {

class Collider2D;

struct Physics2D {
    /// The ray lengths beyond this are cut to it (an infinite distance means "as far as it goes").
    static constexpr float kMaxRayLength = 100000.0f;

    /// Nearest collider hit by the ray from `origin` along `direction` (any length; it is
    /// normalised) within `distance`, on a layer in `layerMask`. Triggers are hit. A collider
    /// containing the origin is hit at distance 0 with the normal against the ray. Disabled
    /// colliders, inactive objects and unsimulated bodies are never hit. A zero or
    /// non-finite direction, or a distance that is not above 0, hits nothing.
    static RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance,
                                int layerMask = LayerMask::kAll);
    /// Every collider the same ray hits, nearest first (each once).
    static std::vector<RaycastHit2D> RaycastAll(Vector2 origin, Vector2 direction, float distance,
                                                int layerMask = LayerMask::kAll);
    /// The same into `hits` (cleared first): a list the caller keeps from frame to frame takes
    /// no heap once it has grown to the most hits a ray meets.
    static void RaycastAll(Vector2 origin, Vector2 direction, float distance, int layerMask,
                           std::vector<RaycastHit2D>& hits);
    /// A collider (triggers included) on a layer in `layerMask` that contains `point`, or null;
    /// when several do, the one made first.
    static Collider2D* OverlapPoint(Vector2 point, int layerMask = LayerMask::kAll);
    /// Brings collider poses up to date now (queries do this themselves).
    static void SyncTransforms();
};

}  // namespace engine
