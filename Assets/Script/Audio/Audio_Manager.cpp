#include "Audio/Audio_Manager.h"

#include <algorithm>
#include <cmath>

#include "Audio/Audio_Slider.h"
#include "Common/Singleton.h"
#include "engine/core/Time.h"

using namespace engine;

ENGINE_REGISTER(Audio_Manager);

Ref<Audio_Manager> Audio_Manager::instance_;

void Audio_Manager::Describe(Reflect<Audio_Manager>& r) {
    r.Field("mainMixer", &Audio_Manager::mainMixer);
    r.Field("musicGroup", &Audio_Manager::musicGroup);
    r.Field("sfxGroup", &Audio_Manager::sfxGroup);
    r.Field("musicSourceA", &Audio_Manager::musicSourceA);
    r.Field("musicSourceB", &Audio_Manager::musicSourceB);
    r.Field("sfx2DSource", &Audio_Manager::sfx2DSource);
    r.Field("defaultMusicFade", &Audio_Manager::defaultMusicFade);
    r.Field("uiClickClip", &Audio_Manager::uiClickClip);
    r.Field("isAActive", &Audio_Manager::isAActive);
    r.Method("PlayUIClick", &Audio_Manager::PlayUIClick);
}

Audio_Manager* Audio_Manager::Instance() { return instance_.get(); }

void Audio_Manager::OnCreate() {
    // The first manager serves the whole run, outliving every scene load; a later scene's
    // copy removes itself.
    if (!ClaimSingleton(instance_, *this)) return;
    KeepAcrossScenes(object());

    // Music into the music group, effects into the effects group.
    auto route = [this](const Ref<AudioSource>& src, const std::string& group) {
        if (!src) return;
        src->mixer = mainMixer;
        src->outputGroup = group;
    };
    route(musicSourceA, musicGroup);
    route(musicSourceB, musicGroup);
    route(sfx2DSource, sfxGroup);

    // Steady frame pacing on every phone: no vertical sync, 60 frames a second.
    Time::SetVSyncCount(0);
    Time::SetTargetFrameRate(60);

    // The player's volume levels hold from the first sound of the run, not only once the
    // settings panel has been opened. Levels never stored leave the mixer's own defaults.
    Audio_Slider::ApplyStoredLevels(*this);
}

// ---- music --------------------------------------------------------------------------------

void Audio_Manager::PlayMusic(std::shared_ptr<AudioClip> clip, float fadeDuration, bool loop) {
    // Nothing to play.
    if (!clip) return;
    // A negative fade asks for the default one.
    if (fadeDuration < 0) fadeDuration = defaultMusicFade;
    // Fade from the current source to the other one.
    Ref<AudioSource> from = isAActive ? musicSourceA : musicSourceB;
    Ref<AudioSource> to = isAActive ? musicSourceB : musicSourceA;
    // The new music starts at once; the crossfade's first step silences it in this call.
    if (to) {
        to->clip = std::move(clip);
        to->loop = loop;
        to->Play();
    }
    // A new fade takes over from wherever the old one left the volumes.
    if (musicFadeRoutine.IsRunning()) StopRoutine(musicFadeRoutine);
    musicFadeRoutine = StartRoutine(CrossfadeMusic(from, to, fadeDuration));
    // The new source is now the current one.
    isAActive = !isAActive;
}

Routine Audio_Manager::CrossfadeMusic(Ref<AudioSource> from, Ref<AudioSource> to, float duration) {
    // The pair of music sources must be there to fade between.
    if (!from || !to) co_return;
    // A silent old source has nothing to fade.
    const float fromStart = from->isPlaying() ? from->volume : 0.0f;
    from->volume = fromStart;
    to->volume = 0;
    // Real time: the music keeps fading while the game is frozen.
    float t = 0;
    while (t < duration) {
        t += Time::UnscaledDeltaTime();
        const float k = std::clamp(t / duration, 0.0f, 1.0f);
        from->volume = fromStart * (1 - k);
        to->volume = k;
        co_await NextFrame();
        if (!from || !to) co_return;
    }
    // The old music is off, the new one at full volume.
    from->volume = 0;
    from->Stop();
    to->volume = 1;
}

void Audio_Manager::StopMusic(float fadeOut) {
    // The music that plays now.
    Ref<AudioSource> src = isAActive ? musicSourceA : musicSourceB;
    // A fade out replaces any fade under way.
    if (musicFadeRoutine.IsRunning()) StopRoutine(musicFadeRoutine);
    musicFadeRoutine = StartRoutine(FadeOut(src, fadeOut));
}

