// Ray casts and point queries against box and circle colliders.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/LayerMask.h"
#include "support/AllocationCount.h"
#include "support/TestWorld.h"

namespace engine {
namespace {

using testing::TestWorld;

// Gives the name of the object hit, or "-" on a miss, so tables can compare plain strings. The hit
// is tested first because a miss has no collider to follow.
std::string NameOf(const RaycastHit2D& h) { return h ? h.collider->object().name() : std::string("-"); }

class RaycastTest : public ::testing::Test {
protected:
    // Adds a box centred on the given point and returns the collider, so a caller can go on to
    // disable it or reach its object.
    BoxCollider2D& Box(const char* name, Vector2 at, Vector2 size = {1, 1}, int layer = 0) {
        SceneObject& o = tw->CreateObject(name);
        o.SetLayer(layer);
        o.transform().SetPosition(ToV3(at));
        auto& box = o.AddComponent<BoxCollider2D>();
        box.SetSize(size);
        return box;
    }

    void SetUp() override {
        // A row of boxes along +x, an enemy above, a trigger below, and on the -x side a
        // disabled collider and an inactive object in front of a live box.
        Box("Near", {3, 0});
        Box("Far", {6, 0});
        Box("Enemy", {0, 3}, {1, 1}, 9);
        SceneObject& trig = tw->CreateObject("Trigger");
        trig.transform().SetPosition({0, -3, 0});
        auto& circle = trig.AddComponent<CircleCollider2D>();
        circle.SetIsTrigger(true);
        Box("Disabled", {-3, 0}).SetEnabled(false);
        Box("Inactive", {-5, 0}).object().SetActive(false);
        Box("Behind", {-9, 0});
        Box("Around", {20, 20}, {2, 2});
    }

