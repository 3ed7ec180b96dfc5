#pragma once
// LockedLevelTap: on a level's tile, hears the taps its button refuses while the level is
// locked and hands them to the level select's hint, which says what opens it.
#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/PointerEvents.h"

class LockedLevelTap : public engine::Behaviour, public engine::IPointerClickHandler {
    ENGINE_COMPONENT(LockedLevelTap, engine::Behaviour)
public:
    void OnPointerClick(engine::PointerEventData& e) override;

    static void Describe(engine::Reflect<LockedLevelTap>& r);
};
