#pragma once
// AudioBackend: where started voices go. The engine keeps every voice's clock itself
// (clip length drives isPlaying), so a back end only starts, re-levels, pauses and stops
// sounds. Two exist: SdlAudioBackend (a real device, through SDL2_mixer) and
// RecordingAudioBackend (headless runs and tests: it writes down what would be heard).
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Object.h"
#include "engine/math/Math.h"

namespace engine {

class AudioClip;
class AudioSource;

/// What is known when a voice starts.
struct AudioVoiceStart {
    std::shared_ptr<AudioClip> clip;
    const AudioSource* source = nullptr;
    Vector3 position;      // the source's world position
    float gain = 1;        // computed gain (see AudioGain)
    double startTime = 0;  // unscaled seconds since the world began
    bool oneShot = false;
    bool loop = false;
};

/// Where voices sound: the SDL_mixer device, or the recorder tests and headless runs use.
class AudioBackend {
public:
    /// Each back end frees what it holds.
    virtual ~AudioBackend() = default;
    /// "sdl" or "recording".
    virtual const char* Name() const = 0;
    /// Starts a voice and returns its id (never 0).
    virtual uint64_t Start(const AudioVoiceStart& voice) = 0;
    /// Sets a playing voice's gain (0..1 is heard as is; more is clipped by devices).
    virtual void SetGain(uint64_t voice, float gain) = 0;
    /// Holds or resumes a voice.
    virtual void SetPaused(uint64_t voice, bool paused) = 0;
    /// Ends a voice (stopped, or its clip ran out at `time`). Unknown ids are ignored.
    virtual void Stop(uint64_t voice, double time) = 0;
};

}  // namespace engine
