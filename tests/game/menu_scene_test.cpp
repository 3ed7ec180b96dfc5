// The shipped menu: every panel wired, every button clicks and shows its press, and a player
// driven by an input script buys and selects a gun and starts level 1.
#include <gtest/gtest.h>

#include <string>

#include "Audio/Button_Click_Sound.h"
#include "Shop/Character_Shop_UI_Manager.h"
#include "Menu/Gold_UI_Manager.h"
#include "Menu/LevelButtonUI.h"
#include "Menu/LevelSelectManager.h"
#include "Persistence/SaveManager.h"
#include "Shop/Swipe_Manager.h"
#include "Menu/UIManager.h"
#include "Shop/Weapon_Shop_UI_Manager.h"
#include "Shop/Weapon_UI_Display.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Screen.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "support/TestWorld.h"

using namespace engine;
using engine::testing::TestWorld;

namespace {

// Every Button under the scene's roots (hidden panels included) with its object's path.
std::vector<Button*> AllButtons(World& w) { return w.FindObjectsByType<Button>(true); }

TEST(MenuScene, PanelsShopsAndLevelsAreWired) {
    TestWorld tw;
    tw->System<RenderSystem>().SetDrawMode(RenderSystem::DrawMode::WhenCaptured);
    ASSERT_TRUE(tw->System<SceneManager>().LoadNow(tw.world(), "Main_Scene"));
    tw.Step(2);
    EXPECT_EQ(tw.log().Count(LogLevel::Error), 0);

    UIManager* ui = tw->FindFirstObjectByType<UIManager>();
    ASSERT_NE(ui, nullptr);
    for (const auto* panel : {&ui->mainHomeUI, &ui->levelSelectUI, &ui->gun_ShopUI, &ui->character_ShopUI, &ui->topUI})
        EXPECT_TRUE(*panel);
    EXPECT_TRUE(ui->mainHomeUI->activeSelf());
    EXPECT_TRUE(ui->topUI->activeSelf());
    EXPECT_FALSE(ui->levelSelectUI->activeSelf());

    // Forty levels, numbered 1 to 40 once each, the game scene by the shipped name.
    auto* levels = tw->FindFirstObjectByType<LevelSelectManager>(true);
    ASSERT_NE(levels, nullptr);
    EXPECT_EQ(levels->gameSceneName, "Game_Scene");
    const auto buttons = levels->object().GetComponentsInChildren<LevelButtonUI>(true);
    ASSERT_EQ(buttons.size(), 40u);
    for (int i = 0; i < 40; ++i) EXPECT_EQ(buttons[static_cast<size_t>(i)]->levelNumber, i + 1);

    // One card per catalogue entry in each shop.
    auto* guns = tw->FindFirstObjectByType<Weapon_Shop_UI_Manager>(true);
    auto* characters = tw->FindFirstObjectByType<Character_Shop_UI_Manager>(true);
    ASSERT_TRUE(guns && characters);
    EXPECT_EQ(guns->contentParent->childCount(), guns->weaponData->Count());
    EXPECT_EQ(characters->contentParent->childCount(), characters->playerData->Count());
    EXPECT_TRUE(tw->FindFirstObjectByType<Weapon_UI_Display>()->gunItemImage->enabled());

    // Every button makes the click, and hears it before its own action can hide it; the sound
    // panel's close button plays its own click.
    for (Button* b : AllButtons(tw.world())) {
        const auto& comps = b->object().components();
        int sound = -1, button = -1;
        for (size_t i = 0; i < comps.size(); ++i) {
            if (dynamic_cast<Button_Click_Sound*>(comps[i].get())) sound = static_cast<int>(i);
            if (comps[i].get() == b) button = static_cast<int>(i);
        }
        EXPECT_TRUE(sound >= 0 && sound < button) << b->object().Path();
    }
}

TEST(MenuScene, EveryGameSceneButtonClicksToo) {
    TestWorld tw;
    ASSERT_TRUE(tw->System<SceneManager>().LoadNow(tw.world(), "Game_Scene"));
    tw.Step(1);
    const auto buttons = AllButtons(tw.world());
    ASSERT_FALSE(buttons.empty());
    for (Button* b : buttons) EXPECT_NE(b->GetComponent<Button_Click_Sound>(), nullptr) << b->object().Path();
}

TEST(MenuScene, AScriptedPlayerBuysSelectsAndStartsLevelOne) {
    TestWorld tw;
    Screen::SetResolution(540, 960);
    tw->System<RenderSystem>().SetDrawMode(RenderSystem::DrawMode::WhenCaptured);  // nobody looks
    SaveData d;
    d.gold = 250;  // the SMG's price: the buy leaves nothing
    SaveManager::Save(d);
    ASSERT_TRUE(tw->System<SceneManager>().LoadNow(tw.world(), "Main_Scene"));

    std::vector<std::string> errors;
    auto script = InputScript::Load(std::string(PEEKSHOT_SOURCE_DIR) + "/tests/content/menu/buy_and_play.input", errors);
    ASSERT_TRUE(errors.empty()) << errors.front();
    auto& input = tw->System<InputSystem>();
    input.SetScript(std::move(script));

    tw.Step(145);  // through the opening fade, the purchase and the pistol's selection
    SaveData mid = SaveManager::Load();
    EXPECT_EQ(mid.gold, 0);
    EXPECT_EQ(mid.unlockedWeaponIds, (std::vector<int>{0, 1}));
    EXPECT_EQ(mid.selectedWeaponId, 0);
    EXPECT_EQ(Gold_UI_Manager::Instance()->goldText->text, "0");

    tw.Step(140);  // the level's tap, and the fade to black into the game scene
    EXPECT_FALSE(input.scriptFailed());
    const SaveData end = SaveManager::Load();
    EXPECT_EQ(end.selectedWeaponId, 1);
    EXPECT_EQ(end.gold, 0);
    EXPECT_EQ(end.lastSelectedLevelId, 0);
    EXPECT_TRUE(tw.log().Contains(LogLevel::Info, "[LevelSelect] 레벨 0 선택 → Game_Scene 로드"));
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Game_Scene");
    EXPECT_EQ(tw.log().Count(LogLevel::Error), 0);

    // Each tap on a button clicked.
    int clicks = 0;
    for (const auto& p : tw->System<AudioSystem>().Recording()->Playbacks())
        if (p.clipName.find("UI_Click") != std::string::npos) ++clicks;
    EXPECT_EQ(clicks, 7);
}

}  // namespace
