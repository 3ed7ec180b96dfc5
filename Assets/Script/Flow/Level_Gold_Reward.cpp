/*
 * Registers the component and exposes its payout by name; left unset, it stays 100.
 */
#include "Flow/Level_Gold_Reward.h"

using namespace engine;

ENGINE_REGISTER(Level_Gold_Reward);

void Level_Gold_Reward::Describe(Reflect<Level_Gold_Reward>& r) { r.Field("rewardGold", &Level_Gold_Reward::rewardGold); }
