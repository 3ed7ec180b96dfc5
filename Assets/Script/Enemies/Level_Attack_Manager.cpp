#include "Enemies/Level_Attack_Manager.h"

#include "Enemies/Enemy_Attack_Manager.h"

using namespace engine;

ENGINE_REGISTER(Level_Attack_Manager);

void Level_Attack_Manager::Describe(Reflect<Level_Attack_Manager>& r) {
    r.Field("minConcurrent", &Level_Attack_Manager::minConcurrent);
    r.Field("maxConcurrent", &Level_Attack_Manager::maxConcurrent);
    r.Field("overrideWaveLock", &Level_Attack_Manager::overrideWaveLock);
    r.Field("waveLock", &Level_Attack_Manager::waveLock);
}

void Level_Attack_Manager::OnStart() { StartRoutine(ApplyWhenCoordinatorExists()); }

Routine Level_Attack_Manager::ApplyWhenCoordinatorExists() {
    // The level may come up before the scene's coordinator: wait for it.
    while (!Enemy_Attack_Manager::Instance()) co_await NextFrame();
    Enemy_Attack_Manager& coordinator = *Enemy_Attack_Manager::Instance();

    // The level's range, taken as the coordinator takes any range.
    int low = 1, high = 1;
    Enemy_Attack_Manager::ClampRange(minConcurrent, maxConcurrent, low, high);
    coordinator.minConcurrentAttackers = low;
    coordinator.maxConcurrentAttackers = high;

    if (overrideWaveLock) coordinator.waveLock = waveLock;
}
