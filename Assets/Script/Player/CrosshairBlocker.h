#pragma once
// CrosshairBlocker: keeps track of the hit boxes the crosshair overlaps. Its object needs
// a trigger collider and a kinematic, simulated Rigidbody2D to receive trigger contacts.
#include <cstdint>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/reflect/Reflect.h"

class CrosshairBlocker : public engine::Behaviour {
    ENGINE_COMPONENT(CrosshairBlocker, engine::Behaviour)

public:
    /// True while the crosshair overlaps at least one "HitBox" collider.
    bool IsBlocked() const { return !overlapping.empty(); }

    void OnCreate() override;
    void OnTriggerEnter(engine::Collider2D& other) override;
    void OnTriggerExit(engine::Collider2D& other) override;

    static void Describe(engine::Reflect<CrosshairBlocker>& r);

private:
    // The "HitBox" colliders overlapping now, by id, each once (a destroyed one ends without
    // an exit). A list, not a tree: a few at a time, and it keeps its room, so the enters and
    // exits of a fight take no heap.
    std::vector<int64_t> overlapping;
};
