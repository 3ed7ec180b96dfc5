// The gunman's weapon: burst rhythms, the shotgun fan and the accuracy spread, the
// magazine counting down, the reload through the animation's events, fire input switched
// off during a held touch, and the weapon's damage reaching every pooled bullet.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "Flow/FireInputBlocker.h"
#include "Player/Slider_Touch.h"
#include "gunman_fixture.h"

namespace {

using engine::Vector3;
using gunmantest::GunmanFixture;

// Two probes on top of the shared gunman fixture. One infers shots from the drop in the magazine,
// the other reads directions from the bullets that are active under the pool, so neither depends
// on the fire routine reporting anything.
struct PlayerFire : GunmanFixture {
    /// Holds the strip from cover and returns the frame numbers (counted from arrival at
    /// the shooting position) at which a cartridge went, for `frames` frames.
    std::vector<int> ShotFrames(int frames) {
        // The press starts him moving out of cover, and frame 0 is counted only once he stands
        // still, so the walk does not shift the shot times.
        player->OnSliderTouchStart();
        StepUntil([&] { return !player->isMoving; });
        std::vector<int> shots;
        // Starting from the full magazine rather than the current count catches a shot fired in
        // the very step he arrives: with 12 of 12 becoming 11 by then, frame 0 is recorded once.
        int ammo = player->maxAmmo;
        for (int f = 0; f <= frames; ++f) {
            // One entry per cartridge gone since the last look, so two spent in one step would
            // give the same frame twice. A refill adds nothing, as the loop then starts at or
            // above its end.
            for (int i = player->currentAmmo; i < ammo; ++i) shots.push_back(f);
            ammo = player->currentAmmo;
            tw.Step();
        }
        return shots;
    }

