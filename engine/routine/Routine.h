#pragma once
// Routines: C++20 coroutines that a behaviour runs across frames.
//   Routine Door::Open() { co_await WaitSeconds(0.5f); ... }
//   RoutineHandle h = StartRoutine(Open());
// Waits: WaitSeconds (scaled time), WaitRealSeconds, NextFrame, EndOfFrame,
// WaitUntil(condition), `co_await handle` (until that routine ends) and
// `co_await SomeRoutine()` (start it on the same behaviour and wait until it ends).
// Waits resume at the Routines step of World::Frame (EndOfFrame at the EndOfFrame step). Their
// await_ready, await_suspend and await_resume are what `co_await` calls; game code never calls
// them.
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>

namespace engine {

class RoutineScheduler;
struct RoutineSlot;

class Routine {
public:
    /// The coroutine's promise: what the compiler calls around the body. A routine starts
    /// suspended (the scheduler runs it) and stays suspended at its end until it is freed.
    struct promise_type {
        RoutineSlot* slot = nullptr;  // set when the routine is started
        /// The Routine the coroutine call returns.
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        /// Suspends before the body and after it, so only the scheduler runs and frees it.
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        /// The end of the body.
        void return_void() {}
        /// An exception leaving the body ends this routine (reported, see RoutineScheduler), not the game.
        void unhandled_exception() noexcept;
        /// Routine frames come from per-size free lists, so starting routines in a warm game
        /// (a walk, a shot's flash return) does not touch the heap.
        static void* operator new(std::size_t size);
        static void operator delete(void* p, std::size_t size) noexcept;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) { Reset(); h_ = std::exchange(o.h_, {}); }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    /// Engine use: takes the coroutine out of this object.
    Handle Release() { return std::exchange(h_, {}); }
    /// True while it holds a coroutine that was not yet started.
    explicit operator bool() const { return static_cast<bool>(h_); }

private:
    explicit Routine(Handle h) : h_(h) {}
    void Reset() {
        if (h_) h_.destroy();
        h_ = {};
    }
    Handle h_;
};

/// Names a started routine. Copyable; tests false (IsRunning) once the routine ended or
/// was stopped.
class RoutineHandle {
public:
    RoutineHandle() = default;
    /// True while the routine has not finished and was not stopped.
    bool IsRunning() const;
    /// Same as IsRunning().
    explicit operator bool() const { return IsRunning(); }
    /// True when both name the same start of the same routine (or are both empty).
    friend bool operator==(const RoutineHandle&, const RoutineHandle&) = default;

    /// Wait until this routine has ended (at once when it already has).
    bool await_ready() const noexcept { return !IsRunning(); }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}

private:
    friend class RoutineScheduler;
    RoutineHandle(RoutineSlot* s, uint32_t g) : slot_(s), generation_(g) {}
    RoutineSlot* slot_ = nullptr;
    uint32_t generation_ = 0;
};

// ---- waits ----------------------------------------------------------------------------

/// Resumes at the first Routines step at which `seconds` of scaled time have passed
/// (0: next frame). Holds while the time scale is 0.
struct WaitSeconds {
    explicit WaitSeconds(float s) : seconds(s) {}
    float seconds;
    /// Awaiter (called by co_await).
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

/// Like WaitSeconds on unscaled (real) time: runs on while the game is frozen.
struct WaitRealSeconds {
    explicit WaitRealSeconds(float s) : seconds(s) {}
    float seconds;
    /// Awaiter (called by co_await).
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

/// Resumes at the Routines step of the next frame.
struct NextFrame {
    /// Awaiter (called by co_await).
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

/// Resumes at the end of this frame, after rendering (the EndOfFrame step); begun at the
/// EndOfFrame step or later, at the end of the next frame.
struct EndOfFrame {
    /// Awaiter (called by co_await).
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

/// Resumes at the first Routines step (from the next frame on) at which `condition()` is true;
/// true already when awaited, it does not wait at all.
struct WaitUntil {
    explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
    std::function<bool()> condition;
    /// Awaiter (called by co_await).
    bool await_ready() const { return condition(); }
    void await_suspend(Routine::Handle h) noexcept;
    void await_resume() const noexcept {}
};

/// `co_await Child()`: starts the child on the same behaviour and waits until it ends.
/// The child belongs to the waiter: stopping the waiter stops it too (and its own child).
struct NestedRoutine {
    Routine routine;
    RoutineHandle child;
    /// Awaiter (called by co_await).
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};
/// Lets a routine `co_await` a routine call directly.
inline NestedRoutine operator co_await(Routine&& r) { return NestedRoutine{std::move(r), {}}; }

}  // namespace engine