    // gtest builds a new fixture for each test, so every test starts with a fresh world and may
    // move or destroy these objects freely.
    TestWorld tw;
};

TEST_F(RaycastTest, Table) {
    const int all = LayerMask::kAll;
    const int enemyOnly = LayerMask::Bit(9);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        Vector2 origin, dir;
        // The length of the ray passed to Raycast; distance_ below is the distance the hit should
        // report.
        float distance;
        int mask;
        const char* hit;  // "-" for none
        float distance_;
        Vector2 normal;
    };
    // Expected distances run to the near face, half a unit before a 1 x 1 box's centre: Near at x
    // = 3 is met at 2.5, so a ray of 2.4 falls short. From x = 4, Far's face at 5.5 is 1.5 away.
    // Behind at -9 has its right face at -8.5. An origin of 3.4 is still inside Near, which spans
    // 2.5 to 3.5, so that hit reports 0.
    const Case cases[] = {
        {"nearest of several", {0, 0}, {1, 0}, 10, all, "Near", 2.5f, {-1, 0}},
        {"direction need not be unit length", {0, 0}, {7, 0}, 10, all, "Near", 2.5f, {-1, 0}},
        {"stops short of the nearest", {0, 0}, {1, 0}, 2.4f, all, "-", 0, {}},
        {"reaches the far side of a gap", {4, 0}, {1, 0}, 10, all, "Far", 1.5f, {-1, 0}},
        {"mask leaves out Default", {0, 0}, {1, 0}, 10, enemyOnly, "-", 0, {}},
        {"mask keeps Enemy", {0, 0}, {0, 1}, 10, enemyOnly, "Enemy", 2.5f, {0, -1}},
        {"mask without Enemy", {0, 0}, {0, 1}, 10, all & ~enemyOnly, "-", 0, {}},
        {"triggers are hit", {0, 0}, {0, -1}, 10, all, "Trigger", 2.5f, {0, 1}},
        {"disabled and inactive are passed through", {0, 0}, {-1, 0}, 20, all, "Behind", 8.5f, {1, 0}},
        {"origin inside: distance 0, normal against the ray", {20, 20}, {1, 0}, 5, all, "Around", 0, {-1, 0}},
        {"origin inside a trigger", {0, -3}, {0, 1}, 1, all, "Trigger", 0, {0, -1}},
        {"origin inside but masked out", {20, 20}, {1, 0}, 5, enemyOnly, "-", 0, {}},
        {"origin on the far side goes out of it", {3.4f, 0}, {1, 0}, 0.05f, all, "Near", 0, {-1, 0}},
        {"zero-length ray", {0, 0}, {1, 0}, 0, all, "-", 0, {}},
        {"negative length", {2, 0}, {1, 0}, -5, all, "-", 0, {}},
        {"zero direction", {0, 0}, {0, 0}, 10, all, "-", 0, {}},
        {"zero direction from inside", {20, 20}, {0, 0}, 10, all, "-", 0, {}},
        {"NaN direction", {0, 0}, {nan, 0}, 10, all, "-", 0, {}},
        {"infinite distance", {0, 0}, {1, 0}, inf, all, "Near", 2.5f, {-1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const RaycastHit2D h = Physics2D::Raycast(c.origin, c.dir, c.distance, c.mask);
        EXPECT_EQ(NameOf(h), c.hit);
        // A miss was already judged by its name, and its other fields carry nothing to compare.
        if (!h) continue;
        EXPECT_NEAR(h.distance, c.distance_, 1e-4f);
        EXPECT_NEAR(h.normal.x, c.normal.x, 1e-4f);
        EXPECT_NEAR(h.normal.y, c.normal.y, 1e-4f);
        // Distances are in world units along the normalised direction. With {7, 0} the point must
        // be at x = 2.5, not 7 * 2.5 = 17.5.
        const Vector2 unit = c.dir.Normalized();
        EXPECT_NEAR(h.point.x, c.origin.x + unit.x * c.distance_, 1e-4f);
        EXPECT_NEAR(h.point.y, c.origin.y + unit.y * c.distance_, 1e-4f);
        // The fraction is relative to the length after clamping to kMaxRayLength. Without the min,
        // the infinite case would multiply by infinity and could not match 2.5. For a length of 10
        // the fraction is 0.25.
        EXPECT_NEAR(h.fraction * std::min(c.distance, Physics2D::kMaxRayLength), h.distance, 1e-3f);
    }
}

TEST_F(RaycastTest, RaycastAllIsNearestFirstAndOverlapPointFindsTheContainer) {
    // Far lies behind Near on the same ray and is still reported, second, at its own near face: 6
    // - 0.5 = 5.5.
    const auto hits = Physics2D::RaycastAll({0, 0}, {1, 0}, 10);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(NameOf(hits[0]), "Near");
    EXPECT_EQ(NameOf(hits[1]), "Far");
    EXPECT_NEAR(hits[1].distance, 5.5f, 1e-4f);

    // Asserts before the next line follows the pointer. The point is inside Far, which spans 5.5
    // to 6.5 in x and -0.5 to 0.5 in y.
    ASSERT_NE(Physics2D::OverlapPoint({6.2f, 0.3f}), nullptr);
    EXPECT_EQ(Physics2D::OverlapPoint({6.2f, 0.3f})->object().name(), "Far");
    EXPECT_EQ(Physics2D::OverlapPoint({0, -3.2f})->object().name(), "Trigger");
    // Falls in the gap between Near's right face at 3.5 and Far's left face at 5.5.
    EXPECT_EQ(Physics2D::OverlapPoint({4.5f, 0}), nullptr);
    EXPECT_EQ(Physics2D::OverlapPoint({-3, 0}), nullptr) << "disabled";
    EXPECT_EQ(Physics2D::OverlapPoint({6, 0}, LayerMask::Bit(9)), nullptr) << "masked";
}

// A collider moved, turned, scaled or resized earlier in the same frame is hit where it is
// now, including through its parent, with no physics step in between.
TEST_F(RaycastTest, ColliderChangedThisFrameIsHitWhereItIsNow) {
    SceneObject& rig = tw->CreateObject("Rig");
    rig.transform().SetPosition({0, 10, 0});
    SceneObject& child = tw->CreateObject("Mover", &rig.transform());
    auto& box = child.AddComponent<BoxCollider2D>();
    const Vector2 from{-5, 10};
    // Casts along +x from x = -5, so the result is the box's left face plus 5. At the start the
    // face is at -0.5, giving 4.5. A miss returns -1, which fails the caller's comparison as well
    // as the name check here.
    auto distance = [&] {
        const RaycastHit2D h = Physics2D::Raycast(from, {1, 0}, 30);
        EXPECT_EQ(NameOf(h), "Mover");
        return h ? h.distance : -1.0f;
    };
    EXPECT_NEAR(distance(), 4.5f, 1e-4f);

    // The centre moves to x = 2 and the left face to 1.5, so the distance is 6.5. Nothing steps
    // the world between a change and its ray, here or below.
    child.transform().SetLocalPosition({2, 0, 0});
    EXPECT_NEAR(distance(), 6.5f, 1e-4f) << "own move";
    rig.transform().SetPosition({1, 10, 0});
    EXPECT_NEAR(distance(), 7.5f, 1e-4f) << "parent's move";
    rig.transform().SetLocalScale({4, 1, 1});
    // Child now sits at 1 + 2*4 = 9, 4 wide.
    EXPECT_NEAR(distance(), 12.0f, 1e-4f) << "parent's scale";
    // Size is scaled too: 2 * 4 = 8 wide around x = 9 puts the left face at 5.
    box.SetSize({2, 1});
    EXPECT_NEAR(distance(), 10.0f, 1e-4f) << "new size";
    // The offset becomes -0.5 * 4 = -2 in the world, so the centre is at 7 and the face at 3.
    box.SetOffset({-0.5f, 0});
    EXPECT_NEAR(distance(), 8.0f, 1e-4f) << "offset scales with the object";
    rig.transform().SetLocalScale({1, 1, 1});
    child.transform().SetLocalPosition({4, 0, 0});
    box.SetOffset({0, 0});
    child.transform().SetLocalRotation(Quaternion::FromZAngle(90));
    // 2 x 1 turned upright: 1 wide along x, centred at x = 5.
    EXPECT_NEAR(distance(), 9.5f, 1e-4f) << "turn";
    child.transform().SetParent(nullptr, false);
    // Keeps local values as a root: centre at (4, 0), off the ray.
    EXPECT_FALSE(Physics2D::Raycast(from, {1, 0}, 30));
    // Looks for it from below at x = 4, which passes between Near and Far, so neither of them can
    // be hit in its place.
    EXPECT_EQ(NameOf(Physics2D::Raycast({4, -5}, {0, 1}, 30)), "Mover");

    // Under a new parent, that parent's moves carry it along.
    SceneObject& cart = tw->CreateObject("Cart");
    cart.transform().SetPosition({0, 10, 0});
    // Local x = 4 under a cart at x = 0, with the box lying flat again and 2 wide, puts the face
    // at 3. Moving the cart to -2 then puts it at 1.
    child.transform().SetParent(&cart.transform(), false);
    child.transform().SetLocalRotation(Quaternion::Identity());
    EXPECT_NEAR(distance(), 8.0f, 1e-4f) << "under the new parent";
    cart.transform().SetPosition({-2, 10, 0});
    EXPECT_NEAR(distance(), 6.0f, 1e-4f) << "new parent's move";
    cart.SetActive(false);
    EXPECT_FALSE(Physics2D::Raycast(from, {1, 0}, 30)) << "inactive";
    // Moves the cart while its child is out of the physics world. The position must be picked up
    // on return: centre at -3 + 4 = 1, face at 0, distance 5.
    cart.transform().SetPosition({-3, 10, 0});
    cart.SetActive(true);
    EXPECT_NEAR(distance(), 5.0f, 1e-4f) << "moved while inactive";
    cart.transform().SetPosition({-4, 10, 0});
    EXPECT_NEAR(distance(), 4.0f, 1e-4f) << "moved after coming back";
    // If the child were still tied to the rig, this move would carry it off the ray.
    rig.transform().SetPosition({50, 50, 0});
    EXPECT_NEAR(distance(), 4.0f, 1e-4f) << "old parent no longer matters";
}

TEST_F(RaycastTest, AFrameOfMoreMovesThanEverTakesNoHeapAndMissesNone) {
    // A cart of crates: a move of the cart reaches every crate again, and a crate moved many
    // times in one frame makes more moves than there are colliders. Either way the fixed
    // step's sync must find every crate where it now is, without growing a list mid-fight.
    SceneObject& cart = tw->CreateObject("Cart");
    cart.transform().SetPosition({0, 30, 0});
    std::vector<Transform*> crates;
    for (int i = 0; i < 6; ++i) {
        SceneObject& crate = tw->CreateObject("Crate" + std::to_string(i), &cart.transform());
        crate.transform().SetLocalPosition({2.0f * static_cast<float>(i), 0, 0});
        crate.AddComponent<BoxCollider2D>();
        crates.push_back(&crate.transform());
    }
    // Lets the new colliders settle in, so that their first-time allocations fall before the count
    // is taken.
    tw.Step(2);
    cart.transform().SetPosition({1, 30, 0});  // warm: one move through a whole frame
    tw.Step(1);

    // Taken after the warm-up frame. Until the count is compared, the test does nothing but move
    // transforms and step, because a string or a vector built here would be counted as well.
    const size_t before = testing::AllocationCount();
    cart.transform().SetPosition({2, 30, 0});
    for (int i = 0; i < 6; ++i) crates[i]->SetLocalPosition({2.0f * static_cast<float>(i) + 0.5f, 0, 0});
    tw.Step(1);
    // Makes 61 moves of one crate in a single frame, ending at local x = -3. Only the last
    // position may count.
    for (int k = 0; k <= 60; ++k) crates[0]->SetLocalPosition({-0.05f * static_cast<float>(k), 0, 0});
    tw.Step(1);
    EXPECT_EQ(testing::AllocationCount() - before, 0u);

    // Each crate is hit from above where it now stands, and crate 0 is no longer where it was.
    for (int i = 0; i < 6; ++i) {
        // The cart stands at x = 2. Crate 0 ended at local -3, so it is at -1; crate 1 is at 2 + 2
        // + 0.5 = 4.5. Tops are at 30.5, hence 9.5 from a start at 40.
        const float x = i == 0 ? 2.0f - 3.0f : 2.0f + 2.0f * static_cast<float>(i) + 0.5f;
        const RaycastHit2D h = Physics2D::Raycast({x, 40}, {0, -1}, 20);
        EXPECT_EQ(NameOf(h), "Crate" + std::to_string(i)) << "at x = " << x;
        EXPECT_NEAR(h.distance, 9.5f, 1e-4f);
    }
    // x = 2.5 is where crate 0 stood after the first measured step, and no other crate covers it,
    // so a hit here would mean a stale position.
    EXPECT_EQ(NameOf(Physics2D::Raycast({2.5f, 40}, {0, -1}, 20)), "-");
}

// A query places only the colliders on the layers it looks at (a bullet's ray need not place
// the other bullets); the rest wait for a query that sees them or the next physics step. Box2D's
// tree then grows in an order that depends on the queries, so hits at the same distance must
// go to the collider made first however the tree came to be.
TEST_F(RaycastTest, QueriesPlaceWhatTheySeeAndTiesGoToTheFirstMade) {
    PhysicsSystem& physics = tw->System<PhysicsSystem>();
    auto placedX = [&](const Collider2D& c) {
        for (const b2Body* b = physics.box2dWorld().GetBodyList(); b; b = b->GetNext())
            if (const_cast<b2Body*>(b)->GetUserData().pointer == reinterpret_cast<uintptr_t>(&c)) return b->GetPosition().x;
        return std::numeric_limits<float>::quiet_NaN();
    };
    BoxCollider2D& shot = Box("Shot", {0, 40}, {0.2f, 0.2f}, 3);
    Box("Wall", {0, 45}, {4, 1});
    tw.StepSeconds(0.05f);
    shot.transform().SetPosition({2, 40, 0});
    EXPECT_EQ(NameOf(Physics2D::Raycast({0, 30}, {0, 1}, 30, LayerMask::Bit(0))), "Wall");
    EXPECT_FLOAT_EQ(placedX(shot), 0) << "a ray that cannot see it leaves it where it was";
    EXPECT_EQ(NameOf(Physics2D::Raycast({2, 30}, {0, 1}, 30, LayerMask::Bit(3))), "Shot") << "one that can finds it";
    EXPECT_FLOAT_EQ(placedX(shot), 2);
    shot.transform().SetPosition({3, 40, 0});
    EXPECT_EQ(physics.PendingCount(), 0u) << "a move is listed at the next query or step, not at once";
    EXPECT_EQ(NameOf(Physics2D::Raycast({0, 30}, {0, 1}, 30, LayerMask::Bit(0))), "Wall");
    EXPECT_EQ(physics.PendingCount(), 1u);
    tw.StepSeconds(0.05f);
    EXPECT_FLOAT_EQ(placedX(shot), 3) << "the physics step places everything";
    EXPECT_EQ(physics.PendingCount(), 0u);

    // Two crates whose faces meet a ray at the same distance, and that both hold another's start.
    BoxCollider2D& first = Box("First", {10, 50}, {1, 2});
    BoxCollider2D& second = Box("Second", {10, 51}, {1, 2});
    for (BoxCollider2D* moved : {&first, &second, &first, &second}) {
        // Out and back, placed in between: its leaf goes back into the tree after the other's.
        const Vector3 at = moved->transform().position();
        moved->transform().SetPosition({at.x + 30, at.y, 0});
        Physics2D::SyncTransforms();
        moved->transform().SetPosition(at);
        const RaycastHit2D face = Physics2D::Raycast({0, 50.5f}, {1, 0}, 20);
        EXPECT_EQ(NameOf(face), "First") << "after " << NameOf(face) << " moved";
        EXPECT_NEAR(face.distance, 9.5f, 1e-4f);
        const RaycastHit2D inside = Physics2D::Raycast({10, 50.5f}, {1, 0}, 20);
        EXPECT_EQ(NameOf(inside), "First");
        EXPECT_EQ(inside.distance, 0);
    }
}

TEST_F(RaycastTest, FieldWrittenByAnAnimationIsHitWhereItIsNow) {
    // An animation's field track writes past the setters; the next ray must still see it.
    struct Case {
        const char* component;
        const char* field;
        const char* key;
        float distance;
    };
    // The box starts with its left face at -0.5, a distance of 4.5. Moving it to x = 2 puts the
    // face at 1.5; a width of 3 or an offset of -1 puts it at -1.5, giving 3.5.
    const Case cases[] = {
        {"Transform", "localPosition", "[2, 10, 0]", 6.5f},
        {"BoxCollider2D", "size", "[3, 1]", 3.5f},
        {"BoxCollider2D", "offset", "[-1, 0]", 3.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.component) + "." + c.field);
        TestWorld world;
        SceneObject& mover = world->CreateObject("Mover");
        mover.transform().SetPosition({0, 10, 0});
        mover.AddComponent<BoxCollider2D>();
        // The track has a single key at time 0, so the value does not depend on how far into the
        // clip the steps get.
        const std::string text = std::string(R"({"states": [{"name": "S", "clip": {"length": 1, "tracks": [{"path": "", "component": ")") +
                                 c.component + R"(", "field": ")" + c.field + R"(", "keys": [[0, )" + c.key + "]]}]}}]}";
        LoadContext ctx;
        auto controller = AnimatorController::FromJson(Json::parse(text), ctx);
        ASSERT_TRUE(controller && ctx.errors.empty()) << (ctx.errors.empty() ? text : ctx.errors.front());
        // Casting once before the animation runs makes physics use the old shape first, so a
        // position kept from then would show up as 4.5 again below.
        EXPECT_NEAR(Physics2D::Raycast({-5, 10}, {1, 0}, 30).distance, 4.5f, 1e-4f) << "before";
        mover.AddComponent<Animator>().SetController(controller);
        world.Step(2);
        EXPECT_NEAR(Physics2D::Raycast({-5, 10}, {1, 0}, 30).distance, c.distance, 1e-4f);
    }
}

