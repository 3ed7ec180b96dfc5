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
    // The stored levels, or silence for music and half for effects the first time.
    const float music = StoredMusicLevel();
    const float sfx = StoredSfxLevel();

    // The sliders show them; nothing listens yet, so nothing is stored back.
    if (musicSlider) musicSlider->SetValue(music);
    if (sfxSlider) sfxSlider->SetValue(sfx);

    // The mixer plays them.
    if (Audio_Manager* audio = Audio_Manager::Instance()) {
        audio->SetMusicVolume01(music);
        audio->SetSFXVolume01(sfx);
    }

    // From now on every move of a slider is heard and kept.
    if (musicSlider) musicListener_ = musicSlider->onValueChanged.AddListener([this](float v) { OnMusicChanged(v); });
    if (sfxSlider) sfxListener_ = sfxSlider->onValueChanged.AddListener([this](float v) { OnSfxChanged(v); });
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
