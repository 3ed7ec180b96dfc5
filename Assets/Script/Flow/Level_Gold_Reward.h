#pragma once
// Level_Gold_Reward: the gold a level pays when it is cleared. A level template carries one;
// the first active one in the scene counts.
#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"

class Level_Gold_Reward : public engine::Behaviour {
    ENGINE_COMPONENT(Level_Gold_Reward, engine::Behaviour)
public:
    /// Gold paid for clearing this level.
    int rewardGold = 100;

    static void Describe(engine::Reflect<Level_Gold_Reward>& r);
};
