#pragma once
// RectTransformNaNScanner: an on-demand scan, for a developer, of every UI rectangle in the
// loaded scenes (inactive ones too) for NaN or infinite geometry. It reports each broken
// rectangle with its path and ends with a count; it repairs nothing. The game never calls it.
#include <string>

#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/RectTransform.h"

class RectTransformNaNScanner : public engine::Behaviour {
    ENGINE_COMPONENT(RectTransformNaNScanner, engine::Behaviour)
public:
    /// The scan: one error per broken rectangle, then the counts (reflected, so a button can run it).
    void Scan();
    /// The object's name after the names of all its ancestors, root first, joined by "/".
    static std::string GetPath(const engine::SceneObject& object);
    /// True when any part of the rectangle's placement, size, anchors, pivot or scale is NaN or infinite.
    static bool IsBroken(const engine::RectTransform& rect);

    static void Describe(engine::Reflect<RectTransformNaNScanner>& r);
};
