// The animator stepped at 1/60 s: states, transitions, clip events, poses and swaps.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <string>
#include <vector>

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Asset.h"
#include "support/AllocationCount.h"
#include "support/TestWorld.h"

namespace engine {

// Receives animation events and notes the frame of each.
class AnimTestReceiver : public Behaviour {
    ENGINE_COMPONENT(AnimTestReceiver, Behaviour)
public:
    // The strings given here are the names that the clips' "events" put under "method". Renaming
    // one means changing the JSON below as well, since an event that finds no method is only
    // warned about and the frame list it should fill stays empty.
    static void Describe(Reflect<AnimTestReceiver>& r) {
        r.Method("OnIdleStart", &AnimTestReceiver::OnIdleStart);
        r.Method("OnIdleMid", &AnimTestReceiver::OnIdleMid);
        r.Method("OnFire", &AnimTestReceiver::OnFire);
        r.Method("OnDead", &AnimTestReceiver::OnDead);
        r.Method("OnOtherStart", &AnimTestReceiver::OnOtherStart);
    }
    void OnIdleStart() { idleStart.push_back(Frame()); }
    void OnIdleMid() { idleMid.push_back(Frame()); }
    void OnFire() { fire.push_back(Frame()); }
    void OnDead() { dead.push_back(Frame()); }
    void OnOtherStart() { other.push_back(Frame()); }
    // One list per event, holding frame numbers rather than a count, so a test can catch an event
    // that comes twice, late or not at all with a single comparison.
    std::vector<int64_t> idleStart, idleMid, fire, dead, other;

private:
    // The count is 1 during the first Step of a fresh TestWorld, so an event at clip time t, in a
    // state entered on frame 1, is noted on frame 1 + 60t: the event at 0.25 s lands on frame 16.
    int64_t Frame() const { return world().time().frameCount; }
};
ENGINE_REGISTER(AnimTestReceiver);

// A second receiver: events reach every behaviour that has the method.
class AnimTestSecondReceiver : public Behaviour {
    ENGINE_COMPONENT(AnimTestSecondReceiver, Behaviour)
public:
    // Shares the name OnFire with AnimTestReceiver, so with both on one object a single clip event
    // has to reach two behaviours of different types.
    static void Describe(Reflect<AnimTestSecondReceiver>& r) { r.Method("OnFire", &AnimTestSecondReceiver::OnFire); }
    void OnFire() { ++fired; }
    int fired = 0;
};
ENGINE_REGISTER(AnimTestSecondReceiver);

// Misbehaves inside events: swaps its animator's controller, or switches its object off.
class AnimTestMeddler : public Behaviour {
    ENGINE_COMPONENT(AnimTestMeddler, Behaviour)
public:
    static void Describe(Reflect<AnimTestMeddler>& r) {
        r.Method("Swap", &AnimTestMeddler::Swap);
        r.Method("Vanish", &AnimTestMeddler::Vanish);
        r.Method("After", &AnimTestMeddler::After);
    }
    // Runs while the animator is still going through the old clip's events. SetBool comes after
    // SetController on purpose: "Alert" exists only in the new controller, where it defaults to
    // true, so reading false later proves the write reached the new parameters and was not reset
    // when the new state was entered.
    void Swap() {
        GetComponent<Animator>()->SetController(next);
        GetComponent<Animator>()->SetBool("Alert", false);
    }
    // Switches off the very object whose animator is sending the event, so the animator has to
    // notice this before it sends the next one.
    void Vanish() { object().SetActive(false); }
    // Listed in the clips at the same time as Swap or Vanish but after it. A count above 0 means
    // events went on being sent after the animator had been swapped or switched off.
    void After() { ++after; }
    std::shared_ptr<AnimatorController> next;
    int after = 0;
};
ENGINE_REGISTER(AnimTestMeddler);

// Swaps an animator's controller as its object is switched on (by that animator's own clip).
class AnimTestSwapOnEnable : public Behaviour {
    ENGINE_COMPONENT(AnimTestSwapOnEnable, Behaviour)
public:
    static void Describe(Reflect<AnimTestSwapOnEnable>&) {}
    void OnEnable() override {
        // Both fields are filled in after AddComponent has returned, so a hook that runs before
        // then finds null and does nothing. Moving the pointer out hands the controller over
        // instead of keeping a second reference here.
        if (animator && next) animator->SetController(std::move(next));
    }
    Animator* animator = nullptr;
    std::shared_ptr<AnimatorController> next;
};
ENGINE_REGISTER(AnimTestSwapOnEnable);

// Stands in for a sprite renderer: a component with a reflected field a clip can key.
class AnimTestSprite : public Component {
    ENGINE_COMPONENT(AnimTestSprite, Component)
public:
    // Clips reach this field by the component's type name and the name "sprite". Its type matters
    // too: the loader checks keys against it, and the bad-file cases expect the number 7 to be
    // refused because this is a string.
    static void Describe(Reflect<AnimTestSprite>& r) { r.Field("sprite", &AnimTestSprite::sprite); }
    // Differs from both "idle0" and "idle1", so a test can tell a first write by the clip from the
    // starting value.
    std::string sprite = "none";
};
ENGINE_REGISTER(AnimTestSprite);

namespace {

using testing::TestWorld;

// Returns null when the controller is refused, so callers that go on to use the result check it
// first. The text itself must be well-formed JSON, because Json::parse throws on a syntax error
// before the controller loader sees it; faults in the content are gathered in ctx.errors and are
// lost unless the caller passes a list.
std::shared_ptr<AnimatorController> Parse(const std::string& text, std::vector<std::string>* errors = nullptr) {
    LoadContext ctx;
    // No such file is opened: the name is there to be put in front of error messages, and the
    // bad-file test compares that prefix letter for letter.
    ctx.file = "Data/Test.controller.json";
    auto c = AnimatorController::FromJson(Json::parse(text), ctx);
    if (errors) *errors = ctx.errors;
    return c;
}

// The controller most tests share, and their frame numbers depend on its lengths: Idle loops every
// 0.5 s (30 steps) and Fire lasts 0.25 s (15 steps). Idle's events are listed out of time order,
// 0.25 before 0, and must still fire at their own times. Weapon starts at 2, already below Run's
// limit of 3, so Speed alone holds that transition back at first. Idle refers to a clip by name
// while Fire and Dead carry theirs inline, which covers both forms.
const char* kSoldier = R"({
  "parameters": [
    {"name": "Shoot", "type": "Trigger"},
    {"name": "Crouched", "type": "Bool"},
    {"name": "Dead", "type": "Bool"},
    {"name": "Speed", "type": "Float", "default": 0.25},
    {"name": "Weapon", "type": "Int", "default": 2}
  ],
  "clips": {
    "Idle": {"length": 0.5, "loop": true,
             "tracks": [{"path": "Body", "property": "position", "keys": [[0, [0, 0]], [0.5, [1, 2]]]},
                        {"path": "Body", "component": "AnimTestSprite", "field": "sprite",
                         "keys": [[0, "idle0"], [0.25, "idle1"]]}],
             "events": [{"time": 0.25, "method": "OnIdleMid"}, {"time": 0, "method": "OnIdleStart"}]}
  },
  "states": [
    {"name": "Idle", "clip": "Idle"},
    {"name": "Fire", "clip": {"length": 0.25,
                              "tracks": [{"path": "Body/Flash", "property": "active", "keys": [[0, true], [0.1, false]]}],
                              "events": [{"time": 0, "method": "OnFire"}]}},
    {"name": "Crouch"},
    {"name": "Run"},
    {"name": "Dead", "clip": {"length": 1, "events": [{"time": 0, "method": "OnDead"}]}}
  ],
  "defaultState": "Idle",
  "transitions": [
    {"from": "Idle", "to": "Fire", "conditions": [{"parameter": "Shoot", "mode": "Trigger"}]},
    {"from": "Fire", "to": "Idle", "exitTime": 1},
    {"from": "Idle", "to": "Crouch", "conditions": [{"parameter": "Crouched", "mode": "True"}]},
    {"from": "Crouch", "to": "Idle", "conditions": [{"parameter": "Crouched", "mode": "False"}]},
    {"from": "Idle", "to": "Run", "conditions": [{"parameter": "Speed", "mode": "Greater", "threshold": 0.5},
                                                 {"parameter": "Weapon", "mode": "Less", "threshold": 3}]},
    {"from": "AnyState", "to": "Dead", "conditions": [{"parameter": "Dead", "mode": "True"}]}
  ]
})";

