#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Audio/Audio_Manager.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/core/Time.h"
#include "engine/scene/Asset.h"
#include "engine/scene/ContentLibrary.h"
#include "engine/scene/Instantiate.h"
#include "support/AllocationCount.h"
#include "support/TestWorld.h"

using namespace engine;
using engine::testing::TestWorld;

namespace {

struct AudioManagerFixture : ::testing::Test {
  TestWorld tw;
  Audio_Manager* manager = nullptr;
  AudioSource* a = nullptr;
  AudioSource* b = nullptr;
  AudioSource* sfx = nullptr;
  std::shared_ptr<AudioMixer> mixer;
  std::shared_ptr<AudioClip> song1 = AudioClip::Make("Song1", 30);
  std::shared_ptr<AudioClip> song2 = AudioClip::Make("Song2", 30);
  std::shared_ptr<AudioClip> click = AudioClip::Make("Click", 0.05f);

  void SetUp() override {
    // The shipped mixer, read fresh so no test sees another's levels.
    std::string error;
    mixer = AudioMixer::LoadFile(AssetCache::Root() + "/Data/Game.mixer.json", "Data/Game.mixer.json", error);
    ASSERT_TRUE(mixer) << error;
    manager = &MakeManager("Audio");
  }

  Audio_Manager& MakeManager(const std::string& name) {
    World::BuildScope scope(tw.world());
    SceneObject& o = tw->CreateObject(name);
    a = &o.AddComponent<AudioSource>();
    b = &o.AddComponent<AudioSource>();
    sfx = &o.AddComponent<AudioSource>();
    Audio_Manager& m = o.AddComponent<Audio_Manager>();
    m.mainMixer = mixer;
    m.musicGroup = "Music";
    m.sfxGroup = "SFX";
    m.musicSourceA = a;
    m.musicSourceB = b;
    m.sfx2DSource = sfx;
    m.uiClickClip = click;
    return m;
  }

