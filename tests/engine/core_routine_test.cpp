// Routines at 1/60 s frames: when each wait resumes, waiting for another routine, stopping
// from inside, and which changes of the owner stop them.
#include <gtest/gtest.h>

#include <functional>

#include "core_support.h"
#include "engine/core/Time.h"
#include "engine/scene/SceneManager.h"
#include "support/AllocationCount.h"

using namespace engine;
using engine::testing::TestWorld;

namespace {

/// A behaviour that runs whatever routines a test hands it; `onUpdate` runs in its OnUpdate.
class CoreRoutineHost : public Behaviour {
    ENGINE_COMPONENT(CoreRoutineHost, Behaviour)
public:
    // The hooks start out empty, and calling an empty std::function throws, hence the check in
    // each override. A hook gets the host as its argument, so it can start routines on it.
    std::function<void(CoreRoutineHost&)> onUpdate;
    std::function<void(CoreRoutineHost&)> onDisable;
    std::function<void(CoreRoutineHost&)> onDestroy;
    void OnUpdate() override { if (onUpdate) onUpdate(*this); }
    void OnDisable() override { if (onDisable) onDisable(*this); }
    void OnDestroy() override { if (onDestroy) onDestroy(*this); }
};

}  // namespace

ENGINE_REGISTER(CoreRoutineHost);

