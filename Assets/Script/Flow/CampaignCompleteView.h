#pragma once
// CampaignCompleteView: the view that follows the clear of the last level, once. It says how
// many missions are cleared and how much gold the player has earned on the way; its one
// button goes back to the menu.
#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/Text.h"

class CampaignCompleteView : public engine::Behaviour {
    ENGINE_COMPONENT(CampaignCompleteView, engine::Behaviour)
public:
    /// Fills the labels: `cleared` of `total` missions, `goldEarned` in all.
    void Fill(int cleared, int total, int goldEarned);

    static void Describe(engine::Reflect<CampaignCompleteView>& r);

    /// "ALL 40 MISSIONS CLEARED".
    engine::Ref<engine::Text> missionsText;
    /// The gold earned, digits grouped.
    engine::Ref<engine::Text> goldText;
};
