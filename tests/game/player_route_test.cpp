// The gunman's routes: how they are read from the level, the walk at 1/60 s frames, and
// every phase change from cover out to the shooting position and back.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>

#include "Projectiles/Glass_Break.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Camera.h"
#include "gunman_fixture.h"

namespace {

using engine::Vector3;
using gunmantest::GunmanFixture;

struct PlayerRoutes : GunmanFixture {
    Vector3 Position() const { return player->transform().position(); }
    bool AtCover() const { return !player->isMoving && !player->isTouchingSlider; }
};

MATCHER_P(Near, v, "") { return Vector3::Distance(arg, v) < 1e-4f; }

TEST_F(PlayerRoutes, PointsAreOrderedByNameWithoutCaseKeepingHierarchyOrderAmongTies) {
    MakeManager();
    MakePlayer();
    engine::SceneObject& root = tw->CreateObject("Route");
    auto point = [&](const char* name, Vector3 at, engine::Transform* parent) -> engine::Transform& {
        engine::SceneObject& p = tw->CreateObject(name, parent);
        p.transform().SetPosition(at);
        return p.transform();
    };
    const Vector3 a{1, 0, 0}, b{2, 0, 0}, c{3, 0, 0}, nested{4, 0, 0};
    engine::Transform& p2 = point("P2", a, &root.transform());
    point("p1", b, &root.transform());
    point("P10", c, &root.transform());
    point("P2", nested, &p2);  // below a point, and named like it: after its parent
    engine::SceneObject& inactive = tw->CreateObject("P3", &root.transform());
    inactive.transform().SetPosition({5, 0, 0});
    inactive.SetActive(false);

    PathRoute route;
    route.root = &root.transform();
    route.pointsW = {{9, 9, 9}};  // stale points are thrown away
    player->routes = {route, PathRoute{}};
    tw.Step();

    EXPECT_THAT(player->routes[0].pointsW,
                ::testing::ElementsAre(Near(b), Near(c), Near(a), Near(nested), Near(Vector3{5, 0, 0})));
    EXPECT_TRUE(player->routes[1].pointsW.empty()) << "a route without a root has no points";
}

TEST_F(PlayerRoutes, StartsCrouchedAtCoverOfTheCurrentRouteWithTheShootingPositionAtItsEnd) {
    MakeManager();
    MakePlayer({7, 7, 0});
    player->routes = {AddRoute("A", {{0, 0, 0}, {0, 1, 0}}), AddRoute("B", {{2, 0, 0}, {2, 0.5f, 0}, {2, 1.5f, 0}})};
    player->currentRouteIndex = 5;  // clamped to the last route
    tw.Step();

    EXPECT_EQ(player->currentRouteIndex, 1);
    EXPECT_THAT(Position(), Near(Vector3{2, 0, 0}));
    EXPECT_THAT(player->initialPosition, Near(Vector3{2, 0, 0}));
    ASSERT_TRUE(player->shootingPosition);
    EXPECT_EQ(player->shootingPosition->object().name(), "ShootingPosition (auto)");
    EXPECT_EQ(player->shootingPosition->parent(), nullptr) << "made at the top of the hierarchy";
    EXPECT_THAT(player->shootingPosition->position(), Near(Vector3{2, 1.5f, 0}));
    EXPECT_FALSE(player->bodyCollider->enabled()) << "he cannot be hit at cover";
    EXPECT_FALSE(player->lineRenderer->enabled());
    EXPECT_TRUE(player->crosshair->activeSelf());
    EXPECT_EQ(player->currentHealth, 100);
    EXPECT_EQ(player->currentAmmo, 12);
    EXPECT_EQ(hud->hp.back(), 100);
    EXPECT_EQ(hud->ammo.back(), 12);
}

TEST_F(PlayerRoutes, AnEmptyCurrentRouteAtStartLeavesHimWhereHeStands) {
    // The first route has points, the one the index names has none: he is not moved
    // onto points that are not there.
    MakeManager();
    MakePlayer({3, 4, 0});
    player->routes = {AddRoute("A", {{0, 0, 0}, {0, 1, 0}}), AddRoute("Empty", {})};
    player->currentRouteIndex = 1;
    tw.Step();

    EXPECT_THAT(Position(), Near(Vector3{3, 4, 0}));
    EXPECT_THAT(player->initialPosition, Near(Vector3{3, 4, 0}));
    EXPECT_FALSE(player->shootingPosition);

    // A touch then raises the moving flag but walks nowhere, as with no route at all.
    player->OnSliderTouchStart();
    tw.Step(30);
    EXPECT_THAT(Position(), Near(Vector3{3, 4, 0}));
    EXPECT_FALSE(player->isFiring);
}

TEST_F(PlayerRoutes, WalksFiveUnitsASecondAndSnapsOntoEachPoint) {
    MakeManager();
    MakePlayer();
    player->routes = {AddRoute("A", {{0, 0, 0}, {0, 0.5f, 0}, {1, 0.5f, 0}})};
    tw.Step();

    player->OnSliderTouchStart();
    tw.Step();
    EXPECT_EQ(player->activePathIndex, 1) << "the first point, where he stands, is reached at once";
    const float perFrame = 5.0f / 60.0f;
    tw.Step();
    EXPECT_NEAR(Position().y, perFrame, 1e-4f) << "about 0.083 units a frame";
    // 0.5 / 0.0833 = 6 frames to the second point, where he lands exactly.
    tw.Step(5);
    EXPECT_THAT(Position(), Near(Vector3{0, 0.5f, 0}));
    EXPECT_EQ(player->activePathIndex, 2);
    tw.Step(11);
    EXPECT_TRUE(player->isMoving);
    tw.Step();
    EXPECT_THAT(Position(), Near(Vector3{1, 0.5f, 0}));
    EXPECT_FALSE(player->isMoving) << "the last point ends the walk";
}

TEST_F(PlayerRoutes, EveryPhaseChangeFromCoverOutAndBack) {
    MakeLevel();
    auto& anim = *player->animator;
    ASSERT_TRUE(AtCover());

    // at cover -> advancing
    player->OnSliderTouchStart();
    EXPECT_TRUE(player->isMoving);
    EXPECT_FALSE(player->isReturning);
    EXPECT_TRUE(player->bodyCollider->enabled()) << "he can be hit while the strip is held";
    EXPECT_FALSE(anim.GetBool("IsStanding"));

    // advancing -> standing: up, sight on, firing
    StepUntil([&] { return !player->isMoving; });
    EXPECT_THAT(Position(), Near(Vector3{0, 1, 0}));
    EXPECT_TRUE(anim.GetBool("IsStanding"));
    EXPECT_TRUE(player->isFiring);
    EXPECT_TRUE(player->lineRenderer->enabled());
    EXPECT_LT(player->currentAmmo, 12) << "the first shot leaves on arrival";

    // standing -> returning
    player->OnSliderTouchEnd();
    EXPECT_TRUE(player->isMoving);
    EXPECT_TRUE(player->isReturning);
    EXPECT_FALSE(player->isFiring);
    EXPECT_FALSE(player->bodyCollider->enabled());
    EXPECT_FALSE(player->lineRenderer->enabled());
    EXPECT_EQ(hud->ammo.back(), player->currentAmmo) << "the release reports the ammunition";

    // returning -> at cover, with the other route drawn for the next touch
    StepUntil([&] { return !player->isMoving; });
    EXPECT_THAT(Position(), Near(Vector3{0, 0, 0}));
    EXPECT_EQ(player->currentRouteIndex, 1);
    EXPECT_THAT(player->initialPosition, Near(Vector3{2, 0, 0}));
    EXPECT_THAT(player->shootingPosition->position(), Near(Vector3{2, 1, 0}));
    EXPECT_THAT(Position(), Near(Vector3{0, 0, 0})) << "he stays where the return ended";

    // The next touch walks him to the new cover first, then out along it.
    player->OnSliderTouchStart();
    StepUntil([&] { return !player->isMoving; });
    EXPECT_THAT(Position(), Near(Vector3{2, 1, 0}));
}

TEST_F(PlayerRoutes, AReleaseHalfwayOutGoesOnToTheEndThenBackAndAPressHalfwayBackRestarts) {
    MakeLevel();
    const int shotsBefore = player->currentAmmo;
    player->OnSliderTouchStart();
    tw.Step(3);
    player->OnSliderTouchEnd();
    // The reversed route starts at the shooting position: out first, without a shot.
    StepUntil([&] { return Position().y > 0.999f; });
    EXPECT_TRUE(player->isMoving);
    StepUntil([&] { return !player->isMoving; });
    EXPECT_THAT(Position(), Near(Vector3{0, 0, 0}));
    EXPECT_EQ(player->currentAmmo, shotsBefore) << "no shot is fired";

    // Halfway back, a press takes him straight to the route's first point and out again.
    player->OnSliderTouchStart();
    StepUntil([&] { return !player->isMoving; });
    player->OnSliderTouchEnd();
    tw.Step(4);
    const float yHalfway = Position().y;
    player->OnSliderTouchStart();
    EXPECT_FALSE(player->isReturning);
    tw.Step();
    EXPECT_LT(Position().y, yHalfway) << "to the first point first";
}

TEST_F(PlayerRoutes, ATouchEndWithNoTouchHeldLeavesHimAtCover) {
    // The strip sends a touch end after every release, also one that follows an ignored
    // press, and when it is switched off. At cover that must not walk him out and back.
    MakeLevel();
    const Vector3 at = Position();
    const size_t reports = hud->ammo.size();
    player->OnSliderTouchEnd();
    tw.Step(30);
    EXPECT_FALSE(player->isMoving);
    EXPECT_THAT(Position(), Near(at));
    EXPECT_EQ(player->currentRouteIndex, 0) << "no return happened, so no new route";
    EXPECT_EQ(hud->ammo.size(), reports + 1) << "the ammunition is still reported";

    // With an empty magazine it still starts the reload.
    player->currentAmmo = 0;
    player->OnSliderTouchEnd();
    EXPECT_TRUE(player->animator->GetBool("IsReloading"));
    EXPECT_THAT(Position(), Near(at));
}

TEST_F(PlayerRoutes, TheNextRouteIsAnotherOneChosenUniformlyAndOneRouteStays) {
    MakeManager();
    MakePool();
    MakePlayer();
    player->routes = {AddRoute("A", {{0, 0, 0}}), AddRoute("B", {{1, 0, 0}}), AddRoute("C", {{2, 0, 0}})};
    tw.Step();
    std::set<int> seen;
    for (int i = 0; i < 40; ++i) {
        const int before = player->currentRouteIndex;
        player->OnSliderTouchStart();
        player->OnSliderTouchEnd();
        StepUntil([&] { return !player->isMoving; });
        EXPECT_NE(player->currentRouteIndex, before);
        seen.insert(player->currentRouteIndex);
    }
    EXPECT_EQ(seen.size(), 3u);

    player->routes.resize(1);
    player->currentRouteIndex = 0;
    player->OnSliderTouchStart();
    player->OnSliderTouchEnd();
    StepUntil([&] { return !player->isMoving; });
    EXPECT_EQ(player->currentRouteIndex, 0);
}

TEST_F(PlayerRoutes, FirstTouchEventIsRaisedOnceAndNotForAnIgnoredTouch) {
    MakeLevel();
    int raised = 0;
    const int id = Player::OnPlayerFirstTouch.Subscribe([&] { ++raised; });
    player->isReloading = true;
    player->OnSliderTouchStart();
    EXPECT_EQ(raised, 0) << "a touch while reloading is ignored entirely";
    EXPECT_FALSE(player->isMoving);
    player->isReloading = false;
    player->OnSliderTouchStart();
    player->OnSliderTouchEnd();
    player->OnSliderTouchStart();
    EXPECT_EQ(raised, 1);
    Player::OnPlayerFirstTouch.Unsubscribe(id);
}

TEST_F(PlayerRoutes, TheLaserStopsAtAHitBoxAndShowsOnlyAtTheShootingPosition) {
    MakeLevel();
    player->enemyLayer = engine::LayerMask::Bit(gunmantest::kHitBoxLayer);
    player->maxAmmo = player->currentAmmo = 1;  // one shot, then he stands with the sight on
    engine::SceneObject& box = tw->CreateObject("Crate");
    box.SetTag("HitBox");
    box.SetLayer(gunmantest::kHitBoxLayer);
    box.transform().SetPosition({0.3f, 3.35f, 0});
    box.AddComponent<engine::BoxCollider2D>().SetSize({2, 0.5f});

    player->OnSliderTouchStart();
    tw.Step();
    EXPECT_FALSE(player->lineRenderer->enabled()) << "no sight while walking";
    StepUntil([&] { return !player->isMoving; });
    tw.Step(20);  // the shot's recoil and the stand-up have played
    ASSERT_TRUE(player->lineRenderer->enabled());
    const Vector3 origin = player->laserPoint->position();
    EXPECT_THAT(player->lineRenderer->GetPosition(0), Near(Vector3{origin.x, origin.y, 0}));
    EXPECT_NEAR(player->lineRenderer->GetPosition(1).y, 3.1f, 1e-3f) << "ends on the crate's near face";

    box.SetActive(false);
    tw.Step();
    EXPECT_NEAR(player->lineRenderer->GetPosition(1).y, origin.y + 3, 1e-3f) << "full length without it";

    player->OnSliderTouchEnd();
    tw.Step();
    EXPECT_FALSE(player->lineRenderer->enabled());
    EXPECT_TRUE(player->crosshair->activeSelf()) << "the crosshair stays on";
}

// Standing at his shooting position and aiming straight up the picture, the sight runs to the
// first enemy, cover or intact pane on its line, else to the top of the picture (half the
// crosshair inside it); the crosshair sits where it ends, at cover too.
TEST_F(PlayerRoutes, TheSightAndTheCrosshairReachWhatTheGunPointsAt) {
    engine::SceneObject& eye = tw->CreateObject("Main Camera");
    eye.SetTag("MainCamera");
    eye.transform().SetPosition({0, 3, -10});
    auto& camera = eye.AddComponent<engine::Camera>();
    camera.orthographicSize = 5;
    const float top = camera.ViewportToWorldPoint({0.5f, 1, 0}).y - 0.36f;  // the crosshair kept in the picture
    MakeLevel();
    player->enemyLayer =
        engine::LayerMask::Bit(gunmantest::kEnemyLayer) | engine::LayerMask::Bit(gunmantest::kHitBoxLayer);
    player->laserVisualLength = 100;
    player->maxAmmo = player->currentAmmo = 1;  // one shot, then he stands with the sight on
    player->OnSliderTouchStart();
    StepUntil([&] { return !player->isMoving; });
    tw.Step(120);  // the stand-up has played and his one bullet has left the picture
    ASSERT_TRUE(player->lineRenderer->enabled());
    const Vector3 origin = player->laserPoint->position();
    ASSERT_NEAR(player->laserPoint->up().y, 1, 1e-4f) << "aiming straight up";
    ASSERT_LT(origin.y, top - 4);

    // A box in the way, on the line: `width` wide, 0.5 deep, its near face at `y`.
    std::vector<engine::SceneObject*> placed;
    auto box = [&](const char* name, float y, int layer, const char* tag, float width = 2) -> engine::SceneObject& {
        engine::SceneObject& o = tw->CreateObject(name);
        if (tag) o.SetTag(tag);
        o.SetLayer(layer);
        o.transform().SetPosition({origin.x, y + 0.25f, 0});
        o.AddComponent<engine::BoxCollider2D>().SetSize({width, 0.5f});
        placed.push_back(&o);
        return o;
    };
    using gunmantest::kEnemyLayer;
    using gunmantest::kHitBoxLayer;
    const float near = origin.y + 1.5f, far = origin.y + 3;
    const struct {
        const char* what;
        std::function<void()> place;
        float laserLength;
        float endY;
    } cases[] = {
        {"nothing in the way: the top of the picture", [] {}, 100, top},
        {"a sight shorter than the picture", [] {}, 2, origin.y + 2},
        {"cover", [&] { box("Crate", near, kHitBoxLayer, "HitBox"); }, 100, near},
        {"a standing enemy", [&] { box("Enemy_Body", near, kEnemyLayer, "Enemy"); }, 100, near},
        {"a glass pane", [&] { box("Glass", near, kHitBoxLayer, nullptr).AddComponent<Glass_Break>(); }, 100, near},
        {"the nearer of two",
         [&] {
             box("Far crate", far, kHitBoxLayer, "HitBox");
             box("Near crate", near, kHitBoxLayer, "HitBox");
         },
         100, near},
        {"something else on the layers, then cover",
         [&] {
             box("Stray", near, kHitBoxLayer, nullptr);
             box("Crate", far, kHitBoxLayer, "HitBox");
         },
         100, far},
        {"cover past the top of the picture", [&] { box("Crate", top + 1, kHitBoxLayer, "HitBox"); }, 100, top},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        player->laserVisualLength = c.laserLength;
        c.place();
        tw.Step();
        const Vector3 end = player->lineRenderer->GetPosition(1);
        EXPECT_NEAR(end.x, origin.x, 1e-3f);
        EXPECT_NEAR(end.y, c.endY, 1e-3f);
        const Vector3 mark = player->crosshair->transform().position();
        EXPECT_NEAR(mark.x, end.x, 1e-3f) << "the crosshair sits where the sight ends";
        EXPECT_NEAR(mark.y, end.y, 1e-3f) << "the crosshair sits where the sight ends";
        for (engine::SceneObject* o : placed) o->SetActive(false);
        placed.clear();
    }

    // Back at cover the sight is off, and the crosshair still marks what the crouched gun points
    // at: a wall across the picture, whatever the crouch does to the gun's angle.
    box("Wall", far, kHitBoxLayer, "HitBox", 20);
    player->OnSliderTouchEnd();
    StepUntil([&] { return AtCover(); });
    tw.Step();
    EXPECT_FALSE(player->lineRenderer->enabled());
    EXPECT_NEAR(player->crosshair->transform().position().y, far, 1e-3f);
}

}  // namespace