namespace {

/// "frame.step" of the current world, e.g. "7.Routines".
std::string At() {
    // Reads whichever world is current. Between frames the step is named None, so code that runs
    // directly inside a StartRoutine call made by a test after the first frame notes "1.None".
    const World& w = World::Current();
    return std::to_string(w.time().frameCount) + "." + FrameStepName(w.CurrentStep());
}

// The wait is taken by value and so lives in the routine itself, but the string belongs to the
// caller and must outlive the routine. It stays empty until the wait is over, which the tests read
// as "not resumed yet".
template <class Wait>
Routine WaitThenNote(Wait wait, std::string* resumedAt) {
    co_await wait;
    *resumedAt = At();
}

// Waits n times and then notes the frame: started after frame 1 with n = 3, it resumes in frames
// 2, 3 and 4 and ends in 4. The name is a copy because the caller's temporary is gone by the time
// it is used.
Routine Frames(int n, std::vector<std::string>* log, std::string name) {
    for (int i = 0; i < n; ++i) co_await NextFrame();
    log->push_back(name + " ends " + At());
}

// Puts the host on an active root object, since a start on an inactive object is refused.
CoreRoutineHost& MakeHost(World& w, const char* name = "Host") {
    return w.CreateObject(name).AddComponent<CoreRoutineHost>();
}

// ---- when each wait resumes ---------------------------------------------------------------

struct WaitCase {
    const char* name;
    float timeScale;
    // A function rather than a ready routine: each test must build its own, pointing at its own
    // result string.
    std::function<Routine(std::string*)> routine;
    const char* resumedAt;  // "frame.step", or "" for not within 60 frames
};

// GoogleTest finds this by argument lookup and prints the case name in failure messages; without
// it the parameter would be shown as raw bytes.
void PrintTo(const WaitCase& c, std::ostream* os) { *os << c.name; }

// Expected frames follow from 1/60 s per frame: 0.1 s takes 6 frames, so a start after frame 1
// resumes in 7. At half speed the same wait takes 12 frames and resumes in 13. A wait of zero
// seconds still gives up the current run and resumes in the next frame.
const WaitCase kWaitCases[] = {
    // Started between frames, after frame 1.
    {"TenthOfASecondIsSixFrames", 1, [](std::string* r) { return WaitThenNote(WaitSeconds(0.1f), r); }, "7.Routines"},
    {"ZeroSecondsIsNextFrame", 1, [](std::string* r) { return WaitThenNote(WaitSeconds(0), r); }, "2.Routines"},
    {"OneSecondIsSixtyFrames", 1, [](std::string* r) { return WaitThenNote(WaitSeconds(1), r); }, "61.Routines"},
    {"HalfSpeedDoublesTheWait", 0.5f, [](std::string* r) { return WaitThenNote(WaitSeconds(0.1f), r); }, "13.Routines"},
    {"FrozenTimeHoldsAScaledWait", 0, [](std::string* r) { return WaitThenNote(WaitSeconds(0.1f), r); }, ""},
    {"FrozenTimeRunsARealWait", 0, [](std::string* r) { return WaitThenNote(WaitRealSeconds(0.1f), r); }, "7.Routines"},
    {"NextFrame", 1, [](std::string* r) { return WaitThenNote(NextFrame(), r); }, "2.Routines"},
    {"EndOfFrameIsTheNextFramesEnd", 1, [](std::string* r) { return WaitThenNote(EndOfFrame(), r); }, "2.EndOfFrame"},
    {"WaitUntilChecksFromTheNextFrame", 1,
     [](std::string* r) { return WaitThenNote(WaitUntil([] { return Time::FrameCount() >= 4; }), r); }, "4.Routines"},
};

class CoreRoutineWait : public ::testing::TestWithParam<WaitCase> {};

TEST_P(CoreRoutineWait, ResumesAt) {
    TestWorld tw;
    CoreRoutineHost& host = MakeHost(tw.world());
    Time::SetTimeScale(GetParam().timeScale);
    // One frame goes by first so that the routine starts between frames 1 and 2, the starting
    // point the table's numbers assume.
    tw.Step();
    std::string resumedAt;
    // StartRoutine runs the body up to its first wait before it returns, so the handle is already
    // running while the result is still empty.
    RoutineHandle h = host.StartRoutine(GetParam().routine(&resumedAt));
    EXPECT_TRUE(h.IsRunning());
    // Sixty steps from frame 1 reach frame 61, just enough for the one-second wait. The frozen
    // case uses them up and leaves the string empty.
    for (int i = 0; i < 60 && resumedAt.empty(); ++i) tw.Step();
    EXPECT_EQ(resumedAt, GetParam().resumedAt);
    // The routine has nothing to do after its note, so it must be over exactly when the string is
    // filled.
    EXPECT_EQ(h.IsRunning(), resumedAt.empty());
}

// The case names become part of the test names, so they have to be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, CoreRoutineWait, ::testing::ValuesIn(kWaitCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CoreRoutine, ScaledWaitResumesOnceTimeRunsAgain) {
    TestWorld tw;
    CoreRoutineHost& host = MakeHost(tw.world());
    tw.Step();
    Time::SetTimeScale(0);
    std::string scaled, real;
    host.StartRoutine(WaitThenNote(WaitSeconds(0.1f), &scaled));
    host.StartRoutine(WaitThenNote(WaitRealSeconds(0.1f), &real));
    // Runs frames 2 to 31 with time frozen. The real-time wait ends in frame 7 as usual, while the
    // scaled one gets no credit for any of them.
    tw.Step(30);
    EXPECT_EQ(real, "7.Routines");
    EXPECT_EQ(scaled, "");
    Time::SetTimeScale(1);
    // Six frames after frame 31 is 37: the scaled wait needs its full 0.1 s from the moment time
    // runs again.
    tw.Step(6);
    EXPECT_EQ(scaled, "37.Routines");
}

// Mixes both kinds of wait so that the log shows where each one lands. From Update, and later from
// the Routines step, the end of the same frame is still ahead, so waiting for it does not cost a
// frame.
Routine Steps(std::vector<std::string>* log) {
    log->push_back("start " + At());
    co_await EndOfFrame();
    log->push_back("end of frame " + At());
    co_await NextFrame();
    log->push_back("next frame " + At());
    co_await EndOfFrame();
    log->push_back("end of frame " + At());
}

TEST(CoreRoutine, EndOfFrameFromAnUpdateIsThisFrame) {
    TestWorld tw;
    CoreRoutineHost& host = MakeHost(tw.world());
    std::vector<std::string> log;
    host.onUpdate = [&](CoreRoutineHost& h) {
        h.onUpdate = nullptr;
        h.StartRoutine(Steps(&log));
    };
    tw.Step(3);
    EXPECT_EQ(log, (std::vector<std::string>{"start 1.Update", "end of frame 1.EndOfFrame", "next frame 2.Routines",
                                             "end of frame 2.EndOfFrame"}));
}

