// The test level in the shipped game scene, played headless through its input script: the
// gunman walks out, fires his magazine up the field, walks back to reload, and takes the other route.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Projectiles/Bullet_Enemy.h"
#include "Flow/Game_Manager.h"
#include "Pool/ObjectPool.h"
#include "Player/Player.h"
#include "Presentation/PlayerHUD.h"
#include "Flow/TutorialGate.h"
#include "engine/core/Time.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "support/TestWorld.h"
#include "test_level.h"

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
    ASSERT_TRUE(LoadGameSceneOnTestLevel(tw));

    // Frames run while counting the hit effects that come out: on the enemies' cover, or on
    // an enemy that happens to stand in the line of fire.
    int hits = 0;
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
                const bool out = c.activeSelf() && (c.name() == "Hit_Human_Pooled" || c.name() == "Hit_Object_Pooled");
                if (out && !wasOut[i]) ++hits;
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

    // The tutorial closed, the title held and faded: the level runs.
    run(170);
    EXPECT_EQ(Game_Manager::Instance()->CurrentState(), GameState::Playing);
    EXPECT_EQ(engine::Time::TimeScale(), 1);

    // Out and firing: the bullets land up the field, the count runs down on the HUD.
    run(200);
    EXPECT_TRUE(player->isTouchingSlider);
    EXPECT_TRUE(player->animator->GetBool("IsStanding"));
    EXPECT_LT(player->currentAmmo, 12);
    EXPECT_EQ(ammoText->text, std::to_string(player->currentAmmo));

    // The magazine is empty before the release.
    run(185);
    EXPECT_EQ(player->currentAmmo, 0);
    EXPECT_EQ(ammoText->text, "0");
    EXPECT_GE(hits, 6) << "aimed at the enemies' cover, most of the magazine hits it or them";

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

