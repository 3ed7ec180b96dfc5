// Refs across destruction, the seeded random conventions, time, scene loading mistakes and
// what log lines carry.
#include <gtest/gtest.h>

#include <set>

#include "core_support.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/scene/SceneManager.h"

using namespace engine;
using engine::testing::TestWorld;

namespace {

/// Looks at a Ref at the LateUpdate step and (through a routine) at the EndOfFrame step of
/// every frame.
class CoreRefProbe : public Behaviour {
    ENGINE_COMPONENT(CoreRefProbe, Behaviour)
public:
    Ref<SceneObject> watched;
    std::vector<std::string> seen;
    // Started from OnStart, so the first frame already gets both notes: LateUpdate first, then
    // EndOfFrame.
    void OnStart() override { StartRoutine(AtEndOfFrame()); }
    void OnLateUpdate() override { Note(); }
    Routine AtEndOfFrame() {
        for (;;) {
            co_await EndOfFrame();
            Note();
        }
    }
    // Asks whether the ref is live before going through it, because using a gone ref asserts in
    // debug builds.
    void Note() {
        seen.push_back(FrameStepName(world().CurrentStep()) + std::string(watched ? ":live" : ":gone") +
                       (watched && watched->IsBeingDestroyed() ? ",dying" : ""));
    }
};

class CoreLoader : public Behaviour {
    ENGINE_COMPONENT(CoreLoader, Behaviour)
public:
    std::vector<std::string> log;
    // The scene name is taken by value so that the coroutine owns its copy; a reference to the
    // caller's temporary would dangle once the routine is suspended.
    Routine Load(std::string scene) {
        AsyncSceneLoad op = SceneManager::LoadSceneAsync(scene);
        log.push_back("asked at " + std::to_string(Time::FrameCount()));
        co_await op;
        log.push_back("loaded " + SceneManager::ActiveSceneName() + ", resumed at " + std::to_string(Time::FrameCount()));
    }
};

class CoreStepper : public Behaviour {
    ENGINE_COMPONENT(CoreStepper, Behaviour)
public:
    int fixedSteps = 0;
    int updates = 0;
    float fixedDt = 0;
    // Stays -1 until the first OnUpdate, so "no update yet" differs from "an update with no fixed
    // steps before it".
    int stepsBeforeFirstUpdate = -1;
    void OnFixedUpdate() override {
        ++fixedSteps;
        fixedDt = Time::DeltaTime();
    }
    void OnUpdate() override {
        // The post-increment yields 0 only on the first update, so later frames cannot overwrite
        // the value.
        if (updates++ == 0) stepsBeforeFirstUpdate = fixedSteps;
    }
};

/// Says, as it is destroyed, whether its object and another one count as being destroyed.
class CoreDyingProbe : public Behaviour {
    ENGINE_COMPONENT(CoreDyingProbe, Behaviour)
public:
    Ref<SceneObject> other;
    // Must be set before the object is destroyed, since OnDestroy writes through it.
    std::vector<std::string>* out = nullptr;
    void OnDestroy() override {
        // Tests other before using it, so an unset or gone ref also reads as "other not".
        out->push_back(object().name() + (object().IsBeingDestroyed() ? ":dying" : ":not") +
                       (other && other->IsBeingDestroyed() ? ",other dying" : ",other not"));
    }
};

}  // namespace

ENGINE_REGISTER(CoreDyingProbe);
ENGINE_REGISTER(CoreStepper);
ENGINE_REGISTER(CoreRefProbe);
ENGINE_REGISTER(CoreLoader);