// Shares no parameter, state or event method with kSoldier, so anything left over from one
// controller shows up after a swap to the other. It names no defaultState, and its one state is
// then where it starts.
const char* kOther = R"({
  "parameters": [{"name": "Alert", "type": "Bool", "default": true}],
  "states": [{"name": "Wait", "clip": {"length": 1, "events": [{"time": 0, "method": "OnOtherStart"}]}}]
})";

// Borrowed pointers to objects and components that live in the test's world. They must not be used
// once the world is gone or the root has been destroyed.
struct Rig {
    SceneObject* root = nullptr;
    SceneObject* body = nullptr;
    SceneObject* flash = nullptr;
    Animator* animator = nullptr;
    AnimTestReceiver* receiver = nullptr;
    AnimTestSprite* sprite = nullptr;
};

// Builds the tree that kSoldier's track paths expect, Body under the root and Flash under Body;
// the paths start from the animator's own object, so several rigs can share a world. No state is
// entered here: that happens in the first Step, which is why tests step once before they look at
// the current state.
Rig MakeRig(World& world, std::shared_ptr<AnimatorController> c) {
    Rig r;
    r.root = &world.CreateObject("Soldier");
    r.body = &world.CreateObject("Body", &r.root->transform());
    r.flash = &world.CreateObject("Flash", &r.body->transform());
    // Starts switched off so that Fire's key at time 0, which turns it on, makes a visible
    // difference.
    r.flash->SetActive(false);
    r.sprite = &r.body->AddComponent<AnimTestSprite>();
    r.receiver = &r.root->AddComponent<AnimTestReceiver>();
    r.animator = &r.root->AddComponent<Animator>();
    r.animator->SetController(std::move(c));
    return r;
}

