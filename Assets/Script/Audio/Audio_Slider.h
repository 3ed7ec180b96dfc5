#pragma once
// Audio_Slider: the music and effects sliders of the sound settings panel. Each slider sets
// its mixer level through the audio manager and keeps its value in the preference store.
#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiEvent.h"

class Audio_Manager;

class Audio_Slider : public engine::Behaviour {
    ENGINE_COMPONENT(Audio_Slider, engine::Behaviour)
public:
    /// Preference keys of the two levels, linear 0..1.
    static constexpr const char* KEY_MUSIC = "volume_music";
    static constexpr const char* KEY_SFX = "volume_sfx";

    /// The music slider; may be absent.
    engine::Ref<engine::Slider> musicSlider;
    /// The effects slider; may be absent.
    engine::Ref<engine::Slider> sfxSlider;

    /// Writes the preference store to storage now.
    void SaveSettingsNow();

    /// The stored music level (0 when none is stored), clamped to 0..1. The panel shows the
    /// mixer's own level instead while none is stored.
    static float StoredMusicLevel();
    /// The stored effects level (0.5 when none is stored), clamped to 0..1.
    static float StoredSfxLevel();
    /// Gives `audio` the levels that are stored; a level never stored leaves the mixer as it is.
    static void ApplyStoredLevels(Audio_Manager& audio);

    void OnCreate() override;
    void OnDisable() override;
    void OnDestroy() override;

    static void Describe(engine::Reflect<Audio_Slider>& r);

private:
    void OnMusicChanged(float value);
    void OnSfxChanged(float value);

    engine::ListenerId musicListener_ = 0;
    engine::ListenerId sfxListener_ = 0;
};
