// UprightLegs keeps what it worked out while nothing it reads moved: after any move of the
// ground, of what carries the ground, of the character or of its body, the legs must stand
// exactly as a rig that sees the new pose for the first time puts them.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Presentation/UprightLegs.h"
#include "engine/math/Mathf.h"
#include "support/TestWorld.h"

using namespace engine;
using engine::testing::TestWorld;

namespace {

// A stage carrying the ground, the character standing on it at its feet, its hips up on the
// body's pivot and the legs below them.
struct Rig {
    Transform* stage = nullptr;
    Transform* ground = nullptr;
    Transform* character = nullptr;
    Transform* hips = nullptr;
    Transform* legs = nullptr;

    explicit Rig(World& w) {
        stage = &w.CreateObject("Stage").transform();
        ground = &w.CreateObject("Ground", stage).transform();
        character = &w.CreateObject("Character", ground).transform();
        hips = &w.CreateObject("Hips", character).transform();
        legs = &w.CreateObject("Legs", hips).transform();
        stage->SetLocalPosition({3, -2, 0});
        ground->SetLocalPosition({0.5f, 1, 0});
        character->SetLocalPosition({-1, 0.25f, 0});
        hips->SetLocalPosition({0, 1.25f, 0});
        auto& upright = character->object().AddComponent<UprightLegs>();
        upright.hips = hips;
        upright.legs = legs;
    }
};

// Gives `to` the local pose of `from`, transform by transform.
void CopyPose(const Rig& from, Rig& to) {
    const Transform* a[] = {from.stage, from.ground, from.character, from.hips};
    Transform* b[] = {to.stage, to.ground, to.character, to.hips};
    for (int i = 0; i < 4; ++i) {
        b[i]->SetLocalPosition(a[i]->localPosition());
        b[i]->SetLocalRotation(a[i]->localRotation());
        b[i]->SetLocalScale(a[i]->localScale());
    }
}

}  // namespace

TEST(UprightLegs, AfterEveryMoveTheLegsStandAsAFreshRigPutsThem) {
    struct Move {
        const char* what;
        std::function<void(Rig&)> apply;
    };
    const Move moves[] = {
        {"nothing moves", [](Rig&) {}},
        // The hips keep their place in the world to the last bit while the ground under them moves.
        {"the ground sinks as the character steps up onto it",
         [](Rig& r) {
             r.ground->SetLocalPosition({0.5f, 0.5f, 0});
             r.character->SetLocalPosition({-1, 0.75f, 0});
         }},
        {"the body turns to aim", [](Rig& r) { r.hips->SetLocalRotation(Quaternion::FromZAngle(40)); }},
        {"the character turns about its feet", [](Rig& r) { r.character->SetLocalRotation(Quaternion::FromZAngle(-25)); }},
        {"the ground tilts", [](Rig& r) { r.ground->SetLocalRotation(Quaternion::FromZAngle(12)); }},
        {"the stage under the ground turns", [](Rig& r) { r.stage->SetLocalRotation(Quaternion::FromZAngle(-30)); }},
        {"the stage shifts", [](Rig& r) { r.stage->SetLocalPosition({-4, 7, 0}); }},
        {"the ground is scaled", [](Rig& r) { r.ground->SetLocalScale({1.5f, 0.75f, 1}); }},
        {"the body turns back", [](Rig& r) { r.hips->SetLocalRotation(Quaternion::Identity()); }},
        {"the character stands up again", [](Rig& r) { r.character->SetLocalRotation(Quaternion::Identity()); }},
    };
    TestWorld tw;
    Rig kept(tw.world());
    tw.Step();
    bool turned = false, shortened = false;  // the moves did reach the legs
    for (const Move& m : moves) {
        m.apply(kept);
        tw.Step();
        tw.Step();  // a still frame after the move, from what the rig kept
        // A rig that starts at the same rest, elsewhere, and meets the pose in one step.
        Rig fresh(tw.world());
        fresh.stage->SetLocalPosition({100, 50, 0});
        tw.Step();
        CopyPose(kept, fresh);
        tw.Step();
        EXPECT_TRUE(SameBits(kept.legs->localRotation(), fresh.legs->localRotation())) << m.what;
        EXPECT_TRUE(SameBits(kept.legs->localScale(), fresh.legs->localScale())) << m.what;
        turned |= !SameBits(kept.legs->localRotation(), Quaternion::Identity());
        shortened |= kept.legs->localScale().y < 0.99f;
        tw->Destroy(fresh.stage->object());
    }
    EXPECT_TRUE(turned) << "the legs were turned against the body";
    EXPECT_TRUE(shortened) << "a character turned about its feet had shorter legs";
}
