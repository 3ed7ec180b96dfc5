#pragma once
// MissionCompleteViewController: the clear view's own behaviour. After the last level
// there is nowhere to go next, so the view hides its next-level button there.
#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"

class MissionCompleteViewController : public engine::Behaviour {
    ENGINE_COMPONENT(MissionCompleteViewController, engine::Behaviour)
public:
    /// Shows the next-level button unless this is the last level (shown without a manager).
    void Refresh();

    static void Describe(engine::Reflect<MissionCompleteViewController>& r);

    /// The next-level button; may be absent.
    engine::Ref<engine::SceneObject> buttonNext;
};
