// The sound settings panel: the sliders show and keep the two levels, the mixer plays them
// from the start of the run, hand-edited levels are brought into range, and the panel is
// made once and then only shown and hidden.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "Audio/Audio_Manager.h"
#include "Audio/Audio_Slider.h"
#include "Menu/Close_SoundUI.h"
#include "Menu/Sound_UI_Manager.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/platform/Prefs.h"
#include "engine/scene/Asset.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "support/TestWorld.h"

using namespace engine;
using engine::testing::TestWorld;

namespace {

// The tests open the panel through opener and compare three places that must agree: the slider
// values from 0 to 1, the keys in Prefs and the mixer's decibel parameters. Order matters: levels
// that stand for an earlier run go into Prefs before MakeAudio, and Binder works only after
// OpenSoundUI has filled soundUIInstance.
struct SoundSettings : ::testing::Test {
    TestWorld tw;
    std::shared_ptr<AudioMixer> mixer;
    std::shared_ptr<AudioClip> click = AudioClip::Make("Click", 0.05f);
    Sound_UI_Manager* opener = nullptr;

    void SetUp() override {
        std::string error;
        mixer = AudioMixer::LoadFile(AssetCache::Root() + "/Data/Game.mixer.json", "Data/Game.mixer.json", error);
        ASSERT_TRUE(mixer) << error;
    }
    Prefs& prefs() { return tw->System<Prefs>(); }

    Audio_Manager& MakeAudio() {
        // The mixer, group and source are assigned after AddComponent but inside this scope. Tests
        // read the mixer right after MakeAudio without stepping a frame, so the stored levels have
        // to be applied by the time the scope closes.
        World::BuildScope scope(tw.world());
        SceneObject& o = tw->CreateObject("Audio");
        auto& sfx = o.AddComponent<AudioSource>();
        auto& m = o.AddComponent<Audio_Manager>();
        m.mainMixer = mixer;
        m.sfxGroup = "SFX";
        m.sfx2DSource = &sfx;
        return m;
    }

