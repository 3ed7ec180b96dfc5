#pragma once
// Level_Attack_Manager: placed in a level template, it sets how many enemies of that level
// may attack at once. It waits for the scene's coordinator, then gives it the level's range
// (and, when asked, its wave lock). Rounds already running keep their slot count.
#include <cstdint>

#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"

class Level_Attack_Manager : public engine::Behaviour {
    ENGINE_COMPONENT(Level_Attack_Manager, engine::Behaviour)
public:
    void OnStart() override;

    static void Describe(engine::Reflect<Level_Attack_Manager>& r);

    int32_t minConcurrent = 1;
    int32_t maxConcurrent = 1;
    bool overrideWaveLock = false;
    bool waveLock = true;

private:
    engine::Routine ApplyWhenCoordinatorExists();
};
