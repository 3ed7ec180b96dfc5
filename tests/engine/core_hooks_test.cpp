// The order in which behaviours hear about their lives: creation, the frame, activation,
// enabling, destruction and scene loads. Each case is a script and the transcript it must give.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

#include "core_support.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/SceneManager.h"

using namespace engine;
using core_test::CoreRecorder;
using core_test::Recorded;
using core_test::Script;

namespace {

/// Instantiates its template in its first OnUpdate.
class CoreSpawner : public Behaviour {
    ENGINE_COMPONENT(CoreSpawner, Behaviour)
public:
    static void Describe(Reflect<CoreSpawner>& r) { r.Field("prefab", &CoreSpawner::prefab); }
    Ref<SceneObject> prefab;
    bool done = false;
    void OnUpdate() override {
        if (done) return;
        done = true;
        Instantiate(*prefab);
    }
};

/// Destroys its own object in its first OnUpdate.
class CoreSelfDestroyer : public Behaviour {
    ENGINE_COMPONENT(CoreSelfDestroyer, Behaviour)
public:
    void OnUpdate() override { Destroy(object()); }
};

/// On its destruction leaves more behind: two recorders on its own object and a child.
class CoreLitterer : public Behaviour {
    ENGINE_COMPONENT(CoreLitterer, Behaviour)
public:
    void OnDestroy() override {
        World::BuildScope scope(world());  // so the labels are set before their hooks run
        object().AddComponent<CoreRecorder>().label = "Late1";
        object().AddComponent<CoreRecorder>().label = "Late2";
        Recorded(world(), "Debris", &transform());
    }
};

/// Switches its targets on in its OnStart (a pool handing out objects made long before).
class CoreActivator : public Behaviour {
    ENGINE_COMPONENT(CoreActivator, Behaviour)
public:
    std::vector<Ref<SceneObject>> targets;
    void OnStart() override {
        for (auto& t : targets) t->SetActive(true);
    }
};

/// Counts the frame hooks it gets; which ones it overrides, and how, differs by subclass.
struct HookCounts {
    int fixed = 0, update = 0, late = 0;
};

class CoreLateCounter : public Behaviour {
    ENGINE_COMPONENT(CoreLateCounter, Behaviour)
public:
    HookCounts counts;
protected:
    void OnLateUpdate() override { ++counts.late; }
};

/// Overrides nothing itself: the late update comes from its base.
class CoreInheritsLate : public CoreLateCounter {
    ENGINE_COMPONENT(CoreInheritsLate, CoreLateCounter)
};

class CorePrivateFixed : public CoreLateCounter {
    ENGINE_COMPONENT(CorePrivateFixed, CoreLateCounter)
private:
    void OnFixedUpdate() override { ++counts.fixed; }
    void OnUpdate() override { ++counts.update; }
};

class CoreNoFrameHooks : public Behaviour {
    ENGINE_COMPONENT(CoreNoFrameHooks, Behaviour)
public:
    HookCounts counts;
};

/// Leaves objects behind as it goes, as a death effect and its sound would: "Smoke" when it
/// is disabled, "Sound" when it is destroyed.
class CoreLeaver : public Behaviour {
    ENGINE_COMPONENT(CoreLeaver, Behaviour)
public:
    void OnDisable() override { Recorded(world(), "Smoke"); }
    void OnDestroy() override { Recorded(world(), "Sound"); }
};

}  // namespace

ENGINE_REGISTER(CoreLateCounter);
ENGINE_REGISTER(CoreInheritsLate);
ENGINE_REGISTER(CorePrivateFixed);
ENGINE_REGISTER(CoreNoFrameHooks);
ENGINE_REGISTER(CoreActivator);
ENGINE_REGISTER(CoreLeaver);
ENGINE_REGISTER(CoreLitterer);
ENGINE_REGISTER(CoreSpawner);
ENGINE_REGISTER(CoreSelfDestroyer);

