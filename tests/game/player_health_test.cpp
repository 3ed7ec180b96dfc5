// The gunman's health: hits and the HUD, the white flash and its timing, the flash table
// built from a character (without the gun), and death into the fail sequence.
#include <gtest/gtest.h>

#include <memory>

#include "Presentation/PlayerHUD.h"
#include "engine/core/Time.h"
#include "gunman_fixture.h"

namespace {

using gunmantest::GunmanFixture;

struct PlayerHealth : GunmanFixture {
    std::shared_ptr<engine::Sprite> normal = engine::Sprite::CreateSolid(4, 4, engine::Color(0.2f, 0.3f, 0.5f, 1));
    std::shared_ptr<engine::Sprite> white = engine::Sprite::CreateSolid(4, 4, engine::Color::white());
    std::shared_ptr<engine::Sprite> gunSprite = engine::Sprite::CreateSolid(4, 4, engine::Color(0.1f, 0.1f, 0.1f, 1));

    /// A character with `pairs` flash pairs, all of the same two sprites.
    Player_Item Character(int pairs) const {
        Player_Item item;
        item.maxHealth = 100;
        for (int i = 0; i < pairs; ++i) item.hitFlashParts.push_back({normal, white});
        return item;
    }

    int WhiteParts() const {
        int n = 0;
        for (const SpriteSwap& s : player->spriteParts) n += s.renderer->sprite == white;
        return n;
    }
};

TEST_F(PlayerHealth, TheFlashTableLeavesTheGunOutAndPairsTheRestInHierarchyOrder) {
    MakeLevel();
    gun->GetComponent<engine::SpriteRenderer>()->sprite = gunSprite;

    // Body, head, three left and three right arm parts, the crosshair: 9 renderers
    // besides the gun. Ten pairs: the gun is skipped, so every body part is paired.
    player->ApplyItemData(Character(10));
    ASSERT_EQ(player->spriteParts.size(), 9u);
    EXPECT_EQ(player->spriteParts[0].renderer.get(), player->bodyRenderer.get());
    EXPECT_EQ(player->spriteParts[7].renderer.get(), player->hand_R.get());
    for (const SpriteSwap& s : player->spriteParts) EXPECT_NE(s.renderer->object().name(), "Gun_0");
    EXPECT_TRUE(tw.log().Contains(engine::LogLevel::Info, "[Player] 히트 플래시 매핑 완료 (9개 연결됨)"));

    // Fewer pairs than renderers: the first ones in hierarchy order flash.
    player->ApplyItemData(Character(8));
    ASSERT_EQ(player->spriteParts.size(), 8u);
    EXPECT_EQ(player->spriteParts[7].renderer.get(), player->hand_R.get());

    // A hit whitens the body but never takes the weapon's sprite off the gun.
    player->TakeDamage(1);
    EXPECT_EQ(WhiteParts(), 8);
    tw.StepSeconds(0.2f);
    EXPECT_EQ(WhiteParts(), 0);
    EXPECT_EQ(gun->GetComponent<engine::SpriteRenderer>()->sprite, gunSprite);

    // A character without pairs keeps the old table, with a warning.
    player->ApplyItemData(Character(0));
    EXPECT_EQ(player->spriteParts.size(), 8u);
    EXPECT_TRUE(tw.log().Contains(engine::LogLevel::Warning, " Player_Item에 hitFlashParts가 설정되어 있지 않습니다."));
}

TEST_F(PlayerHealth, OverlappingFlashesEndWithTheFirst) {
    MakeLevel();
    player->ApplyItemData(Character(8));
    player->flashDuration = 0.1f;
    player->TakeDamage(1);
    tw.Step(3);  // 0.05 s
    player->TakeDamage(1);
    EXPECT_EQ(WhiteParts(), 8);
    tw.Step(3);  // 0.1 s after the first hit
    EXPECT_EQ(WhiteParts(), 0) << "the second hit does not lengthen the flash";
    tw.Step(6);
    EXPECT_EQ(WhiteParts(), 0);
}

TEST_F(PlayerHealth, HitsCountDownToDeathOnceAndTheFailSequenceRunsOnce) {
    MakeLevel();
    player->OnSliderTouchStart();
    for (int i = 0; i < 5; ++i) player->TakeDamage(30);

    EXPECT_EQ(std::vector<int>(hud->hp.end() - 4, hud->hp.end()), (std::vector<int>{70, 40, 10, -20}));
    EXPECT_EQ(player->currentHealth, -20) << "the fifth hit is ignored";
    EXPECT_EQ(gm->CurrentState(), GameState::Failed);
    EXPECT_FALSE(player->enabled());
    EXPECT_FALSE(player->isTouchingSlider);
    EXPECT_FALSE(player->bodyCollider->enabled());
    EXPECT_EQ(Out("Die"), 1) << "the death effect appears";
    EXPECT_EQ(pool->poolDictionary.at("Die").Count(), 0);
    tw.Step();
    EXPECT_TRUE(player->animator->IsInState("Die"));

    // Gone one scaled second later: the fail sequence's slow motion and freeze hold him
    // on screen under the fail view until time runs again.
    engine::Ref<Player> ref(player);
    tw.StepSeconds(3);
    EXPECT_EQ(engine::Time::TimeScale(), 0);
    EXPECT_TRUE(ref);
    engine::Time::SetTimeScale(1);
    tw.StepSeconds(0.6f);
    EXPECT_TRUE(ref) << "0.3 + 0.6 scaled seconds";
    tw.StepSeconds(0.2f);
    EXPECT_FALSE(ref);
}

TEST_F(PlayerHealth, AClearedLevelProtectsHimEvenFromTheFlash) {
    MakeLevel();
    player->ApplyItemData(Character(8));
    gm->GameClear();
    player->TakeDamage(50);
    EXPECT_EQ(player->currentHealth, 100);
    EXPECT_EQ(WhiteParts(), 0);
}

TEST_F(PlayerHealth, HisOwnHudIsRegisteredOnceAndGoesWithHim) {
    MakeManager();
    MakePool();
    engine::SceneObject& canvas = tw->CreateObject("MainCanvas");
    canvas.SetTag("MainCanvas");
    engine::SceneObject& hudTemplate = tw->CreateTemplate("PlayerHUD");
    hudTemplate.AddComponent<PlayerHUD>();
    MakePlayer();
    player->hudPrefab = hudTemplate.GetComponent<PlayerHUD>();
    tw.Step();

    ASSERT_TRUE(player->hudInstance);
    EXPECT_EQ(player->hudInstance->transform().parent(), &canvas.transform());
    EXPECT_EQ(gm->RegisteredHUD(), static_cast<IPlayerHUD*>(player->hudInstance.get()));

    engine::Ref<PlayerHUD> hudRef = player->hudInstance;
    engine::Destroy(player->object());
    tw.Step(2);
    EXPECT_EQ(gm->RegisteredHUD(), nullptr) << "the manager lets go of it";
    EXPECT_FALSE(hudRef) << "destroyed with the player";
}

}  // namespace

