// The shipped test level, played headless through its input script: the gunman walks
// out, fires his magazine at the target, walks back to reload, and takes the other route.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game_Manager.h"
#include "ObjectPool.h"
#include "Player.h"
#include "PlayerHUD.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Text.h"
#include "support/TestWorld.h"

namespace {

using engine::LogLevel;
using engine::testing::TestWorld;

TEST(GunmanLevel, TheScriptPlaysTheWholeLoop) {
    TestWorld tw;
    std::vector<std::string> errors;
    engine::InputScript script =
        engine::InputScript::Load(std::string(PEEKSHOT_SOURCE_DIR) + "/tests/content/gunman/test_level.input", errors);
    ASSERT_TRUE(errors.empty()) << errors.front();
    tw->System<engine::InputSystem>().SetScript(std::move(script));
    // Nothing here looks at the pictures: draw only what a screenshot would ask for.
    tw->System<engine::RenderSystem>().SetDrawMode(engine::RenderSystem::DrawMode::WhenCaptured);
    ASSERT_TRUE(tw->scenes().LoadNow(tw.world(), "Game_Scene"));

    // Frames run while counting the human hit effects that come out (hits on the target).
    int targetHits = 0;
    std::vector<bool> wasOut;
    auto run = [&](int frames) {
        for (int f = 0; f < frames; ++f) {
            tw.Step();
            ObjectPool* pool = ObjectPool::Instance();
            if (!pool) continue;
            const auto& copies = pool->transform().children();
            wasOut.resize(copies.size(), false);
            for (size_t i = 0; i < copies.size(); ++i) {
                const engine::SceneObject& c = copies[i]->object();
                const bool out = c.activeSelf() && c.name() == "Hit_Human_Pooled";
                if (out && !wasOut[i]) ++targetHits;
                wasOut[i] = out;
            }
        }
    };

    run(2);
    Player* player = tw->FindFirstObjectByType<Player>();
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(tw.log().Contains(LogLevel::Info, "[GM] Player count (include inactive) = 1"));
    EXPECT_TRUE(tw.log().Contains(LogLevel::Info, "[GM] Player id=" + std::to_string(player->object().Id()) +
                                                      " active=True scene=Game_Scene"));

    // One HUD: the gunman's own, registered with the manager.
    ASSERT_EQ(tw->FindObjectsByType<PlayerHUD>(true).size(), 1u);
    ASSERT_TRUE(player->hudInstance);
    EXPECT_EQ(Game_Manager::Instance()->RegisteredHUD(), static_cast<IPlayerHUD*>(player->hudInstance.get()));
    const engine::Ref<engine::Text> ammoText = player->hudInstance->ammoText;
    EXPECT_EQ(ammoText->text, "12");
    const int startRoute = player->currentRouteIndex;

    // Out and firing: the target takes bullets, the count runs down on the HUD.
    run(200);
    EXPECT_TRUE(player->isTouchingSlider);
    EXPECT_TRUE(player->animator->GetBool("IsStanding"));
    EXPECT_LT(player->currentAmmo, 12);
    EXPECT_EQ(ammoText->text, std::to_string(player->currentAmmo));

    // The magazine is empty before the release.
    run(185);
    EXPECT_EQ(player->currentAmmo, 0);
    EXPECT_EQ(ammoText->text, "0");
    EXPECT_GE(targetHits, 6) << "aimed at the target, most of the magazine hits it";

    // Released: he walks back and reloads at cover; a tap during the reload is ignored.
    run(45);
    EXPECT_FALSE(player->isTouchingSlider);
    EXPECT_TRUE(player->isReloading);
    EXPECT_TRUE(tw.log().Contains(LogLevel::Info, "[GM] StartReloadUI (duration=2)"));
    run(100);
    EXPECT_FALSE(player->isReloading);
    EXPECT_EQ(player->currentAmmo, 12);
    EXPECT_EQ(ammoText->text, "12");
    EXPECT_NE(player->currentRouteIndex, startRoute) << "back at cover, the other route is next";
    EXPECT_FALSE(player->isMoving) << "the ignored tap left him at cover";

    // Out along the other route, firing again.
    run(120);
    EXPECT_TRUE(player->isTouchingSlider);
    EXPECT_LT(player->currentAmmo, 12);
    EXPECT_EQ(tw.log().Count(LogLevel::Error), 0);
}

}  // namespace