namespace {

// ---- refs -------------------------------------------------------------------------------------

TEST(CoreRef, TrueUntilTheEndOfFrameDestruction) {
    TestWorld tw;
    SceneObject& target = tw->CreateObject("Target");
    SceneObject& child = tw->CreateObject("Child", &target.transform());
    auto& comp = child.AddComponent<CoreRefProbe>();
    auto& probe = tw->CreateObject("Probe").AddComponent<CoreRefProbe>();
    probe.watched = &target;
    Ref<SceneObject> childRef = &child;
    Ref<CoreRefProbe> compRef = &comp;
    tw.Step();
    // Called between frames 1 and 2. The flag covers the target, its child and the child's
    // component at once, but all of them stay alive through the EndOfFrame step of frame 2 and are
    // gone in frame 3.
    Destroy(target);
    EXPECT_TRUE(probe.watched);
    EXPECT_TRUE(target.IsBeingDestroyed());
    EXPECT_TRUE(child.IsBeingDestroyed());
    EXPECT_TRUE(comp.IsBeingDestroyed());
    EXPECT_EQ(target.name(), "Target");  // still usable
    tw.Step(2);
    EXPECT_EQ(probe.seen, (std::vector<std::string>{"LateUpdate:live", "EndOfFrame:live", "LateUpdate:live,dying",
                                                    "EndOfFrame:live,dying", "LateUpdate:gone", "EndOfFrame:gone"}));
    EXPECT_FALSE(probe.watched);
    // Tells a ref whose target has died from one that never had a target; both test false.
    EXPECT_TRUE(probe.watched.WasSet());
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(compRef);  // a component of a destroyed object
    EXPECT_EQ(compRef.get(), nullptr);
    EXPECT_TRUE(compRef == nullptr);
    EXPECT_EQ(tw->ObjectCount(), 1u);
}

// The world counts what is flagged so that a world with nothing going answers at once; the
// answer must hold in every round, in the destruction's own hooks too.
TEST(CoreRef, BeingDestroyedHoldsRoundAfterRoundAndInsideTheHooks) {
    TestWorld tw;
    std::vector<std::string> seen;
    SceneObject& keeper = tw->CreateObject("Keeper");
    for (int round = 0; round < 2; ++round) {
        SceneObject& parent = tw->CreateObject("Parent");
        SceneObject& child = tw->CreateObject("Child", &parent.transform());
        auto& probe = child.AddComponent<CoreDyingProbe>();
        probe.out = &seen;
        probe.other = &keeper;
        EXPECT_FALSE(child.IsBeingDestroyed());
        // In the second round the child is flagged twice. That must neither run its OnDestroy
        // twice nor upset the count that later answers rely on.
        if (round == 1) Destroy(child);  // flagged on its own and again with its parent
        Destroy(parent);
        EXPECT_TRUE(child.IsBeingDestroyed());
        EXPECT_FALSE(keeper.IsBeingDestroyed());
        // Carries out the destruction while seen still exists: seen is declared after tw, so at
        // the end of the test it goes before the world does.
        tw.Step();
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"Child:dying,other not", "Child:dying,other not"}));
    EXPECT_FALSE(keeper.IsBeingDestroyed());
    // After two full rounds of flagging and destroying, a new flag must still be noticed, so the
    // shortcut for an idle world cannot be stuck on.
    Destroy(keeper);
    EXPECT_TRUE(keeper.IsBeingDestroyed());
}

TEST(CoreRef, DestroyedComponentGoesAloneAndCopiesShareTheTarget) {
    TestWorld tw;
    SceneObject& o = tw->CreateObject("O");
    auto& comp = o.AddComponent<CoreRefProbe>();
    Ref<CoreRefProbe> a = &comp;
    Ref<CoreRefProbe> b = a;
    Ref<Behaviour> base = a;  // to a base type
    Ref<SceneObject> obj = &o;
    EXPECT_TRUE(a == b);
    EXPECT_EQ(base.get(), &comp);
    // Only the component is flagged. Every ref to it, the one to the base type included, stays
    // true until the step and then turns false together, while the object's ref is untouched.
    Destroy(comp);
    EXPECT_TRUE(a);
    tw.Step();
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);
    EXPECT_FALSE(base);
    EXPECT_TRUE(obj);
    EXPECT_EQ(o.GetComponent<CoreRefProbe>(), nullptr);
    // Assigning an empty ref also clears WasSet, so the ref no longer counts as one whose target
    // died.
    b = Ref<CoreRefProbe>();
    EXPECT_FALSE(b.WasSet());
}

#ifndef NDEBUG
TEST(CoreRefDeathTest, UsingAnEmptyOrGoneRefAsserts) {
    // The threadsafe style runs the test binary again for each death check and replays the test up
    // to that statement, instead of only forking a process that may have threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Ref<SceneObject> empty;
    EXPECT_DEATH((void)empty->name(), "Ref used after its target was destroyed");
    TestWorld tw;
    Ref<SceneObject> gone = &tw->CreateObject("Gone");
    Destroy(*gone);
    tw.Step();
    EXPECT_DEATH((void)gone->name(), "Ref used after its target was destroyed");
}
#endif

