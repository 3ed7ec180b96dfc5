// The shipped scenes: they load, the manager is wired to its views, labels and indicator,
// and the view buttons reach the manager.
#include <gtest/gtest.h>

#include <SDL_ttf.h>

#include <limits>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "Enemies/Enemy.h"
#include "Flow/Game_Manager.h"
#include "Flow/LevelLoader.h"
#include "Flow/LevelIntroUI.h"
#include "Menu/Gold_UI_Manager.h"
#include "Presentation/PlayerHUD.h"
#include "Persistence/SaveManager.h"
#include "Flow/Target_Manager.h"
#include "engine/core/Time.h"
#include "engine/render/Font.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Asset.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "support/TestWorld.h"

using namespace engine;
using engine::testing::TestWorld;

namespace {
// Loads the shipped game scene. Nothing here reads pixels, so frames are not drawn: a
// full-screen panel in the software target costs more than the rest of the frame.
bool LoadGameScene(TestWorld& tw) {
    tw->System<RenderSystem>().SetDrawMode(RenderSystem::DrawMode::WhenCaptured);
    return tw->System<SceneManager>().LoadNow(tw.world(), "Game_Scene");
}

Button& ButtonAt(World& w, const char* path) {
    SceneObject* o = w.Find(path);
    EXPECT_NE(o, nullptr) << path;
    return *o->GetComponent<Button>();
}
// A finger down and up on the middle of `path`, one frame each, through the event system.
void TapOn(TestWorld& tw, const char* path) {
    SceneObject* o = tw->Find(path);
    ASSERT_NE(o, nullptr) << path;
    Vector3 corners[4];
    dynamic_cast<RectTransform&>(o->transform()).GetWorldCorners(corners);
    const Vector2 centre{(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
    tw->System<EventSystem>().InjectPointer(0, TouchPhase::Began, centre);
    tw.Step();
    tw->System<EventSystem>().InjectPointer(0, TouchPhase::Ended, centre);
    tw.Step();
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
    ASSERT_TRUE(LoadGameScene(tw));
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
    // The tally counted the enemies of the level the loader brought in before it.
    const size_t enemies = tw->FindObjectsByType<Enemy>().size();
    EXPECT_GT(enemies, 0u);
    EXPECT_EQ(tally->targetText->text, std::to_string(enemies));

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
    ASSERT_TRUE(LoadGameScene(tw));
    tw.Step(1);
    Game_Manager* gm = Game_Manager::Instance();

    ButtonAt(tw.world(), "MainCanvas/SafeArea/TopBar/PauseButton").Press();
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
    tw.StepSeconds(0.3f);  // the scene fades out before it changes
    EXPECT_EQ(Game_Manager::Instance(), gm);
    tw.StepSeconds(0.3f);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Game_Scene");
    gm = Game_Manager::Instance();
    ASSERT_NE(gm, nullptr);
    EXPECT_NE(gm->Id(), firstRun);  // a new run
    EXPECT_EQ(gm->CurrentState(), GameState::Playing);
    tw.Step(1);
    gm->GameFailed();
    tw.StepSeconds(1.1f);
    ViewButton(gm->missionFailedView, "Panel/MenuButton").Press();
    tw.StepSeconds(0.6f);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Main_Scene");
    EXPECT_EQ(tw.log().Count(LogLevel::Error), 0);
}

// A save asking for a level past the last (an old save, --level 1000, the largest int) plays
// the last level, titled with its own number, and its clear is the one the level select reads.
TEST(GameScene, ALevelPastTheLastPlaysTheLastAndItsClearIsMarked) {
    for (const int stored : {1000, std::numeric_limits<int>::max()}) {
        SCOPED_TRACE(stored);
        TestWorld tw;
        SaveData d;
        d.lastSelectedLevelId = stored;
        SaveManager::Save(d);
        ASSERT_TRUE(LoadGameScene(tw));
        tw.Step(2);
        const LevelLoader* loader = tw->FindFirstObjectByType<LevelLoader>();
        ASSERT_NE(loader, nullptr);
        const int last = static_cast<int>(loader->levelPrefabs.size()) - 1;
        ASSERT_NE(loader->LoadedLevel(), nullptr);
        EXPECT_EQ(loader->LoadedLevel()->name(), loader->levelPrefabs.back()->name());
        const LevelIntroUI* intro = tw->FindFirstObjectByType<LevelIntroUI>();
        ASSERT_NE(intro, nullptr);
        EXPECT_EQ(intro->levelText->text, "LEVEL " + std::to_string(last + 1));

        Game_Manager::Instance()->GameClear();
        EXPECT_EQ(SaveManager::Load().clearedLevelIds, std::vector<int>{last});
        EXPECT_EQ(tw.log().Count(LogLevel::Error), 0);
    }
}

TEST(GameScene, TheFirstLevelOpensOnTheTutorialAndThePauseButtonWorksUnderTheTitle) {
    TestWorld tw;
    ASSERT_TRUE(LoadGameScene(tw));
    tw.StepSeconds(0.6f);  // the game fades in from black
    const CanvasGroup* tutorial = tw->Find("MainCanvas/Tutorial")->GetComponent<CanvasGroup>();
    const CanvasGroup* title = tw->Find("MainCanvas/LevelIntro")->GetComponent<CanvasGroup>();
    EXPECT_FLOAT_EQ(tutorial->alpha, 1);
    EXPECT_FLOAT_EQ(title->alpha, 0);
    EXPECT_FLOAT_EQ(Time::TimeScale(), 0);

    // The panel takes every touch: the pause button under it cannot be reached.
    Game_Manager* gm = Game_Manager::Instance();
    TapOn(tw, "MainCanvas/SafeArea/TopBar/PauseButton");
    EXPECT_EQ(gm->CurrentState(), GameState::Playing);

    TapOn(tw, "MainCanvas/Tutorial/Panel/CloseButton");
    EXPECT_FLOAT_EQ(tutorial->alpha, 0);
    EXPECT_FLOAT_EQ(title->alpha, 1);
    EXPECT_EQ(tw->Find("MainCanvas/LevelIntro/Band/LevelText")->GetComponent<Text>()->text, "LEVEL 1");

    // The title lets touches through.
    TapOn(tw, "MainCanvas/SafeArea/TopBar/PauseButton");
    EXPECT_EQ(gm->CurrentState(), GameState::Paused);
    tw.StepSeconds(2.1f);
    EXPECT_FLOAT_EQ(title->alpha, 0);
    EXPECT_FLOAT_EQ(Time::TimeScale(), 0) << "still paused";
    ViewButton(gm->pauseView, "Panel/ResumeButton").Press();
    EXPECT_FLOAT_EQ(Time::TimeScale(), 1);
    EXPECT_EQ(tw.log().Count(LogLevel::Error), 0);
    EXPECT_EQ(tw.log().Count(LogLevel::Warning), 0);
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

// ---- readable on a phone ------------------------------------------------------------------

TEST(GameScene, EveryLabelIsAtLeastTheSmallestReadableSize) {
    // 36 reference pixels: about 18 real pixels on a 540x960 phone.
    TestWorld tw;
    ASSERT_TRUE(LoadGameScene(tw));
    int labels = 0;
    for (const Text* text : tw->FindObjectsByType<Text>(true)) {
        ++labels;
        EXPECT_GE(text->fontSize, 36) << text->ContextPath() << " \"" << text->text << "\"";
    }
    EXPECT_GT(labels, 10);
}

TEST(GameScene, ResultTitlesSitInsideTheirPlatesWithAMargin) {
    // The plate's header bar runs over 10..118 of its 128 pixels with rounded ends of 8, so a
    // title fits when it is no wider than the bar's straight part, 18..110 of 128.
    TestWorld tw;
    ASSERT_TRUE(LoadGameScene(tw));
    Game_Manager* gm = Game_Manager::Instance();
    ASSERT_NE(gm, nullptr);
    const std::shared_ptr<Font> font = Font::Default();
    ASSERT_NE(font, nullptr);
    for (const Ref<SceneObject>* view : {&gm->pauseView, &gm->missionCompleteView, &gm->missionFailedView}) {
        const Transform* title = (*view)->transform().Find("Panel/Title");
        ASSERT_NE(title, nullptr) << (*view)->name();
        const Text* text = title->object().GetComponent<Text>();
        const auto* plate = dynamic_cast<const RectTransform*>(title->parent());
        const auto* box = dynamic_cast<const RectTransform*>(title);
        ASSERT_TRUE(text && plate && box);
        int w = 0, h = 0;
        ASSERT_EQ(TTF_SizeUTF8(font->Face(text->fontSize, text->fontStyle == FontStyle::Bold), text->text.c_str(), &w, &h), 0);
        const float straight = plate->sizeDelta().x * (110.0f - 18.0f) / 128.0f;
        EXPECT_LE(static_cast<float>(w), straight) << text->text;
        EXPECT_LE(static_cast<float>(w), box->sizeDelta().x) << text->text << " would wrap";
    }
}

// The loader's list names every level, but a run reads only the level it plays, and only
// that level's art: one background of the seven.
TEST(GameScene, ARunReadsOnlyTheLevelItPlaysAndItsArt) {
    TestWorld tw;
    SaveData d;
    d.lastSelectedLevelId = 39;
    SaveManager::Save(d);
    ASSERT_TRUE(LoadGameScene(tw));
    tw.Step(2);
    const LevelLoader* loader = tw->FindFirstObjectByType<LevelLoader>();
    ASSERT_NE(loader, nullptr);
    ASSERT_NE(loader->LoadedLevel(), nullptr);
    int resolved = 0;
    for (const TemplateRef& level : loader->levelPrefabs) resolved += level.IsResolved() ? 1 : 0;
    EXPECT_EQ(resolved, 1);
    EXPECT_TRUE(loader->levelPrefabs[39].IsResolved());
    std::vector<std::string> backgrounds;
    for (const auto& [path, asset] : tw->System<AssetStore>().kept())
        if (path.starts_with("Sprites/Backgrounds/")) backgrounds.push_back(path);
    EXPECT_EQ(backgrounds.size(), 1u) << fmt::format("{}", fmt::join(backgrounds, ", "));
    EXPECT_EQ(tw.log().Count(LogLevel::Error), 0);
}
