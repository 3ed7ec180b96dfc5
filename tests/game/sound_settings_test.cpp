// The sound settings panel: the sliders show and keep the two levels, the mixer plays them
// from the start of the run, hand-edited levels are brought into range, and the panel is
// made once and then only shown and hidden.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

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
        close.soundUIObject = &panel;
        close.clickSound = click;
        for (const char* name : {"Music", "Effects"}) {
            SceneObject& s = tw->CreateObject(name, &panel.transform());
            (name[0] == 'M' ? binder.musicSlider : binder.sfxSlider) = &s.AddComponent<Slider>();
        }
        SceneObject& root = tw->CreateObject("Menu");
        RectTransform::Ensure(root);
        opener = &root.AddComponent<Sound_UI_Manager>();
        opener->soundUIPrefab = &panel;
    }
    Audio_Slider& Binder() { return *opener->soundUIInstance->GetComponent<Audio_Slider>(); }
    float Db(const char* parameter) {
        float db = 12345;
        EXPECT_TRUE(mixer->GetFloat(parameter, db));
        return db;
    }
};

TEST_F(SoundSettings, FirstOpeningShowsTheDefaultsAndStoresNothing) {
    MakeAudio();
    MakeOpener();
    opener->OpenSoundUI();
    EXPECT_FLOAT_EQ(Binder().musicSlider->value(), 0);
    EXPECT_FLOAT_EQ(Binder().sfxSlider->value(), 0.5f);
    EXPECT_FLOAT_EQ(Db("MusicVolume"), -80);
    EXPECT_NEAR(Db("SFXVolume"), -6.02f, 0.01f);
    EXPECT_FALSE(prefs().HasKey(Audio_Slider::KEY_MUSIC));
    EXPECT_FALSE(prefs().HasKey(Audio_Slider::KEY_SFX));
}

TEST_F(SoundSettings, MovingASliderSetsTheLevelAndKeepsIt) {
    MakeAudio();
    MakeOpener();
    opener->OpenSoundUI();
    Binder().musicSlider->SetValue(0.25f);
    Binder().sfxSlider->SetValue(1);
    EXPECT_FLOAT_EQ(prefs().GetFloat("volume_music", -1), 0.25f);
    EXPECT_FLOAT_EQ(prefs().GetFloat("volume_sfx", -1), 1);
    EXPECT_NEAR(Db("MusicVolume"), -12.04f, 0.01f);
    EXPECT_FLOAT_EQ(Db("SFXVolume"), 0);

    // Written to storage at once when asked, as the close button does.
    Binder().SaveSettingsNow();
    EXPECT_TRUE(std::filesystem::exists(tw.dataDir() / "prefs.json"));
}

TEST_F(SoundSettings, HandEditedLevelsAreBroughtIntoRange) {
    prefs().SetFloat("volume_music", 5);
    prefs().SetFloat("volume_sfx", -2);
    MakeAudio();
    EXPECT_FLOAT_EQ(Db("MusicVolume"), 0) << "not +14 dB";
    EXPECT_FLOAT_EQ(Db("SFXVolume"), -80);
    MakeOpener();
    opener->OpenSoundUI();
    EXPECT_FLOAT_EQ(Binder().musicSlider->value(), 1);
    EXPECT_FLOAT_EQ(Binder().sfxSlider->value(), 0);
    EXPECT_FLOAT_EQ(Db("MusicVolume"), 0);
}

TEST_F(SoundSettings, StoredLevelsHoldFromTheStartOfTheRun) {
    // Effects muted in an earlier run: silent before the panel was ever opened.
    prefs().SetFloat("volume_sfx", 0);
    const float musicBefore = Db("MusicVolume");
    MakeAudio();
    EXPECT_FLOAT_EQ(Db("SFXVolume"), -80);
    EXPECT_FLOAT_EQ(Db("MusicVolume"), musicBefore) << "no stored music level: the mixer's own";
}

TEST_F(SoundSettings, ThePanelIsMadeOnceFlatAndThenShownAgain) {
    MakeAudio();
    MakeOpener({30, 40, -250}, {0.5f, 0.5f, 0.5f});
    opener->OpenSoundUI();
    SceneObject* first = opener->soundUIInstance.get();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(&first->transform().parent()->object(), &opener->object());
    const auto& rt = static_cast<RectTransform&>(first->transform());
    EXPECT_EQ(rt.anchoredPosition3D(), Vector3(30, 40, 0));
    EXPECT_EQ(rt.localScale(), Vector3(1, 1, 1));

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
    EXPECT_EQ(tw->FindObjectsByType<Audio_Slider>(true).size(), 1u);
}

TEST_F(SoundSettings, ClosingWithoutAnAudioManagerStillCloses) {
    MakeOpener();
    opener->OpenSoundUI();
    SceneObject& panel = *opener->soundUIInstance;
    panel.GetComponent<Close_SoundUI>()->Close();
    EXPECT_FALSE(panel.activeSelf());
    EXPECT_EQ(tw.log().Count(LogLevel::Error), 0);
}

}  // namespace