TEST(AnimatorTest, LoopingClipFiresEachEventOncePerPassOnTheRightFrame) {
    TestWorld tw;
    auto c = Parse(kSoldier);
    ASSERT_TRUE(c);
    Rig r = MakeRig(tw.world(), c);

    tw.Step(1);  // frame 1: the default state is entered; its time-0 event fires now
    EXPECT_EQ(r.animator->CurrentStateName(), "Idle");
    EXPECT_EQ(r.receiver->idleStart, (std::vector<int64_t>{1}));
    EXPECT_EQ(r.sprite->sprite, "idle0");

    tw.Step(15);  // frame 16: 15 x 1/60 s = 0.25 s into the clip
    EXPECT_EQ(r.receiver->idleMid, (std::vector<int64_t>{16}));
    // Halfway between the keys (0, 0) at 0 s and (1, 2) at 0.5 s, so the blend at 0.25 s gives
    // (0.5, 1).
    EXPECT_NEAR(r.body->transform().localPosition().x, 0.5f, 1e-4f);
    EXPECT_NEAR(r.body->transform().localPosition().y, 1.0f, 1e-4f);
    EXPECT_EQ(r.sprite->sprite, "idle1");

    // Idle was entered on frame 1 and a pass takes 30 steps, so passes begin on frames 1, 31 and
    // 61 and their middles fall on 16 and 46. The third middle, on frame 76, is still to come.
    tw.Step(45);  // to frame 61: two more loop starts, one more middle
    EXPECT_EQ(r.receiver->idleStart, (std::vector<int64_t>{1, 31, 61}));
    EXPECT_EQ(r.receiver->idleMid, (std::vector<int64_t>{16, 46}));
    EXPECT_EQ(r.sprite->sprite, "idle0") << "the field key is written again when the loop comes round";
    EXPECT_EQ(r.animator->CurrentStateName(), "Idle");
}

TEST(AnimatorTest, TriggerIsUsedUpAndExitTimeReturns) {
    TestWorld tw;
    Rig r = MakeRig(tw.world(), Parse(kSoldier));
    auto& second = r.root->AddComponent<AnimTestSecondReceiver>();
    tw.Step(3);

    r.animator->SetTrigger("Shoot");
    EXPECT_TRUE(r.animator->GetTrigger("Shoot"));
    tw.Step(1);  // frame 4: Idle -> Fire, Fire's time-0 event in the same frame
    EXPECT_EQ(r.animator->CurrentStateName(), "Fire");
    EXPECT_EQ(r.receiver->fire, (std::vector<int64_t>{4}));
    EXPECT_EQ(second.fired, 1) << "every behaviour with the method hears the event";
    EXPECT_FALSE(r.animator->GetTrigger("Shoot")) << "the transition used the trigger up";
    EXPECT_TRUE(r.flash->activeSelf());

    // Fire began on frame 4 at time 0, so six steps make 6/60 = 0.1 s, exactly the time of the key
    // that switches the flash off.
    tw.Step(6);  // 0.1 s into Fire: the flash key turns it off
    EXPECT_FALSE(r.flash->activeSelf());
    tw.Step(8);  // frame 18: 14/60 s, not yet one pass
    EXPECT_EQ(r.animator->CurrentStateName(), "Fire");
    tw.Step(1);  // frame 19: 15/60 s = 0.25 s = exit time 1
    EXPECT_EQ(r.animator->CurrentStateName(), "Idle");
    // Entering Idle again starts its clip from 0, so the time-0 event fires on the same frame as
    // the transition.
    EXPECT_EQ(r.receiver->idleStart.back(), 19);
    // A full pass of Idle, during which a trigger that had stayed set would have started Fire
    // again.
    tw.Step(30);
    EXPECT_EQ(r.receiver->fire.size(), 1u) << "a used trigger does not fire again";
}

TEST(AnimatorTest, TriggerWaitsUntilAStateCanUseItAndResetClearsIt) {
    TestWorld tw;
    Rig r = MakeRig(tw.world(), Parse(kSoldier));
    tw.Step(1);
    r.animator->SetBool("Crouched", true);
    tw.Step(1);
    ASSERT_EQ(r.animator->CurrentStateName(), "Crouch");

    r.animator->SetTrigger("Shoot");  // Crouch has no way to Fire: the trigger waits
    tw.Step(5);
    EXPECT_EQ(r.animator->CurrentStateName(), "Crouch");
    EXPECT_TRUE(r.animator->GetTrigger("Shoot"));
    r.animator->SetBool("Crouched", false);
    // At most one transition is taken in a step: this one goes from Crouch to Idle, and the
    // waiting trigger moves Idle on to Fire in the next. Both expectations would fail if
    // transitions were followed through in a single step.
    tw.Step(1);
    EXPECT_EQ(r.animator->CurrentStateName(), "Idle");
    tw.Step(1);
    EXPECT_EQ(r.animator->CurrentStateName(), "Fire");

    // Fire needs 15 steps to reach its exit time, so 20 leave a few spare in Idle before the
    // second half begins.
    tw.Step(20);
    ASSERT_EQ(r.animator->CurrentStateName(), "Idle");
    r.animator->SetBool("Crouched", true);
    tw.Step(1);
    r.animator->SetTrigger("Shoot");
    r.animator->ResetTrigger("Shoot");
    r.animator->SetBool("Crouched", false);
    // Enough steps to get back to Idle and then take the transition to Fire, had the trigger
    // survived the reset.
    tw.Step(3);
    EXPECT_EQ(r.animator->CurrentStateName(), "Idle") << "a reset trigger is gone";
}

TEST(AnimatorTest, FloatAndIntConditionsAllMustHold) {
    TestWorld tw;
    Rig r = MakeRig(tw.world(), Parse(kSoldier));
    tw.Step(1);
    EXPECT_FLOAT_EQ(r.animator->GetFloat("Speed"), 0.25f);
    EXPECT_EQ(r.animator->GetInteger("Weapon"), 2);
    // Weapon is still 2 here and meets its condition, so this step tests Speed alone, exactly at
    // the threshold: Greater is strict.
    r.animator->SetFloat("Speed", 0.5f);  // not greater than 0.5
    tw.Step(1);
    EXPECT_EQ(r.animator->CurrentStateName(), "Idle");
    r.animator->SetFloat("Speed", 0.75f);
    // Set before the next Step because Speed now passes; with Weapon left at 2 the transition
    // would be taken at once. A value equal to the threshold must fail Less as well.
    r.animator->SetInteger("Weapon", 3);  // not less than 3
    tw.Step(1);
    EXPECT_EQ(r.animator->CurrentStateName(), "Idle");
    r.animator->SetInteger("Weapon", 1);
    tw.Step(1);
    EXPECT_EQ(r.animator->CurrentStateName(), "Run");
}

