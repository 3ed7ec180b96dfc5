#pragma once
// RaycastHit2D: what a ray cast found. Tests false when nothing was hit.
#include "engine/math/Math.h"

namespace engine {

class Collider2D;

struct RaycastHit2D {
    /// True when something was hit.
    explicit operator bool() const { return collider != nullptr; }

    /// The collider hit, or null. Valid until the end of the frame at least.
    Collider2D* collider = nullptr;
    /// Where the ray met the shape's surface (the origin, when it started inside).
    Vector2 point{};
    /// Surface normal at `point`; the reverse of the ray's direction when it started inside.
    Vector2 normal{};
    /// Distance from the origin to `point` (0 when it started inside).
    float distance = 0;
    /// `distance` as a fraction of the ray's length.
    float fraction = 0;
};

}  // namespace engine
