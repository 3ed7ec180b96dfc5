#pragma once
// FireInputBlocker: switches the touch strip off while the game must not take shots
// (pause, results, the level intro, the tutorial) and on again. Switching it off ends a
// held touch: the gunman walks back to cover.
#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"

class FireInputBlocker : public engine::Behaviour {
    ENGINE_COMPONENT(FireInputBlocker, engine::Behaviour)

public:
    /// The object carrying the touch strip.
    engine::Ref<engine::SceneObject> sliderTouchRoot;

    /// Switches the strip on or off (nothing without sliderTouchRoot).
    void SetFireInput(bool enable);

    static void Describe(engine::Reflect<FireInputBlocker>& r);
};