TEST(AnimatorTest, ExitTimeWithAConditionWaitsForTheParameterAfterIdleFrames) {
    // Past its exit time the transition still needs its bool; many frames with nothing set
    // go by before the bool comes, and the very next step must take it.
    const char* kWait = R"({
      "parameters": [{"name": "Go", "type": "Bool"}, {"name": "Far", "type": "Float"}],
      "states": [{"name": "Aim", "clip": {"length": 0.1}}, {"name": "Shot"}, {"name": "Late"}],
      "transitions": [
        {"from": "Aim", "to": "Shot", "exitTime": 1, "conditions": [{"parameter": "Go", "mode": "True"}]},
        {"from": "Aim", "to": "Late", "exitTime": 3, "conditions": [{"parameter": "Far", "mode": "Greater", "threshold": 1}]}
      ]
    })";
    // Exit times count passes of the clip, here 0.1 s each: 1 falls 6 steps after entry and 3
    // falls 18 steps after. Aim does not loop, yet its state time has to run on past the clip's
    // end for exit time 3 to be reached. Entry takes the first step, so that moment is frame 12 +
    // 7 = 19.
    TestWorld tw;
    Rig r = MakeRig(tw.world(), Parse(kWait));
    r.animator->SetFloat("Far", 2);
    tw.Step(12);  // 0.18 s: the first exit time has passed, the bool is still off
    EXPECT_EQ(r.animator->CurrentStateName(), "Aim");
    tw.Step(7);   // 0.3 s = exit time 3 reached with the float already set long before
    EXPECT_EQ(r.animator->CurrentStateName(), "Late");

    // A second rig with Far left at 0, so the transition to Late can't take it out of Aim while it
    // waits for Go.
    Rig q = MakeRig(tw.world(), Parse(kWait));
    tw.Step(30);
    EXPECT_EQ(q.animator->CurrentStateName(), "Aim");
    q.animator->SetBool("Go", true);
    tw.Step(1);
    EXPECT_EQ(q.animator->CurrentStateName(), "Shot");
}

TEST(AnimationClipTest, HeldStretchGivesTheSampleEverywhereInsideIt) {
    // Holds (one with -0 keys), a jump at a doubled key time, a blend, and the ends.
    ClipTrack track;
    // The stretches are: held up to 0.1, held 0.1 to 0.3, a jump at 0.3, held 0.3 to 0.5, a blend
    // 0.5 to 0.8, held 0.8 to 0.9, and held from there on.
    track.times = {0.1f, 0.3f, 0.3f, 0.5f, 0.8f, 0.9f};
    track.vectors = {{-0.0f, 1, 2}, {-0.0f, 1, 2}, {5, 5, 5}, {5, 5, 5}, {7, 6, 5}, {7, 6, 5}};
    // Compares bit patterns because == treats -0 and 0 as equal, and a held result that lost the
    // sign of a -0 key would pass unnoticed.
    const auto bits = [](Vector3 v) { return std::vector<uint32_t>{std::bit_cast<uint32_t>(v.x), std::bit_cast<uint32_t>(v.y),
                                                                   std::bit_cast<uint32_t>(v.z)}; };
    std::vector<float> times = {-0.5f, 0.0f, 1.0f, 2.0f};
    // Takes each key time with the nearest float on either side of it, where a wrong choice
    // between < and <= would show.
    for (float k : track.times) times.insert(times.end(), {k, std::nextafter(k, -1.0f), std::nextafter(k, 2.0f)});
    for (int i = 0; i <= 100; ++i) times.push_back(static_cast<float>(i) / 100.0f);
    int heldSeen = 0;
    for (float t : times) {
        float from = 0, to = 0;
        int key = -1;
        const Vector3 v = AnimationClip::SampleVectorHeld(track, t, from, to, key);
        ASSERT_EQ(bits(v), bits(AnimationClip::SampleVector(track, t))) << "t=" << t;
        // A key index claims that the sample is exactly that key's value, so the claim is checked
        // even where no held stretch is reported.
        if (key >= 0) {
            EXPECT_EQ(bits(v), bits(track.vectors[static_cast<size_t>(key)])) << "t=" << t;
        }
        // An empty range, from not below to, means no stretch was reported, so there is nothing to
        // probe.
        if (!(from < to)) continue;
        ++heldSeen;
        // Both bounds are exclusive: a time lying on a bound does not belong to the stretch, since
        // the value may jump there, as it does at 0.3.
        EXPECT_TRUE(t > from && t < to) << "t=" << t << " lies outside its own stretch";
        // Probe the stretch at both inner edges and between: every time gives the same bits.
        const float lo = std::max(from, -10.0f), hi = std::min(to, 10.0f);
        for (float probe : {std::nextafter(from, to), std::nextafter(to, from), (lo + hi) / 2, (t + hi) / 2, (lo + t) / 2})
            if (probe > from && probe < to) {
                EXPECT_EQ(bits(AnimationClip::SampleVector(track, probe)), bits(v)) << "t=" << t << " probe=" << probe;
            }
    }
    // Of the 101 evenly spaced times, 67 lie strictly inside a held stretch, so the limit of 50
    // leaves room while still failing if holds are reported rarely or never, which would let the
    // loop pass without probing anything.
    EXPECT_GT(heldSeen, 50) << "the holds and both ends are recognised as held";

    // Starts with from below to and a valid key index, so the checks pass only if the call
    // overwrites all of these with "not held".
    float from = 1, to = 2;
    int key = 3;
    AnimationClip::SampleVectorHeld(track, 0.65f, from, to, key);  // inside the blend
    EXPECT_FALSE(from < to);
    EXPECT_EQ(key, -1);
}