// ---- random -----------------------------------------------------------------------------------

TEST(CoreRandom, SameSeedSameSequence) {
    // The static Random calls draw from the current world's generator, so a world has to exist
    // even though nothing else here uses it.
    TestWorld tw;
    // Mixes float, int and Value draws after one seeding, so the sequences match only if each kind
    // of draw uses up the generator in the same way both times.
    auto draw = [](uint64_t seed) {
        Random::InitState(seed);
        std::vector<float> out;
        for (int i = 0; i < 20; ++i) {
            out.push_back(Random::Range(-5.0f, 5.0f));
            out.push_back(static_cast<float>(Random::Range(0, 1000)));
            out.push_back(Random::Value());
        }
        return out;
    };
    EXPECT_EQ(draw(42), draw(42));
    EXPECT_NE(draw(42), draw(43));
    EXPECT_NE(draw(1), draw(1ull << 32 | 1));  // the high half of the seed counts too
}

TEST(CoreRandom, RangeConventions) {
    TestWorld tw;
    Random::InitState(7);
    std::set<int> ints;
    for (int i = 0; i < 2000; ++i) {
        const float f = Random::Range(2.0f, 3.0f);
        ASSERT_TRUE(f >= 2.0f && f <= 3.0f) << f;
        // Float bounds may come in either order and the result still lies between them. The int
        // form differs: see Range(5, 1) below.
        const float swapped = Random::Range(3.0f, 2.0f);
        ASSERT_TRUE(swapped >= 2.0f && swapped <= 3.0f) << swapped;
        const float v = Random::Value();
        ASSERT_TRUE(v >= 0.0f && v <= 1.0f) << v;
        const int n = Random::Range(-2, 3);  // b excluded
        ASSERT_TRUE(n >= -2 && n < 3) << n;
        ints.insert(n);
        // The span from the smallest to the largest int is 2^32 - 1, which does not fit in an int,
        // so a width computed in int would overflow.
        const int big = Random::Range(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
        ASSERT_LT(big, std::numeric_limits<int>::max());
    }
    // All five values must turn up and 3 must not. The fixed seed makes the 2000 draws the same on
    // every run.
    EXPECT_EQ(ints, (std::set<int>{-2, -1, 0, 1, 2}));
    EXPECT_EQ(Random::Range(5, 5), 5);
    // An int range with b at or below a gives a; the bounds are not swapped.
    EXPECT_EQ(Random::Range(5, 1), 5);
    EXPECT_EQ(Random::Range(4.0f, 4.0f), 4.0f);
}

// Each world draws its own sequence: what one world draws leaves the other's alone, and the
// static calls draw from whichever world is current.
TEST(CoreRandom, TwoWorldsDoNotShareTheSequence) {
    // Takes the generator by reference so that the draws move the world's own sequence on; drawing
    // from a copy would prove nothing about sharing.
    auto firstDraws = [](RandomGenerator& g) {
        std::vector<uint32_t> out;
        for (int i = 0; i < 5; ++i) out.push_back(g.NextU32());
        return out;
    };
    TestWorld a(99);
    TestWorld b(99);
    const std::vector<uint32_t> fromA = firstDraws(a->random());
    EXPECT_EQ(firstDraws(b->random()), fromA);  // a's draws did not move b's sequence on

    // Both generators have already made five draws; seeding them alike puts them back at one
    // common starting point for the static calls.
    a->random().Seed(5);
    b->random().Seed(5);
    a->MakeCurrent();
    const uint32_t first = Random::NextU32();
    b->MakeCurrent();
    EXPECT_EQ(Random::NextU32(), first);
    a->MakeCurrent();
    EXPECT_NE(Random::NextU32(), first);  // a went on to its second draw
}

// ---- time ---------------------------------------------------------------------------------------

TEST(CoreTime, ClockValuesAndRefusedSettings) {
    TestWorld tw;
    tw.Step(3);
    EXPECT_EQ(Time::FrameCount(), 3);
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 1.0f / 60);
    EXPECT_NEAR(Time::TimeSinceStart(), 0.05, 1e-6);
    Time::SetTimeScale(0.5f);
    tw.Step();
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 1.0f / 120);
    EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), 1.0f / 60);
    // Four frames of 1/60 s whatever the scale; with the half-speed frame counted as scaled, the
    // sum would be 3.5/60.
    EXPECT_NEAR(Time::UnscaledTime(), 4.0 / 60, 1e-6);
    // Refused values log an error and keep the old one.
    Time::SetTimeScale(-1);
    // NaN needs its own check because every ordered comparison with it is false, so a plain "less
    // than zero" test would let it through.
    Time::SetTimeScale(std::numeric_limits<float>::quiet_NaN());
    Time::SetFixedDeltaTime(0);
    EXPECT_EQ(tw.log().Count(LogLevel::Error), 3);
    EXPECT_EQ(Time::TimeScale(), 0.5f);
    EXPECT_EQ(Time::FixedDeltaTime(), 0.02f);
    // A long hitch is capped at a third of a second.
    tw->SetFixedFrameTime(2.0f);
    tw.Step();
    // The frame asked for 2 s and gets 1/3 s, even in the unscaled delta.
    EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), 1.0f / 3);
}

