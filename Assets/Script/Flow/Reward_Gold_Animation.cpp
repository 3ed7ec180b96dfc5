#include "Flow/Reward_Gold_Animation.h"

#include <cmath>

#include "Flow/Game_Manager.h"
#include "engine/core/Time.h"
#include "engine/math/Format.h"
#include "engine/math/Mathf.h"

using namespace engine;

ENGINE_REGISTER(Reward_Gold_Animation);

void Reward_Gold_Animation::Describe(Reflect<Reward_Gold_Animation>& r) {
    r.Field("rewardGoldText", &Reward_Gold_Animation::rewardGoldText);
    r.Field("reward_GoldAmount", &Reward_Gold_Animation::reward_GoldAmount);
    r.Field("animationDuration", &Reward_Gold_Animation::animationDuration);
    r.Field("hasGivenGold", &Reward_Gold_Animation::hasGivenGold);
    r.Method("StartAnimation", &Reward_Gold_Animation::StartAnimation);
    r.Method("SetFinalGoldAmount", &Reward_Gold_Animation::SetFinalGoldAmount);
}

// A new showing of the view may pay again.
void Reward_Gold_Animation::OnEnable() { hasGivenGold = false; }

void Reward_Gold_Animation::SetFinalGoldAmount(int amount) { reward_GoldAmount = amount; }

void Reward_Gold_Animation::StartAnimation() { StartRoutine(AnimateGoldReward(reward_GoldAmount)); }

Routine Reward_Gold_Animation::AnimateGoldReward(int targetAmount) {
    // The count starts from nothing.
    float elapsed = 0;

    // Real time: the level behind the view is frozen. The first pass shows at once.
    while (elapsed < animationDuration) {
        elapsed += Time::UnscaledDeltaTime();
        ShowAmount(static_cast<long long>(std::floor(Mathf::Clamp01(elapsed / animationDuration) *
                                                     static_cast<double>(targetAmount))));
        co_await NextFrame();
    }

    // The count ends on the exact amount, whatever the last frame showed.
    ShowAmount(targetAmount);

    // Paid once per showing, when the count is done.
    Game_Manager* gm = Game_Manager::Instance();
    if (!hasGivenGold && gm) {
        gm->AddGold(targetAmount);
        hasGivenGold = true;
    }
}

void Reward_Gold_Animation::ShowAmount(long long amount) {
    if (rewardGoldText) rewardGoldText->text = FormatThousands(amount);
}
