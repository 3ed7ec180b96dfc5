#pragma once
// WorldUIFollow: keeps a world-space UI element (a label or marker in the level) at a fixed
// offset from a scene object, always upright whatever the object's own rotation. It moves
// after every frame update, so it sees where the target ended up in that frame.
#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"

class WorldUIFollow : public engine::Behaviour {
    ENGINE_COMPONENT(WorldUIFollow, engine::Behaviour)
public:
    void OnLateUpdate() override;

    static void Describe(engine::Reflect<WorldUIFollow>& r);

    /// The object to follow; when absent (or destroyed) the element stays where it last was.
    engine::Ref<engine::Transform> target;
    /// Added to the target's world position, in world axes.
    engine::Vector3 offset{0, 1.2f, 0};
};