// ---- waiting for another routine -------------------------------------------------------------

Routine AwaitNested(std::vector<std::string>* log) {
    // Awaiting a Routine directly starts it as a child of this one. The parent holds the earlier
    // place in the run order, yet it must still resume in the step in which the child ends.
    co_await Frames(3, log, "child");
    log->push_back("parent resumes " + At());
}

// Waits for a routine that was started on its own. The handle gives a way to wait for it but no
// ownership, which matters when the waiter is stopped.
Routine AwaitHandle(RoutineHandle h, std::vector<std::string>* log) {
    co_await h;
    log->push_back("parent resumes " + At());
}

TEST(CoreRoutine, WaiterResumesTheFrameItsChildEnds) {
    // Started after frame 1, the child ends in frame 4; the waiter resumes in the same step,
    // whether it stands before the child in the run order (nested) or after it (a handle).
    const std::vector<std::string> expected{"child ends 4.Routines", "parent resumes 4.Routines"};
    {
        TestWorld tw;
        CoreRoutineHost& host = MakeHost(tw.world());
        tw.Step();
        std::vector<std::string> log;
        RoutineHandle parent = host.StartRoutine(AwaitNested(&log));
        tw.Step(3);
        EXPECT_EQ(log, expected) << "co_await Child()";
        EXPECT_FALSE(parent.IsRunning());
    }
    {
        TestWorld tw;
        CoreRoutineHost& host = MakeHost(tw.world());
        tw.Step();
        std::vector<std::string> log;
        // Started before its waiter, so here the child comes first in the run order, the opposite
        // of the nested block above.
        RoutineHandle child = host.StartRoutine(Frames(3, &log, "child"));
        host.StartRoutine(AwaitHandle(child, &log));
        tw.Step(3);
        EXPECT_EQ(log, expected) << "co_await handle";
    }
}

// Has no wait, so when started from a test it is over before StartRoutine returns, and the handle
// it gives back is already finished.
Routine Immediate(std::vector<std::string>* log) {
    log->push_back("child runs");
    co_return;
}

Routine AwaitFinished(RoutineHandle done, std::vector<std::string>* log) {
    co_await done;  // already over: no wait at all
    log->push_back("after handle");
    co_await Immediate(log);  // ends in its first run: no wait either
    log->push_back("after child " + At());
}

TEST(CoreRoutine, AwaitingAFinishedRoutineDoesNotWait) {
    TestWorld tw;
    CoreRoutineHost& host = MakeHost(tw.world());
    tw.Step();
    std::vector<std::string> log;
    RoutineHandle done = host.StartRoutine(Immediate(&log));
    EXPECT_FALSE(done.IsRunning());
    RoutineHandle h = host.StartRoutine(AwaitFinished(done, &log));
    // The first "child runs" comes from the separate start, the second from the nested await. The
    // step None shows that both awaits passed inside the StartRoutine call, with no frame in
    // between.
    EXPECT_EQ(log, (std::vector<std::string>{"child runs", "after handle", "child runs", "after child 1.None"}));
    EXPECT_FALSE(h.IsRunning());
}

// ---- stopping ---------------------------------------------------------------------------------

Routine Middle(std::vector<std::string>* log) {
    // Puts a second level below the parent, so that a stop has to travel through a child to its
    // grandchild.
    co_await Frames(3, log, "grandchild");
    log->push_back("middle ends " + At());
}

Routine AwaitMiddle(std::vector<std::string>* log) {
    co_await Middle(log);
    log->push_back("parent resumes " + At());
}

Routine StopsItsParent(CoreRoutineHost* host, RoutineHandle* parent, std::vector<std::string>* log) {
    co_await NextFrame();
    // The parent is stopped while its child is the one running. The child is not cut off in
    // mid-run: it carries on to its next wait and ends there, so the last line of this routine
    // must never reach the log.
    host->StopRoutine(*parent);
    log->push_back("child goes on to its next wait");
    co_await NextFrame();
    log->push_back("child ran after its parent's stop");
}

