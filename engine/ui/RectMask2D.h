#pragma once
// RectMask2D: clips the UI below it to its own rectangle, for drawing and for the
// pointer's ray cast alike (a scroll view's viewport). Clipping is by the screen-aligned
// bounds of the rectangle, so keep masks unrotated.
#include "engine/core/Component.h"
#include "engine/reflect/Reflect.h"

namespace engine {

class RectMask2D : public Behaviour {
    ENGINE_COMPONENT(RectMask2D, Behaviour)
public:
    /// Describes no content fields.
    static void Describe(Reflect<RectMask2D>&) {}

protected:
    /// Gives its object a RectTransform when it has none.
    void OnAttached() override;
};

}  // namespace engine
