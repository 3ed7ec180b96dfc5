// Delayed calls by method name: when they fire, what cancels them, and what is refused.
#include <gtest/gtest.h>

#include "core_support.h"
#include "engine/core/Time.h"

using namespace engine;
using engine::testing::TestWorld;

namespace {

// Test double whose methods are reached by the names given in Describe. Each call leaves a text
// entry in calls, so a test can check what ran, in which frame and in what order.
class CoreCallee : public Behaviour {
    ENGINE_COMPONENT(CoreCallee, Behaviour)
public:
    static void Describe(Reflect<CoreCallee>& r) {
        r.Method("Fire", &CoreCallee::Fire);
        r.Method("Other", &CoreCallee::Other);
        r.Method("SetLevel", &CoreCallee::SetLevel);
    }
    void Fire() { calls.push_back("Fire@" + std::to_string(Time::FrameCount()) + "." + FrameStepName(world().CurrentStep())); }
    void Other() { calls.push_back("Other@" + std::to_string(Time::FrameCount())); }
    // The one described method with a parameter: Invoke must refuse it, and CallMethod must be
    // given a matching argument.
    void SetLevel(int l) { level = l; }
    std::vector<std::string> calls;
    int level = 0;
};

}  // namespace

ENGINE_REGISTER(CoreCallee);