Routine Audio_Manager::FadeOut(Ref<AudioSource> src, float duration) {
    // Nothing sounds: leave the source as it is.
    if (!src || !src->isPlaying()) co_return;
    const float start = src->volume;
    float t = 0;
    // Down to silence over the fade, in real time.
    while (t < duration) {
        t += Time::UnscaledDeltaTime();
        src->volume = start * (1 - std::clamp(t / duration, 0.0f, 1.0f));
        co_await NextFrame();
        if (!src) co_return;
    }
    // Full volume again, ready for the next music.
    src->Stop();
    src->volume = 1;
}

// ---- effects ------------------------------------------------------------------------------

void Audio_Manager::PlaySFX(std::shared_ptr<AudioClip> clip, float volume) {
    if (!clip || !sfx2DSource) return;
    // One-shots overlap freely on the shared source.
    sfx2DSource->PlayOneShot(std::move(clip), std::clamp(volume, 0.0f, 1.0f));
}

void Audio_Manager::PlaySFXAt(std::shared_ptr<AudioClip> clip, Vector3 worldPos, float /*volume*/,
                              float spatialBlend) {
    // Nothing to play.
    if (!clip) return;
    // A voice object where the sound happens.
    AudioSource& src = FreeVoice();
    src.transform().SetPosition(worldPos);
    src.object().SetActive(true);
    // Heard by distance, falling off linearly from 5 to 25 units. The source stays at
    // full volume: positional sounds ignore the caller's volume.
    src.clip = clip;
    src.spatialBlend = std::clamp(spatialBlend, 0.0f, 1.0f);
    src.mixer = mainMixer;
    src.outputGroup = sfxGroup;
    src.minDistance = 5;
    src.maxDistance = 25;
    src.Play();
    // Held until shortly after the sound ends, counted in game time (a frozen game keeps it).
    for (Voice3D& v : voices3D_)
        if (v.source.get() == &src) {
            v.releaseAt = world().time().time + static_cast<double>(clip->length() + 0.1f);
            v.startFrame = world().time().frameCount;
        }
}

void Audio_Manager::OnUpdate() { ReleaseDueVoices(); }

void Audio_Manager::ReleaseDueVoices() {
    // Voices made in a scene that has since unloaded went with it.
    std::erase_if(voices3D_, [](const Voice3D& v) { return !v.source; });
    const TimeState& now = world().time();
    for (Voice3D& v : voices3D_) {
        SceneObject& go = v.source->object();
        // The same slack the world gives its own timed removals.
        if (go.activeSelf() && now.frameCount > v.startFrame && now.time + 1e-6 >= v.releaseAt) go.SetActive(false);
    }
}

AudioSource& Audio_Manager::FreeVoice() {
    ReleaseDueVoices();
    for (Voice3D& v : voices3D_)
        if (!v.source->object().activeSelf()) return *v.source;
    // Every voice is held: one more, kept for the rest of the scene. The first sounds of a
    // level make the few a fight needs; after that a shot's sound makes nothing.
    if (voices3D_.capacity() == 0) voices3D_.reserve(32);
    SceneObject& go = world().CreateObject("SFX_3D_OneShot");
    go.SetActive(false);
    AudioSource& src = go.AddComponent<AudioSource>();
    voices3D_.push_back({Ref<AudioSource>(&src), 0, 0});
    return src;
}

void Audio_Manager::PlayUIClick() { PlaySFX(uiClickClip, 1); }

void Audio_Manager::PlaySFX_OneParam(std::shared_ptr<AudioClip> clip) { PlaySFX(std::move(clip), 1); }

// ---- volume levels ------------------------------------------------------------------------

void Audio_Manager::SetMusicVolume01(float v) { SetVolume01("MusicVolume", v); }
void Audio_Manager::SetSFXVolume01(float v) { SetVolume01("SFXVolume", v); }
float Audio_Manager::GetMusicVolume01() const { return GetVolume01("MusicVolume"); }
float Audio_Manager::GetSFXVolume01() const { return GetVolume01("SFXVolume"); }

void Audio_Manager::SetVolume01(const char* parameter, float v) {
    // A slider at the very bottom means silence, not a very quiet -80-something.
    const float db = v <= 0.0001f ? -80.0f : 20.0f * std::log10(v);
    if (mainMixer) mainMixer->SetFloat(parameter, db);
}

float Audio_Manager::GetVolume01(const char* parameter) const {
    float db = 0;
    if (!mainMixer || !mainMixer->GetFloat(parameter, db)) return 1;
    return std::clamp(std::pow(10.0f, db / 20.0f), 0.0f, 1.0f);
}
