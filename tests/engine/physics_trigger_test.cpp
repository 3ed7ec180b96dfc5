// Trigger enter/exit found by the engine at each physics step.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody2D.h"
#include "support/TestWorld.h"

namespace engine {
namespace {

using testing::TestWorld;
using Log = std::vector<std::string>;

/// Writes "Self+Other" on enter and "Self-Other" on exit, then runs the test's reaction.
class Recorder : public Behaviour {
    ENGINE_COMPONENT(Recorder, Behaviour)
public:
    Log* log = nullptr;
    std::function<void(Recorder&, Collider2D&)> onEnter;
    void OnTriggerEnter(Collider2D& other) override {
        log->push_back(object().name() + "+" + other.object().name());
        if (onEnter) onEnter(*this, other);
    }
    void OnTriggerExit(Collider2D& other) override { log->push_back(object().name() + "-" + other.object().name()); }
};

/// Moves its object to `target` in OnFixedUpdate, once.
class FixedMover : public Behaviour {
    ENGINE_COMPONENT(FixedMover, Behaviour)
public:
    Vector3 target;
    bool done = false;
    void OnFixedUpdate() override {
        if (done) return;
        transform().SetPosition(target);
        done = true;
    }
};

ENGINE_REGISTER(Recorder);
ENGINE_REGISTER(FixedMover);

class TriggerTest : public ::testing::Test {
protected:
    SceneObject& Make(const char* name, Vector3 at, bool trigger, bool kinematicBody) {
        SceneObject& o = tw->CreateObject(name);
        o.transform().SetPosition(at);
        if (kinematicBody) o.AddComponent<Rigidbody2D>().SetBodyType(RigidbodyType2D::Kinematic);
        o.AddComponent<BoxCollider2D>().SetIsTrigger(trigger);
        o.AddComponent<Recorder>().log = &log;
        return o;
    }
    /// Two frames of 1/60 s always hold at least one 0.02 s physics step.
    Log StepAndTake() {
        tw.Step(2);
        Log out = std::move(log);
        log.clear();
        return out;
    }
    PhysicsSystem& physics() { return tw->System<PhysicsSystem>(); }