TEST(AnimatorTest, AnyStateTransitionDoesNotReenterItself) {
    TestWorld tw;
    Rig r = MakeRig(tw.world(), Parse(kSoldier));
    tw.Step(2);
    r.animator->SetBool("Crouched", true);
    tw.Step(1);
    ASSERT_EQ(r.animator->CurrentStateName(), "Crouch");
    r.animator->SetBool("Dead", true);
    tw.Step(1);  // frame 4
    EXPECT_EQ(r.animator->CurrentStateName(), "Dead");
    // Dead's bool stays true throughout, so the AnyState condition holds on each of these steps;
    // taking it again would restart the clip and note more frames than 4.
    tw.Step(30);
    EXPECT_EQ(r.animator->CurrentStateName(), "Dead");
    EXPECT_EQ(r.receiver->dead, (std::vector<int64_t>{4})) << "entered once while the bool stays true";
}

TEST(AnimatorTest, MissingOrMistypedParameterWarnsOncePerName) {
    TestWorld tw;
    Rig r = MakeRig(tw.world(), Parse(kSoldier));
    tw.Step(1);
    // Writes as a Bool and as a Trigger and a read all use the same missing name, and together
    // they may log one warning: it is kept per name, not per call or per type.
    r.animator->SetBool("Reload", true);
    r.animator->SetBool("Reload", false);
    r.animator->SetTrigger("Reload");
    EXPECT_FALSE(r.animator->GetBool("Reload"));
    EXPECT_EQ(tw.log().Count(LogLevel::Warning), 1);
    EXPECT_TRUE(tw.log().Contains(LogLevel::Warning, "\"Reload\""));

    r.animator->SetFloat("Crouched", 1.0f);  // a Bool, not a Float
    EXPECT_TRUE(tw.log().Contains(LogLevel::Warning, "\"Crouched\" is a Bool, not a Float"));
    // The mistyped write must leave the Bool alone; turning 1.0 into true would send the animator
    // to Crouch in the steps below.
    EXPECT_FALSE(r.animator->GetBool("Crouched"));
    EXPECT_EQ(tw.log().Count(LogLevel::Error), 0);
    tw.Step(2);
    EXPECT_EQ(r.animator->CurrentStateName(), "Idle");
}

TEST(AnimatorTest, SwappingControllerRestartsInItsDefaultState) {
    TestWorld tw;
    Rig r = MakeRig(tw.world(), Parse(kSoldier));
    tw.Step(1);
    r.animator->SetBool("Crouched", true);
    tw.Step(1);
    ASSERT_EQ(r.animator->CurrentStateName(), "Crouch");

    r.animator->SetController(Parse(kOther));
    // Read before any Step: SetController puts the new parameters in place at once, while the new
    // default state is entered at the next animation step.
    EXPECT_TRUE(r.animator->GetBool("Alert")) << "the new controller's defaults";
    tw.Step(1);  // frame 3
    EXPECT_EQ(r.animator->CurrentStateName(), "Wait");
    EXPECT_EQ(r.receiver->other, (std::vector<int64_t>{3}));

    auto soldier = Parse(kSoldier);
    r.animator->SetController(soldier);
    EXPECT_FALSE(r.animator->GetBool("Crouched")) << "parameters start from the defaults again";
    tw.Step(1);
    EXPECT_EQ(r.animator->CurrentStateName(), "Idle");
    EXPECT_EQ(r.receiver->idleStart.back(), 4);
}

TEST(AnimatorTest, PlayJumpsToAStateAtTheNextAnimationStep) {
    TestWorld tw;
    Rig r = MakeRig(tw.world(), Parse(kSoldier));
    tw.Step(5);
    r.animator->Play("Fire");
    // Play only records the request. The current state stays as it was until the animation step,
    // which then enters Fire and sends its time-0 event on that same frame.
    EXPECT_EQ(r.animator->CurrentStateName(), "Idle");
    tw.Step(1);  // frame 6
    EXPECT_EQ(r.animator->CurrentStateName(), "Fire");
    EXPECT_EQ(r.receiver->fire, (std::vector<int64_t>{6}));
    r.animator->Play("Fly");
    EXPECT_TRUE(tw.log().Contains(LogLevel::Warning, "no state \"Fly\""));
    // An unknown name must not disturb what is playing. Fire is only 1/60 s in here, well short of
    // its exit, so leaving it could only be Play's doing.
    tw.Step(1);
    EXPECT_EQ(r.animator->CurrentStateName(), "Fire");
}

TEST(AnimatorTest, ScaledAnimatorHoldsAtTimeScaleZeroUnscaledRuns) {
    TestWorld tw;
    Rig scaled = MakeRig(tw.world(), Parse(kSoldier));
    Rig unscaled = MakeRig(tw.world(), Parse(kSoldier));
    unscaled.animator->updateMode = AnimatorUpdateMode::Unscaled;
    tw.Step(1);
    // Set after the first step so that both animators have already entered Idle and sent their
    // first event.
    tw->time().timeScale = 0;
    tw.Step(30);
    EXPECT_DOUBLE_EQ(scaled.animator->StateTime(), 0.0);
    // Standing still at time 0 for 30 steps must not send the time-0 event again.
    EXPECT_EQ(scaled.receiver->idleStart.size(), 1u);
    // 30 steps are 0.5 s, one whole pass of Idle. The state time reads 0.5 rather than 0 although
    // the clip has come round, so it counts time in the state and does not wrap with the loop.
    EXPECT_NEAR(unscaled.animator->StateTime(), 0.5, 1e-5);
    EXPECT_EQ(unscaled.receiver->idleStart.size(), 2u);
}