    // The panel's template: two sliders, the slider binder and the close button's behaviour.
    void MakeOpener(Vector3 placed = {}, Vector3 scale = {1, 1, 1}) {
        SceneObject& panel = tw->CreateTemplate("Sound UI");
        RectTransform& rt = RectTransform::Ensure(panel);
        rt.SetAnchoredPosition3D(placed);
        rt.SetLocalScale(scale);
        auto& binder = panel.AddComponent<Audio_Slider>();
        auto& close = panel.AddComponent<Close_SoundUI>();
        // This names the template, yet closing the opened copy must hide that copy, so the
        // reference has to follow the panel when it is instantiated.
        close.soundUIObject = &panel;
        close.clickSound = click;
        for (const char* name : {"Music", "Effects"}) {
            // The first letter picks the field: "Music" fills musicSlider, "Effects" fills
            // sfxSlider.
            SceneObject& s = tw->CreateObject(name, &panel.transform());
            (name[0] == 'M' ? binder.musicSlider : binder.sfxSlider) = &s.AddComponent<Slider>();
        }
        SceneObject& root = tw->CreateObject("Menu");
        RectTransform::Ensure(root);
        opener = &root.AddComponent<Sound_UI_Manager>();
        opener->soundUIPrefab = &panel;
    }
    // Reads the opened copy, not the template, and dereferences without a check, so call it only
    // after OpenSoundUI.
    Audio_Slider& Binder() { return *opener->soundUIInstance->GetComponent<Audio_Slider>(); }
    float Db(const char* parameter) {
        // No test expects 12345, so a parameter that can't be read also fails the caller's
        // comparison, as EXPECT_TRUE doesn't stop the test.
        float db = 12345;
        EXPECT_TRUE(mixer->GetFloat(parameter, db));
        return db;
    }
};

TEST_F(SoundSettings, FirstOpeningShowsTheMixersLevelsAndChangesNothing) {
    // The mixer's levels as another part of the game left them: opening the panel shows them
    // and neither applies a slider default nor stores anything.
    Audio_Manager& audio = MakeAudio();
    audio.SetMusicVolume01(0.8f);
    audio.SetSFXVolume01(0.3f);
    const float musicDb = Db("MusicVolume"), sfxDb = Db("SFXVolume");
    MakeOpener();
    opener->OpenSoundUI();
    EXPECT_NEAR(Binder().musicSlider->value(), 0.8f, 1e-4f);
    EXPECT_NEAR(Binder().sfxSlider->value(), 0.3f, 1e-4f);
    EXPECT_FLOAT_EQ(Db("MusicVolume"), musicDb) << "not silenced by the slider's default";
    EXPECT_FLOAT_EQ(Db("SFXVolume"), sfxDb);
    EXPECT_FALSE(prefs().HasKey(Audio_Slider::KEY_MUSIC));
    EXPECT_FALSE(prefs().HasKey(Audio_Slider::KEY_SFX));

    // Closing untouched stores nothing either, so the next run starts at the mixer's levels too.
    opener->soundUIInstance->GetComponent<Close_SoundUI>()->Close();
    EXPECT_FALSE(prefs().HasKey(Audio_Slider::KEY_MUSIC));

    // Moving one slider applies and keeps that one alone.
    opener->OpenSoundUI();
    Binder().sfxSlider->SetValue(0.6f);
    EXPECT_NEAR(Db("SFXVolume"), 20 * std::log10(0.6f), 0.01f);
    EXPECT_FLOAT_EQ(Db("MusicVolume"), musicDb);
    EXPECT_FALSE(prefs().HasKey(Audio_Slider::KEY_MUSIC));
    EXPECT_FLOAT_EQ(prefs().GetFloat(Audio_Slider::KEY_SFX, -1), 0.6f);
}

TEST_F(SoundSettings, EveryWayOfClosingThePanelWritesTheLevels) {
    // The close button saves before it closes; Escape and the back key call the panel's Close
    // alone; the scene may also just hide it. Each leaves the moved level in prefs.json.
    struct Case {
        const char* how;
        void (*close)(SceneObject&);
    };
    const Case cases[] = {
        {"close button", [](SceneObject& p) { p.GetComponent<Audio_Slider>()->SaveSettingsNow(), p.GetComponent<Close_SoundUI>()->Close(); }},
        {"Escape or back key", [](SceneObject& p) { p.GetComponent<Close_SoundUI>()->Close(); }},
        {"hidden", [](SceneObject& p) { p.SetActive(false); }},
    };
    MakeAudio();
    MakeOpener();
    const auto file = tw.dataDir() / "prefs.json";
    float level = 0.2f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        std::filesystem::remove(file);
        opener->OpenSoundUI();
        Binder().musicSlider->SetValue(level);
        ASSERT_FALSE(std::filesystem::exists(file));
        c.close(*opener->soundUIInstance);
        std::ifstream in(file);
        const auto written = nlohmann::json::parse(in, nullptr, false);
        ASSERT_TRUE(written.is_object());
        EXPECT_FLOAT_EQ(written.value(Audio_Slider::KEY_MUSIC, -1.0f), level);
        level += 0.2f;
    }
}

TEST_F(SoundSettings, MovingASliderSetsTheLevelAndKeepsIt) {
    MakeAudio();
    MakeOpener();
    opener->OpenSoundUI();
    Binder().musicSlider->SetValue(0.25f);
    Binder().sfxSlider->SetValue(0.1f);
    EXPECT_FLOAT_EQ(prefs().GetFloat("volume_music", -1), 0.25f);
    EXPECT_FLOAT_EQ(prefs().GetFloat("volume_sfx", -1), 0.1f);
    EXPECT_NEAR(Db("MusicVolume"), -12.04f, 0.01f);
    EXPECT_NEAR(Db("SFXVolume"), -20, 0.01f);

    // Written to storage at once when asked, as the close button does.
    Binder().SaveSettingsNow();
    EXPECT_TRUE(std::filesystem::exists(tw.dataDir() / "prefs.json"));
}

