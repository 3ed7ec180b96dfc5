// Camera world <-> screen conversions, renderer bounds and trails.
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Screen.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "support/TestWorld.h"

namespace engine {
namespace {

using testing::TestWorld;

// Compares all three axes with an absolute tolerance of 0.001, used for pixels and world units
// alike. The label in what tells which table row or step failed.
void ExpectNear(Vector3 got, Vector3 want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
    EXPECT_NEAR(got.z, want.z, 1e-3f) << what;
}

struct ConversionCase {
    const char* name;
    Vector3 cameraPos;
    float cameraAngle;  // degrees about z
    // Half the height of the view in world units.
    float size;
    // Fractions of the screen, not pixels: x, y, width, height from the bottom-left.
    Rect viewport;
    Vector3 world;
    Vector3 screen;     // expected, pixels from the bottom-left of a 540x960 screen
};

TEST(CameraConversions, WorldToScreenAndBackTable) {
    // Pixels per unit are the viewport's pixel height / (2 * size). Size 5 on the full 960 gives
    // 96, so x = 2.8125 lands 270 right of the centre, at 540. In the bottom-half case 480 / 4.8 =
    // 100, and y = 2.4 lands 240 above the viewport's centre at 240. The screen z is the distance
    // in front of the camera: from -10 to 0 is 10.
    const ConversionCase cases[] = {
        {"origin at the centre", {0, 0, -10}, 0, 5, {0, 0, 1, 1}, {0, 0, 0}, {270, 480, 10}},
        {"top edge", {0, 0, -10}, 0, 5, {0, 0, 1, 1}, {0, 5, 0}, {270, 960, 10}},
        {"right edge is size times aspect", {0, 0, -10}, 0, 5, {0, 0, 1, 1}, {2.8125f, 0, 0}, {540, 480, 10}},
        {"moved camera", {3, -2, -10}, 0, 4.8f, {0, 0, 1, 1}, {4, -1, 0}, {370, 580, 10}},
        {"turned a quarter left: world -x is up", {0, 0, -10}, 90, 5, {0, 0, 1, 1}, {-5, 0, 0}, {270, 960, 10}},
        {"turned upside down", {0, 0, -10}, 180, 4.8f, {0, 0, 1, 1}, {1, 1, 0}, {170, 380, 10}},
        {"right-half viewport", {0, 0, -10}, 0, 4.8f, {0.5f, 0, 0.5f, 1}, {0, 0, 0}, {405, 480, 10}},
        {"bottom-half viewport", {0, 0, -10}, 0, 2.4f, {0, 0, 1, 0.5f}, {0, 2.4f, 0}, {270, 480, 10}},
    };
    for (const ConversionCase& c : cases) {
        TestWorld t;
        SceneObject& o = t->CreateObject("Cam");
        o.transform().SetPosition(c.cameraPos);
        o.transform().SetRotation(Quaternion::FromZAngle(c.cameraAngle));
        Camera& cam = o.AddComponent<Camera>();
        cam.orthographicSize = c.size;
        cam.rect = c.viewport;
        ExpectNear(cam.WorldToScreenPoint(c.world), c.screen, c.name);
        // The way back needs the screen z as well: a depth of 10 from a camera at z = -10 is what
        // returns the point to z = 0.
        ExpectNear(cam.ScreenToWorldPoint(c.screen), c.world, c.name);
    }
}

TEST(CameraConversions, FollowTheScreenSizeAndMainCameraRules) {
    TestWorld t;
    Screen::SetResolution(1080, 1920);
    SceneObject& untagged = t->CreateObject("Other");
    untagged.AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), nullptr);  // only a tagged camera is the main one

    SceneObject& o = t->CreateObject("Main");
    o.SetTag("MainCamera");
    Camera& cam = o.AddComponent<Camera>();
    // 1920 / (2 * 9.6) = 100 pixels per unit, so (1, 1) lands 100 pixels right of and above the
    // centre (540, 960). The camera stays at z = 0, hence the expected depth of 0.
    cam.orthographicSize = 9.6f;
    EXPECT_EQ(Camera::main(), &cam);
    EXPECT_EQ(cam.pixelRect(), Rect(0, 0, 1080, 1920));
    EXPECT_FLOAT_EQ(cam.aspect(), 0.5625f);
    ExpectNear(cam.WorldToScreenPoint({1, 1, 0}), {640, 1060, 0}, "100 px per unit at 1080x1920");

    cam.SetEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
    // Enabled again before the object is switched off, so that the inactive object alone accounts
    // for the second null.
    cam.SetEnabled(true);
    o.SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
}

struct BoundsCase {
    const char* name;
    Vector2 pivot;
    Vector3 position;
    float angle;
    Vector3 scale;
    bool flipX;
    Vector3 center;
    // Half the size on each axis, measured from the center.
    Vector3 extents;
};