TEST(AnimatorTest, DisablingReturnsToTheDefaultStateWhenPlayedAgain) {
    TestWorld tw;
    Rig r = MakeRig(tw.world(), Parse(kSoldier));
    tw.Step(1);
    r.animator->SetBool("Crouched", true);
    tw.Step(1);
    ASSERT_EQ(r.animator->CurrentStateName(), "Crouch");
    r.root->SetActive(false);
    tw.Step(5);
    r.root->SetActive(true);
    tw.Step(1);
    EXPECT_EQ(r.animator->CurrentStateName(), "Idle");
    // Switching off drops the parameters along with the state. Had Crouched stayed true, the
    // animator would soon leave Idle for Crouch again.
    EXPECT_FALSE(r.animator->GetBool("Crouched"));
}

TEST(AnimatorTest, EventWithoutReceiverWarnsOnce) {
    TestWorld tw;
    auto& o = tw->CreateObject("Lonely");
    auto& a = o.AddComponent<Animator>();
    a.SetController(Parse(kSoldier));
    // Long enough for Idle to send OnIdleStart on frames 1, 31 and 61 and OnIdleMid on 16 and 46,
    // so a warning for each sending would give far more than 3. The two tracks that name Body
    // share one warning as well, and Fire's track for Flash is not complained about because Fire
    // never plays.
    tw.Step(61);
    EXPECT_EQ(tw.log().Count(LogLevel::Warning), 3) << "OnIdleStart, OnIdleMid, and the missing Body child";
    EXPECT_TRUE(tw.log().Contains(LogLevel::Warning, "\"OnIdleStart\""));
    EXPECT_TRUE(tw.log().Contains(LogLevel::Warning, "no child \"Body\""));
    EXPECT_EQ(tw.log().Count(LogLevel::Error), 0);
}

TEST(AnimatorTest, KeysAReflectedFieldOfARealRenderer) {
    // A hit flash: red for a moment, then back to white, on the Body's sprite renderer.
    TestWorld tw;
    auto c = Parse(R"({"states": [{"name": "Hit", "clip": {"length": 0.2, "tracks": [
        {"path": "Body", "component": "SpriteRenderer", "field": "color", "keys": [[0, [1, 0, 0, 1]], [0.1, [1, 1, 1, 1]]]},
        {"path": "", "property": "rotation", "keys": [[0, 0], [0.2, 90]]}]}}]})");
    ASSERT_TRUE(c);
    auto& root = tw->CreateObject("Enemy");
    auto& body = tw->CreateObject("Body", &root.transform());
    auto& sr = body.AddComponent<SpriteRenderer>();
    root.AddComponent<Animator>().SetController(c);
    tw.Step(1);
    EXPECT_EQ(sr.color, (Color{1, 0, 0, 1}));
    tw.Step(6);  // 0.1 s
    EXPECT_EQ(sr.color, (Color{1, 1, 1, 1}));
    // Half of the 0.2 s clip has gone by, so the turn from 0 to 90 degrees stands at 45.
    EXPECT_NEAR(root.transform().localEulerZ(), 45.0f, 1e-3f);
    tw.Step(20);
    EXPECT_NEAR(root.transform().localEulerZ(), 90.0f, 1e-3f) << "a finished clip holds its last pose";
    EXPECT_EQ(tw.log().Count(LogLevel::Warning) + tw.log().Count(LogLevel::Error), 0);
}

TEST(AnimatorTest, HeldPoseMovesNothingUntilSomethingElseMovesThePart) {
    // A one-key state holds the body still: after the first frame it reports no moves to
    // physics; a part moved by other code is put back at the next Animation step.
    TestWorld tw;
    auto c = Parse(R"({"states": [{"name": "Hold", "clip": {"length": 0, "tracks": [
        {"path": "Body", "property": "position", "keys": [[0, [1, 2]]]},
        {"path": "Body", "property": "rotation", "keys": [[0, 30]]},
        {"path": "Body", "property": "scale", "keys": [[0, [2, 2]]]}]}}]})");
    ASSERT_TRUE(c);
    auto& root = tw->CreateObject("Soldier");
    auto& body = tw->CreateObject("Body", &root.transform());
    body.AddComponent<BoxCollider2D>();  // so its moves count for physics
    root.AddComponent<Animator>().SetController(c);
    tw.Step(1);
    const Quaternion held = body.transform().localRotation();
    EXPECT_NEAR(body.transform().localEulerZ(), 30.0f, 1e-3f);
    // Read after the first step, because that step does write the pose and so moves the body.
    const uint64_t epoch = tw->poseEpoch();
    tw.Step(3);
    EXPECT_EQ(tw->poseEpoch(), epoch) << "a held pose is not written again";

    body.transform().SetLocalPosition({0, 0, 0});
    body.transform().SetLocalRotation(Quaternion::Identity());
    body.transform().SetLocalScale({1, 1, 1});
    // All three parts of the transform were moved by other code, so the animator has to compare
    // with what the body holds now and not just with what it wrote last.
    tw.Step(1);
    EXPECT_EQ(body.transform().localPosition(), (Vector3{1, 2, 0}));
    EXPECT_EQ(body.transform().localRotation(), held);
    // Scale keys of two numbers come out with z 0, as for position, which is why z is 0 here and
    // not the 1 that was set above.
    EXPECT_EQ(body.transform().localScale(), (Vector3{2, 2, 0}));
}