// Dying at the shooting position with an empty magazine: the laser, the crosshair and the
// reload ring were all up, and none of them may stay over the fail view.
TEST_F(PlayerHealth, HisLaserCrosshairAndReloadRingGoWhenHeDies) {
    MakeLevel();
    player->maxAmmo = player->currentAmmo = 2;
    player->burstDelay = 0;
    player->OnSliderTouchStart();
    StepUntil([&] { return !player->isMoving; });
    tw.Step(30);
    ASSERT_EQ(player->currentAmmo, 0);
    ASSERT_TRUE(player->lineRenderer->enabled());
    ASSERT_TRUE(player->crosshair->activeSelf());
    ASSERT_TRUE(gm->reloadUI->object().activeSelf());

    player->TakeDamage(player->maxHealth);
    ASSERT_EQ(gm->CurrentState(), GameState::Failed);
    // Through the slow motion and into the frozen fail view, nothing brings them back.
    for (int i = 0; i < 4; ++i) {
        tw.StepSeconds(0.5f);
        EXPECT_FALSE(player->lineRenderer->enabled()) << i;
        EXPECT_FALSE(player->crosshair->activeSelf()) << i;
        EXPECT_FALSE(gm->reloadUI->object().activeSelf()) << i;
    }
    EXPECT_EQ(engine::Time::TimeScale(), 0);
}
