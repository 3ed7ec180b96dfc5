#pragma once
// Bounds: an axis-aligned box in world units, as a centre and half sizes (extents).
#include <algorithm>

#include "engine/math/Math.h"

namespace engine {

struct Bounds {
    Vector3 center;
    Vector3 extents;

    /// The smallest box holding both corners.
    static Bounds FromMinMax(Vector3 min, Vector3 max) {
        return {(min + max) * 0.5f, (max - min) * 0.5f};
    }
    /// Full size, and the minimum and maximum corners.
    Vector3 size() const { return extents * 2.0f; }
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    /// True when `p` lies inside in x and y (edges included); z is ignored in 2D.
    bool Contains2D(Vector3 p) const {
        return p.x >= center.x - extents.x && p.x <= center.x + extents.x && p.y >= center.y - extents.y &&
               p.y <= center.y + extents.y;
    }
    /// True when the boxes overlap in x and y.
    bool Intersects2D(const Bounds& o) const {
        return std::abs(center.x - o.center.x) <= extents.x + o.extents.x &&
               std::abs(center.y - o.center.y) <= extents.y + o.extents.y;
    }
};

}  // namespace engine