// Gets the address of its own handle, which the test fills in when StartRoutine returns. The child
// reads it after waiting a frame, when it has been set.
Routine AwaitStopsItsParent(CoreRoutineHost* host, RoutineHandle* self, std::vector<std::string>* log) {
    co_await StopsItsParent(host, self, log);
    log->push_back("parent resumes");
}

TEST(CoreRoutine, StoppingAWaiterStopsTheChildItStartedButNotARoutineItWaitsOnByHandle) {
    // A replaced job must not finish later through the child it started; a routine that is
    // only waited on belongs to someone else and runs on.
    struct Case {
        const char* name;
        std::function<RoutineHandle(CoreRoutineHost&, RoutineHandle*, std::vector<std::string>*)> start;
        bool stopFromOutside;
        std::vector<std::string> expected;
    };
    // In the last case the awaited routine starts after frame 1 and waits three frames, so it ends
    // in frame 4 even though its waiter was stopped after frame 2. The waiter's own line must be
    // missing.
    const Case cases[] = {
        {"co_await Child(), stopped from outside, with a grandchild",
         [](CoreRoutineHost& h, RoutineHandle*, std::vector<std::string>* log) { return h.StartRoutine(AwaitMiddle(log)); },
         true, {}},
        {"co_await Child(), the child stops its parent",
         [](CoreRoutineHost& h, RoutineHandle* self, std::vector<std::string>* log) {
             return h.StartRoutine(AwaitStopsItsParent(&h, self, log));
         },
         false, {"child goes on to its next wait"}},
        {"co_await handle, the waiter stopped from outside",
         [](CoreRoutineHost& h, RoutineHandle*, std::vector<std::string>* log) {
             RoutineHandle other = h.StartRoutine(Frames(3, log, "awaited"));
             return h.StartRoutine(AwaitHandle(other, log));
         },
         true, {"awaited ends 4.Routines"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld tw;
        CoreRoutineHost& host = MakeHost(tw.world());
        tw.Step();
        std::vector<std::string> log;
        RoutineHandle parent;
        // The handle is declared first and assigned afterwards because the routine needs its
        // address before there is a value to store.
        parent = c.start(host, &parent, &log);
        tw.Step();
        if (c.stopFromOutside) host.StopRoutine(parent);
        // Five more frames are longer than any wait in these routines, so a child that had
        // survived the stop would show up in the log.
        tw.Step(5);
        EXPECT_EQ(log, c.expected);
        EXPECT_FALSE(parent.IsRunning());
        // The log alone can't show a routine that is stuck waiting without a word, so the count of
        // active ones must be zero too.
        EXPECT_EQ(tw->routines().ActiveCount(), 0u) << "nothing left waiting";
    }
}

Routine StopsItself(CoreRoutineHost* host, RoutineHandle* self, bool all, std::vector<std::string>* log) {
    co_await NextFrame();
    if (all) host->StopAllRoutines();
    else host->StopRoutine(*self);
    // The handle reports the stop at once, although the body is still executing at this very line.
    log->push_back(std::string("stopped, running: ") + (self->IsRunning() ? "yes" : "no"));
    co_await Frames(1, log, "a child started after the stop");  // the wait ends it: no child
    log->push_back("ran after its stop");
}

TEST(CoreRoutine, StoppedFromInsideRunsNothingAfterItsNextWait) {
    for (bool all : {false, true}) {
        SCOPED_TRACE(all ? "StopAllRoutines" : "StopRoutine");
        TestWorld tw;
        CoreRoutineHost& host = MakeHost(tw.world());
        std::vector<std::string> log;
        RoutineHandle self;
        // Runs up to its first wait here, before self has been assigned; the body first reads the
        // handle in the next frame.
        self = host.StartRoutine(StopsItself(&host, &self, all, &log));
        tw.Step(5);
        EXPECT_EQ(log, (std::vector<std::string>{"stopped, running: no"}));
        EXPECT_FALSE(self.IsRunning());
    }
}

TEST(CoreRoutine, StopRoutineFromOutside) {
    TestWorld tw;
    CoreRoutineHost& host = MakeHost(tw.world());
    std::string resumed;
    RoutineHandle a = host.StartRoutine(WaitThenNote(NextFrame(), &resumed));
    std::string other;
    // 0.05 s is three frames, and the start comes before frame 1, so it resumes in frame 3. It
    // shares the host with the stopped routine and must not be affected by that stop.
    RoutineHandle b = host.StartRoutine(WaitThenNote(WaitSeconds(0.05f), &other));
    host.StopRoutine(a);
    host.StopRoutine(a);               // twice is harmless
    host.StopRoutine(RoutineHandle());  // so is an empty handle
    tw.Step(5);
    EXPECT_EQ(resumed, "");
    EXPECT_FALSE(a.IsRunning());
    EXPECT_EQ(other, "3.Routines");
    EXPECT_FALSE(b.IsRunning());
}

struct OwnerCase {
    const char* name;
    std::function<void(World&, CoreRoutineHost&)> change;
    bool keepsRunning;
    int count;  // frames it ran: 2 before the change, then 3 more when it keeps running
};

void PrintTo(const OwnerCase& c, std::ostream* os) { *os << c.name; }

// Disabling the behaviour leaves its routines running; making its object inactive, directly or
// through a parent, stops them at once, which keeps the count at 2. The destroyed ones get one
// more frame and reach 3.
const OwnerCase kOwnerCases[] = {
    {"Disabled", [](World&, CoreRoutineHost& h) { h.SetEnabled(false); }, true, 5},
    {"Deactivated", [](World&, CoreRoutineHost& h) { h.object().SetActive(false); }, false, 2},
    {"ParentDeactivated", [](World&, CoreRoutineHost& h) { h.transform().parent()->object().SetActive(false); }, false, 2},
    // Destruction waits for the Destruction step, so the routine still runs at that frame's
    // Routines step.
    {"ObjectDestroyed", [](World& w, CoreRoutineHost& h) { w.Destroy(h.object()); }, false, 3},
    {"BehaviourDestroyed", [](World& w, CoreRoutineHost& h) { w.Destroy(h); }, false, 3},
    {"MovedUnderAnInactiveParent",
     [](World& w, CoreRoutineHost& h) {
         SceneObject& off = w.CreateObject("Off");
         off.SetActive(false);
         h.transform().SetParent(&off.transform());
     },
     false, 2},
};

class CoreRoutineOwner : public ::testing::TestWithParam<OwnerCase> {};

// Never ends by itself, so a count that stands still means that something else stopped it. The
// counter belongs to the test and must outlive the routine.
Routine EveryFrame(int* count) {
    for (;;) {
        co_await NextFrame();
        ++*count;
    }
}

TEST_P(CoreRoutineOwner, RoutineStopsOrRuns) {
    TestWorld tw;
    SceneObject& parent = tw->CreateObject("Parent");
    // Placed below a parent so that one of the cases can switch off the parent instead of the
    // host's own object.
    CoreRoutineHost& host = tw->CreateObject("Host", &parent.transform()).AddComponent<CoreRoutineHost>();
    int count = 0;
    RoutineHandle h = host.StartRoutine(EveryFrame(&count));
    // The start came before frame 1, so the first wait already resumes in that frame and two steps
    // give a count of 2.
    tw.Step(2);
    ASSERT_EQ(count, 2);
    GetParam().change(tw.world(), host);
    tw.Step(3);
    // The host may have been destroyed by now, so from here on the test reads just the handle and
    // its own counter.
    EXPECT_EQ(h.IsRunning(), GetParam().keepsRunning);
    EXPECT_EQ(count, GetParam().count);
}

INSTANTIATE_TEST_SUITE_P(Cases, CoreRoutineOwner, ::testing::ValuesIn(kOwnerCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CoreRoutine, ReactivationDoesNotRestartStoppedRoutines) {
    TestWorld tw;
    CoreRoutineHost& host = MakeHost(tw.world());
    int count = 0;
    RoutineHandle h = host.StartRoutine(EveryFrame(&count));
    tw.Step();
    // Both switches happen between two frames. The routine is gone from the first one on, so the
    // three later frames add nothing to the count of 1.
    host.object().SetActive(false);
    host.object().SetActive(true);
    tw.Step(3);
    EXPECT_EQ(count, 1);
    EXPECT_FALSE(h.IsRunning());
}

// ---- refused starts ---------------------------------------------------------------------------

Routine MarksRun(bool* ran) {
    *ran = true;
    // Makes this a coroutine although it has no wait. An accepted start would set the flag before
    // StartRoutine returned, so a flag that is still false shows that the body never ran.
    co_return;
}

TEST(CoreRoutine, StartOnAnInactiveObjectLogsAndStartsNothing) {
    TestWorld tw;
    CoreRoutineHost& host = MakeHost(tw.world());
    host.object().SetActive(false);
    bool ran = false;
    // Calling MarksRun just builds the routine; its body waits to be started. A refused start can
    // therefore drop it without any of it having run.
    RoutineHandle h = host.StartRoutine(MarksRun(&ran));
    EXPECT_FALSE(ran);
    EXPECT_FALSE(h.IsRunning());
    ASSERT_EQ(tw.log().Count(LogLevel::Error), 1);
    EXPECT_TRUE(tw.log().Contains(LogLevel::Error, "CoreRoutineHost"));
    EXPECT_TRUE(tw.log().Contains(LogLevel::Error, "inactive"));
    // The message names the behaviour's type, while the name of the object is in the entry's
    // context.
    EXPECT_NE(tw.log().Entries().back().context.find("Host"), std::string::npos);
    EXPECT_EQ(tw->routines().ActiveCount(), 0u);
}

TEST(CoreRoutine, StartOnADestroyedBehaviourLogsAndStartsNothing) {
    TestWorld tw;
    CoreRoutineHost& host = MakeHost(tw.world());
    bool ran = false;
    RoutineHandle h;
    // Starts the routine from inside OnDestroy, which runs during the Step below and not at the
    // Destroy call, so the refused handle is stored while the behaviour still exists.
    host.onDestroy = [&](CoreRoutineHost& self) { h = self.StartRoutine(MarksRun(&ran)); };
    tw->Destroy(host.object());
    tw.Step();
    EXPECT_FALSE(ran);
    EXPECT_FALSE(h.IsRunning());
    EXPECT_TRUE(tw.log().Contains(LogLevel::Error, "destroyed"));
    EXPECT_EQ(tw->routines().ActiveCount(), 0u);
}

// In the OnDisable of a destruction or a scene unload the object is still active, but a
// routine started there could never get past its first wait: it is refused, loudly.
TEST(CoreRoutine, StartInTheOnDisableOfADestructionLogsAndStartsNothing) {
    struct Case {
        const char* what;
        std::function<void(World&, CoreRoutineHost&)> end;
    };
    const Case cases[] = {
        {"object destroyed", [](World& w, CoreRoutineHost& h) { w.Destroy(h.object()); }},
        {"behaviour destroyed", [](World& w, CoreRoutineHost& h) { w.Destroy(h); }},
        {"scene unloaded", [](World&, CoreRoutineHost&) { SceneManager::LoadScene("Next"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestWorld tw;
        // The builder has to be registered before the scene is asked for by name; the unload case
        // relies on it, and the other two don't use it.
        tw->System<SceneManager>().RegisterBuilder("Next", [](World& w) { w.CreateObject("Other"); });
        CoreRoutineHost& host = MakeHost(tw.world());
        // Set from IsBeingDestroyed inside the hook, so a true value proves two things: OnDisable
        // did run, and the host already counted as dying at that moment.
        bool ran = false, dying = false;
        RoutineHandle h;
        host.onDisable = [&](CoreRoutineHost& self) {
            dying = self.IsBeingDestroyed();
            h = self.StartRoutine(MarksRun(&ran));
        };
        tw.Step();
        // Each way of ending the host takes effect during the next Step, not inside this call.
        c.end(tw.world(), host);
        tw.Step();
        EXPECT_TRUE(dying);
        EXPECT_FALSE(ran);
        EXPECT_FALSE(h.IsRunning());
        EXPECT_EQ(tw.log().Count(LogLevel::Error), 1);
        EXPECT_TRUE(tw.log().Contains(LogLevel::Error, "Cannot start a routine on CoreRoutineHost"));
        EXPECT_EQ(tw->routines().ActiveCount(), 0u);
    }
}

TEST(CoreRoutine, StartOnATemplateLogsAndStartsNothing) {
    TestWorld tw;
    // The host sits on a template rather than on an object in the scene, and a start there is
    // refused with an error just like one on an inactive object.
    CoreRoutineHost& host = tw->CreateTemplate("Tpl").AddComponent<CoreRoutineHost>();
    bool ran = false;
    EXPECT_FALSE(host.StartRoutine(MarksRun(&ran)).IsRunning());
    EXPECT_FALSE(ran);
    EXPECT_EQ(tw.log().Count(LogLevel::Error), 1);
}

}  // namespace

namespace {

Routine LoadsASceneItself(std::vector<std::string>* log) {
    co_await NextFrame();
    // After the load the routine uses the world, the log pointer and nothing of its owner. The log
    // belongs to the test and is still there when the behaviour is gone.
    World& w = World::Current();
    w.System<SceneManager>().LoadNow(w, "B");  // destroys this routine's own behaviour under it
    log->push_back("after the load");
    co_await NextFrame();
    log->push_back("ran on after its owner was gone");
}

TEST(CoreRoutine, OwnerDestroyedWhileItsRoutineRunsEndsItAtTheNextWait) {
    TestWorld tw;
    World& w = tw.world();
    w.System<SceneManager>().RegisterBuilder("A", [](World& w) { w.CreateObject("Host").AddComponent<CoreRoutineHost>(); });
    w.System<SceneManager>().RegisterBuilder("B", [](World& w) { w.CreateObject("Other"); });
    // LoadNow builds the scene before it returns, so the host can be looked up right after it. The
    // check is an ASSERT because the lookup below is dereferenced without a test for null.
    ASSERT_TRUE(w.System<SceneManager>().LoadNow(w, "A"));
    std::vector<std::string> log;
    RoutineHandle h = FindFirstObjectByType<CoreRoutineHost>()->StartRoutine(LoadsASceneItself(&log));
    tw.Step(3);  // the sanitizer run checks nothing touches the freed behaviour
    EXPECT_EQ(log, (std::vector<std::string>{"after the load"}));
    EXPECT_FALSE(h.IsRunning());
    EXPECT_EQ(w.routines().ActiveCount(), 0u);
    EXPECT_EQ(FindFirstObjectByType<CoreRoutineHost>(), nullptr);
}

}  // namespace

namespace {

// Writes no log, because a growing vector would be counted as a heap allocation in the test below.
Routine WaitsFrames(int n) {
    for (int i = 0; i < n; ++i) co_await NextFrame();
}

TEST(CoreRoutine, AWaveOfRoutinesEndingTakesNoHeapOnceTheirSlotsExist) {
    // As in a fight: routines start one a frame while earlier ones end, so only one slot is
    // ever free at a time; then the whole wave ends. Each end must find room in the free
    // list that was taken when its slot was made.
    TestWorld tw;
    CoreRoutineHost& host = MakeHost(tw.world());
    host.StartRoutine(WaitsFrames(1));  // warm: a routine's frame and slot have been given back once
    tw.Step(3);
    // Each routine needs eight frames and one starts before every step, so the first of them ends
    // in the eighth step and seven are left after the loop.
    for (int i = 0; i < 8; ++i) {
        host.StartRoutine(WaitsFrames(8));
        tw.Step(1);
    }
    for (int i = 0; i < 8; ++i) {  // each end is followed by a start that takes its slot
        tw.Step(1);
        host.StartRoutine(WaitsFrames(8));
    }
    // The first seven steps of the loop above each end one routine and the start replaces it,
    // which holds the number at seven. In the eighth step none is due, so the last start brings it
    // to eight.
    ASSERT_EQ(tw->routines().ActiveCount(), 8u);
    const size_t before = engine::testing::AllocationCount();
    // The newest routine was started just now and needs eight frames, so ten steps see all eight
    // end, one per frame, with no start in between to take up a freed slot.
    tw.Step(10);
    EXPECT_EQ(engine::testing::AllocationCount() - before, 0u);
    EXPECT_EQ(tw->routines().ActiveCount(), 0u);
}

}  // namespace
