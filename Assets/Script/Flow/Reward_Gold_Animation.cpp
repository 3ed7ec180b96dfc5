#include "Flow/Reward_Gold_Animation.h"

#include <cmath>

#include "Audio/Sound_Effects.h"
#include "Flow/Game_Manager.h"
#include "engine/core/Time.h"
#include "engine/math/Format.h"
#include "engine/math/Mathf.h"

using namespace engine;

ENGINE_REGISTER(Reward_Gold_Animation);

namespace {
// Real seconds between the count-up's ticks.
constexpr float kTickInterval = 0.09f;
}  // namespace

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

    // Real time: the level behind the view is frozen. The first pass shows at once. The count
    // ticks as it climbs, a few times a second, not once a frame.
    float sinceTick = kTickInterval;
    while (elapsed < animationDuration) {
        elapsed += Time::UnscaledDeltaTime();
        sinceTick += Time::UnscaledDeltaTime();
        if (sinceTick >= kTickInterval && targetAmount > 0) {
            sinceTick = 0;
            Sound_Effects::Play(&Sound_Effects::countTick);
        }
        ShowAmount(static_cast<long long>(std::floor(Mathf::Clamp01(elapsed / animationDuration) *
                                                     static_cast<double>(targetAmount))));
        co_await NextFrame();
    }

    // The count ends on the exact amount, whatever the last frame showed, and the purse rings.
    ShowAmount(targetAmount);
    if (targetAmount > 0) Sound_Effects::Play(&Sound_Effects::goldPaid);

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