// Counts fixed steps against scaled time. In the last case two frames make 0.033 s, which holds
// one 0.02 s step and leaves 0.013 s over; the first frame alone, at 0.017 s, is too short for
// any.
TEST(CoreTime, FixedStepsFollowScaledTime) {
    struct Case {
        float timeScale;
        int frames;
        int fixedSteps;
    };
    // 0.02 s steps: 60 frames of 1/60 s are 50 steps; half speed half as many; frozen none.
    for (const Case& c : {Case{1, 60, 50}, Case{0.5f, 60, 25}, Case{0, 60, 0}, Case{1, 2, 1}}) {
        SCOPED_TRACE("time scale " + std::to_string(c.timeScale));
        TestWorld tw;
        auto& s = tw->CreateObject("S").AddComponent<CoreStepper>();
        Time::SetTimeScale(c.timeScale);
        tw.Step(c.frames);
        EXPECT_EQ(s.fixedSteps, c.fixedSteps);
        // Updates follow frames and not scaled time, so the frozen case still has 60 of them.
        EXPECT_EQ(s.updates, c.frames);
        // With no fixed step taken, fixedDt keeps its initial 0 and there is nothing to compare.
        if (c.fixedSteps > 0) {
            EXPECT_EQ(s.fixedDt, 0.02f);  // DeltaTime reads the step inside OnFixedUpdate
        }
    }
    // A hitch catches up in one frame, before that frame's update.
    TestWorld tw;
    auto& s = tw->CreateObject("S").AddComponent<CoreStepper>();
    // One frame of 0.1 s holds five steps of 0.02 s, and it stays below the cap of a third of a
    // second, so none of it is cut off.
    tw->SetFixedFrameTime(0.1f);
    tw.Step();
    // started at the Start step, its five fixed steps of the Physics step come first
    EXPECT_EQ(s.stepsBeforeFirstUpdate, 5);
    tw.Step();
    EXPECT_EQ(s.fixedSteps, 10);
}

// ---- scenes -------------------------------------------------------------------------------------

TEST(CoreScene, UnknownSceneIsLoggedAndNothingUnloads) {
    TestWorld tw;
    World& w = tw.world();
    w.System<SceneManager>().RegisterBuilder("Start", [](World& w) { w.CreateObject("Ground"); });
    ASSERT_TRUE(w.System<SceneManager>().LoadNow(w, "Start"));
    // A ref rather than a pointer: it turns false if either failed load unloads the running scene.
    Ref<SceneObject> ground = w.Find("Ground");
    EXPECT_FALSE(w.System<SceneManager>().LoadNow(w, "Nowhere"));
    SceneManager::LoadScene("Elsewhere");
    // Gives the load asked for through LoadScene frames to be carried out in, so the checks below
    // see its outcome and not just the request.
    tw.Step(2);
    EXPECT_TRUE(ground);
    EXPECT_EQ(ground->SceneName(), "Start");
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Start");
    ASSERT_EQ(tw.log().Count(LogLevel::Error), 2);
    EXPECT_TRUE(tw.log().Contains(LogLevel::Error, "\"Nowhere\""));
    EXPECT_TRUE(tw.log().Contains(LogLevel::Error, "\"Elsewhere\""));
}