    /// Up directions' angles (degrees from straight up) of the bullets out now.
    std::vector<float> BulletAngles() const {
        std::vector<float> angles;
        for (engine::Transform* c : pool->transform().children()) {
            // The pool also holds inactive copies waiting for use and objects that are not
            // bullets, such as the flash. Neither has a direction worth measuring.
            if (!c->object().activeSelf() || !c->object().GetComponent<Bullet_Player>()) continue;
            const Vector3 up = c->up();
            // Negating x makes a lean to the left positive: up (0, 1) gives 0 degrees, (-1, 0)
            // gives 90 and (1, 0) gives -90.
            angles.push_back(std::atan2(-up.x, up.y) * engine::Mathf::Rad2Deg);
        }
        return angles;
    }
};

TEST_F(PlayerFire, BurstRhythmsAndTheEmptyMagazine) {
    struct Case {
        int burstCount;
        float interval, delay;
        std::vector<float> seconds;  // after arrival
    };
    const Case cases[] = {
        // 3 a burst, 0.1 apart, 0.5 between bursts: 0, 0.1, 0.2, 0.8, 0.9, 1.0, 1.6 ...
        {3, 0.1f, 0.5f, {0, 0.1f, 0.2f, 0.8f, 0.9f, 1.0f, 1.6f, 1.7f, 1.8f, 2.4f, 2.5f, 2.6f}},
        // single shots 0.1 + 0.3 apart
        {1, 0.1f, 0.3f, {0, 0.4f, 0.8f, 1.2f, 1.6f, 2.0f, 2.4f, 2.8f, 3.2f, 3.6f, 4.0f, 4.4f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.burstCount);
        MakeLevel();
        player->burstCount = c.burstCount;
        player->intervalBetweenShots = c.interval;
        player->burstDelay = c.delay;
        // Five seconds at 60 frames each. The slowest case fires its last shot at 4.4 s, about
        // frame 264, which leaves over 30 frames in which a thirteenth shot would show.
        const std::vector<int> shots = ShotFrames(5 * 60);
        ASSERT_EQ(shots.size(), 12u) << "the magazine of 12 runs out";
        // Shots can only fall on whole frames, so the tolerance is a frame and a half: one frame
        // off (0.017 s) passes, two (0.033 s) fail.
        for (size_t i = 0; i < shots.size(); ++i)
            EXPECT_NEAR(shots[i] / 60.0f, c.seconds[i], 1.5f / 60) << "shot " << i;
        EXPECT_EQ(player->currentAmmo, 0);
        EXPECT_FALSE(player->isFiring) << "the routine ends with the magazine";
        EXPECT_TRUE(player->animator->GetBool("IsStanding")) << "he stays up until the release";
        EXPECT_EQ(hud->ammo.back(), 0);
        // Tear down between cases: a new level per case.
        for (engine::SceneObject* r : std::vector<engine::SceneObject*>(tw->roots())) engine::Destroy(*r);
        // The step lets the destroyed roots go before the next case builds its level in the same
        // world.
        tw.Step();
    }
}

TEST_F(PlayerFire, AReleaseBetweenTwoShotsOfABurstStopsAtOnce) {
    MakeLevel();
    player->burstCount = 3;
    player->intervalBetweenShots = 0.1f;
    player->OnSliderTouchStart();
    StepUntil([&] { return !player->isMoving; });
    // Three frames are 0.05 s, half the interval, so the first shot of the burst has gone and the
    // second has not: 12 becomes 11.
    tw.Step(3);
    EXPECT_EQ(player->currentAmmo, 11);
    player->OnSliderTouchEnd();
    // A full second covers the times at which the burst's second and third shots were due, 0.1 and
    // 0.2 s after the first.
    tw.Step(60);
    EXPECT_EQ(player->currentAmmo, 11);
    EXPECT_FALSE(player->fireBurstCo.IsRunning());
}

TEST_F(PlayerFire, SingleShotsTakeTheWeaponSpreadAndLeaveTheAimAlone) {
    MakeLevel();
    auto weapon = std::make_shared<Weapon_Item>();
    weapon->fireAngleMin = -4;
    weapon->fireAngleMax = 4;
    player->weapon = weapon;
    player->burstCount = 1;
    // With no delay and no interval, six frames are enough for the three or more bullets the check
    // needs.
    player->burstDelay = 0;
    player->intervalBetweenShots = 0;
    player->OnSliderTouchStart();
    StepUntil([&] { return !player->isMoving; });
    tw.Step(6);
    const std::vector<float> angles = BulletAngles();
    ASSERT_GE(angles.size(), 3u);
    float spread = 0;
    for (float a : angles) {
        // The extra thousandth allows for rounding when the angle is recovered from the up vector.
        EXPECT_LE(std::abs(a), 4.001f);
        spread = std::max(spread, std::abs(a));
    }
    EXPECT_GT(spread, 0.1f) << "the shots do spread";
    // The spread must turn the bullet alone. If it stayed on the fire point, the errors would add
    // up from shot to shot.
    EXPECT_NEAR(player->firePoint->up().x, 0, 1e-5f) << "the fire point keeps its aim";
}

TEST_F(PlayerFire, AShotgunShotIsOneCartridgeAFanOfPelletsAndOneFlash) {
    MakeLevel();
    player->currentWeapon = WeaponType::Shotgun;
    player->shotgunPelletCount = 5;
    player->shotgunSpreadAngle = 30;
    player->burstDelay = 5;  // one shot in view
    player->OnSliderTouchStart();
    StepUntil([&] { return !player->isMoving; });

    EXPECT_EQ(player->currentAmmo, 11);
    const std::vector<float> angles = BulletAngles();
    ASSERT_EQ(angles.size(), 5u);
    // The spread angle is the width of the whole fan, so 30 degrees leaves 15 to either side of
    // straight up.
    for (float a : angles) EXPECT_LE(std::abs(a), 15.001f);
    EXPECT_EQ(Out("Flash"), 1);
    // Either the trigger is still waiting for the animator or the animator has already used it up
    // and entered the state; both show that the shot asked for the animation.
    EXPECT_TRUE(player->animator->GetTrigger("IsFire") || player->animator->IsInState("Fire"));

    // The flash goes back after its duration.
    tw.Step(4);
    EXPECT_EQ(Out("Flash"), 0);
}

TEST_F(PlayerFire, ATypeOutsideTheListFiresSingleBullets) {
    MakeLevel();
    player->currentWeapon = static_cast<WeaponType>(9);
    // Left at five so that a wrong turn into the shotgun's path would show as five bullets instead
    // of one.
    player->shotgunPelletCount = 5;
    player->OnSliderTouchStart();
    StepUntil([&] { return !player->isMoving; });
    EXPECT_EQ(BulletAngles().size(), 1u);
}

TEST_F(PlayerFire, TheReloadRunsThroughTheAnimationEventsAndAReleaseCannotCutItShort) {
    MakeLevel();
    player->maxAmmo = player->currentAmmo = 2;
    player->burstDelay = 0;
    player->OnSliderTouchStart();
    StepUntil([&] { return !player->isMoving; });
    tw.Step(30);
    ASSERT_EQ(player->currentAmmo, 0);

    // The release with an empty magazine asks for the reload; he walks back meanwhile.
    player->OnSliderTouchEnd();
    EXPECT_TRUE(player->animator->GetBool("IsReloading"));
    StepUntil([&] { return player->isReloading; }, 120);
    ASSERT_TRUE(player->isReloading) << "OnReloadStart came from the animation";
    EXPECT_TRUE(player->animator->IsInState("Reload"));
    EXPECT_TRUE(gm->reloadUI->object().activeSelf()) << "the indicator shows";

    // A press while reloading is ignored; its release sets the parameter off, which must
    // not end the animation before its end event.
    player->OnSliderTouchStart();
    EXPECT_FALSE(player->isTouchingSlider);
    player->OnSliderTouchEnd();
    EXPECT_FALSE(player->animator->GetBool("IsReloading"));
    StepUntil([&] { return !player->isReloading; }, 200);
    EXPECT_FALSE(player->isReloading);
    EXPECT_EQ(player->currentAmmo, 2) << "OnReloadEnd refilled the magazine";
    EXPECT_EQ(hud->ammo.back(), 2);
    EXPECT_TRUE(tw.log().Contains(engine::LogLevel::Info, "[GM] StopReloadUI"));
    EXPECT_FALSE(gm->reloadUI->object().activeSelf());
}

TEST_F(PlayerFire, AReloadStartedWhileTheStripIsHeldEndsTheTouch) {
    MakeLevel();
    player->OnSliderTouchStart();
    StepUntil([&] { return !player->isMoving; });
    // Setting the parameter and calling the event's method by hand puts the reload's start in the
    // middle of a held touch, without waiting for the animation.
    player->animator->SetBool("IsReloading", true);
    player->OnReloadStart();
    EXPECT_FALSE(player->isTouchingSlider);
    EXPECT_TRUE(player->isReturning);
    EXPECT_FALSE(player->animator->GetBool("IsReloading")) << "the touch end clears it";
    EXPECT_FALSE(player->isFiring);
}

TEST_F(PlayerFire, FireInputOffDuringAHeldTouchSendsHimBackForGood) {
    MakeLevel();
    engine::SceneObject& strip = tw->CreateObject("Strip");
    strip.AddComponent<Slider_Touch>();  // ends the touch when switched off
    auto& blocker = tw->CreateObject("Blocker").AddComponent<FireInputBlocker>();
    blocker.sliderTouchRoot = &strip;
    player->OnSliderTouchStart();
    StepUntil([&] { return !player->isMoving; });
    ASSERT_TRUE(player->isFiring);

    // The strip goes inactive and its component ends the touch within this call, so the checks
    // follow without a step between.
    blocker.SetFireInput(false);
    EXPECT_FALSE(strip.activeSelf());
    EXPECT_FALSE(player->isTouchingSlider);
    EXPECT_TRUE(player->isReturning);
    EXPECT_FALSE(player->isFiring);

    blocker.SetFireInput(true);
    StepUntil([&] { return !player->isMoving; });
    EXPECT_FALSE(player->isTouchingSlider) << "switching back on does not resume the touch";
    EXPECT_THAT(player->transform().position().y, ::testing::FloatNear(0, 1e-4f));
}

TEST_F(PlayerFire, TheWeaponsDamageReachesTheTemplateAndEveryCopyFreeOrOut) {
    MakeLevel();
    player->OnSliderTouchStart();
    // Firing first puts at least one bullet out, so the damage is checked on copies in flight as
    // well as on free ones.
    StepUntil([&] { return !player->isMoving; });
    ASSERT_GE(Out("Bullet"), 1);

    auto weapon = std::make_shared<Weapon_Item>();
    weapon->bulletDamage = 37;
    weapon->maxAmmo = 0;  // applied as 1
    player->ApplyWeaponData(weapon);

    EXPECT_EQ(pool->prefabLookup.at("Bullet")->GetComponent<Bullet_Player>()->damage, 37);
    int copies = 0;
    for (engine::Transform* c : pool->transform().children())
        if (auto* b = c->object().GetComponent<Bullet_Player>()) {
            EXPECT_EQ(b->damage, 37) << c->object().name() << (c->object().activeSelf() ? " (out)" : " (free)");
            ++copies;
        }
    // The count proves that the loop above met the whole pool and did not pass by finding few
    // bullets or none.
    EXPECT_EQ(copies, 20);
    EXPECT_TRUE(tw.log().Contains(engine::LogLevel::Info, "총알 데미지 37 적용됨 (Bullet)"));
    EXPECT_EQ(player->maxAmmo, 1);
    EXPECT_EQ(player->currentAmmo, 1);
    EXPECT_EQ(hud->ammo.back(), 1);
}

}  // namespace
