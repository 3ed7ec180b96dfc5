// The shipped scenes: they load, the manager is wired to its views, labels and indicator,
// and the view buttons reach the manager.
#include <gtest/gtest.h>

#include "Game_Manager.h"
#include "Gold_UI_Manager.h"
#include "PlayerHUD.h"
#include "SaveManager.h"
#include "Target_Manager.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "support/TestWorld.h"

using namespace engine;
using engine::testing::TestWorld;

namespace {
Button& ButtonAt(World& w, const char* path) {
    SceneObject* o = w.Find(path);
    EXPECT_NE(o, nullptr) << path;
    return *o->GetComponent<Button>();
}
// Views start hidden, so Find (active objects only) cannot reach their buttons.
Button& ViewButton(const Ref<SceneObject>& view, const char* path) {
    return *view->transform().Find(path)->object().GetComponent<Button>();
}
}  // namespace

TEST(GameScene, LoadsWiredAndStarts) {
    TestWorld tw;
    SaveData d;
    d.gold = 75;
    SaveManager::Save(d);
    ASSERT_TRUE(tw->System<SceneManager>().LoadNow(tw.world(), "Game_Scene"));
    tw.Step(2);
    EXPECT_EQ(tw.log().Count(LogLevel::Error), 0);

    Game_Manager* gm = Game_Manager::Instance();
    ASSERT_NE(gm, nullptr);
    EXPECT_EQ(gm->menuSceneName, "Main_Scene");
    EXPECT_EQ(gm->gameSceneName, "Game_Scene");
    for (const Ref<SceneObject>* view : {&gm->pauseView, &gm->missionCompleteView, &gm->missionFailedView,
                                         &gm->black_Image_View}) {
        ASSERT_TRUE(*view);
        EXPECT_FALSE((*view)->activeSelf()) << (*view)->name();
    }
    ASSERT_TRUE(gm->reloadUI);
    ASSERT_TRUE(gm->reload_Image);
    EXPECT_FALSE(gm->reloadUI->object().activeSelf());  // hidden at start
    EXPECT_EQ(gm->reload_Image->type, ImageType::Filled);
    ASSERT_TRUE(gm->missionClearSFX && gm->missionFailedSFX);
    EXPECT_EQ(gm->missionClearSFX->assetPath(), "Audio/Level_Clear.wav");

    ASSERT_NE(Gold_UI_Manager::Instance(), nullptr);
    EXPECT_EQ(Gold_UI_Manager::Instance()->goldText->text, "75");
    Target_Manager* tally = tw->FindFirstObjectByType<Target_Manager>();
    ASSERT_NE(tally, nullptr);
    EXPECT_EQ(tally->targetText->text, "0");

    // The scene's HUD is registered at start: an empty magazine hides its count.
    PlayerHUD* hud = tw->FindFirstObjectByType<PlayerHUD>();
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->hpFillImage->type, ImageType::Filled);
    gm->SetPlayerHP(40, 100);
    gm->SetAmmo(0);
    EXPECT_FLOAT_EQ(hud->hpFillImage->fillAmount, 0.4f);
    EXPECT_EQ(hud->ammoText->text, "0");
    EXPECT_FALSE(hud->ammoUIRoot->activeSelf());
    EXPECT_TRUE(gm->reloadUI->object().activeSelf());
}

TEST(GameScene, ViewButtonsCallTheManager) {
    TestWorld tw;
    ASSERT_TRUE(tw->System<SceneManager>().LoadNow(tw.world(), "Game_Scene"));
    tw.Step(1);
    Game_Manager* gm = Game_Manager::Instance();

    ButtonAt(tw.world(), "MainCanvas/TopBar/PauseButton").Press();
    EXPECT_EQ(gm->CurrentState(), GameState::Paused);
    EXPECT_TRUE(gm->pauseView->activeSelf());
    ViewButton(gm->pauseView, "Panel/ResumeButton").Press();
    EXPECT_EQ(gm->CurrentState(), GameState::Playing);

    const int64_t firstRun = gm->Id();
    gm->GameClear();
    tw.StepSeconds(1.1f);
    ASSERT_TRUE(gm->missionCompleteView->activeSelf());
    ViewButton(gm->missionCompleteView, "Panel/NextLevelButton").Press();
    EXPECT_EQ(SaveManager::Load().lastSelectedLevelId, 1);
    tw.Step(1);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Game_Scene");
    gm = Game_Manager::Instance();
    ASSERT_NE(gm, nullptr);
    EXPECT_NE(gm->Id(), firstRun);  // a new run
    EXPECT_EQ(gm->CurrentState(), GameState::Playing);
    tw.Step(1);
    gm->GameFailed();
    tw.StepSeconds(1.1f);
    ViewButton(gm->missionFailedView, "Panel/MenuButton").Press();
    tw.Step(1);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Main_Scene");
    EXPECT_EQ(tw.log().Count(LogLevel::Error), 0);
}

TEST(MainScene, ShowsTheStoredGold) {
    TestWorld tw;
    SaveData d;
    d.gold = 1200;
    SaveManager::Save(d);
    ASSERT_TRUE(tw->System<SceneManager>().LoadNow(tw.world(), "Main_Scene"));
    tw.Step(1);
    ASSERT_NE(Gold_UI_Manager::Instance(), nullptr);
    EXPECT_EQ(Gold_UI_Manager::Instance()->goldText->text, "1200");
    EXPECT_EQ(tw.log().Count(LogLevel::Error), 0);
}
