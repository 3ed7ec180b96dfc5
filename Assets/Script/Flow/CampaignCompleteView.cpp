#include "Flow/CampaignCompleteView.h"

#include <fmt/format.h>

#include "engine/math/Format.h"

using namespace engine;

ENGINE_REGISTER(CampaignCompleteView);

void CampaignCompleteView::Describe(Reflect<CampaignCompleteView>& r) {
    r.Field("missionsText", &CampaignCompleteView::missionsText);
    r.Field("goldText", &CampaignCompleteView::goldText);
}

void CampaignCompleteView::Fill(int cleared, int total, int goldEarned) {
    // The last level can be reached past the others only from the developer's flags; the
    // view says what is true rather than claiming all of them.
    if (missionsText)
        missionsText->text = cleared >= total ? fmt::format("ALL {} MISSIONS CLEARED", total)
                                              : fmt::format("{} OF {} MISSIONS CLEARED", cleared, total);
    if (goldText) goldText->text = FormatThousands(goldEarned);
}
