#pragma once
// AudioSource: plays clips from its object. Play() runs the source's own clip (looping
// if asked); PlayOneShot() lays extra sounds on top that overlap freely. What is heard
// is volume x one-shot scale x the output group's level x distance roll-off, the last
// blended in by spatialBlend (0: flat, the same everywhere; 1: fully by distance from
// the AudioListener, linear from minDistance to maxDistance).
// Every voice's clock runs on unscaled time (a paused game still plays its music), is
// advanced at the end of each frame, and ends after the clip's length unless it loops.
// Disabling the source or its object stops everything it plays.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Component.h"
#include "engine/reflect/Reflect.h"

namespace engine {

class AudioSystem;

/// Engine use: one sound a source plays, with its own clock.
struct AudioVoice {
    std::shared_ptr<AudioClip> clip;
    double time = 0;
    double start = 0;  // unscaled time it started
    double heard = 0;  // seconds it has sounded (pauses excluded, loops included)
    float volumeScale = 1;
    float gain = -1;
    bool oneShot = false;
    bool loop = false;
    bool paused = false;
    uint64_t id = 0;
};

class AudioSource : public Behaviour {
    ENGINE_COMPONENT(AudioSource, Behaviour)
public:
    /// Describes its content fields: clip, volume, loop, spatialBlend, minDistance, maxDistance, playOnAwake,
    /// mixer, outputGroup; methods called by name: Play, Stop, Pause, UnPause.
    static void Describe(Reflect<AudioSource>& r);

    /// Plays `clip` from the start (restarting it if it was playing). Needs a clip and
    /// an active, enabled source; otherwise logs a warning and plays nothing.
    void Play();
    /// Stops the clip and every one-shot of this source.
    void Stop();
    /// Holds everything this source plays; UnPause resumes where it was.
    void Pause();
    void UnPause();
    /// Plays `clip` once on top of whatever plays, at volume x `volumeScale`.
    void PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1.0f);

    /// True while the clip or any one-shot sounds (false while paused).
    bool isPlaying() const;
    /// Seconds into the clip started by Play (0 when it is not playing).
    float time() const;
    /// Number of voices sounding (the clip plus one-shots).
    int VoiceCount() const;

    /// Engine use (AudioSystem): advance every voice by `dt` unscaled seconds and re-level them.
    void Tick(AudioSystem& system, float dt);
    /// Engine use: the gain a voice of this source with `volumeScale` is heard at now.
    float GainNow(AudioSystem& system, float volumeScale);

    // ---- serialised fields ----
    std::shared_ptr<AudioClip> clip;
    float volume = 1;          // 0..1
    bool loop = false;
    float spatialBlend = 0;    // 0 flat .. 1 fully by distance
    float minDistance = 1;     // full volume up to here
    float maxDistance = 500;   // silent from here on
    bool playOnAwake = false;  // Play() when enabled
    std::shared_ptr<AudioMixer> mixer;  // null: the audio system's default mixer
    std::string outputGroup;   // mixer group ("Music", "SFX"); empty bypasses the mixer

protected:
    /// Joins and leaves the world's AudioSystem; enabling plays the clip when playOnAwake,
    /// disabling stops everything it plays.
    void OnAttached() override;
    void OnDetaching() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    using Voice = AudioVoice;
    void StartVoice(AudioSystem& system, Voice v);
    void StopAll();

    // [the clip, if playing,] then one-shots, in start order; the list's storage comes from and
    // goes back to the audio system, so a source made for one sound takes no heap once warm.
    std::vector<Voice> voices_;
    bool warnedGroup_ = false;
};

}  // namespace engine