namespace {

CoreCallee& MakeCallee(World& w, const char* name = "Callee") { return w.CreateObject(name).AddComponent<CoreCallee>(); }

// One row of the timing table. firedAt is compared with the whole entry that Fire writes, and
// seconds goes to Invoke unchanged, negative values included.
struct InvokeCase {
    const char* name;
    float seconds;
    float timeScale;
    bool disabled;
    const char* firedAt;  // "" for not within 90 frames
};

// googletest finds this overload by argument type and prints the case's name in failures instead
// of the struct's raw bytes.
void PrintTo(const InvokeCase& c, std::ostream* os) { *os << c.name; }

// Each call is made between frames, after frame 1.
const InvokeCase kInvokeCases[] = {
    {"HalfASecondIsThirtyFrames", 0.5f, 1, false, "Fire@31.Routines"},
    {"ZeroIsNextFrame", 0, 1, false, "Fire@2.Routines"},
    {"NegativeIsNextFrame", -1, 1, false, "Fire@2.Routines"},
    {"DoubleSpeedHalvesTheWait", 0.5f, 2, false, "Fire@16.Routines"},
    {"FiresWhileDisabled", 0.5f, 1, true, "Fire@31.Routines"},
    {"HoldsWhileTimeIsFrozen", 0.1f, 0, false, ""},
};

class CoreInvokeTiming : public ::testing::TestWithParam<InvokeCase> {};

// With frames of 1/60 s, half a second asked for after frame 1 is 30 frames and fires in frame 31.
// At time scale 2 each frame counts double, so 15 frames are enough and it fires in frame 16.
TEST_P(CoreInvokeTiming, FiresAt) {
    TestWorld tw;
    CoreCallee& c = MakeCallee(tw.world());
    Time::SetTimeScale(GetParam().timeScale);
    tw.Step();
    c.SetEnabled(!GetParam().disabled);
    c.Invoke("Fire", GetParam().seconds);
    EXPECT_TRUE(c.IsInvoking("Fire"));
    // Stops at the first entry, so a call that fires late shows the frame it really ran in. The
    // frozen case uses up all 90 frames.
    for (int i = 0; i < 90 && c.calls.empty(); ++i) tw.Step();
    const std::vector<std::string> expected =
        *GetParam().firedAt ? std::vector<std::string>{GetParam().firedAt} : std::vector<std::string>{};
    EXPECT_EQ(c.calls, expected);
    // A call that has fired is no longer pending, while one held by frozen time still is.
    EXPECT_EQ(c.IsInvoking(), expected.empty());
    EXPECT_EQ(tw.log().Count(LogLevel::Error), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, CoreInvokeTiming, ::testing::ValuesIn(kInvokeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CoreInvoke, CancelByNameLeavesTheOtherCalls) {
    TestWorld tw;
    CoreCallee& c = MakeCallee(tw.world());
    CoreCallee& neighbour = MakeCallee(tw.world(), "Neighbour");
    c.Invoke("Fire", 0.1f);
    // A second pending call of the same name: cancelling by name has to remove both, not just the
    // first one found.
    c.Invoke("Fire", 0.2f);
    c.Invoke("Other", 0.1f);
    neighbour.Invoke("Fire", 0.1f);
    c.CancelInvoke("Fire");
    EXPECT_FALSE(c.IsInvoking("Fire"));
    EXPECT_TRUE(c.IsInvoking("Other"));
    c.CancelInvoke("Missing");  // nothing of that name: nothing happens
    // 30 frames, well past the latest due time of 0.2 s (frame 12), so a call that escaped
    // cancelling would have fired by now.
    tw.StepSeconds(0.5f);
    EXPECT_EQ(c.calls.size(), 1u);
    // rfind from position 0 is a test for how the text begins; the frame number is left open here.
    EXPECT_EQ(c.calls[0].rfind("Other@", 0), 0u);
    EXPECT_EQ(neighbour.calls.size(), 1u);
    EXPECT_EQ(tw.log().Count(LogLevel::Error), 0);
}

TEST(CoreInvoke, DueCallsFireEarliestFirst) {
    TestWorld tw;
    CoreCallee& c = MakeCallee(tw.world());
    // Frame 2 ends at 0.033 s and frame 3 at 0.05 s, so 0.035 and 0.04 both come due in frame 3.
    // Other is asked for first but due later, so the order must come from the due times.
    c.Invoke("Other", 0.04f);
    c.Invoke("Fire", 0.035f);
    tw.Step(3);  // both are due by frame 3, in one Routines step
    EXPECT_EQ(c.calls, (std::vector<std::string>{"Fire@3.Routines", "Other@3"}));
    c.calls.clear();
    // The clock stands at 0.05 s after frame 3. Fire and the second Other are due at 0.08 s,
    // reached in frame 5 (0.083 s), and the first Other at 0.1 s, in frame 6.
    c.Invoke("Other", 0.05f);
    c.Invoke("Fire", 0.03f);
    c.Invoke("Other", 0.03f);  // the same due time keeps the order of the calls
    tw.Step(3);
    EXPECT_EQ(c.calls, (std::vector<std::string>{"Fire@5.Routines", "Other@5", "Other@6"}));
}

TEST(CoreInvoke, CancelInvokeDropsOnlyThatBehavioursCalls) {
    TestWorld tw;
    CoreCallee& a = MakeCallee(tw.world(), "A");
    CoreCallee& b = MakeCallee(tw.world(), "B");
    a.Invoke("Fire", 0.1f);
    a.Invoke("Other", 0.2f);
    b.Invoke("Other", 0.1f);
    a.CancelInvoke();
    EXPECT_FALSE(a.IsInvoking());
    EXPECT_TRUE(b.IsInvoking("Other"));
    EXPECT_FALSE(b.IsInvoking("Fire"));
    // Runs past both of a's due times, frames 6 and 12, so silence from a means its calls were
    // dropped and not merely late.
    tw.Step(20);
    EXPECT_TRUE(a.calls.empty());
    EXPECT_EQ(b.calls, (std::vector<std::string>{"Other@6"}));
}

// Three ways for a callee to go before its call is due in frame 6: with its object, as a component
// alone, and with an object whose own delayed destruction comes due first, at 0.05 s.
TEST(CoreInvoke, DestroyedBehavioursCallsAreDropped) {
    TestWorld tw;
    CoreCallee& a = MakeCallee(tw.world(), "A");
    CoreCallee& b = MakeCallee(tw.world(), "B");
    SceneObject& holder = tw->CreateObject("Holder");
    CoreCallee& c = holder.AddComponent<CoreCallee>();
    a.Invoke("Fire", 0.1f);
    b.Invoke("Fire", 0.1f);
    c.Invoke("Fire", 0.1f);
    Ref<CoreCallee> bRef = &b;
    tw->Destroy(a.object());
    tw->Destroy(b);  // the component alone
    tw->Destroy(holder, 0.05f);
    tw.Step(20);  // no call may reach a freed behaviour (the sanitizer run checks it)
    EXPECT_FALSE(bRef);
    EXPECT_EQ(tw->ObjectCount(), 1u);  // B's object, which lost only its callee
    EXPECT_EQ(tw.log().Count(LogLevel::Error), 0);
}

// The routine writes through log after its wait, so the vector must live until then; the caller
// passes the list of the behaviour that runs it. As a free function it has no world() and asks
// World::Current() for the step.
Routine NoteAfter(float seconds, std::vector<std::string>* log) {
    co_await WaitSeconds(seconds);
    log->push_back("routine@" + std::to_string(Time::FrameCount()) + "." + FrameStepName(World::Current().CurrentStep()));
}

// The routine, the call and the destruction all wait 0.1 s and come due together in frame 6, so
// only the order within the step tells them apart. The doomed object still gets that frame's
// OnUpdate and OnLateUpdate before OnDisable and OnDestroy.
TEST(CoreInvoke, RoutinesStepRunsRoutinesThenCallsThenMarksDelayedDestruction) {
    core_test::Script s;
    World& w = s.world();
    CoreCallee& c = MakeCallee(w);
    SceneObject& doomed = core_test::Recorded(w, "Doomed");
    Ref<SceneObject> ref = &doomed;
    // Keeps the per-frame update hooks of frames 1 to 5 out of the transcript; they are switched
    // on again for frame 6, whose hook order is the one under test.
    s.transcript.frameHooks = false;
    c.Invoke("Fire", 0.1f);  // asked first, still after the routine
    c.StartRoutine(NoteAfter(0.1f, &c.calls));
    w.Destroy(doomed, 0.1f);
    s.Step(5);
    EXPECT_TRUE(ref);
    EXPECT_FALSE(doomed.IsBeingDestroyed());
    s.transcript.frameHooks = true;
    s.Step();
    EXPECT_EQ(c.calls, (std::vector<std::string>{"routine@6.Routines", "Fire@6.Routines"}));
    EXPECT_FALSE(ref);
    EXPECT_EQ(s.transcript.lines,
              (std::vector<std::string>{"Doomed:OnCreate", "Doomed:OnEnable", "-- frames 1-5", "Doomed:OnStart",
                                        "-- frame 6", "Doomed:OnUpdate", "Doomed:OnLateUpdate", "Doomed:OnDisable",
                                        "Doomed:OnDestroy"}));
}

// ---- refused calls --------------------------------------------------------------------------

TEST(CoreInvoke, UnknownOrArgumentMethodIsLoggedAndNotScheduled) {
    TestWorld tw;
    CoreCallee& c = MakeCallee(tw.world());
    c.Invoke("Fier", 0.1f);
    // Must be an ASSERT: the next line takes back() of the entries, which needs at least one.
    ASSERT_EQ(tw.log().Count(LogLevel::Error), 1);
    const LogEntry& e = tw.log().Entries().back();
    EXPECT_NE(e.message.find("CoreCallee"), std::string::npos) << e.message;
    EXPECT_NE(e.message.find("\"Fier\""), std::string::npos) << e.message;
    EXPECT_NE(e.context.find("Callee"), std::string::npos) << e.context;
    c.Invoke("SetLevel", 0.1f);  // takes an int: cannot be invoked without one
    EXPECT_EQ(tw.log().Count(LogLevel::Error), 2);
    EXPECT_TRUE(tw.log().Contains(LogLevel::Error, "SetLevel"));
    EXPECT_FALSE(c.IsInvoking());
    // Goes past frame 6, when a 0.1 s call would fire, so a refused call that had been scheduled
    // after all would show up.
    tw.Step(10);
    EXPECT_TRUE(c.calls.empty());
}

// CallMethod runs the method at once instead of scheduling it. No frame is stepped here, which is
// why the entry reads "Other@0".
TEST(CoreInvoke, CallMethodByName) {
    TestWorld tw;
    CoreCallee& c = MakeCallee(tw.world());
    EXPECT_TRUE(CallMethod(c, "Other"));
    EXPECT_TRUE(CallMethod(c, "SetLevel", MethodArg(3)));
    EXPECT_EQ(c.level, 3);
    // Refusals change nothing.
    EXPECT_FALSE(CallMethod(c, "Missing"));
    EXPECT_FALSE(CallMethod(c, "SetLevel"));                     // no argument given
    // A float is not converted to the int parameter: with a conversion level would become 2, and
    // the check below expects it still to be 3.
    EXPECT_FALSE(CallMethod(c, "SetLevel", MethodArg(2.5f)));    // wrong kind
    EXPECT_FALSE(CallMethod(c, "Other", MethodArg(true)));       // takes none
    EXPECT_EQ(c.level, 3);
    EXPECT_EQ(c.calls, (std::vector<std::string>{"Other@0"}));
}

}  // namespace