  RecordingAudioBackend& Heard() { return *tw->System<AudioSystem>().Recording(); }
  float Db(const char* parameter) {
    float db = 12345;
    EXPECT_TRUE(mixer->GetFloat(parameter, db)) << parameter;
    return db;
  }
};

TEST_F(AudioManagerFixture, CreationRoutesTheSourcesKeepsItselfAndPacesFrames) {
  ASSERT_EQ(Audio_Manager::Instance(), manager);
  EXPECT_EQ(manager->object().SceneName(), World::kKeptSceneName);
  for (AudioSource* s : {a, b}) EXPECT_EQ(s->outputGroup, "Music");
  EXPECT_EQ(sfx->outputGroup, "SFX");
  for (AudioSource* s : {a, b, sfx}) EXPECT_EQ(s->mixer, mixer);
  EXPECT_EQ(Time::VSyncCount(), 0);
  EXPECT_EQ(Time::TargetFrameRate(), 60);

  // A later scene's manager removes itself; the first one keeps serving.
  Audio_Manager* first = manager;
  Ref<SceneObject> second(MakeManager("Audio2").object());
  tw.Step();
  EXPECT_FALSE(second);
  EXPECT_EQ(Audio_Manager::Instance(), first);
}

// Music fades on real time: frozen gameplay must not hold the crossfade.
TEST_F(AudioManagerFixture, CrossfadeRunsOnRealTimeAtSixtyFramesASecond) {
  manager->PlayMusic(song1, 0, true);  // B plays at full volume
  ASSERT_TRUE(b->isPlaying());
  tw.Step();
  Time::SetTimeScale(0);

  manager->PlayMusic(song2, 1, true);  // from B to A over 1 s
  EXPECT_TRUE(manager->isAActive);
  EXPECT_EQ(a->clip, song2);
  EXPECT_TRUE(a->loop);
  struct Case {
    int frames;  // frames run since the call
    float to;    // A's volume
    float from;  // B's volume
  };
  // The call itself already took one step of one frame's time.
  const Case cases[] = {{0, 1 / 60.0f, 59 / 60.0f}, {14, 0.25f, 0.75f}, {29, 0.5f, 0.5f}, {44, 0.75f, 0.25f}};
  int ran = 0;
  for (const Case& c : cases) {
    tw.Step(c.frames - ran);
    ran = c.frames;
    EXPECT_NEAR(a->volume, c.to, 1e-4f) << "after " << c.frames << " frames";
    EXPECT_NEAR(b->volume, c.from, 1e-4f) << "after " << c.frames << " frames";
    EXPECT_TRUE(b->isPlaying());
  }
  tw.Step(20);
  EXPECT_FLOAT_EQ(a->volume, 1);
  EXPECT_FLOAT_EQ(b->volume, 0);
  EXPECT_FALSE(b->isPlaying());
  EXPECT_TRUE(a->isPlaying());
  EXPECT_FALSE(manager->musicFadeRoutine.IsRunning());
}

TEST_F(AudioManagerFixture, ZeroFadeSwitchesAtOnceAndNegativeUsesTheDefault) {
  a->volume = 0.8f;  // A is silent (not playing): its share starts at 0, not at 0.8
  manager->PlayMusic(song1, 0, false);
  EXPECT_FLOAT_EQ(a->volume, 0);
  EXPECT_FALSE(a->isPlaying());
  EXPECT_FLOAT_EQ(b->volume, 1);
  EXPECT_TRUE(b->isPlaying());
  EXPECT_FALSE(manager->isAActive);
  tw.Step();

  manager->defaultMusicFade = 2;
  manager->PlayMusic(song2, -1, false);
  tw.Step(59);  // 1 s of the 2 s default
  EXPECT_NEAR(a->volume, 0.5f, 1e-4f);
  EXPECT_NEAR(b->volume, 0.5f, 1e-4f);

  // A new call stops the running fade and starts from where it left the volumes.
  manager->PlayMusic(song1, 1, false);  // now from A (0.5) back to B
  EXPECT_NEAR(a->volume, 0.5f * (59 / 60.0f), 1e-4f);
  EXPECT_NEAR(b->volume, 1 / 60.0f, 1e-4f);
}

TEST_F(AudioManagerFixture, StopMusicFadesOutOrLeavesASilentSourceAlone) {
  a->volume = 0.7f;
  manager->StopMusic(1);  // A is current and not playing
  tw.Step(90);
  EXPECT_FLOAT_EQ(a->volume, 0.7f);

  manager->PlayMusic(song1, 0, true);  // B current, full volume
  tw.Step();
  manager->StopMusic(0.5f);
  tw.Step(14);  // 15 frames = 0.25 s since the call
  EXPECT_NEAR(b->volume, 0.5f, 1e-4f);
  EXPECT_TRUE(b->isPlaying());
  tw.Step(30);
  EXPECT_FALSE(b->isPlaying());
  EXPECT_FLOAT_EQ(b->volume, 1) << "back to full, ready for the next music";
}

TEST_F(AudioManagerFixture, FlatOneShotsClampTheirVolume) {
  struct Case {
    float asked;
    float heard;
  };
  for (Case c : {Case{1.7f, 1}, Case{-0.2f, 0}, Case{0.35f, 0.35f}}) {
    Heard().Clear();
    manager->PlaySFX(click, c.asked);
    ASSERT_EQ(Heard().Playbacks().size(), 1u) << c.asked;
    EXPECT_NEAR(Heard().Playbacks()[0].gain, c.heard, 1e-5f) << c.asked;
    EXPECT_TRUE(Heard().Playbacks()[0].oneShot);
  }
  Heard().Clear();
  manager->PlaySFX(nullptr, 1);
  manager->PlaySFX_OneParam(nullptr);
  EXPECT_TRUE(Heard().Playbacks().empty());

  manager->PlayUIClick();
  manager->PlaySFX_OneParam(song1);
  ASSERT_EQ(Heard().Playbacks().size(), 2u);
  EXPECT_EQ(Heard().Playbacks()[0].clip, click);
  EXPECT_EQ(Heard().Playbacks()[1].clip, song1);
  EXPECT_FLOAT_EQ(Heard().Playbacks()[1].gain, 1);

  // The effects level of the mixer applies on top.
  Heard().Clear();
  manager->SetSFXVolume01(0.5f);
  manager->PlaySFX(click, 1);
  ASSERT_EQ(Heard().Playbacks().size(), 1u);
  EXPECT_NEAR(Heard().Playbacks()[0].gain, 0.5f, 1e-4f);
}

TEST_F(AudioManagerFixture, PositionalOneShotSettingsAndLifetimeInScaledTime) {
  const auto shot = AudioClip::Make("Shot", 0.4f);
  manager->PlaySFXAt(shot, {3, -2, 0}, 0.2f, 3);
  SceneObject* go = tw->Find("SFX_3D_OneShot");
  ASSERT_NE(go, nullptr);
  Ref<SceneObject> voice(go);
  auto* src = go->GetComponent<AudioSource>();
  ASSERT_NE(src, nullptr);
  EXPECT_LT(Vector3::Distance(go->transform().position(), {3, -2, 0}), 1e-5f);
  EXPECT_EQ(src->clip, shot);
  EXPECT_FLOAT_EQ(src->volume, 1) << "positional sounds ignore the caller's volume";
  EXPECT_FLOAT_EQ(src->spatialBlend, 1);
  EXPECT_EQ(src->outputGroup, "SFX");
  EXPECT_EQ(src->mixer, mixer);
  EXPECT_FLOAT_EQ(src->minDistance, 5);
  EXPECT_FLOAT_EQ(src->maxDistance, 25);
  EXPECT_TRUE(src->isPlaying());
  ASSERT_EQ(Heard().Playbacks().size(), 1u);
  EXPECT_EQ(Heard().Playbacks()[0].sourcePath, "SFX_3D_OneShot");

  tw.Step(28);  // 0.47 s: the clip is over, the voice is held until 0.5 s
  EXPECT_TRUE(voice->activeSelf());
  EXPECT_FALSE(src->isPlaying());
  tw.Step(3);
  EXPECT_FALSE(voice->activeSelf()) << "let go 0.1 s after the clip";

  // The next sound takes the voice that was let go, from its own place.
  manager->PlaySFXAt(shot, {1, 1, 0}, 1, 0.5f);
  EXPECT_TRUE(voice->activeSelf());
  EXPECT_FLOAT_EQ(src->spatialBlend, 0.5f);
  ASSERT_EQ(Heard().Playbacks().size(), 2u);
  EXPECT_EQ(Heard().Playbacks()[1].position.x, 1.0f);
  EXPECT_EQ(Heard().Playbacks()[1].source.get(), src);

  // Frozen time holds it; a sound meanwhile gets a voice of its own, and each is let go on time.
  Time::SetTimeScale(0);
  tw.Step(120);
  EXPECT_TRUE(voice->activeSelf());
  manager->PlaySFXAt(shot, {2, 0, 0}, 1, 1);
  ASSERT_EQ(Heard().Playbacks().size(), 3u);
  Ref<AudioSource> second(Heard().Playbacks()[2].source.get());
  ASSERT_TRUE(second);
  EXPECT_NE(second.get(), src) << "a held voice is never cut short";
  EXPECT_TRUE(Heard().Playbacks()[1].endTime >= 0) << "the clip itself ran out on real time";
  Time::SetTimeScale(1);
  tw.Step(31);
  EXPECT_FALSE(voice->activeSelf());
  EXPECT_FALSE(second->object().activeSelf());

  const size_t heard = Heard().Playbacks().size();
  manager->PlaySFXAt(nullptr, {}, 1, 1);
  EXPECT_EQ(Heard().Playbacks().size(), heard);
  EXPECT_FALSE(voice->activeSelf());
}

// A fight's sounds, once the few voices it needs are made, take nothing from the heap and
// make no object, however long it goes on.
TEST_F(AudioManagerFixture, WarmPositionalSoundsMakeNoObjectsAndNoHeap) {
  const auto shot = AudioClip::Make("Shot", 0.25f);
  const auto play = [&](int frames) {
    for (int f = 0; f < frames; ++f) {
      manager->PlaySFXAt(shot, {static_cast<float>(f % 7), 0, 0}, 1, 1);
      if (f % 4 == 0) manager->PlaySFXAt(shot, {0, static_cast<float>(f % 5), 0}, 1, 1);
      tw.Step(1);
    }
  };
  play(120);
  const size_t objects = tw->ObjectCount();
  const size_t played = Heard().Playbacks().size();
  const size_t before = engine::testing::AllocationCount();
  play(240);
  EXPECT_EQ(engine::testing::AllocationCount() - before, 0u);
  EXPECT_EQ(tw->ObjectCount(), objects);
  EXPECT_EQ(Heard().Playbacks().size(), played + 300) << "every sound was heard";
}

TEST_F(AudioManagerFixture, VolumeLevelsConvertToAndFromDecibels) {
  struct Case {
    float v;
    float db;
  };
  const Case cases[] = {{0, -80}, {0.0001f, -80}, {-1, -80}, {0.5f, -6.0206f}, {1, 0}, {2, 6.0206f}};
  for (Case c : cases) {
    manager->SetMusicVolume01(c.v);
    manager->SetSFXVolume01(c.v);
    EXPECT_NEAR(Db("MusicVolume"), c.db, 1e-3f) << c.v;
    EXPECT_NEAR(Db("SFXVolume"), c.db, 1e-3f) << c.v;
  }
  manager->SetMusicVolume01(1);
  EXPECT_EQ(Db("MusicVolume"), 0.0f) << "exactly 0 dB at full level";

  struct Back {
    float db;
    float v;
  };
  for (Back c : {Back{-6.0206f, 0.5f}, Back{-80, 0.0001f}, Back{0, 1}, Back{6, 1}}) {
    ASSERT_TRUE(mixer->SetFloat("SFXVolume", c.db));
    EXPECT_NEAR(manager->GetSFXVolume01(), c.v, 1e-4f) << c.db;
  }

  // A mixer without the parameters reads as full volume.
  LoadContext ctx;
  manager->mainMixer = AudioMixer::FromJson(Json::parse(R"({"groups": [{"name": "Master"}]})"), ctx);
  ASSERT_TRUE(manager->mainMixer) << (ctx.errors.empty() ? "" : ctx.errors[0]);
  EXPECT_FLOAT_EQ(manager->GetMusicVolume01(), 1);
  EXPECT_FLOAT_EQ(manager->GetSFXVolume01(), 1);
}

// The shipped manager template: the Game mixer, the click, its three sources by path.
TEST(AudioManagerContent, ShippedTemplateClicksThroughTheEffectsGroup) {
  TestWorld tw;
  SceneObject* t = tw->System<ContentLibrary>().LoadTemplate("Templates/Audio_Manager.template.json");
  ASSERT_NE(t, nullptr);
  auto* m = Instantiate(*t).GetComponent<Audio_Manager>();
  ASSERT_EQ(Audio_Manager::Instance(), m);
  ASSERT_TRUE(m->mainMixer && m->uiClickClip && m->sfx2DSource && m->musicSourceA && m->musicSourceB);
  EXPECT_EQ(m->sfx2DSource->object().name(), "SFX_2D");
  EXPECT_EQ(m->sfx2DSource->outputGroup, "SFX");
  EXPECT_EQ(m->musicSourceB->outputGroup, "Music");

  // The cached mixer is shared by the whole process: leave its level as it was found.
  struct Restore {
    std::shared_ptr<AudioMixer> mixer;
    ~Restore() { mixer->ClearFloat("SFXVolume"); }
  } restore{m->mainMixer};
  m->SetSFXVolume01(0.25f);
  m->PlayUIClick();
  const auto& heard = tw->System<AudioSystem>().Recording()->Playbacks();
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].clipName, "UI_Click.wav");
  EXPECT_NEAR(heard[0].gain, 0.25f, 1e-4f);
  EXPECT_TRUE(CallMethod(*m, "PlayUIClick")) << "buttons bind it by name";
  EXPECT_EQ(heard.size(), 2u);
}

}  // namespace