TEST(AnimatorTest, EventThatSwapsOrSwitchesOffEndsThatFramesEvents) {
    TestWorld tw;
    const char* swapper = R"({"states": [{"name": "S", "clip": {"length": 1,
        "events": [{"time": 0, "method": "Swap"}, {"time": 0, "method": "After"}]}}]})";
    const char* vanisher = R"({"states": [{"name": "V", "clip": {"length": 1,
        "events": [{"time": 0.5, "method": "Vanish"}, {"time": 0.5, "method": "After"}]}}]})";
    auto& a = tw->CreateObject("A");
    auto& am = a.AddComponent<AnimTestMeddler>();
    am.next = Parse(kOther);
    a.AddComponent<AnimTestReceiver>();
    auto& aa = a.AddComponent<Animator>();
    aa.SetController(Parse(swapper));
    auto& b = tw->CreateObject("B");
    auto& bm = b.AddComponent<AnimTestMeddler>();
    auto& ba = b.AddComponent<Animator>();
    ba.SetController(Parse(vanisher));

    tw.Step(1);
    EXPECT_EQ(am.after, 0) << "the swap ended the old clip's events";
    // Between the swap and the next animation step the animator is in no state, and the name is
    // empty.
    EXPECT_EQ(aa.CurrentStateName(), "");
    tw.Step(1);
    EXPECT_EQ(aa.CurrentStateName(), "Wait");
    EXPECT_FALSE(aa.GetBool("Alert")) << "set from inside the event, on the new controller";

    // The clip was entered on frame 1 and its events lie 30 steps later, on frame 31; these steps
    // run to frame 32, so both would have been sent if Vanish had not cut them off.
    tw.Step(30);
    EXPECT_FALSE(b.activeSelf());
    EXPECT_EQ(bm.after, 0);
    b.SetActive(true);
    tw.Step(1);
    EXPECT_EQ(ba.CurrentStateName(), "V");
    EXPECT_DOUBLE_EQ(ba.StateTime(), 0.0) << "switched off, it starts over";
}

TEST(AnimatorTest, PartSwitchedOnThatSwapsTheControllerEndsThePose) {
    // The clip's first track switches a part on, whose hook swaps the controller; the old
    // controller (and its clip) is then gone, and the rest of its pose is not applied.
    TestWorld tw;
    auto& root = tw->CreateObject("Soldier");
    auto& gun = tw->CreateObject("Gun", &root.transform());
    auto& swapper = gun.AddComponent<AnimTestSwapOnEnable>();
    // Must come before the animator and controller are filled in, so that the switching on which
    // triggers the swap is the one done by the clip.
    gun.SetActive(false);
    root.AddComponent<AnimTestReceiver>();
    auto& a = root.AddComponent<Animator>();
    swapper.animator = &a;
    swapper.next = Parse(kOther);
    // The order of the tracks is the point: they are applied as listed, so the swap happens
    // between the two. With position first, the root would move before the swap and prove nothing.
    a.SetController(Parse(R"({"states": [{"name": "Show", "clip": {"length": 1, "tracks": [
        {"path": "Gun", "property": "active", "keys": [[0, true]]},
        {"path": "", "property": "position", "keys": [[0, [5, 5]]]}]}}]})"));
    tw.Step(1);
    EXPECT_TRUE(gun.activeSelf());
    EXPECT_EQ(root.transform().localPosition(), (Vector3{0, 0, 0})) << "the old pose stopped at the swap";
    tw.Step(1);
    EXPECT_EQ(a.CurrentStateName(), "Wait");
}

TEST(AnimatorTest, DestroyedAnimatorLeavesTheSystem) {
    TestWorld tw;
    Rig r = MakeRig(tw.world(), Parse(kSoldier));
    tw.Step(1);
    EXPECT_EQ(tw->System<AnimationSystem>().AnimatorCount(), 1u);
    tw->Destroy(*r.root);
    // The count is read after stepping, which gives the world time to carry out the destruction.
    tw.Step(2);
    EXPECT_EQ(tw->System<AnimationSystem>().AnimatorCount(), 0u);
}

// A controller text that must be refused, and a part of the message that must appear among its
// errors.
struct BadController {
    const char* json;
    const char* error;
};