    TestWorld tw;
    Log log;
};

// A kinematic trigger touching static colliders (one without any Rigidbody2D) gets its
// events, and so do they; leaving sends exits to both.
TEST_F(TriggerTest, KinematicTriggerAgainstStaticColliders) {
    SceneObject& zone = Make("Zone", {0, 0, 0}, true, true);
    Make("Wall", {5, 0, 0}, false, false);
    SceneObject& post = tw->CreateObject("Post");
    post.transform().SetPosition({5, 0.8f, 0});
    post.AddComponent<CircleCollider2D>().SetRadius(0.3f);
    post.AddComponent<Recorder>().log = &log;
    EXPECT_EQ(StepAndTake(), Log{});

    zone.transform().SetPosition({5, 0.5f, 0});
    EXPECT_EQ(StepAndTake(), (Log{"Zone+Wall", "Wall+Zone", "Zone+Post", "Post+Zone"}));
    EXPECT_EQ(StepAndTake(), Log{}) << "staying inside sends nothing more";
    zone.transform().SetPosition({5, -0.6f, 0});  // still on the wall, off the post
    EXPECT_EQ(StepAndTake(), (Log{"Zone-Post", "Post-Zone"}));
    zone.transform().SetPosition({0, 0, 0});
    EXPECT_EQ(StepAndTake(), (Log{"Zone-Wall", "Wall-Zone"}));
    EXPECT_EQ(physics().TouchingPairCount(), 0u);
}

TEST_F(TriggerTest, WhichPairsCount) {
    struct Case {
        const char* what;
        bool otherTrigger, otherBody, zoneBody;
        Log expected;
    };
    const Case cases[] = {
        {"static trigger, static collider", false, false, false, {"Zone+Other", "Other+Zone"}},
        {"kinematic trigger, kinematic collider", false, true, true, {"Zone+Other", "Other+Zone"}},
        {"two triggers: one pair, not two", true, true, false, {"Zone+Other", "Other+Zone"}},
        {"two plain colliders never trigger", false, true, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestWorld w;
        log.clear();
        auto make = [&](const char* name, bool trigger, bool body) {
            SceneObject& o = w->CreateObject(name);
            if (body) o.AddComponent<Rigidbody2D>().SetBodyType(RigidbodyType2D::Kinematic);
            o.AddComponent<BoxCollider2D>().SetIsTrigger(trigger);
            o.AddComponent<Recorder>().log = &log;
            return &o;
        };
        const bool plain = c.expected.empty();
        make("Zone", !plain, c.zoneBody);
        make("Other", c.otherTrigger, c.otherBody)->transform().SetPosition({0.5f, 0, 0});
        w.Step(2);
        EXPECT_EQ(log, c.expected);
    }
}

TEST_F(TriggerTest, CollidersOfOneObjectOrOneBodyIgnoreEachOther) {
    SceneObject& hero = Make("Hero", {0, 0, 0}, false, true);
    hero.AddComponent<CircleCollider2D>().SetIsTrigger(true);
    SceneObject& hitBox = tw->CreateObject("HitBox", &hero.transform());
    hitBox.AddComponent<BoxCollider2D>().SetIsTrigger(true);
    hitBox.AddComponent<Recorder>().log = &log;
    EXPECT_EQ(StepAndTake(), Log{});
    // Its own body no longer holds the hit box once it has one of its own.
    hitBox.AddComponent<Rigidbody2D>().SetBodyType(RigidbodyType2D::Kinematic);
    const Log got = StepAndTake();
    EXPECT_EQ(got.size(), 4u) << "hit box against the hero's box and circle, both sides";
}

TEST_F(TriggerTest, MoveInFixedUpdateIsSeenInTheSameStep) {
    SceneObject& zone = Make("Zone", {0, 0, 0}, true, true);
    Make("Wall", {5, 0, 0}, false, false);
    zone.AddComponent<FixedMover>().target = {5, 0, 0};
    tw.Step(1);  // starts the mover; 1/60 s holds no physics step yet
    EXPECT_EQ(log, Log{});
    tw.Step(1);
    EXPECT_EQ(log, (Log{"Zone+Wall", "Wall+Zone"}));
}

// A collider that goes away sends no further events: no exit on either side. Brought back
// while still overlapping, it enters again.
TEST_F(TriggerTest, ColliderThatGoesAwaySendsNoExit) {
    struct Case {
        const char* what;
        std::function<void(SceneObject& zone, SceneObject& wall)> goAway;
        std::function<void(SceneObject& zone, SceneObject& wall)> comeBack;  // null: destroyed
    };
    const Case cases[] = {
        {"trigger disabled", [](auto& z, auto&) { z.template GetComponent<BoxCollider2D>()->SetEnabled(false); },
         [](auto& z, auto&) { z.template GetComponent<BoxCollider2D>()->SetEnabled(true); }},
        {"other collider disabled", [](auto&, auto& w) { w.template GetComponent<BoxCollider2D>()->SetEnabled(false); },
         [](auto&, auto& w) { w.template GetComponent<BoxCollider2D>()->SetEnabled(true); }},
        {"other object inactive", [](auto&, auto& w) { w.SetActive(false); }, [](auto&, auto& w) { w.SetActive(true); }},
        {"trigger's body not simulated", [](auto& z, auto&) { z.template GetComponent<Rigidbody2D>()->SetSimulated(false); },
         [](auto& z, auto&) { z.template GetComponent<Rigidbody2D>()->SetSimulated(true); }},
        {"other object destroyed", [](auto&, auto& w) { Destroy(w); }, nullptr},
        {"trigger object destroyed", [](auto& z, auto&) { Destroy(z); }, nullptr},
        {"other collider destroyed", [](auto&, auto& w) { Destroy(*w.template GetComponent<BoxCollider2D>()); }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestWorld w;
        log.clear();
        auto make = [&](const char* name, bool trigger) -> SceneObject& {
            SceneObject& o = w->CreateObject(name);
            o.AddComponent<Rigidbody2D>().SetBodyType(RigidbodyType2D::Kinematic);
            o.AddComponent<BoxCollider2D>().SetIsTrigger(trigger);
            o.AddComponent<Recorder>().log = &log;
            return o;
        };
        SceneObject& zone = make("Zone", true);
        SceneObject& wall = make("Wall", false);
        w.Step(2);
        EXPECT_EQ(log, (Log{"Zone+Wall", "Wall+Zone"}));
        log.clear();
        c.goAway(zone, wall);
        w.Step(2);
        EXPECT_EQ(log, Log{});
        EXPECT_EQ(w->System<PhysicsSystem>().TouchingPairCount(), 0u);
        if (!c.comeBack) continue;
        c.comeBack(zone, wall);
        w.Step(2);
        EXPECT_EQ(log, (Log{"Zone+Wall", "Wall+Zone"}));
    }
}

// Reactions inside the callbacks: destroying what was touched, turning the trigger off,
// destroying the trigger itself. A collider gone in a callback gets nothing more in that
// same delivery.
TEST_F(TriggerTest, CallbacksThatDestroyOrDisable) {
    struct Case {
        const char* what;
        std::function<void(Recorder&, Collider2D&)> react;
        Log expected;
    };
    const Case cases[] = {
        {"destroys what it touches",
         [](Recorder& self, Collider2D& other) {
             if (self.object().name() == "Zone") Destroy(other.object());
         },
         {"Zone+A", "Zone+B"}},
        {"disables its own collider",
         [](Recorder& self, Collider2D&) {
             if (self.object().name() == "Zone") self.GetComponent<BoxCollider2D>()->SetEnabled(false);
         },
         {"Zone+A"}},
        {"destroys itself",
         [](Recorder& self, Collider2D&) {
             if (self.object().name() == "Zone") Destroy(self.object());
         },
         {"Zone+A"}},
        {"deactivates the other object",
         [](Recorder& self, Collider2D& other) {
             if (self.object().name() == "Zone") other.object().SetActive(false);
         },
         {"Zone+A", "Zone+B"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestWorld w;
        log.clear();
        SceneObject& zone = w->CreateObject("Zone");
        zone.AddComponent<Rigidbody2D>().SetBodyType(RigidbodyType2D::Kinematic);
        zone.AddComponent<BoxCollider2D>().SetIsTrigger(true);
        auto& rec = zone.AddComponent<Recorder>();
        rec.log = &log;
        rec.onEnter = c.react;
        for (const char* name : {"A", "B"}) {
            SceneObject& o = w->CreateObject(name);
            o.transform().SetPosition({0.2f, 0, 0});
            o.AddComponent<BoxCollider2D>();
            o.AddComponent<Recorder>().log = &log;
        }
        w.Step(2);
        EXPECT_EQ(log, c.expected);
        log.clear();
        w.Step(4);
        EXPECT_EQ(log, Log{}) << "and nothing afterwards";
    }
}

// A pool cycle — off, moved, on — between two steps: the old pairs are over, so where the
// collider is now it enters afresh, and where it was it never exits.
TEST_F(TriggerTest, PoolCycleWithinAFrameStartsAfresh) {
    struct Case {
        const char* what;
        Vector3 to;
        Log expected;
    };
    const Case cases[] = {
        {"back on the same wall", {0.3f, 0, 0}, {"Zone+Wall", "Wall+Zone"}},
        {"onto another wall", {10, 0, 0}, {"Zone+Far", "Far+Zone"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestWorld w;
        log.clear();
        auto make = [&](const char* name, Vector3 at, bool trigger) -> SceneObject& {
            SceneObject& o = w->CreateObject(name);
            o.transform().SetPosition(at);
            o.AddComponent<BoxCollider2D>().SetIsTrigger(trigger);
            o.AddComponent<Recorder>().log = &log;
            return o;
        };
        SceneObject& zone = make("Zone", {0, 0, 0}, true);
        make("Wall", {0, 0, 0}, false);
        make("Far", {10, 0, 0}, false);
        w.Step(2);
        EXPECT_EQ(log, (Log{"Zone+Wall", "Wall+Zone"}));
        log.clear();
        zone.SetActive(false);
        zone.transform().SetPosition(c.to);
        zone.SetActive(true);
        w.Step(2);
        EXPECT_EQ(log, c.expected);
        log.clear();
        zone.transform().SetPosition({50, 0, 0});
        w.Step(2);
        EXPECT_EQ(log.size(), 2u) << "one exit on each side of the pair it is in now";
    }
}

// A pooled trigger that hits A, is put back in its enter hook and fired again at C within
// the same step: the rest of that step's delivery (A's side, the enter with B) is dropped,
// C is met at the next step, and A and B never hear an exit.
TEST_F(TriggerTest, TriggerReFiredInItsEnterHookDropsTheRestOfTheStep) {
    SceneObject& zone = Make("Zone", {0, 0, 0}, true, true);
    Make("A", {0.2f, 0, 0}, false, false);
    Make("B", {-0.2f, 0, 0}, false, false);
    Make("C", {20, 0, 0}, false, false);
    bool fired = false;
    zone.GetComponent<Recorder>()->onEnter = [&](Recorder& self, Collider2D&) {
        if (fired) return;
        fired = true;
        self.object().SetActive(false);
        self.transform().SetPosition({20, 0, 0});
        self.object().SetActive(true);
    };
    EXPECT_EQ(StepAndTake(), Log{"Zone+A"});
    EXPECT_EQ(StepAndTake(), (Log{"Zone+C", "C+Zone"}));
    zone.transform().SetPosition({50, 0, 0});
    EXPECT_EQ(StepAndTake(), (Log{"Zone-C", "C-Zone"}));
}

// A collider on a child of a body reports to the child's behaviours and then to those of
// the object carrying the body; one on the body's own object reports once.
TEST_F(TriggerTest, ChildColliderAlsoReportsToItsBodysObject) {
    SceneObject& hero = tw->CreateObject("Hero");
    hero.AddComponent<Rigidbody2D>().SetBodyType(RigidbodyType2D::Kinematic);
    hero.AddComponent<Recorder>().log = &log;
    SceneObject& hitBox = tw->CreateObject("HitBox", &hero.transform());
    hitBox.AddComponent<BoxCollider2D>().SetIsTrigger(true);
    hitBox.AddComponent<Recorder>().log = &log;
    Make("Wall", {5, 0, 0}, false, false);
    EXPECT_EQ(StepAndTake(), Log{});

    hero.transform().SetPosition({5, 0, 0});
    EXPECT_EQ(StepAndTake(), (Log{"HitBox+Wall", "Hero+Wall", "Wall+HitBox"}));
    hero.transform().SetPosition({0, 0, 0});
    EXPECT_EQ(StepAndTake(), (Log{"HitBox-Wall", "Hero-Wall", "Wall-HitBox"}));

    // Its own collider on the body's object: no second report.
    hitBox.GetComponent<BoxCollider2D>()->SetEnabled(false);
    hero.AddComponent<BoxCollider2D>().SetIsTrigger(true);
    hero.transform().SetPosition({5, 0, 0});
    EXPECT_EQ(StepAndTake(), (Log{"Wall+Hero", "Hero+Wall"}));  // the wall is older: its side first
}

}  // namespace
}  // namespace engine
