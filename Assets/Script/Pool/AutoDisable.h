#pragma once
// AutoDisable: switches its scene object off a fixed (scaled) time after every switch-on.
// Hit and death effects use it, with auto-return, to find their own way back to the pool.
#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"

class AutoDisable : public engine::Behaviour {
    ENGINE_COMPONENT(AutoDisable, engine::Behaviour)

public:
    /// How long the scene object stays on after each switch-on, in scaled seconds.
    float lifeTime = 0.5f;

    static void Describe(engine::Reflect<AutoDisable>& r);

    void OnEnable() override;
    void OnDisable() override;

private:
    /// Target of the delayed call: switches its own scene object off.
    void DisableSelf();
    /// Switches its own scene object off if it is on itself; otherwise nothing.
    void ForceDisable();
};
