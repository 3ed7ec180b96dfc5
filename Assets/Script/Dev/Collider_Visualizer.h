#pragma once
// Collider_Visualizer: draws the outline of the box collider on its object, so a designer
// sees the hit boxes in a window or a screenshot run with --gizmos.
#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"

class Collider_Visualizer : public engine::Behaviour {
    ENGINE_COMPONENT(Collider_Visualizer, engine::Behaviour)
public:
    void OnCreate() override;
    void OnDrawGizmos(engine::Gizmos& gizmos) override;

    static void Describe(engine::Reflect<Collider_Visualizer>& r);

    /// Colour of the outline.
    engine::Color gizmoColor{0, 1, 0, 1};
};