TEST(AnimatorControllerTest, BadFilesNameTheFieldAndTheFault) {
    const BadController cases[] = {
        {R"({"states": [{"name": "A"}], "colour": 1})", "<root>: colour: unknown member"},
        {R"({"states": []})", "states: expected a list of at least one state"},
        {R"({"states": [{"name": "A"}, {"name": "A"}]})", "states[1].name: duplicate state \"A\""},
        {R"({"states": [{"name": "A"}], "defaultState": "B"})", "defaultState: no state called \"B\""},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "Z", "exitTime": 1}]})",
         "transitions[0].to: no state called \"Z\""},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A"}]})",
         "transitions[0]: a transition needs a condition or an exit time"},
        {R"({"parameters": [{"name": "F", "type": "Float"}], "states": [{"name": "A"}],
            "transitions": [{"from": "AnyState", "to": "A", "conditions": [{"parameter": "F", "mode": "True"}]}]})",
         "conditions[0].mode: mode True does not fit parameter \"F\""},
        {R"({"parameters": [{"name": "F", "type": "Double"}], "states": [{"name": "A"}]})",
         "parameters[0].type: unknown parameter type \"Double\""},
        {R"({"states": [{"name": "A", "clip": {"length": 1, "events": [{"time": 2, "method": "X"}]}}]})",
         "states[0].clip.events[0].time: event time lies outside the clip"},
        {R"({"states": [{"name": "A", "clip": {"length": 1, "tracks": [{"property": "position",
             "keys": [[0.5, [0, 0]], [0.2, [1, 1]]]}]}}]})",
         "tracks[0].keys[1]: keys must be in time order"},
        {R"({"states": [{"name": "A", "clip": {"length": 1, "tracks": [{"path": "B", "property": "colour",
             "keys": [[0, 1]]}]}}]})",
         "tracks[0].property: unknown property \"colour\""},
        {R"({"states": [{"name": "A", "clip": {"length": 1, "tracks": [{"path": "B", "component": "NoSuchThing",
             "field": "sprite", "keys": [[0, "x"]]}]}}]})",
         "tracks[0].component: unknown component type \"NoSuchThing\""},
        {R"({"states": [{"name": "A", "clip": {"length": 1, "tracks": [{"path": "B", "component": "AnimTestSprite",
             "field": "sprite", "keys": [[0, 7]]}]}}]})",
         "tracks[0].keys[0]: expected a string, got"},
        {R"({"states": [{"name": "A", "clip": "Missing"}]})", "states[0].clip: no clip called \"Missing\""},
    };
    for (const auto& bad : cases) {
        std::vector<std::string> errors;
        EXPECT_FALSE(Parse(bad.json, &errors)) << bad.json;
        bool found = false;
        // Looks for a part of the message in any of the errors, because one fault may lead to
        // several and the wanted one need not come first.
        for (const auto& e : errors) found |= e.find(bad.error) != std::string::npos;
        EXPECT_TRUE(found) << "wanted \"" << bad.error << "\" for " << bad.json << "\ngot: "
                           << (errors.empty() ? std::string("no error") : errors.front());
        // Checks all the errors, not just the wanted one: whoever reads the log must be able to
        // tell which file is at fault.
        for (const auto& e : errors) EXPECT_EQ(e.rfind("Data/Test.controller.json: ", 0), 0u) << e;
    }
}

TEST(AnimatorControllerTest, ShippedControllerLoadsThroughTheAssetCache) {
    TestWorld tw;
    auto c = AssetCache::Load<AnimatorController>("Data/Muzzle_Flash.controller.json");
    ASSERT_TRUE(c) << (tw.log().Entries().empty() ? "" : tw.log().Entries().front().message);
    // defaultState is an index into states, not a name, so it is turned into a name through the
    // list.
    EXPECT_EQ(c->states[static_cast<size_t>(c->defaultState)].name, "Hidden");
    EXPECT_GE(c->FindParameter("Fire"), 0);
    EXPECT_EQ(AssetCache::Load<AnimatorController>("Data/Muzzle_Flash.controller.json"), c) << "loaded once, shared";
}

TEST(AnimatorTest, APooledEffectsFirstPlayTakesNoHeap) {
    // Effects wait switched off in a pool and each plays for the first time mid-fight: by
    // then the animator has had its room for the clip's tracks while it waited.
    TestWorld tw;
    const auto burst = Parse(R"({
      "states": [{"name": "Burst", "clip": {"length": 0.5, "tracks": [
        {"path": "Ring", "property": "position", "keys": [[0, [0, 0]], [0.5, [4, 0]]]},
        {"path": "Ring", "property": "scale", "keys": [[0, [1, 1]], [0.5, [3, 3]]]},
        {"path": "Spark", "property": "position", "keys": [[0, [0, 0]], [0.5, [0, 2]]]}]}}]
    })");
    ASSERT_TRUE(burst);
    std::vector<SceneObject*> pool;
    for (int i = 0; i < 3; ++i) {
        SceneObject& effect = tw->CreateObject("Effect");
        tw->CreateObject("Ring", &effect.transform());
        tw->CreateObject("Spark", &effect.transform());
        effect.AddComponent<Animator>().SetController(burst);
        // The effect is switched off before the first Step, so its clip never plays while the pool
        // is being built.
        effect.SetActive(false);
        pool.push_back(&effect);
    }
    // Steps with the whole pool switched off. Any room the waiting animators need has to be taken
    // by now, since nothing may be allocated once counting starts.
    tw.Step(2);
    // Uses a different effect from the one measured, so pool[1] is still on its first play when
    // the count is taken.
    pool[0]->SetActive(true);  // warm: the world's own lists have seen an effect come and play
    tw.Step(5);
    pool[0]->SetActive(false);
    tw.Step(1);

    // Taken right before switching on, so that the cost of SetActive is counted along with the
    // steps.
    const size_t before = testing::AllocationCount();
    pool[1]->SetActive(true);
    tw.Step(15);  // a quarter of a second into the clip
    EXPECT_EQ(testing::AllocationCount() - before, 0u);
    // Children are in the order they were created: Ring is 0 and Spark is 1.
    const Transform& spark = *pool[1]->transform().children()[1];
    // The first of the 15 steps enters the state at time 0, so the clip stands at 14/60 = 0.233 s
    // and y at 0.233 / 0.5 * 2 = 0.93, within the 0.1 allowed. Without this check, an effect that
    // never played would also pass with no allocations.
    EXPECT_NEAR(spark.localPosition().y, 1.0f, 0.1f) << "the effect really played";
}

}  // namespace
}  // namespace engine