// With a bottom-left pivot at (1, 1) and scale 2, the sprite spans x 1..5 and y 1..3: center (3,
// 2), extents (2, 1). Flipped at scale 1 it spans x -1..1, because the mirror axis runs through
// the pivot and not the sprite's middle. A quarter turn swaps the extents.
TEST(RendererBounds, SpriteBoundsFollowPivotTransformAndFlip) {
    // A 200x100 px sprite at 100 px per unit: 2 x 1 world units.
    const BoundsCase cases[] = {
        {"centre pivot", {0.5f, 0.5f}, {1, 1, 0}, 0, {1, 1, 1}, false, {1, 1, 0}, {1, 0.5f, 0}},
        {"bottom-left pivot, scaled", {0, 0}, {1, 1, 0}, 0, {2, 2, 1}, false, {3, 2, 0}, {2, 1, 0}},
        {"flipped about the pivot", {0, 0}, {1, 1, 0}, 0, {1, 1, 1}, true, {0, 1.5f, 0}, {1, 0.5f, 0}},
        {"quarter turn", {0.5f, 0.5f}, {0, 0, 0}, 90, {1, 1, 1}, false, {0, 0, 0}, {0.5f, 1, 0}},
    };
    for (const BoundsCase& c : cases) {
        TestWorld t;
        SceneObject& o = t->CreateObject("S");
        o.transform().SetPosition(c.position);
        o.transform().SetRotation(Quaternion::FromZAngle(c.angle));
        o.transform().SetLocalScale(c.scale);
        SpriteRenderer& sr = o.AddComponent<SpriteRenderer>();
        sr.sprite = Sprite::CreateSolid(200, 100, Color::white(), 100, c.pivot);
        sr.flipX = c.flipX;
        // No Step has run, so the bounds must follow the transform and flip as they are now,
        // without waiting for a frame.
        const Bounds b = sr.bounds();
        ExpectNear(b.center, c.center, c.name);
        ExpectNear(b.extents, c.extents, c.name);
    }
}

TEST(RendererBounds, LineBoundsInWorldAndLocalSpace) {
    TestWorld t;
    SceneObject& o = t->CreateObject("L");
    o.transform().SetPosition({10, 0, 0});
    LineRenderer& line = o.AddComponent<LineRenderer>();
    // The points span 2 x 4 units, half of which is (1, 2). The wider end adds 0.4 / 2 = 0.2 on
    // both axes, giving extents of (1.2, 2.2).
    line.SetPositions({{0, 0, 0}, {2, 4, 0}});
    line.startWidth = 0.2f;
    line.endWidth = 0.4f;
    ExpectNear(line.bounds().center, {1, 2, 0}, "world space ignores the transform");
    ExpectNear(line.bounds().extents, {1.2f, 2.2f, 0}, "grown by half the widest width");
    // The same points now count from the object at x = 10, so the center moves from 1 to 11.
    line.useWorldSpace = false;
    ExpectNear(line.bounds().center, {11, 2, 0}, "local space moves with the object");

    line.SetPosition(5, {1, 1, 0});  // out of range: logged, nothing changes
    EXPECT_TRUE(t.log().Contains(LogLevel::Error, "index 5 is outside 0..1"));
    EXPECT_EQ(line.positionCount(), 2);
}

TEST(TrailRendererTest, KeepsRecentPointsForItsTimeAndClears) {
    TestWorld t;
    SceneObject& o = t->CreateObject("Bullet");
    TrailRenderer& trail = o.AddComponent<TrailRenderer>();
    trail.time = 0.1f;  // six frames at 60 per second
    trail.minVertexDistance = 0.05f;
    // The first pass leaves the object at the origin, so four steps record x = 0, 0.1, 0.2 and
    // 0.3. Four frames are still inside the trail's time, so nothing has expired.
    for (int i = 0; i < 4; ++i) {
        o.transform().SetPosition({0.1f * static_cast<float>(i), 0, 0});
        t.Step();
    }
    // Each step moved farther than the minimum distance: one point per frame.
    EXPECT_EQ(trail.positionCount(), 4);
    ExpectNear(trail.GetPosition(0), {0, 0, 0}, "oldest first");
    ExpectNear(trail.GetPosition(3), {0.3f, 0, 0}, "head last");

    o.transform().SetPosition({0.32f, 0, 0});  // too small a move for a new point
    t.Step();
    EXPECT_EQ(trail.positionCount(), 4);
    // The distance counts from the last recorded point, not from the last frame: 0.36 - 0.3 = 0.06
    // passes the 0.05 minimum, while 0.36 - 0.32 = 0.04 would not. The oldest point is five frames
    // old by then, still short of six.
    o.transform().SetPosition({0.36f, 0, 0});
    t.Step();
    EXPECT_EQ(trail.positionCount(), 5);
    ExpectNear(trail.GetPosition(4), {0.36f, 0, 0}, "newest point");

    // With emitting off no new points replace the old ones, and ten frames are about 0.17 seconds
    // against a time of 0.1.
    trail.emitting = false;
    t.Step(10);  // every point outlives its time
    EXPECT_EQ(trail.positionCount(), 0);

    trail.emitting = true;
    // The object has not moved since the trail ran empty, so a point must appear without any
    // movement. Clear then has to empty the trail at once, with no Step in between.
    t.Step();
    EXPECT_GT(trail.positionCount(), 0);
    trail.Clear();
    EXPECT_EQ(trail.positionCount(), 0);
}

}  // namespace
}  // namespace engine