TEST_F(RaycastTest, UnsimulatedBodiesAndTemplatesAreNeverHit) {
    SceneObject& o = tw->CreateObject("Body");
    o.transform().SetPosition({0, 8, 0});
    auto& rb = o.AddComponent<Rigidbody2D>();
    rb.SetBodyType(RigidbodyType2D::Kinematic);
    SceneObject& part = tw->CreateObject("Part", &o.transform());
    part.AddComponent<CircleCollider2D>();
    EXPECT_EQ(NameOf(Physics2D::Raycast({0, 6}, {0, 1}, 5)), "Part");
    EXPECT_EQ(part.GetComponent<CircleCollider2D>()->attachedRigidbody(), &rb);
    // The switch is on the parent's body, yet it takes the child's collider out of queries at once
    // and, below, brings it back, with no step in between.
    rb.SetSimulated(false);
    EXPECT_FALSE(Physics2D::Raycast({0, 6}, {0, 1}, 5));
    rb.SetSimulated(true);
    EXPECT_EQ(NameOf(Physics2D::Raycast({0, 6}, {0, 1}, 5)), "Part");

    SceneObject& tmpl = tw->CreateTemplate("Crate");
    tmpl.AddComponent<BoxCollider2D>();
    // The ray ends at x = 0.5, well short of Near, so the template's box would be the one thing to
    // hit.
    EXPECT_FALSE(Physics2D::Raycast({-1, 0.1f}, {1, 0}, 1.5f)) << "a template at the origin";
    SceneObject& copy = Instantiate(tw.world(), tmpl, nullptr, {0, 0.1f, 0}, Quaternion::Identity());
    // Compares the collider itself and not a name, which proves the hit is the copy and not the
    // template it came from.
    EXPECT_EQ(Physics2D::Raycast({-1, 0.1f}, {1, 0}, 1.5f).collider, copy.GetComponent<BoxCollider2D>());
}