TEST_F(SoundSettings, HandEditedLevelsAreBroughtIntoRange) {
    // Written before MakeAudio, because the levels are taken from Prefs there. Unclamped, 5 would
    // give 20 * log10(5) = 13.98 dB.
    prefs().SetFloat("volume_music", 5);
    prefs().SetFloat("volume_sfx", -2);
    MakeAudio();
    EXPECT_FLOAT_EQ(Db("MusicVolume"), 0) << "not +14 dB";
    EXPECT_FLOAT_EQ(Db("SFXVolume"), -80);
    MakeOpener();
    opener->OpenSoundUI();
    EXPECT_FLOAT_EQ(Binder().musicSlider->value(), 1);
    EXPECT_FLOAT_EQ(Binder().sfxSlider->value(), 0);
    // Checked again because opening the panel must not bring the raw 5 back.
    EXPECT_FLOAT_EQ(Db("MusicVolume"), 0);
}

TEST_F(SoundSettings, StoredLevelsHoldFromTheStartOfTheRun) {
    // Effects muted in an earlier run: silent before the panel was ever opened.
    prefs().SetFloat("volume_sfx", 0);
    // Read before the manager exists, so it is the level from the mixer file.
    const float musicBefore = Db("MusicVolume");
    MakeAudio();
    EXPECT_FLOAT_EQ(Db("SFXVolume"), -80);
    EXPECT_FLOAT_EQ(Db("MusicVolume"), musicBefore) << "no stored music level: the mixer's own";
}

TEST_F(SoundSettings, ThePanelIsMadeOnceFlatAndThenShownAgain) {
    MakeAudio();
    // Depth and scale are deliberately off: x and y must survive, while z goes from -250 to 0 and
    // the scale from 0.5 to 1.
    MakeOpener({30, 40, -250}, {0.5f, 0.5f, 0.5f});
    opener->OpenSoundUI();
    SceneObject* first = opener->soundUIInstance.get();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(&first->transform().parent()->object(), &opener->object());
    const auto& rt = static_cast<RectTransform&>(first->transform());
    EXPECT_EQ(rt.anchoredPosition3D(), Vector3(30, 40, 0));
    EXPECT_EQ(rt.localScale(), Vector3(1, 1, 1));

    // Differs from the default of 0, so a reopening that reset the slider would show.
    Binder().musicSlider->SetValue(0.6f);
    first->GetComponent<Close_SoundUI>()->Close();
    EXPECT_FALSE(first->activeSelf());
    const auto& heard = tw->System<AudioSystem>().Recording()->Playbacks();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].clip, click);

    opener->OpenSoundUI();
    EXPECT_EQ(opener->soundUIInstance.get(), first);
    EXPECT_TRUE(first->activeSelf());
    EXPECT_FLOAT_EQ(Binder().musicSlider->value(), 0.6f);
    // The search includes inactive objects, so a hidden second copy would be counted; the
    // template's own Audio_Slider is not.
    EXPECT_EQ(tw->FindObjectsByType<Audio_Slider>(true).size(), 1u);
}

TEST_F(SoundSettings, ClosingWithoutAnAudioManagerStillCloses) {
    // MakeAudio is left out, while the close button still has its click sound: the missing manager
    // may cost the sound, but neither the hiding nor a logged error.
    MakeOpener();
    opener->OpenSoundUI();
    SceneObject& panel = *opener->soundUIInstance;
    panel.GetComponent<Close_SoundUI>()->Close();
    EXPECT_FALSE(panel.activeSelf());
    EXPECT_EQ(tw.log().Count(LogLevel::Error), 0);
}

}  // namespace
