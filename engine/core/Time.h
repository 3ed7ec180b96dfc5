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

struct Time {
    /// Scaled frame time (the physics step length inside OnFixedUpdate).
    static float DeltaTime();
    static float UnscaledDeltaTime();
    /// Scaled seconds since start.
    static float TimeSinceStart();
    static float UnscaledTime();
    static float TimeScale();
    /// Sets the global time scale; negative or non-finite values are refused with an error.
    static void SetTimeScale(float scale);
    static float FixedDeltaTime();
    /// Sets the physics step length; values <= 0 or non-finite are refused with an error.
    static void SetFixedDeltaTime(float seconds);
    static int64_t FrameCount();
    static int TargetFrameRate();
    static void SetTargetFrameRate(int fps);
    static int VSyncCount();
    static void SetVSyncCount(int count);
};

}  // namespace engine
