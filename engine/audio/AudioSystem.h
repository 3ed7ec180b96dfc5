#pragma once
// AudioSystem: owns the audio back end and keeps every source's voices in step. At the
// end of each frame (after the scene load, at the SceneLoad step) each voice's clock advances
// by the frame's unscaled time, finished voices stop, and every gain is worked out again from
// volumes, mixer levels and the listener's distance, then handed to the back end.
//
// Back end: the recording one unless UseRecordingBackend(false) was called before the
// first sound; the app picks the real device for windowed runs and recording for
// --headless. A real device that will not open falls back to recording, with a warning.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Subsystem.h"

namespace engine {

class AudioListener;
class AudioMixer;
class AudioSource;
struct AudioVoice;
class RecordingAudioBackend;
class SdlAudioBackend;

class AudioSystem : public Subsystem {
public:
    /// Made by world.System<AudioSystem>(); the back end is made at the first sound.
    explicit AudioSystem(World& world);
    /// Frees its back end (closing the device when it opened one).
    ~AudioSystem() override;

    /// Chooses this world's back end (true: recording, the default); call it before the
    /// first sound. Changing it later drops the back end in use, with what it was playing.
    void UseRecordingBackend(bool recording);
    bool UsesRecordingBackend() const { return recording_; }

    /// After the SceneLoad step: advance voices by unscaled dt, stop finished ones, re-level the rest.
    void FrameEnd() override;

    /// The back end in use (opening the device on first call when it is the real one).
    AudioBackend& Backend();
    /// The recording back end, or null when a real device plays.
    RecordingAudioBackend* Recording();
    /// "recording" or "sdl".
    const char* BackendName();

    /// Mixer used by sources that name an output group but no mixer of their own.
    void SetDefaultMixer(std::shared_ptr<AudioMixer> mixer) { defaultMixer_ = std::move(mixer); }
    /// The default mixer, or null.
    const std::shared_ptr<AudioMixer>& DefaultMixer() const { return defaultMixer_; }

    /// World position the listener hears from; false when there is no enabled listener.
    bool ListenerPosition(Vector3& out) const;
    /// Unscaled seconds since the world began (voice start times).
    double Now() const;

    /// Engine use: sources and listeners join and leave.
    void AddSource(AudioSource& s);
    void RemoveSource(AudioSource& s);
    void AddListener(AudioListener& l);
    void RemoveListener(AudioListener& l);
    /// Engine use: a source's list of voices, from the lists of sources gone (`list` must be
    /// empty), and back when the source goes (emptied, its storage kept for the next one).
    void TakeVoiceList(std::vector<AudioVoice>& list);
    void KeepVoiceList(std::vector<AudioVoice>& list);
    /// Engine use: says once that spatial sound has no listener.
    void WarnNoListener();

private:
    bool recording_ = true;  // tests and headless runs never touch a sound card unless asked to
    std::unique_ptr<AudioBackend> backend_;        // made at the first sound
    SdlAudioBackend* sdl_ = nullptr;  // backend_ when it is the real device, still to be opened
    bool sdlTried_ = false;
    std::shared_ptr<AudioMixer> defaultMixer_;
    std::vector<AudioSource*> sources_;  // creation order; null where one left during FrameEnd
    std::vector<AudioListener*> listeners_;
    std::vector<std::vector<AudioVoice>> spareVoiceLists_;
    bool ticking_ = false;
    bool warnedListener_ = false;
    mutable bool warnedListeners_ = false;
};

}  // namespace engine
