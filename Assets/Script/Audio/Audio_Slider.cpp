#include "Audio/Audio_Slider.h"

#include <algorithm>

#include "Audio/Audio_Manager.h"
#include "engine/platform/Prefs.h"

using namespace engine;

ENGINE_REGISTER(Audio_Slider);

namespace {
constexpr float kDefaultMusic = 0.0f;
constexpr float kDefaultSfx = 0.5f;

Prefs& Store() { return World::Current().System<Prefs>(); }

// A hand-edited preference file may hold any number; the sliders and the mixer take 0..1.
float StoredLevel(const char* key, float fallback) { return std::clamp(Store().GetFloat(key, fallback), 0.0f, 1.0f); }
}  // namespace

void Audio_Slider::Describe(Reflect<Audio_Slider>& r) {
    r.Field("musicSlider", &Audio_Slider::musicSlider);
    r.Field("sfxSlider", &Audio_Slider::sfxSlider);
    r.Method("SaveSettingsNow", &Audio_Slider::SaveSettingsNow);
}

float Audio_Slider::StoredMusicLevel() { return StoredLevel(KEY_MUSIC, kDefaultMusic); }
float Audio_Slider::StoredSfxLevel() { return StoredLevel(KEY_SFX, kDefaultSfx); }

void Audio_Slider::ApplyStoredLevels(Audio_Manager& audio) {
    if (Store().HasKey(KEY_MUSIC)) audio.SetMusicVolume01(StoredMusicLevel());
    if (Store().HasKey(KEY_SFX)) audio.SetSFXVolume01(StoredSfxLevel());
}

void Audio_Slider::OnCreate() {
    // A level the player has set shows as set, and the mixer plays it. A level never set
    // shows what the mixer is playing now and changes nothing: opening the panel must not
    // silence the music or halve the effects.
    Audio_Manager* audio = Audio_Manager::Instance();
    const bool musicStored = Store().HasKey(KEY_MUSIC);
    const bool sfxStored = Store().HasKey(KEY_SFX);
    const float music = musicStored || !audio ? StoredMusicLevel() : audio->GetMusicVolume01();
    const float sfx = sfxStored || !audio ? StoredSfxLevel() : audio->GetSFXVolume01();

    // The sliders show them; nothing listens yet, so nothing is stored back.
    if (musicSlider) musicSlider->SetValue(music);
    if (sfxSlider) sfxSlider->SetValue(sfx);

    if (audio) ApplyStoredLevels(*audio);

    // From now on every move of a slider is heard and kept.
    if (musicSlider) musicListener_ = musicSlider->onValueChanged.AddListener([this](float v) { OnMusicChanged(v); });
    if (sfxSlider) sfxListener_ = sfxSlider->onValueChanged.AddListener([this](float v) { OnSfxChanged(v); });
}

void Audio_Slider::OnDisable() {
    // However the panel goes away (its close button, Escape, the back key, the scene
    // leaving), the levels set on it are written to storage.
    Store().SaveIfChanged();
}

void Audio_Slider::OnDestroy() {
    if (musicSlider) musicSlider->onValueChanged.RemoveListener(musicListener_);
    if (sfxSlider) sfxSlider->onValueChanged.RemoveListener(sfxListener_);
}

void Audio_Slider::OnMusicChanged(float value) {
    if (Audio_Manager* audio = Audio_Manager::Instance()) audio->SetMusicVolume01(value);
    Store().SetFloat(KEY_MUSIC, value);
}

void Audio_Slider::OnSfxChanged(float value) {
    if (Audio_Manager* audio = Audio_Manager::Instance()) audio->SetSFXVolume01(value);
    Store().SetFloat(KEY_SFX, value);
}

void Audio_Slider::SaveSettingsNow() { Store().Save(); }
