/*
 * Turns play requests into back-end voices and runs each voice's clock until its clip ends. Play
 * and PlayOneShot build a voice and pass it to StartVoice, which works out its gain, starts it on
 * the AudioSystem's back end and stores the returned id in voices_. Tick then advances the
 * unpaused voices, wraps or ends them and sends changed gains. The voice started by Play, when
 * there is one, sits at the front of voices_; Play, time and StartVoice rely on that order.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioGain.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

ENGINE_REGISTER(AudioSource);

namespace {
// Clip ends are compared with a little slack so that 30 frames of 1/60 s finish a 0.5 s clip.
constexpr double kSlack = 1e-6;
}  // namespace

void AudioSource::Describe(Reflect<AudioSource>& r) {
    r.Field("clip", &AudioSource::clip);
    r.Field("volume", &AudioSource::volume);
    r.Field("loop", &AudioSource::loop);
    r.Field("spatialBlend", &AudioSource::spatialBlend);
    r.Field("minDistance", &AudioSource::minDistance);
    r.Field("maxDistance", &AudioSource::maxDistance);
    r.Field("playOnAwake", &AudioSource::playOnAwake);
    r.Field("mixer", &AudioSource::mixer);
    r.Field("outputGroup", &AudioSource::outputGroup);
    r.Method("Play", &AudioSource::Play);
    r.Method("Stop", &AudioSource::Stop);
    r.Method("Pause", &AudioSource::Pause);
    r.Method("UnPause", &AudioSource::UnPause);
}

// ---- life ----------------------------------------------------------------------------------

void AudioSource::OnAttached() {
    if (object().IsTemplate()) return;
    AudioSystem& sys = world().System<AudioSystem>();
    sys.AddSource(*this);
    // Has to follow construction with voices_ still empty: TakeVoiceList leaves a non-empty list
    // alone.
    sys.TakeVoiceList(voices_);
}

void AudioSource::OnDetaching() {
    // Comes before KeepVoiceList, which clears the list: the ids are needed to stop the voices on
    // the back end.
    StopAll();
    if (auto* s = world().FindSystem<AudioSystem>()) {
        s->RemoveSource(*this);
        s->KeepVoiceList(voices_);
    }
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { StopAll(); }

// ---- playing -------------------------------------------------------------------------------

void AudioSource::Play() {
    if (!clip) return Log::Warning("AudioSource.Play: there is no clip to play", this);
    if (!IsActiveAndEnabled()) return Log::Warning("AudioSource.Play: the source is disabled or inactive", this);
    AudioSystem& sys = world().System<AudioSystem>();
    // A front voice that is not a one-shot is the clip from an earlier Play, so it alone is
    // stopped and replaced; one-shots keep sounding.
    if (!voices_.empty() && !voices_.front().oneShot) {
        sys.Backend().Stop(voices_.front().id, sys.Now());
        voices_.erase(voices_.begin());
    }
    // Play also lifts a pause, as a player pressing play expects.
    for (Voice& v : voices_)
        if (v.paused) {
            v.paused = false;
            sys.Backend().SetPaused(v.id, false);
        }
    Voice v;
    v.clip = clip;
    // The voice takes a copy of the loop setting, so changing the field during playback takes
    // effect at the next Play.
    v.loop = loop;
    StartVoice(sys, std::move(v));
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> shot, float volumeScale) {
    if (!shot) return Log::Warning("AudioSource.PlayOneShot: no clip given", this);
    if (!IsActiveAndEnabled()) return Log::Warning("AudioSource.PlayOneShot: the source is disabled or inactive", this);
    Voice v;
    v.clip = std::move(shot);
    v.oneShot = true;
    // A NaN, infinite or negative scale becomes 0, giving a silent voice that still runs for its
    // clip's length. There is no upper cap here: a scale of 3 stays 3.
    v.volumeScale = std::isfinite(volumeScale) ? std::max(0.0f, volumeScale) : 0.0f;
    StartVoice(world().System<AudioSystem>(), std::move(v));
}

void AudioSource::StartVoice(AudioSystem& sys, Voice v) {
    AudioVoiceStart start;
    start.clip = v.clip;
    start.source = this;
    start.position = transform().position();
    start.gain = GainNow(sys, v.volumeScale);
    start.startTime = sys.Now();
    start.oneShot = v.oneShot;
    start.loop = v.loop;
    // Remembering the gain sent at the start lets Tick skip the SetGain call while nothing
    // changes.
    v.gain = start.gain;
    v.start = start.startTime;
    v.id = sys.Backend().Start(start);
    // One-shots go to the back and the clip to the front. Play has already removed any earlier
    // clip voice, so at most one voice in the list is not a one-shot.
    if (v.oneShot) voices_.push_back(std::move(v));
    else voices_.insert(voices_.begin(), std::move(v));
}

void AudioSource::Stop() { StopAll(); }

void AudioSource::StopAll() {
    if (voices_.empty()) return;
    // Without an audio system there is no back end to tell, but the list is still emptied below.
    if (auto* sys = world().FindSystem<AudioSystem>())
        for (const Voice& v : voices_) sys->Backend().Stop(v.id, sys->Now());
    voices_.clear();
}

void AudioSource::Pause() {
    auto* sys = world().FindSystem<AudioSystem>();
    for (Voice& v : voices_)
        if (!v.paused) {
            v.paused = true;
            if (sys) sys->Backend().SetPaused(v.id, true);
        }
}

void AudioSource::UnPause() {
    auto* sys = world().FindSystem<AudioSystem>();
    for (Voice& v : voices_)
        if (v.paused) {
            v.paused = false;
            if (sys) sys->Backend().SetPaused(v.id, false);
        }
}

bool AudioSource::isPlaying() const {
    return std::any_of(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.paused; });
}

float AudioSource::time() const {
    // A one-shot at the front means no clip voice exists, since that one would come first.
    if (voices_.empty() || voices_.front().oneShot) return 0;
    return static_cast<float>(voices_.front().time);
}

int AudioSource::VoiceCount() const { return static_cast<int>(voices_.size()); }

// ---- each frame ----------------------------------------------------------------------------

float AudioSource::GainNow(AudioSystem& sys, float volumeScale) {
    float level = 1;
    if (!outputGroup.empty()) {
        // The source's own mixer wins over the system default. A missing mixer or an unknown group
        // leaves level at 1 and is logged once per source, because this runs for each unpaused
        // voice on every tick.
        const AudioMixer* m = mixer ? mixer.get() : sys.DefaultMixer().get();
        const int g = m ? m->FindGroup(outputGroup) : -1;
        if (g >= 0) {
            level = m->GroupLevel(g);
        } else if (!warnedGroup_) {
            warnedGroup_ = true;
            Log::Warning(m ? "AudioSource: the mixer has no group \"" + outputGroup + "\"; playing unmixed"
                           : "AudioSource: output group \"" + outputGroup + "\" but no mixer; playing unmixed",
                         this);
        }
    }
    float distance = 0;
    // A flat source skips the listener lookup, so it cannot set off the missing-listener warning.
    // With no listener the distance stays 0.
    if (spatialBlend > 0) {
        Vector3 ear;
        if (sys.ListenerPosition(ear)) distance = Vector3::Distance(transform().position(), ear);
        else sys.WarnNoListener();
    }
    return AudioGain::Compute(volume, volumeScale, level, spatialBlend, distance, minDistance, maxDistance);
}

void AudioSource::Tick(AudioSystem& sys, float dt) {
    // Compacts in place: a frame of steady voices touches no heap.
    size_t kept = 0;
    // kept is the next slot to fill. With voices A, B, C and B finished, A stays at 0, C moves
    // from 2 to 1, and kept ends at 2.
    for (size_t i = 0; i < voices_.size(); ++i) {
        Voice& v = voices_[i];
        if (!v.paused) {
            const double length = v.clip ? v.clip->length() : 0.0;
            v.time += dt;
            v.heard += dt;
            if (v.time + kSlack >= length) {
                if (v.loop && length > 0) {
                    // Looping carries the overshoot into the next pass: with a 2 s clip, a clock
                    // at 2.01 wraps to about 0.01. If the slack ended the pass slightly early, the
                    // subtraction goes below zero and max brings it back to 0.
                    v.time = std::max(0.0, std::fmod(v.time + kSlack, length) - kSlack);
                } else {
                    // It ran out part-way through the coming frame: note the exact moment.
                    sys.Backend().Stop(v.id, v.start + v.heard - (v.time - length));
                    // Skipping the kept step below is what drops the finished voice from the list.
                    continue;
                }
            }
            const float g = GainNow(sys, v.volumeScale);
            // Compares with the last gain sent, not last frame's, so a slow fade made of tiny
            // steps still gets through once the steps add up past the threshold.
            if (std::fabs(g - v.gain) > 1e-6f) {
                v.gain = g;
                sys.Backend().SetGain(v.id, g);
            }
        }
        // The test avoids moving a voice onto itself, which could lose its clip pointer.
        if (kept != i) voices_[kept] = std::move(v);
        ++kept;
    }
    voices_.resize(kept);
}

}  // namespace engine