namespace {

TEST(GunmanLevel, EnemyShotsFlashHimAndKillHimIntoTheFailView) {
    TestWorld tw;
    tw->System<engine::RenderSystem>().SetDrawMode(engine::RenderSystem::DrawMode::WhenCaptured);
    ASSERT_TRUE(LoadGameSceneOnTestLevel(tw));
    tw.Step(2);
    Player* player = tw->FindFirstObjectByType<Player>();
    ASSERT_NE(player, nullptr);
    Game_Manager* gm = Game_Manager::Instance();
    const engine::Ref<PlayerHUD> hud = player->hudInstance;

    // Past the first level's tutorial and its title: the level runs.
    TutorialGate* gate = tw->FindFirstObjectByType<TutorialGate>();
    ASSERT_NE(gate, nullptr);
    gate->CloseTutorialAndStartIntro();
    tw.StepSeconds(2.1f);
    ASSERT_EQ(engine::Time::TimeScale(), 1);

    // Out at the shooting position, where his body can be hit.
    player->OnSliderTouchStart();
    tw.StepSeconds(1);
    ASSERT_FALSE(player->isMoving);
    ASSERT_TRUE(player->bodyCollider->enabled());

    // Shots from up the field at his chest, from the level's own pool.
    auto shoot = [&](int damage) {
        const engine::Vector3 chest = player->effect_Die_Point->position();
        engine::SceneObject* shot = ObjectPool::SpawnFromPool("Bullet_Enemy", chest + engine::Vector3(0, 4, 0), {});
        ASSERT_NE(shot, nullptr);
        auto* bullet = shot->GetComponent<Bullet_Enemy>();
        bullet->damage = damage;
        bullet->Init({0, -1, 0});
    };
    const int health = player->currentHealth;
    shoot(10);
    for (int f = 0; f < 60 && player->currentHealth == health; ++f) tw.Step();
    EXPECT_EQ(player->currentHealth, health - 10);
    // The hit turns him white for a moment (his own look; the gun keeps its sprite).
    ASSERT_EQ(player->spriteParts.size(), 9u);
    EXPECT_EQ(player->bodyRenderer->sprite->assetPath(), "Sprites/Characters/Rookie/body_White.svg");
    ASSERT_TRUE(player->legsRenderer);
    EXPECT_EQ(player->legsRenderer->sprite->assetPath(), "Sprites/Characters/Rookie/legs_White.svg");
    tw.StepSeconds(0.15f);
    EXPECT_EQ(player->bodyRenderer->sprite->assetPath(), "Sprites/Characters/Rookie/body.svg");
    EXPECT_EQ(gm->CurrentState(), GameState::Playing);

    shoot(1000);
    tw.StepSeconds(0.3f);
    EXPECT_LE(player->currentHealth, 0);
    EXPECT_EQ(gm->CurrentState(), GameState::Failed);
    EXPECT_TRUE(player->animator->IsInState("Die"));
    tw.StepSeconds(1.2f);
    EXPECT_TRUE(gm->missionFailedView->activeSelf()) << "slow motion, then the fail view";
    EXPECT_EQ(engine::Time::TimeScale(), 0);

    // The restart puts time back, and, once the fade to black has loaded the scene again, the
    // dead gunman and his HUD are gone with the old one.
    gm->RestartGame();
    tw.Step(40);
    EXPECT_FALSE(hud);
    EXPECT_EQ(tw.log().Count(LogLevel::Error), 0);
}

TEST(GunmanLevel, EveryPooledEffectOfTheLevelGoesHomeByItself) {
    // A flash or an effect whose spawner is gone (or never takes it back) must not stay
    // out for the rest of the level.
    TestWorld tw;
    tw->System<engine::RenderSystem>().SetDrawMode(engine::RenderSystem::DrawMode::WhenCaptured);
    ASSERT_TRUE(LoadGameSceneOnTestLevel(tw));
    tw.Step(2);
    // Past the tutorial and the title, which hold time still.
    TutorialGate* gate = tw->FindFirstObjectByType<TutorialGate>();
    ASSERT_NE(gate, nullptr);
    gate->CloseTutorialAndStartIntro();
    tw.StepSeconds(2.1f);
    ASSERT_EQ(engine::Time::TimeScale(), 1);
    ObjectPool* pool = ObjectPool::Instance();
    ASSERT_NE(pool, nullptr);
    for (const char* tag : {"Muzzle_Flash", "Hit_Human", "Hit_Object", "Death_Effect"}) {
        SCOPED_TRACE(tag);
        const int free = pool->poolDictionary.at(tag).Count();
        ASSERT_NE(ObjectPool::SpawnFromPool(tag, {0, 0, 0}, {}), nullptr);
        EXPECT_EQ(pool->poolDictionary.at(tag).Count(), free - 1);
        tw.StepSeconds(1);
        EXPECT_EQ(pool->poolDictionary.at(tag).Count(), free) << "back in its queue";
    }
}

TEST(GunmanLevel, TheHudOverTheStripLetsPressesThrough) {
    // The gunman's HUD lies over the bottom of the touch strip: a finger on the health bar
    // or on the ammunition count still presses the strip.
    TestWorld tw;
    tw->System<engine::RenderSystem>().SetDrawMode(engine::RenderSystem::DrawMode::WhenCaptured);
    ASSERT_TRUE(LoadGameSceneOnTestLevel(tw));
    tw.Step(2);
    // Past the opening fade, the tutorial and the title, which cover the screen.
    TutorialGate* gate = tw->FindFirstObjectByType<TutorialGate>();
    ASSERT_NE(gate, nullptr);
    gate->CloseTutorialAndStartIntro();
    tw.StepSeconds(2.1f);
    Player* player = tw->FindFirstObjectByType<Player>();
    ASSERT_NE(player, nullptr);
    ASSERT_TRUE(player->hudInstance);
    auto& events = tw->System<engine::EventSystem>();

    std::vector<engine::RaycastResult> hits;
    const std::vector<engine::Graphic*> graphics =
        player->hudInstance->object().GetComponentsInChildren<engine::Graphic>(true);
    ASSERT_FALSE(graphics.empty());
    for (const engine::Graphic* g : graphics) {
        std::string path;
        for (const engine::Transform* t = &g->transform(); t; t = t->parent())
            path = t->object().name() + (path.empty() ? "" : "/" + path);
        SCOPED_TRACE(path);
        engine::Vector2 at;
        ASSERT_TRUE(events.ScreenPointOf(path, at));
        events.RaycastAll(at, hits);
        ASSERT_FALSE(hits.empty());
        EXPECT_EQ(hits.front().object->name(), "TouchStrip");
    }
}

}  // namespace