namespace {

struct HookCase {
    const char* name;
    std::function<void(Script&)> run;
    std::vector<std::string> expected;
};

void PrintTo(const HookCase& c, std::ostream* os) { *os << c.name; }

const HookCase kHookCases[] = {
    {"SceneBuiltByABuilder",
     [](Script& s) {
         World& w = s.world();
         w.System<SceneManager>().RegisterBuilder("Level", [](World& w) {
             SceneObject& a = Recorded(w, "A");
             Recorded(w, "B", &a.transform());
             Recorded(w, "C");
             a.AddComponent<CoreRecorder>().label = "A2";
             // Made before its parent and moved under it: still woken after it.
             SceneObject& e = Recorded(w, "E");
             SceneObject& d = Recorded(w, "D");
             e.transform().SetParent(&d.transform(), false);
         });
         s.Mark("load");
         ASSERT_TRUE(w.System<SceneManager>().LoadNow(w, "Level"));
         s.transcript.frameHooks = false;
         s.Step();
     },
     {"-- load",
      "A:OnCreate", "A:OnEnable", "A2:OnCreate", "A2:OnEnable", "B:OnCreate", "B:OnEnable",
      "C:OnCreate", "C:OnEnable", "D:OnCreate", "D:OnEnable", "E:OnCreate", "E:OnEnable",
      "-- frame 1",
      // creation order, not hierarchy order
      "A:OnStart", "B:OnStart", "C:OnStart", "A2:OnStart", "E:OnStart", "D:OnStart"}},

    {"ComponentAddedOutsideABuild",
     [](Script& s) {
         SceneObject& o = s.world().CreateObject("Solo");
         s.Mark("add");
         o.AddComponent<CoreRecorder>();
         s.Step(2);
     },
     {"-- add", "Solo:OnCreate", "Solo:OnEnable",
      "-- frames 1-2",
      "Solo:OnStart", "Solo:OnUpdate", "Solo:OnLateUpdate",
      "Solo:OnUpdate", "Solo:OnLateUpdate"}},

    {"InstantiatedDuringAnUpdate",
     [](Script& s) {
         World& w = s.world();
         SceneObject& prefab = w.CreateTemplate("Copy");
         prefab.AddComponent<CoreRecorder>();
         {
             World::BuildScope scope(w);
             SceneObject& spawner = Recorded(w, "S");
             spawner.AddComponent<CoreSpawner>().prefab = &prefab;
         }
         s.Step();
         s.Step();
     },
     {"S:OnCreate", "S:OnEnable",
      "-- frame 1", "S:OnStart", "S:OnUpdate", "Copy:OnCreate", "Copy:OnEnable", "S:OnLateUpdate",
      "-- frame 2", "Copy:OnStart", "S:OnUpdate", "Copy:OnUpdate", "S:OnLateUpdate", "Copy:OnLateUpdate"}},

    {"SubtreeDeactivatedAndActivated",
     [](Script& s) {
         World& w = s.world();
         SceneObject *p, *d;
         {
             World::BuildScope scope(w);
             p = &Recorded(w, "P");
             Recorded(w, "C", &p->transform());
             d = &Recorded(w, "D", &p->transform());
             Recorded(w, "E", &d->transform());
             d->SetActive(false);
         }
         s.transcript.frameHooks = false;
         s.Step();
         s.Mark("P off");
         p->SetActive(false);
         s.transcript.frameHooks = true;
         s.Step();  // nothing in P's subtree updates
         s.transcript.frameHooks = false;
         s.Mark("P on");
         p->SetActive(true);
         s.Mark("D on");
         d->SetActive(true);
         s.Step();
         s.Mark("D off");
         d->SetActive(false);
     },
     {"P:OnCreate", "P:OnEnable", "C:OnCreate", "C:OnEnable",
      "-- frame 1", "P:OnStart", "C:OnStart",
      "-- P off", "P:OnDisable", "C:OnDisable",
      "-- frame 2",
      "-- P on", "P:OnEnable", "C:OnEnable",
      "-- D on", "D:OnCreate", "D:OnEnable", "E:OnCreate", "E:OnEnable",
      "-- frame 3", "D:OnStart", "E:OnStart",
      "-- D off", "D:OnDisable", "E:OnDisable"}},

    {"DisabledBehaviourKeepsItsRoutines",
     [](Script& s) {
         SceneObject& o = s.world().CreateObject("O");
         o.AddComponent<CoreRecorder>().tick = true;
         s.Step();
         s.Mark("disable");
         o.GetComponent<CoreRecorder>()->SetEnabled(false);
         s.Step(2);
         s.Mark("enable");
         o.GetComponent<CoreRecorder>()->SetEnabled(true);
         s.Step();
     },
     {"O:OnCreate", "O:OnEnable",
      "-- frame 1", "O:OnStart", "O:OnUpdate", "O:OnLateUpdate",
      "-- disable", "O:OnDisable",
      "-- frames 2-3", "O:tick", "O:tick",
      "-- enable", "O:OnEnable",
      "-- frame 4", "O:OnUpdate", "O:tick", "O:OnLateUpdate"}},

    {"DestroyedDuringAnUpdate",
     [](Script& s) {
         World& w = s.world();
         {
             World::BuildScope scope(w);
             SceneObject& o = Recorded(w, "O");
             Recorded(w, "K", &o.transform());
             o.AddComponent<CoreSelfDestroyer>();
         }
         s.Step(2);
     },
     {"O:OnCreate", "O:OnEnable", "K:OnCreate", "K:OnEnable",
      "-- frames 1-2", "O:OnStart", "K:OnStart",
      // still updating after the call: the destruction waits for the Destruction step
      "O:OnUpdate", "K:OnUpdate", "O:OnLateUpdate", "K:OnLateUpdate",
      "O:OnDisable", "K:OnDisable", "O:OnDestroy", "K:OnDestroy"}},

    {"HooksAddToAnObjectBeingDestroyed",
     [](Script& s) {
         SceneObject& o = Recorded(s.world(), "O");
         o.AddComponent<CoreLitterer>();
         s.transcript.frameHooks = false;
         s.Mark("destroy");
         s.world().Destroy(o);
         s.Step();
         EXPECT_EQ(s.world().ObjectCount(), 0u);
     },
     {"O:OnCreate", "O:OnEnable", "-- destroy", "-- frame 1", "O:OnStart", "O:OnDisable", "O:OnDestroy",
      "Late1:OnCreate", "Late1:OnEnable", "Late2:OnCreate", "Late2:OnEnable", "Debris:OnCreate", "Debris:OnEnable",
      // what was added goes too, with its hooks
      "Late1:OnDisable", "Late1:OnDestroy", "Late2:OnDisable", "Late2:OnDestroy",
      "Debris:OnDisable", "Debris:OnDestroy"}},

    {"DestroyedAfterHalfASecond",
     [](Script& s) {
         SceneObject& o = Recorded(s.world(), "O");
         s.transcript.frameHooks = false;
         s.Step();
         s.Mark("destroy in 0.5 s");
         s.world().Destroy(o, 0.5f);
         s.Step(29);
         s.Step();
     },
     {"O:OnCreate", "O:OnEnable",
      "-- frame 1", "O:OnStart",
      "-- destroy in 0.5 s",
      "-- frames 2-30",
      "-- frame 31", "O:OnDisable", "O:OnDestroy"}},

    {"SceneLoadKeepsAKeptObject",
     [](Script& s) {
         World& w = s.world();
         w.System<SceneManager>().RegisterBuilder("One", [](World& w) {
             Recorded(w, "Kept");
             SceneObject& x = Recorded(w, "X");
             Recorded(w, "Y", &x.transform());
         });
         w.System<SceneManager>().RegisterBuilder("Two", [](World& w) { Recorded(w, "Z"); });
         ASSERT_TRUE(w.System<SceneManager>().LoadNow(w, "One"));
         Ref<SceneObject> kept = w.Find("Kept");
         Ref<SceneObject> x = w.Find("X");
         KeepAcrossScenes(*kept);
         s.transcript.frameHooks = false;
         s.Step();
         s.Mark("load Two");
         SceneManager::LoadScene("Two");
         s.Step();
         s.Step();
         EXPECT_TRUE(kept);
         EXPECT_FALSE(x);
         EXPECT_EQ(kept->SceneName(), World::kKeptSceneName);
         EXPECT_EQ(SceneManager::ActiveSceneName(), "Two");
         EXPECT_EQ(w.Find("Z")->SceneName(), "Two");
         EXPECT_EQ(w.roots().size(), 2u);
     },
     {"Kept:OnCreate", "Kept:OnEnable", "X:OnCreate", "X:OnEnable", "Y:OnCreate", "Y:OnEnable",
      "-- frame 1", "Kept:OnStart", "X:OnStart", "Y:OnStart",
      "-- load Two",
      "-- frame 2", "X:OnDisable", "Y:OnDisable", "X:OnDestroy", "Y:OnDestroy", "Z:OnCreate", "Z:OnEnable",
      "-- frame 3", "Z:OnStart"}},

    // A pooled object made long ago and switched on for the first time starts and updates
    // in its place in creation order, not after the behaviours that started before it.
    {"PooledObjectStartsInCreationOrder",
     [](Script& s) {
         World& w = s.world();
         SceneObject& pooled = Recorded(w, "Pooled");
         pooled.SetActive(false);
         Recorded(w, "B");
         s.Step();
         s.Mark("activate Pooled, make C");
         pooled.SetActive(true);
         Recorded(w, "C");
         s.Step();
     },
     {"Pooled:OnCreate", "Pooled:OnEnable", "Pooled:OnDisable", "B:OnCreate", "B:OnEnable",
      "-- frame 1", "B:OnStart", "B:OnUpdate", "B:OnLateUpdate",
      "-- activate Pooled, make C", "Pooled:OnEnable", "C:OnCreate", "C:OnEnable",
      "-- frame 2", "Pooled:OnStart", "C:OnStart",
      "Pooled:OnUpdate", "B:OnUpdate", "C:OnUpdate", "Pooled:OnLateUpdate", "B:OnLateUpdate", "C:OnLateUpdate"}},

    // Switched on by an OnStart: an object made after the starting one starts in the same
    // step; one made before it was passed already and starts at the next frame.
    {"SwitchedOnDuringTheStartStep",
     [](Script& s) {
         World& w = s.world();
         SceneObject& early = Recorded(w, "Early");
         early.SetActive(false);
         SceneObject& starter = w.CreateObject("Starter");
         auto& activator = starter.AddComponent<CoreActivator>();
         SceneObject& late = Recorded(w, "Late");
         late.SetActive(false);
         activator.targets = {&early, &late};
         s.transcript.frameHooks = false;
         s.Step();
         s.Step();
     },
     {"Early:OnCreate", "Early:OnEnable", "Early:OnDisable", "Late:OnCreate", "Late:OnEnable", "Late:OnDisable",
      "-- frame 1", "Early:OnEnable", "Late:OnEnable", "Late:OnStart",
      "-- frame 2", "Early:OnStart"}},

    // Played out in the scene, what a dying object leaves stays there...
    {"DestroyedObjectLeavesWhatItsHooksMake",
     [](Script& s) {
         World& w = s.world();
         Recorded(w, "X").AddComponent<CoreLeaver>();
         s.transcript.frameHooks = false;
         s.Step();
         s.Mark("destroy X");
         w.Destroy(*w.Find("X"));
         s.Step();
         EXPECT_NE(w.Find("Smoke"), nullptr);
         EXPECT_NE(w.Find("Sound"), nullptr);
     },
     {"X:OnCreate", "X:OnEnable", "-- frame 1", "X:OnStart",
      "-- destroy X", "-- frame 2", "X:OnDisable", "Smoke:OnCreate", "Smoke:OnEnable",
      "X:OnDestroy", "Sound:OnCreate", "Sound:OnEnable"}},

    // ...but what it leaves while its scene unloads goes with that scene.
    {"SceneUnloadTakesWhatItsHooksMake",
     [](Script& s) {
         World& w = s.world();
         w.System<SceneManager>().RegisterBuilder("One", [](World& w) { Recorded(w, "X").AddComponent<CoreLeaver>(); });
         w.System<SceneManager>().RegisterBuilder("Two", [](World& w) { Recorded(w, "Z"); });
         ASSERT_TRUE(w.System<SceneManager>().LoadNow(w, "One"));
         s.transcript.frameHooks = false;
         s.Step();
         s.Mark("load Two");
         SceneManager::LoadScene("Two");
         s.Step();
         ASSERT_EQ(w.roots().size(), 1u);
         EXPECT_EQ(w.roots()[0]->name(), "Z");
         EXPECT_EQ(w.roots()[0]->SceneName(), "Two");
     },
     {"X:OnCreate", "X:OnEnable", "-- frame 1", "X:OnStart",
      "-- load Two", "-- frame 2", "X:OnDisable", "Smoke:OnCreate", "Smoke:OnEnable",
      "X:OnDestroy", "Sound:OnCreate", "Sound:OnEnable",
      "Smoke:OnDisable", "Sound:OnDisable", "Smoke:OnDestroy", "Sound:OnDestroy",
      "Z:OnCreate", "Z:OnEnable"}},
};

class CoreHookOrder : public ::testing::TestWithParam<HookCase> {};

TEST_P(CoreHookOrder, Transcript) {
    Script s;
    GetParam().run(s);
    EXPECT_EQ(s.transcript.lines, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, CoreHookOrder, ::testing::ValuesIn(kHookCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// The world calls a frame hook only where the class overrides it, however it does (in the
// class or a base between it and Behaviour, public or not), whether the behaviour was added
// in code or made from its registered type (content, copies).
TEST(CoreFrameHooks, CalledWhereTheClassOverridesThem) {
    struct Case {
        const char* type;
        uint8_t hooks;
        HookCounts after3Frames;  // 1/60 s frames, 0.02 s physics steps: 2 fixed steps in 3 frames
    };
    const Case cases[] = {
        {"CoreLateCounter", kLateUpdateHook, {0, 0, 3}},
        {"CoreInheritsLate", kLateUpdateHook, {0, 0, 3}},
        {"CorePrivateFixed", kFixedUpdateHook | kUpdateHook | kLateUpdateHook, {2, 3, 3}},
        {"CoreNoFrameHooks", 0, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        for (bool fromType : {false, true}) {
            SCOPED_TRACE(std::string(c.type) + (fromType ? " made from its type" : " added in code"));
            engine::testing::TestWorld tw;
            const TypeInfo* type = TypeRegistry::Find(c.type);
            ASSERT_NE(type, nullptr);
            EXPECT_EQ(type->frameHooks, c.hooks);
            SceneObject& o = tw->CreateObject("O");
            Behaviour* b = nullptr;
            if (fromType) b = static_cast<Behaviour*>(o.AddComponent(*type));
            else if (type == &CoreLateCounter::StaticType()) b = &o.AddComponent<CoreLateCounter>();
            else if (type == &CoreInheritsLate::StaticType()) b = &o.AddComponent<CoreInheritsLate>();
            else if (type == &CorePrivateFixed::StaticType()) b = &o.AddComponent<CorePrivateFixed>();
            else b = &o.AddComponent<CoreNoFrameHooks>();
            EXPECT_EQ(b->frameHooks(), c.hooks);
            tw.Step(3);  // it starts in the first, and updates in it too
            const HookCounts& got = type == &CoreNoFrameHooks::StaticType()
                                        ? static_cast<CoreNoFrameHooks*>(b)->counts
                                        : static_cast<CoreLateCounter*>(b)->counts;
            EXPECT_EQ(got.fixed, c.after3Frames.fixed);
            EXPECT_EQ(got.update, c.after3Frames.update);
            EXPECT_EQ(got.late, c.after3Frames.late);
        }
    }
}

}  // namespace

// ---- the step each hook runs in ------------------------------------------------------------

namespace {

/// What ran, and the steps of the frame it ran in: "OnUpdate" -> {"Update"}.
using StepsSeen = std::map<std::string, std::set<std::string>>;

/// Notes the step its hooks, its routines and its delayed call run in.
class CoreStepProbe : public Behaviour {
    ENGINE_COMPONENT(CoreStepProbe, Behaviour)
public:
    static void Describe(Reflect<CoreStepProbe>& r) { r.Method("Called", &CoreStepProbe::Called); }
    StepsSeen* seen = nullptr;
    std::string prefix;  // tells one probe's notes from another's

    void OnCreate() override { Note("OnCreate"); }
    void OnEnable() override { Note("OnEnable"); }
    void OnStart() override {
        Note("OnStart");
        StartRoutine(AfterNextFrame());
        StartRoutine(AtEndOfFrame());
        Invoke("Called", 0);
    }
    void OnFixedUpdate() override { Note("OnFixedUpdate"); }
    void OnUpdate() override { Note("OnUpdate"); }
    void OnLateUpdate() override { Note("OnLateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void Called() { Note("delayed call"); }

private:
    void Note(const char* what) {
        if (seen) (*seen)[prefix + what].insert(FrameStepName(world().CurrentStep()));
    }
    Routine AfterNextFrame() {
        co_await NextFrame();
        Note("routine after NextFrame");
    }
    Routine AtEndOfFrame() {
        co_await EndOfFrame();
        Note("routine after EndOfFrame");
    }
};

/// Notes the step each of the frame's service hooks runs in.
class CoreStepSystem : public Subsystem {
public:
    explicit CoreStepSystem(World& w) : Subsystem(w) {}
    StepsSeen* seen = nullptr;
    void Input() override { Note("Subsystem::Input"); }
    void BeforeFixedStep() override { Note("Subsystem::BeforeFixedStep"); }
    void AfterFixedStep() override { Note("Subsystem::AfterFixedStep"); }
    void Animate() override { Note("Subsystem::Animate"); }
    void Render() override { Note("Subsystem::Render"); }
    void SceneLoad() override { Note("Subsystem::SceneLoad"); }
    void FrameEnd() override { Note("Subsystem::FrameEnd"); }

private:
    void Note(const char* what) {
        if (seen) (*seen)[what].insert(FrameStepName(world().CurrentStep()));
    }
};

}  // namespace

ENGINE_REGISTER(CoreStepProbe);

namespace {

// Whatever runs, runs inside the step named for it, and every time in the same one; what
// game code does between frames sees no step at all.
TEST(CoreFrameSteps, EachHookRunsInTheStepNamedForIt) {
    engine::testing::TestWorld tw;
    World& w = tw.world();
    StepsSeen seen;
    w.System<CoreStepSystem>().seen = &seen;
    w.System<SceneManager>().RegisterBuilder("Next", [&seen](World& w) {
        auto& arrival = w.CreateObject("Arrival").AddComponent<CoreStepProbe>();
        arrival.seen = &seen;
        arrival.prefix = "arrival ";
    });
    SceneObject* probe;
    {
        World::BuildScope scope(w);
        probe = &w.CreateObject("Probe");
        probe->AddComponent<CoreStepProbe>().seen = &seen;
    }
    // 1/60 s frames: the first fixed step, the routine and the call come in frame 2; frame 3
    // runs the frame hooks again.
    tw.Step(3);
    w.Destroy(*probe);
    SceneManager::LoadScene("Next");
    tw.Step();

    const StepsSeen expected{
        {"OnCreate", {"None"}},
        {"OnEnable", {"None"}},
        {"OnStart", {"Start"}},
        {"OnFixedUpdate", {"Physics"}},
        {"OnUpdate", {"Update"}},
        {"routine after NextFrame", {"Routines"}},
        {"delayed call", {"Routines"}},
        {"OnLateUpdate", {"LateUpdate"}},
        {"routine after EndOfFrame", {"EndOfFrame"}},
        {"OnDisable", {"Destruction"}},
        {"OnDestroy", {"Destruction"}},
        {"arrival OnCreate", {"SceneLoad"}},
        {"arrival OnEnable", {"SceneLoad"}},
        {"Subsystem::Input", {"Input"}},
        {"Subsystem::BeforeFixedStep", {"Physics"}},
        {"Subsystem::AfterFixedStep", {"Physics"}},
        {"Subsystem::Animate", {"Animation"}},
        {"Subsystem::Render", {"Render"}},
        {"Subsystem::SceneLoad", {"SceneLoad"}},
        {"Subsystem::FrameEnd", {"SceneLoad"}},
    };
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(w.CurrentStep(), FrameStep::None);
}

}  // namespace