TEST_F(RaycastTest, DestroyedColliderStaysUntilTheEndOfTheFrameThenIsGone) {
    SceneObject* near = tw->Find("Near");
    ASSERT_NE(near, nullptr);
    // The object stays alive until the frame ends, so the ray just below still finds it. After the
    // step the near pointer is dangling and must not be used.
    tw->Destroy(*near);
    EXPECT_EQ(NameOf(Physics2D::Raycast({0, 0}, {1, 0}, 10)), "Near") << "Destroy takes effect at the end of the frame";
    tw.Step();
    EXPECT_EQ(NameOf(Physics2D::Raycast({0, 0}, {1, 0}, 10)), "Far");
    // Destroys just the component this time; the object Far stays, but without a collider it no
    // longer stops the ray.
    tw->Destroy(*tw->Find("Far")->GetComponent<BoxCollider2D>());
    tw.Step();
    EXPECT_FALSE(Physics2D::Raycast({0, 0}, {1, 0}, 10));
}

TEST_F(RaycastTest, BoundsFollowTheTransform) {
    BoxCollider2D& box = Box("Crate", {1, 2}, {2, 4});
    Rect b = box.bounds();
    EXPECT_FLOAT_EQ(b.xMin(), 0);
    EXPECT_FLOAT_EQ(b.yMin(), 0);
    EXPECT_FLOAT_EQ(b.xMax(), 2);
    EXPECT_FLOAT_EQ(b.yMax(), 4);
    // A quarter turn swaps the extents: 2 x 4 around (1, 2) becomes x from -1 to 3 and y from 1 to
    // 3. The two points below tell the shapes apart, since (2.9, 2) was outside before the turn
    // and (1, 3.5) was inside.
    box.transform().SetLocalRotation(Quaternion::FromZAngle(90));
    // b is a copy taken before the turn, so the bounds have to be asked for again.
    b = box.bounds();
    EXPECT_NEAR(b.width, 4, 1e-4f);
    EXPECT_NEAR(b.height, 2, 1e-4f);
    EXPECT_TRUE(box.OverlapPoint({2.9f, 2}));
    EXPECT_FALSE(box.OverlapPoint({1, 3.5f}));
}

}  // namespace
}  // namespace engine
