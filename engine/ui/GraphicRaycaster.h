#pragma once
// GraphicRaycaster: put on a canvas object so the pointer can hit its graphics. A
// canvas without one, or with it disabled, shows but never takes pointer events.
#include "engine/core/Component.h"
#include "engine/reflect/Reflect.h"

namespace engine {

class GraphicRaycaster : public Behaviour {
    ENGINE_COMPONENT(GraphicRaycaster, Behaviour)
public:
    /// Describes no content fields.
    static void Describe(Reflect<GraphicRaycaster>&) {}
};

}  // namespace engine
