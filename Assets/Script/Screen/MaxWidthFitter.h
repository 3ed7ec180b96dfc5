#pragma once
// MaxWidthFitter: caps the width of its UI rectangle. It takes the parent's width less a
// padding on each side, but never more than a maximum, so panels keep their shape on
// tablets and wide screens instead of spreading across them.
#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/RectTransform.h"

class MaxWidthFitter : public engine::Behaviour {
    ENGINE_COMPONENT(MaxWidthFitter, engine::Behaviour)
public:
    /// Sets the rectangle's width from its parent's (see the class comment).
    void Apply();

    void OnEnable() override;
    void OnParentChanged() override;
    void OnRectDimensionsChanged() override;

    static void Describe(engine::Reflect<MaxWidthFitter>& r);

    /// Largest width of the rectangle, in the parent's units.
    float maxWidth = 1000;
    /// Space kept free on the left and on the right inside the parent.
    float sidePadding = 24;
    /// The rectangle of this object, taken when first needed.
    engine::Ref<engine::RectTransform> rt;
    /// The parent rectangle; none when the parent is not a UI rectangle.
    engine::Ref<engine::RectTransform> parent;

private:
    /// Takes `rt` and `parent` where they are not set.
    void Cache();
};
