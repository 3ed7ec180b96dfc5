/*
 * Static access to the clock of whichever world is current: each call looks up that world's
 * TimeState anew and keeps nothing itself. The setters for scale and step length log bad values
 * and leave the old one in force.
 */
#include "engine/core/Time.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

namespace {
TimeState& T() { return World::Current().time(); }
}

float Time::DeltaTime() { return T().inFixedStep ? T().fixedDeltaTime : T().deltaTime; }
float Time::UnscaledDeltaTime() { return T().unscaledDeltaTime; }
// The clock is kept in double; only the returned copy is narrowed to float.
float Time::TimeSinceStart() { return static_cast<float>(T().time); }
float Time::UnscaledTime() { return static_cast<float>(T().unscaledTime); }
float Time::TimeScale() { return T().timeScale; }
float Time::FixedDeltaTime() { return T().fixedDeltaTime; }
int64_t Time::FrameCount() { return T().frameCount; }
int Time::TargetFrameRate() { return T().targetFrameRate; }
void Time::SetTargetFrameRate(int fps) { T().targetFrameRate = fps; }
int Time::VSyncCount() { return T().vSyncCount; }
void Time::SetVSyncCount(int count) { T().vSyncCount = count < 0 ? 0 : count; }

void Time::SetTimeScale(float scale) {
    // NaN < 0 is false, so finiteness needs its own test; 0 passes and freezes scaled time.
    if (!IsFinite(scale) || scale < 0) {
        Log::Error("Time scale must be a finite number >= 0; got " + std::to_string(scale));
        return;
    }
    T().timeScale = scale;
}

void Time::SetFixedDeltaTime(float seconds) {
    if (!IsFinite(seconds) || seconds <= 0) {
        Log::Error("The physics step length must be a finite number > 0; got " + std::to_string(seconds));
        return;
    }
    T().fixedDeltaTime = seconds;
}

}  // namespace engine
