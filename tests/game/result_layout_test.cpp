// The result views of the shipped game scene: each panel holds its rows without a hole where
// a row could have been (the fail view has no reward, the last level's clear has no next
// level), and the first clear of the last level hands over to the campaign-complete view
// once, with the missions and the gold the player earned.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Flow/Game_Manager.h"
#include "Persistence/SaveManager.h"
#include "Presentation/StackedPanel.h"
#include "engine/math/Format.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "support/TestWorld.h"

using namespace engine;
using engine::testing::TestWorld;

namespace {

void StoreLevel(int level, std::vector<int> cleared = {}, bool campaignSeen = false) {
    SaveData d = SaveManager::Load();
    d.lastSelectedLevelId = level;
    d.clearedLevelIds = std::move(cleared);
    d.campaignCompleteSeen = campaignSeen;
    SaveManager::Save(d);
}

bool LoadGameScene(TestWorld& tw) {
    tw->System<RenderSystem>().SetDrawMode(RenderSystem::DrawMode::WhenCaptured);
    return tw->System<SceneManager>().LoadNow(tw.world(), "Game_Scene");
}

struct Box {
    std::string name;
    float top, bottom, left, right;
};
Box BoxOf(Transform& t) {
    Vector3 c[4];
    dynamic_cast<RectTransform&>(t).GetWorldCorners(c);
    return {t.object().name(), c[1].y, c[0].y, c[0].x, c[2].x};
}

// The panel and, from the top down, the boxes of its shown children other than the title.
struct PanelLayout {
    Box panel;
    std::vector<Box> rows;
};
PanelLayout LayoutOf(const Ref<SceneObject>& view) {
    Transform* panel = view->transform().Find("Panel");
    EXPECT_NE(panel, nullptr);
    PanelLayout out{BoxOf(*panel), {}};
    for (Transform* child : panel->children())
        if (child->object().activeSelf() && child->object().name() != "Title") out.rows.push_back(BoxOf(*child));
    std::sort(out.rows.begin(), out.rows.end(), [](const Box& a, const Box& b) { return a.top > b.top; });
    return out;
}

std::vector<std::string> Names(const PanelLayout& l) {
    std::vector<std::string> names;
    for (const Box& b : l.rows) names.push_back(b.name);
    return names;
}

// Every row inside the panel; between rows, and below the last, the panel's own spacing and
// margin and no more: a row's worth of empty panel is a hole.
void ExpectNoHoles(const PanelLayout& l, const StackedPanel& stack, float scale) {
    ASSERT_FALSE(l.rows.empty());
    for (size_t i = 0; i < l.rows.size(); ++i) {
        const Box& r = l.rows[i];
        EXPECT_LE(r.top, l.panel.top) << r.name;
        EXPECT_GE(r.left, l.panel.left) << r.name;
        EXPECT_LE(r.right, l.panel.right) << r.name;
        if (i > 0) {
            EXPECT_NEAR(l.rows[i - 1].bottom - r.top, stack.spacing * scale, 1) << "above " << r.name;
        }
    }
    EXPECT_NEAR(l.rows.back().bottom - l.panel.bottom, stack.bottom * scale, 1) << "below " << l.rows.back().name;
    EXPECT_NEAR(l.panel.top - l.rows.front().top, stack.top * scale, 1) << "above " << l.rows.front().name;
}

float CanvasScale(const Ref<SceneObject>& view) {
    // Reference pixels to world units: the panel's rect is in reference pixels.
    Transform* panel = view->transform().Find("Panel");
    const Box b = BoxOf(*panel);
    return (b.right - b.left) / dynamic_cast<RectTransform&>(*panel).rect().width;
}

}  // namespace

