#pragma once
// Draw_Line: draws a line from its object to a target, so a designer sees what an object
// aims at or follows, in a window or a screenshot run with --gizmos.
#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"

class Draw_Line : public engine::Behaviour {
    ENGINE_COMPONENT(Draw_Line, engine::Behaviour)
public:
    void OnDrawGizmos(engine::Gizmos& gizmos) override;

    static void Describe(engine::Reflect<Draw_Line>& r);

    /// Where the line goes.
    engine::Ref<engine::Transform> target;
    /// Colour of the line (yellow).
    engine::Color lineColor{1, 235.0f / 255.0f, 4.0f / 255.0f, 1};
};
