#pragma once
// Reward_Gold_Animation: counts the level's gold reward up from 0 on the clear view, then
// pays it. The count runs on real time, behind a frozen level. Each showing of the view
// pays once, and only when the count has finished.
#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/Text.h"

class Reward_Gold_Animation : public engine::Behaviour {
    ENGINE_COMPONENT(Reward_Gold_Animation, engine::Behaviour)
public:
    /// Counts reward_GoldAmount up in the label, then adds it to the gold.
    void StartAnimation();
    /// Sets the amount the next count-up shows and pays.
    void SetFinalGoldAmount(int amount);

    void OnEnable() override;

    static void Describe(engine::Reflect<Reward_Gold_Animation>& r);

    /// Where the amount is counted up.
    engine::Ref<engine::Text> rewardGoldText;
    /// The amount to count up and pay.
    int reward_GoldAmount = 0;
    /// Length of the count-up, in real seconds.
    float animationDuration = 1.5f;
    /// Whether this showing of the view has paid already.
    bool hasGivenGold = false;

private:
    engine::Routine AnimateGoldReward(int targetAmount);
    void ShowAmount(long long amount);
};
