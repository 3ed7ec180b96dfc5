// The result sounds: the clear jingle and the fail sound play flat, once, as the level
// freezes under its result view, through the audio manager when there is one.
#include <gtest/gtest.h>

#include <vector>

#include "Audio/Audio_Manager.h"
#include "Flow/Game_Manager.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/core/Time.h"
#include "engine/scene/Asset.h"
#include "engine/scene/ContentLibrary.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/SceneManager.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

struct Level {
  engine::testing::TestWorld tw;
  Game_Manager* gm = nullptr;
  AudioSource* sfx = nullptr;
  std::shared_ptr<AudioClip> clear = AssetCache::Load<AudioClip>("Audio/Level_Clear.wav");
  std::shared_ptr<AudioClip> fail = AssetCache::Load<AudioClip>("Audio/Level_Fail.wav");

  explicit Level(bool withAudioManager) {
    World::BuildScope scope(tw.world());
    if (withAudioManager) {
      SceneObject& o = tw->CreateObject("Audio_Manager");
      sfx = &o.AddComponent<AudioSource>();
      o.AddComponent<Audio_Manager>().sfx2DSource = sfx;
    }
    gm = &tw->CreateObject("GameManager").AddComponent<Game_Manager>();
    gm->missionClearSFX = clear;
    gm->missionFailedSFX = fail;
  }
  const std::vector<AudioPlayback>& Heard() { return tw->System<AudioSystem>().Recording()->Playbacks(); }
};

TEST(ResultSounds, ClearAndFailPlayTheirSoundOnceWhenTimeFreezes) {
  for (bool cleared : {true, false}) {
    Level level(true);
    ASSERT_TRUE(level.clear && level.fail);
    cleared ? level.gm->GameClear() : level.gm->GameFailed();
    level.tw.Step(59);  // still in slow motion: nothing yet
    EXPECT_TRUE(level.Heard().empty()) << cleared;
    level.tw.Step(1);   // one real second: frozen, and the sound starts
    ASSERT_EQ(level.Heard().size(), 1u) << cleared;
    EXPECT_EQ(level.Heard()[0].clip, cleared ? level.clear : level.fail);
    EXPECT_TRUE(level.Heard()[0].oneShot);
    EXPECT_EQ(level.Heard()[0].source.get(), level.sfx);
    EXPECT_FLOAT_EQ(level.Heard()[0].gain, 1);
    level.tw.Step(120);
    EXPECT_EQ(level.Heard().size(), 1u) << "played once";
  }
}

TEST(ResultSounds, MissingAudioManagerOrClipIsSkippedQuietly) {
  {
    Level level(false);
    level.gm->GameClear();
    level.tw.Step(120);
    EXPECT_TRUE(level.Heard().empty());
    EXPECT_EQ(level.tw.log().Count(LogLevel::Error), 0);
  }
  {
    Level level(true);
    level.gm->missionFailedSFX = nullptr;
    level.gm->GameFailed();
    level.tw.Step(120);
    EXPECT_TRUE(level.Heard().empty());
    EXPECT_EQ(level.tw.log().Count(LogLevel::Warning) + level.tw.log().Count(LogLevel::Error), 0);
  }
}

}  // namespace

// The shipped game scene with the shipped manager: clearing the level is heard.
TEST(ResultSounds, ShippedGameSceneClearIsHeard) {
  engine::testing::TestWorld tw;
  ASSERT_TRUE(tw->System<SceneManager>().LoadNow(tw.world(), "Game_Scene"));
  SceneObject* t = tw->System<ContentLibrary>().LoadTemplate("Templates/Audio_Manager.template.json");
  ASSERT_NE(t, nullptr);
  Instantiate(*t);
  tw.Step(2);
  ASSERT_NE(Game_Manager::Instance(), nullptr);
  Game_Manager::Instance()->GameClear();
  tw.Step(61);
  // The level's music from the start, then the clear sound once.
  const auto& heard = tw->System<AudioSystem>().Recording()->Playbacks();
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[0].clipName, "Music_Level.ogg");
  EXPECT_TRUE(heard[0].loop);
  EXPECT_EQ(heard[1].clipName, "Level_Clear.wav");
  EXPECT_TRUE(heard[1].oneShot);
  EXPECT_GT(heard[1].gain, 0.99f);
}
