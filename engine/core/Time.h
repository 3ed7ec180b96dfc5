#pragma once
// Time: the clock of the current world. Scaled time drives gameplay (and stops at time
// scale 0); unscaled time drives fades, timers and anything that must run while frozen.
#include <cstdint>

namespace engine {

/// The world's clock values; World owns one, Time reads it.
struct TimeState {
    float deltaTime = 0;           // scaled, this frame (fixedDeltaTime inside OnFixedUpdate)
    float unscaledDeltaTime = 0;   // real, this frame, capped at kMaxFrameTime
    double time = 0;               // scaled seconds since the world began
    double unscaledTime = 0;       // real seconds since the world began
    float timeScale = 1;           // >= 0
    float fixedDeltaTime = 0.02f;  // physics step length
    int64_t frameCount = 0;
    int targetFrameRate = -1;      // -1: the platform default (60 without vertical sync)
    int vSyncCount = 1;
    bool inFixedStep = false;
    double fixedAccumulator = 0;

    static constexpr float kMaxFrameTime = 1.0f / 3.0f;
};

/// The current world's clock. The frame's times are measured at the Time step of World::Frame,
/// so a change of scale or step length counts from the next frame on.
struct Time {
    /// Scaled frame time (the physics step length inside OnFixedUpdate).
    static float DeltaTime();
    /// Real frame time, capped at 1/3 s; unaffected by the time scale.
    static float UnscaledDeltaTime();
    /// Scaled seconds since start.
    static float TimeSinceStart();
    /// Real seconds since start (frames capped as above).
    static float UnscaledTime();
    /// The time scale: 1 normal, 0 frozen (no physics steps; scaled waits and calls hold).
    static float TimeScale();
    /// Sets the global time scale; negative or non-finite values are refused with an error.
    static void SetTimeScale(float scale);
    /// The physics step length (0.02 s unless set).
    static float FixedDeltaTime();
    /// Sets the physics step length; values <= 0 or non-finite are refused with an error.
    static void SetFixedDeltaTime(float seconds);
    /// Frames begun so far, counted at the Time step (1 in the first frame).
    static int64_t FrameCount();
    /// Frames per second the window paces to when vertical sync does not; -1 for the default (60).
    static int TargetFrameRate();
    static void SetTargetFrameRate(int fps);
    /// Vertical sync: 0 off, more than 0 on (negative values count as 0).
    static int VSyncCount();
    static void SetVSyncCount(int count);
};

}  // namespace engine
