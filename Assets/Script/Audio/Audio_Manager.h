#pragma once
// Audio_Manager: the game's one sound service, alive for the whole run. Music plays on two
// sources that crossfade on real time (so fades run on while the game is frozen); effects
// play either flat on one shared source or positionally from a small set of voice objects
// the manager reuses; the music and effects levels are set on the mixer from linear 0..1
// values.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"

class Audio_Manager : public engine::Behaviour {
    ENGINE_COMPONENT(Audio_Manager, engine::Behaviour)

public:
    /// The manager, or null (one whose object was destroyed counts as none).
    static Audio_Manager* Instance();

    /// Mixer with the exposed decibel parameters "MusicVolume" and "SFXVolume".
    std::shared_ptr<engine::AudioMixer> mainMixer;
    /// Output group of both music sources.
    std::string musicGroup;
    /// Output group of every effect.
    std::string sfxGroup;
    engine::Ref<engine::AudioSource> musicSourceA;
    engine::Ref<engine::AudioSource> musicSourceB;
    /// Shared source of the flat one-shots.
    engine::Ref<engine::AudioSource> sfx2DSource;
    /// Crossfade length used when a negative one is asked for, in seconds.
    float defaultMusicFade = 1;
    /// The button click.
    std::shared_ptr<engine::AudioClip> uiClickClip;
    /// Which music source is the current one: A when true, B when false.
    bool isAActive = true;
    /// The running crossfade or fade-out, if any.
    engine::RoutineHandle musicFadeRoutine;

    static void Describe(engine::Reflect<Audio_Manager>& r);

    /// Starts `clip` on the other music source and crossfades to it over `fadeDuration`
    /// real seconds (negative: defaultMusicFade; 0: at once). Nothing without a clip.
    void PlayMusic(std::shared_ptr<engine::AudioClip> clip, float fadeDuration, bool loop);
    /// Fades the current music out over `fadeOut` real seconds and stops it.
    void StopMusic(float fadeOut);
    /// Plays `clip` once, flat, at `volume` clamped to 0..1. Nothing without a clip or source.
    void PlaySFX(std::shared_ptr<engine::AudioClip> clip, float volume);
    /// Plays `clip` once from a voice object ("SFX_3D_OneShot") placed at `worldPos`, blended
    /// by `spatialBlend` (clamped to 0..1). `volume` is accepted but not applied: positional
    /// sounds play at full volume. The object is held for the clip's length and 0.1 s more in
    /// game time, then switched off (silencing whatever still sounds) and lent to a later sound.
    /// Voice objects live in the scene that played them and go with it.
    void PlaySFXAt(std::shared_ptr<engine::AudioClip> clip, engine::Vector3 worldPos, float volume,
                   float spatialBlend);
    /// Sets the music / effects level from a linear 0..1 value (0.0001 or less is silent).
    void SetMusicVolume01(float v);
    void SetSFXVolume01(float v);
    /// The music / effects level as a linear 0..1 value (1 when the mixer lacks it).
    float GetMusicVolume01() const;
    float GetSFXVolume01() const;
    /// The button click at full volume (for UI buttons).
    void PlayUIClick();
    /// `clip` flat at full volume (for UI buttons).
    void PlaySFX_OneParam(std::shared_ptr<engine::AudioClip> clip);

    void OnCreate() override;
    void OnUpdate() override;

private:
    /// One reusable positional voice: its source, and when (game time, and not before the
    /// frame after it started) it is let go.
    struct Voice3D {
        engine::Ref<engine::AudioSource> source;
        double releaseAt = 0;
        int64_t startFrame = 0;
    };
    /// Switches off every held voice whose time is up, and forgets those gone with their scene.
    void ReleaseDueVoices();
    /// A switched-off voice, or a new one when every voice is held.
    engine::AudioSource& FreeVoice();

    engine::Routine CrossfadeMusic(engine::Ref<engine::AudioSource> from, engine::Ref<engine::AudioSource> to,
                                   float duration);
    engine::Routine FadeOut(engine::Ref<engine::AudioSource> src, float duration);
    void SetVolume01(const char* parameter, float v);
    float GetVolume01(const char* parameter) const;

    static engine::Ref<Audio_Manager> instance_;
    std::vector<Voice3D> voices3D_;
};