TEST(CoreScene, OnlyRootsCanBeKept) {
    TestWorld tw;
    World& w = tw.world();
    w.System<SceneManager>().RegisterBuilder("A", [](World& w) { w.CreateObject("Child", &w.CreateObject("Root").transform()); });
    w.System<SceneManager>().RegisterBuilder("B", [](World&) {});
    ASSERT_TRUE(w.System<SceneManager>().LoadNow(w, "A"));
    Ref<SceneObject> child = w.Find("Root/Child");
    // The child is refused with a warning and stays in scene A, so loading B destroys it together
    // with its root.
    KeepAcrossScenes(*child);
    EXPECT_EQ(tw.log().Count(LogLevel::Warning), 1);
    EXPECT_EQ(child->SceneName(), "A");
    ASSERT_TRUE(w.System<SceneManager>().LoadNow(w, "B"));
    EXPECT_FALSE(child);
}

TEST(CoreScene, AsyncLoadCompletesAtTheEndOfALaterFrame) {
    TestWorld tw;
    World& w = tw.world();
    w.System<SceneManager>().RegisterBuilder("Next", [](World& w) { w.CreateObject("There"); });
    SceneObject& keeper = w.CreateObject("Keeper");
    // The loader's object has to outlive the scene change, or the routine waiting on the load
    // would never resume. Old is not kept and shows that the previous scene really goes.
    KeepAcrossScenes(keeper);
    auto& loader = keeper.AddComponent<CoreLoader>();
    w.CreateObject("Old");
    tw.Step();
    // The routine runs up to its first wait at once, between frames, and so notes frame 1. The
    // scene changes in frame 2, and the routine resumes in frame 3.
    loader.StartRoutine(loader.Load("Next"));
    tw.Step();
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Next");  // the SceneLoad step of frame 2
    EXPECT_NE(w.Find("There"), nullptr);
    EXPECT_EQ(w.Find("Old"), nullptr);
    tw.Step();
    EXPECT_EQ(loader.log, (std::vector<std::string>{"asked at 1", "loaded Next, resumed at 3"}));
}

// ---- identity and log lines ---------------------------------------------------------------------

TEST(CoreLog, LinesNameTheObjectPathAndType) {
    TestWorld tw;
    World& w = tw.world();
    w.System<SceneManager>().RegisterBuilder("Arena", [](World& w) {
        SceneObject& a = w.CreateObject("Squad");
        w.CreateObject("Grunt", &a.transform()).AddComponent<CoreLoader>();
    });
    ASSERT_TRUE(w.System<SceneManager>().LoadNow(w, "Arena"));
    SceneObject& grunt = *w.Find("Squad/Grunt");
    auto& loader = *grunt.GetComponent<CoreLoader>();
    EXPECT_NE(grunt.Id(), loader.Id());
    EXPECT_NE(grunt.Id(), w.Find("Squad")->Id());
    EXPECT_EQ(loader.TypeName(), "CoreLoader");
    Log::Warning("low ammo", &loader);
    // Exactly one entry also shows that loading the scene logged nothing, so entry 0 is surely the
    // warning.
    ASSERT_EQ(tw.log().Entries().size(), 1u);
    const LogEntry& e = tw.log().Entries()[0];
    EXPECT_EQ(e.level, LogLevel::Warning);
    EXPECT_EQ(e.message, "low ammo");
    // Scene, then the path from the root, the object's id after "#", and the component type after
    // ":". The id is the object's, although the component was passed and has an id of its own.
    EXPECT_EQ(e.context, "Arena/Squad/Grunt#" + std::to_string(grunt.Id()) + ":CoreLoader");
    Log::Info("plain");
    EXPECT_EQ(tw.log().Entries()[1].context, "");
    // Messages picks by level, so the earlier warning is left out.
    EXPECT_EQ(tw.log().Messages(LogLevel::Info), (std::vector<std::string>{"plain"}));
}

}  // namespace
