// The order in which behaviours hear about their lives: creation, the frame, activation,
// enabling, destruction and scene loads. Each case is a script and the transcript it must give.
#include <gtest/gtest.h>

#include <functional>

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

/// Leaves objects behind as it goes, as a death effect and its sound would: "Smoke" when it
/// is disabled, "Sound" when it is destroyed.
class CoreLeaver : public Behaviour {
    ENGINE_COMPONENT(CoreLeaver, Behaviour)
public:
    void OnDisable() override { Recorded(world(), "Smoke"); }
    void OnDestroy() override { Recorded(world(), "Sound"); }
};

}  // namespace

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
      // still updating after the call: the destruction waits for step 11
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