TEST(ResultViews, EveryPanelStacksItsShownRowsWithoutAHole) {
    struct Case {
        const char* name;
        int level;
        bool clear;
        std::vector<std::string> rows;
    };
    const std::vector<Case> cases = {
        {"fail", 5, false, {"RestartButton", "MenuButton"}},
        {"clear", 5, true, {"Reward", "NextLevelButton", "RestartButton", "MenuButton"}},
        {"last level's clear", 39, true, {"Reward", "RestartButton", "MenuButton"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld tw;
        StoreLevel(c.level, {}, true);
        ASSERT_TRUE(LoadGameScene(tw));
        tw.Step(2);
        Game_Manager* gm = Game_Manager::Instance();
        ASSERT_NE(gm, nullptr);
        c.clear ? gm->GameClear() : gm->GameFailed();
        tw.StepSeconds(1.1f);
        const Ref<SceneObject>& view = c.clear ? gm->missionCompleteView : gm->missionFailedView;
        ASSERT_TRUE(view->activeSelf());
        const PanelLayout layout = LayoutOf(view);
        EXPECT_EQ(Names(layout), c.rows);
        const StackedPanel* stack = view->transform().Find("Panel")->object().GetComponent<StackedPanel>();
        ASSERT_NE(stack, nullptr);
        ExpectNoHoles(layout, *stack, CanvasScale(view));
        // The title stays on the panel, above the first row.
        const Box title = BoxOf(*view->transform().Find("Panel/Title"));
        EXPECT_LE(title.top, layout.panel.top);
        EXPECT_GE(title.bottom, layout.rows.front().top - 1);
    }
}

TEST(ResultViews, TheLastLevelsFirstClearShowsTheCampaignOnceAfterTheReward) {
    TestWorld tw;
    std::vector<int> cleared;
    for (int i = 0; i < 39; ++i) cleared.push_back(i);
    StoreLevel(39, cleared);
    {
        SaveData d = SaveManager::Load();
        d.gold = 700;
        d.goldEarned = 5400;  // he has spent some on the way
        SaveManager::Save(d);
    }
    ASSERT_TRUE(LoadGameScene(tw));
    tw.Step(2);
    Game_Manager* gm = Game_Manager::Instance();
    ASSERT_NE(gm, nullptr);
    ASSERT_TRUE(gm->campaignCompleteView);
    gm->GameClear();

    // The clear view and its count-up first; the campaign waits for the reward to be paid.
    tw.StepSeconds(2.9f);
    EXPECT_TRUE(gm->missionCompleteView->activeSelf());
    EXPECT_FALSE(gm->campaignCompleteView->activeSelf());
    EXPECT_FALSE(SaveManager::Load().campaignCompleteSeen);
    tw.StepSeconds(1.2f);
    ASSERT_TRUE(gm->campaignCompleteView->activeSelf());
    EXPECT_FALSE(gm->missionCompleteView->activeSelf());

    const SaveData after = SaveManager::Load();
    EXPECT_TRUE(after.campaignCompleteSeen);
    const int reward = after.gold - 700;
    EXPECT_GT(reward, 0);
    EXPECT_EQ(after.goldEarned, 5400 + reward);
    const Transform& panel = *gm->campaignCompleteView->transform().Find("Panel");
    EXPECT_EQ(panel.Find("Missions")->object().GetComponent<Text>()->text, "ALL 40 MISSIONS CLEARED");
    EXPECT_EQ(panel.Find("Gold/GoldText")->object().GetComponent<Text>()->text,
              FormatThousands(5400 + reward));
    const StackedPanel* stack = panel.object().GetComponent<StackedPanel>();
    ASSERT_NE(stack, nullptr);
    ExpectNoHoles(LayoutOf(gm->campaignCompleteView), *stack, CanvasScale(gm->campaignCompleteView));

    // Its button goes back to the menu.
    Button* menu = panel.Find("MenuButton")->object().GetComponent<Button>();
    ASSERT_NE(menu, nullptr);
    tw->System<SceneManager>().RegisterBuilder("Main_Scene", [](World&) {});
    menu->Press();
    tw.StepSeconds(0.7f);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Main_Scene");

    // The last level again: a clear like any other.
    ASSERT_TRUE(LoadGameScene(tw));
    tw.Step(2);
    gm = Game_Manager::Instance();
    gm->GameClear();
    tw.StepSeconds(6);
    EXPECT_TRUE(gm->missionCompleteView->activeSelf());
    EXPECT_FALSE(gm->campaignCompleteView->activeSelf());
    EXPECT_EQ(tw.log().Count(LogLevel::Error), 0);
}

TEST(ResultViews, OnlyTheLastLevelsClearLeadsToTheCampaign) {
    TestWorld tw;
    StoreLevel(38);
    ASSERT_TRUE(LoadGameScene(tw));
    tw.Step(2);
    Game_Manager* gm = Game_Manager::Instance();
    gm->GameClear();
    tw.StepSeconds(6);
    EXPECT_TRUE(gm->missionCompleteView->activeSelf());
    EXPECT_FALSE(gm->campaignCompleteView->activeSelf());
    EXPECT_FALSE(SaveManager::Load().campaignCompleteSeen);
}
