#pragma once
// Routines: C++20 coroutines that a behaviour runs across frames.
//   Routine Door::Open() { co_await WaitSeconds(0.5f); ... }
//   RoutineHandle h = StartRoutine(Open());
// Waits: WaitSeconds (scaled time), WaitRealSeconds, NextFrame, EndOfFrame,
// WaitUntil(condition), `co_await handle` (until that routine ends) and
// `co_await SomeRoutine()` (start it on the same behaviour and wait until it ends).
#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace engine {

class RoutineScheduler;
struct RoutineSlot;

class Routine {
public:
    struct promise_type {
        RoutineSlot* slot = nullptr;  // set when the routine is started
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() noexcept;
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
    explicit operator bool() const { return IsRunning(); }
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

/// Resumes at the first routine step at which `seconds` of scaled time have passed
/// (0: next frame). Holds while the time scale is 0.
struct WaitSeconds {
    explicit WaitSeconds(float s) : seconds(s) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

/// Like WaitSeconds on unscaled (real) time: runs on while the game is frozen.
struct WaitRealSeconds {
    explicit WaitRealSeconds(float s) : seconds(s) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

/// Resumes at the routine step of the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

/// Resumes at the end of this frame, after rendering.
struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

/// Resumes at the first routine step (from the next frame on) at which `condition()` is true.
struct WaitUntil {
    explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
    std::function<bool()> condition;
    bool await_ready() const { return condition(); }
    void await_suspend(Routine::Handle h) noexcept;
    void await_resume() const noexcept {}
};

/// `co_await Child()`: starts the child on the same behaviour and waits until it ends.
struct NestedRoutine {
    Routine routine;
    RoutineHandle child;
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};
inline NestedRoutine operator co_await(Routine&& r) { return NestedRoutine{std::move(r), {}}; }

}  // namespace engine
