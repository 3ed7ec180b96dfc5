// The level select's hint line: a tap on a locked level shakes its tile, sounds the locked
// cue and names the level that opens it, while an open level still starts; otherwise the line
// asks for a swipe only while there are pages left to swipe to.
#include <gtest/gtest.h>

#include "Menu/LevelButtonUI.h"
#include "Menu/LevelSelectHint.h"
#include "Menu/UIManager.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Scrollbar.h"
#include "support/TestWorld.h"

using namespace engine;
using engine::testing::TestWorld;

namespace {

struct LevelSelect {
    TestWorld tw;
    LevelSelectHint* hint = nullptr;
    LevelSelect() {
        Screen::SetResolution(540, 960);
        tw->System<RenderSystem>().SetDrawMode(RenderSystem::DrawMode::WhenCaptured);
        EXPECT_TRUE(tw->System<SceneManager>().LoadNow(tw.world(), "Main_Scene"));
        tw.Step(40);  // past the opening fade
        tw->FindFirstObjectByType<UIManager>()->OnClickPlay();
        tw.Step(2);
        hint = tw->FindFirstObjectByType<LevelSelectHint>();
    }
    RectTransform* Tile(int number) {
        for (LevelButtonUI* b : tw->FindObjectsByType<LevelButtonUI>())
            if (b->levelNumber == number) return dynamic_cast<RectTransform*>(&b->transform());
        return nullptr;
    }
    void Tap(RectTransform& tile) {
        Vector3 c[4];
        tile.GetWorldCorners(c);
        const Vector2 at{(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
        Input::QueuePointer(0, TouchPhase::Began, at);
        tw.Step();
        Input::QueuePointer(0, TouchPhase::Ended, at);
        tw.Step();
    }
    int Heard(const char* clip) {
        int n = 0;
        for (const AudioPlayback& p : tw->System<AudioSystem>().Recording()->Playbacks()) n += p.clipName == clip;
        return n;
    }
};

TEST(LevelSelectHint, ATapOnALockedLevelShakesItSoundsAndNamesTheLevelThatOpensIt) {
    LevelSelect s;
    ASSERT_TRUE(s.hint && s.hint->hintText);
    EXPECT_EQ(s.hint->hintText->text, "Swipe for more levels") << "the first page of four";
    RectTransform* tile = s.Tile(5);
    ASSERT_TRUE(tile);
    const Vector3 rest = tile->anchoredPosition3D();

    s.Tap(*tile);
    EXPECT_EQ(s.hint->hintText->text, "Clear level 4 first");
    EXPECT_EQ(s.Heard("Locked.wav"), 1);
    float most = 0;
    for (int f = 0; f < 30; ++f) {
        s.tw.Step();
        most = std::max(most, std::abs(tile->anchoredPosition3D().x - rest.x));
    }
    EXPECT_GT(most, 3.0f) << "the tile shook";
    EXPECT_EQ(tile->anchoredPosition3D(), rest) << "and came to rest where it was";
    s.tw.StepSeconds(2.0f);
    EXPECT_EQ(s.hint->hintText->text, "Swipe for more levels") << "the message gives way again";
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Main_Scene");

    // An open level is not locked: no cue, and the game starts.
    s.Tap(*s.Tile(1));
    EXPECT_EQ(s.Heard("Locked.wav"), 1);
    EXPECT_EQ(s.tw.log().Count(LogLevel::Error), 0);
}

TEST(LevelSelectHint, TheLastPageAsksForNoSwipe) {
    LevelSelect s;
    ASSERT_TRUE(s.hint && s.hint->pages);
    s.hint->pages->SetValue(1);
    s.tw.Step(2);
    EXPECT_EQ(s.hint->hintText->text, "");
    s.hint->pages->SetValue(0.66f);
    s.tw.Step(2);
    EXPECT_EQ(s.hint->hintText->text, "Swipe for more levels");
}

}  // namespace
