// What a fight sounds and looks like to the player: a shipped level played by the autoplay
// player is heard hit by hit (bodies, cover, squad shots, the gunman hurt, kills and their
// gold), his shots that land are marked at his crosshair, and his being hit shakes the picture
// (unless the player turned that off) and reddens the screen's edges, without moving the UI.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "Autoplay/AutoplayPlayer.h"
#include "Enemies/Enemy.h"
#include "Persistence/SaveManager.h"
#include "Player/Player.h"
#include "Presentation/DamageVignette.h"
#include "Presentation/FloatingGoldLabel.h"
#include "Presentation/HitMarker.h"
#include "Presentation/ScreenShake.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/platform/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Text.h"
#include "support/TestWorld.h"

using namespace engine;
using engine::testing::TestWorld;

namespace {

// The shipped game scene on level `level` (0-based), as --level chooses it.
void LoadLevel(TestWorld& tw, int level) {
    SaveData save = SaveManager::Load();
    save.lastSelectedLevelId = level;
    SaveManager::Save(save);
    tw->System<RenderSystem>().SetDrawMode(RenderSystem::DrawMode::WhenCaptured);
    ASSERT_TRUE(tw->System<SceneManager>().LoadNow(tw.world(), "Game_Scene"));
}

std::map<std::string, int> HeardByName(TestWorld& tw) {
    std::map<std::string, int> heard;
    for (const AudioPlayback& p : tw->System<AudioSystem>().Recording()->Playbacks())
        if (p.gain > 0) ++heard[std::string(p.clipName)];
    return heard;
}

TEST(CombatFeedback, ALevelPlayedThroughIsHeardHitByHit) {
    // Level 5 has two squad members, cover on both sides and enemies who hit back.
    TestWorld tw(1);
    LoadLevel(tw, 4);
    AutoplayPlayer& bot = tw->System<AutoplayPlayer>();
    int markers = 0, kills = 0, labels = 0;
    for (int f = 0; f < 60 * 240 && !bot.done(); ++f) {
        tw.Step();
        if (const HitMarker* m = tw->FindFirstObjectByType<HitMarker>()) {
            markers += m->Showing();
            kills += m->ShowingKill();
        }
        if (const FloatingGoldLabel* g = tw->FindFirstObjectByType<FloatingGoldLabel>())
            for (const Text* t : g->Showing()) labels += t->text.starts_with('+');
    }
    ASSERT_TRUE(bot.done());
    const auto heard = HeardByName(tw);
    for (const char* clip : {"Hit_Body.wav", "Bullet_Impact.wav", "Hit_Ground.wav", "Gun_Shot.wav",
                             "Player_Hurt.wav", "Kill_Confirm.wav", "Gold_Paid.wav"})
        EXPECT_GT(heard.count(clip) ? heard.at(clip) : 0, 0) << clip << " was never heard";
    EXPECT_GT(markers, 0) << "no shot of his was marked";
    EXPECT_GT(kills, 0) << "no kill of his was marked";
    EXPECT_GT(labels, 0) << "no kill's gold rose";
    EXPECT_EQ(tw.log().Count(LogLevel::Error), 0);
}

// The gunman of a freshly loaded level, taking one hit.
struct HitGunman {
    TestWorld tw{1};
    Player* player = nullptr;
    Camera* camera = nullptr;
    explicit HitGunman(bool shakeWanted, bool storeChoice = true) {
        if (storeChoice) tw->System<Prefs>().SetBool(ScreenShake::kPrefKey, shakeWanted);
        LoadLevel(tw, 0);
        tw.Step(5);
        player = tw->FindFirstObjectByType<Player>();
        camera = Camera::main();
    }
};

TEST(CombatFeedback, AHitShakesThePictureGentlyOnRealTimeAndOnlyWhenWanted) {
    struct Case {
        const char* name;
        bool stored, wanted;
        bool shakes;
    };
    const Case cases[] = {
        {"nothing stored", false, false, true},
        {"turned on", true, true, true},
        {"turned off", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HitGunman g(c.wanted, c.stored);
        ASSERT_TRUE(g.player && g.camera);
        const Vector3 rest = g.camera->transform().position();
        Time::SetTimeScale(0);  // a frozen game still shakes: real time drives it
        g.player->TakeDamage(1);
        float most = 0;
        for (int f = 0; f < 30; ++f) {
            g.tw.Step();
            most = std::max(most, (g.camera->transform().position() - rest).Magnitude());
        }
        Time::SetTimeScale(1);
        if (c.shakes) {
            EXPECT_GT(most, 0.01f);
            EXPECT_LT(most, 0.2f) << "gentle: a fraction of a percent of the 19.2 view";
        } else {
            EXPECT_EQ(most, 0);
        }
        EXPECT_EQ(g.camera->transform().position(), rest) << "back where it stood";
        // The red edge rises at the hit and is gone half a second later, shake or none.
        const DamageVignette* v = g.tw->FindFirstObjectByType<DamageVignette>();
        ASSERT_TRUE(v);
        EXPECT_EQ(v->Alpha(), 0);
    }
}

TEST(CombatFeedback, AStoredShakeChoiceThatIsNotTrueOrFalseReadsAsOn) {
    TestWorld tw;
    tw->System<Prefs>().SetString(ScreenShake::kPrefKey, "off");
    EXPECT_TRUE(ScreenShake::Enabled());
    ScreenShake::SetEnabled(false);
    EXPECT_FALSE(ScreenShake::Enabled());
}

TEST(CombatFeedback, TheVignetteRisesAtAHitAndFades) {
    HitGunman g(true);
    ASSERT_TRUE(g.player);
    const DamageVignette* v = g.tw->FindFirstObjectByType<DamageVignette>();
    ASSERT_TRUE(v);
    EXPECT_EQ(v->Alpha(), 0);
    g.player->TakeDamage(1);
    g.tw.Step();
    const float early = v->Alpha();
    EXPECT_GT(early, 0.3f);
    g.tw.Step(10);
    EXPECT_LT(v->Alpha(), early);
    g.tw.Step(30);
    EXPECT_EQ(v->Alpha(), 0);
    const auto heard = HeardByName(g.tw);
    EXPECT_EQ(heard.count("Player_Hurt.wav"), 1u);
    EXPECT_EQ(heard.count("Low_Health.wav"), 0u) << "one point off full health is not low";
}

TEST(CombatFeedback, TheLowHealthCueSoundsOnceAsHeDropsUnderThirtyPercent) {
    HitGunman g(true);
    ASSERT_TRUE(g.player);
    const int max = g.player->maxHealth;
    ASSERT_GE(max, 10);
    g.player->TakeDamage(max * 7 / 10 - 1);  // just above 30 % left
    g.player->TakeDamage(2);                 // under it
    g.player->TakeDamage(1);                 // still under: no second cue
    auto count = [&](const char* clip) {
        int n = 0;
        for (const AudioPlayback& p : g.tw->System<AudioSystem>().Recording()->Playbacks()) n += p.clipName == clip;
        return n;
    };
    EXPECT_EQ(count("Player_Hurt.wav"), 3);
    EXPECT_EQ(count("Low_Health.wav"), 1);
}

}  // namespace
