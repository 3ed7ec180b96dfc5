#pragma once
// RoutineScheduler: owns every running routine of a world and resumes them at
// the Routines step (and end-of-frame waits at the EndOfFrame step). A stopped routine runs no
// further code, and neither does the child it was waiting on with `co_await Child()`: a
// replaced job can never finish late through the child it started. A routine waited on by
// handle runs on. Game code reaches it through Behaviour (StartRoutine, StopRoutine,
// StopAllRoutines).
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/routine/Routine.h"
#include "engine/routine/RoutineOwner.h"

namespace engine {

enum class WaitKind : uint8_t { None, Scaled, Real, NextFrame, EndOfFrame, Routine, Condition };

/// Engine use: the scheduler's record of one routine, reused once it ends.
struct RoutineSlot {
    Routine::Handle coro;
    RoutineOwner* owner = nullptr;
    RoutineScheduler* scheduler = nullptr;
    uint32_t generation = 1;
    bool active = false;         // started and not yet finished or stopped
    bool running = false;        // its code is on the stack right now
    bool stopRequested = false;  // stop once it suspends
    WaitKind wait = WaitKind::None;
    double until = 0;            // Scaled / Real: the time to reach
    int64_t frame = 0;           // the frame in which the wait began
    RoutineSlot* waitFor = nullptr;
    uint32_t waitForGeneration = 0;
    bool waitForOwnChild = false;  // waitFor is the child it started (co_await Child()): they stop together
    std::function<bool()> condition;
};

class RoutineScheduler {
public:
    RoutineScheduler() = default;
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    /// Starts `routine` for `owner` and runs it up to its first wait, at any step (also from
    /// inside another routine).
    RoutineHandle Start(RoutineOwner& owner, Routine routine);
    /// Stops one routine (deferred to its next wait when it is running right now, as when a
    /// routine stops itself). Safe on ended or empty handles.
    void Stop(const RoutineHandle& h);
    /// Stops every routine of `owner`.
    void StopAll(const RoutineOwner& owner);
    /// Number of routines of `owner` still active.
    int CountOf(const RoutineOwner& owner) const;

    /// Routines step only (the world calls it): resumes every routine whose wait is over.
    void ResumeDue(double scaledTime, double realTime, int64_t frame);
    /// EndOfFrame step only (the world calls it): resumes end-of-frame waits begun before this point.
    void ResumeEndOfFrame(int64_t frame);

    /// The clock the waits read; set by the world each frame.
    double scaledTime = 0;
    double realTime = 0;
    int64_t frame = 0;

    /// Engine use (the waits' await_suspend): puts the running routine `h` into a wait on
    /// time or frames, on another routine's end, or on a condition checked at the Routines step.
    void BeginWait(Routine::Handle h, WaitKind kind, double until);
    void BeginWaitFor(Routine::Handle h, RoutineSlot* other, uint32_t generation);
    /// Engine use (co_await Child()): the running routine `h` waits on the child it has just
    /// started; stopping `h` stops that child too.
    void BeginWaitForChild(Routine::Handle h, const RoutineHandle& child);
    void BeginWaitCondition(Routine::Handle h, std::function<bool()> c);

    /// How a routine that ended with an exception is reported (set by the world); `owner` is
    /// null when the routine had already been stopped.
    std::function<void(const RoutineOwner* owner)> reportException;

    /// Routines started and not yet ended or stopped, of every owner (one that ends during a
    /// resume pass counts until the pass closes).
    size_t ActiveCount() const { return active_.size(); }
    /// Drops every routine without running it (world teardown).
    void Clear();

private:
    RoutineSlot* Acquire();
    void Resume(RoutineSlot* s);
    void Finish(RoutineSlot* s);
    void RequestStop(RoutineSlot* s);
    bool IsDue(const RoutineSlot& s, double scaled, double real, int64_t frameNow) const;
    void Compact();

    std::vector<std::unique_ptr<RoutineSlot>> slots_;
    std::vector<RoutineSlot*> free_;
    std::vector<RoutineSlot*> active_;  // in start order
    bool dirty_ = false;                // active_ holds finished slots
    int resumeDepth_ = 0;
};

}  // namespace engine
