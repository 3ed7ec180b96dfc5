// The autoplay player: it wins a level through the touch strip alone, one seed gives one
// run, and what it did, recorded as an input script, plays back to the same end.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "AutoplayPlayer.h"
#include "Enemy.h"
#include "Game_Manager.h"
#include "Player.h"
#include "SaveManager.h"
#include "Slider_Touch.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"
#include "engine/reflect/Json.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/ContentLibrary.h"
#include "engine/scene/ContentWriter.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/SceneManager.h"
#include "support/TestWorld.h"

namespace {

using engine::testing::TestWorld;
using Result = AutoplayPlayer::Result;

enum class Enemies { TheLevels, None, Fixture };

// The game scene on its test level, before its first frame: with the level's own enemies,
// with none, or with the fixture's two riflemen in their place (the level's tally counts
// the enemies standing at the first frame, so they count as the level's own).
void LoadGameScene(TestWorld& tw, Enemies enemies) {
    tw->System<engine::RenderSystem>().SetDrawMode(engine::RenderSystem::DrawMode::WhenCaptured);
    ASSERT_TRUE(tw->System<engine::SceneManager>().LoadNow(tw.world(), "Game_Scene"));
    if (enemies == Enemies::TheLevels) return;
    for (Enemy* e : tw->FindObjectsByType<Enemy>()) e->object().SetActive(false);
    if (enemies == Enemies::None) return;
    std::ifstream in(std::string(PEEKSHOT_SOURCE_DIR) + "/tests/content/autoplay/Two_Riflemen.template.json");
    std::stringstream text;
    text << in.rdbuf();
    std::vector<std::string> errors;
    engine::SceneObject* fixture =
        tw->System<engine::ContentLibrary>().LoadTemplateText(text.str(), "Two_Riflemen.template.json", &errors);
    ASSERT_NE(fixture, nullptr) << (errors.empty() ? "" : errors.front());
    engine::SceneObject* level = tw->Find("Level_Test");
    ASSERT_NE(level, nullptr);
    engine::Instantiate(tw.world(), *fixture, &level->transform());
}

// Frames until the player is done, at most `limit`.
int PlayUntilDone(TestWorld& tw, int limit) {
    const AutoplayPlayer& bot = tw->System<AutoplayPlayer>();
    int frames = 0;
    while (!bot.done() && frames < limit) {
        tw.Step();
        ++frames;
    }
    return frames;
}

// What a level run leaves behind: the gunman's every field, the run's state, the gold.
std::string EndState(TestWorld& tw) {
    std::string state;
    if (Player* p = tw->FindFirstObjectByType<Player>(true)) state += engine::WriteJson(engine::WriteObjectJson(p->object()));
    if (Game_Manager* gm = Game_Manager::Instance()) state += " state " + std::to_string(static_cast<int>(gm->CurrentState()));
    state += " enemies " + std::to_string(tw->FindObjectsByType<Enemy>().size());
    state += " gold " + std::to_string(SaveManager::Load().gold);
    // Object ids count on across worlds; the objects they name are the same.
    return std::regex_replace(state, std::regex("#[0-9]+"), "");
}

TEST(Autoplay, ClearsALevelThroughTheStripAndReportsIt) {
    TestWorld tw(7);
    LoadGameScene(tw, Enemies::Fixture);
    AutoplayPlayer& bot = tw->System<AutoplayPlayer>();
    PlayUntilDone(tw, 60 * 120);
    ASSERT_TRUE(bot.done()) << "the level is not over after two minutes";
    ASSERT_EQ(bot.reports().size(), 1u);
    const AutoplayPlayer::Report& r = bot.reports().front();
    EXPECT_EQ(r.result, Result::Cleared) << AutoplayPlayer::ReportJson(r);
    EXPECT_EQ(bot.ExitCode(), 0);
    EXPECT_EQ(r.level, 0);

    // Two riflemen of 100 health against 25-damage pistol rounds: eight hits at least.
    EXPECT_GE(r.hits, 8);
    EXPECT_GE(r.shots, r.hits);
    EXPECT_GT(r.health, 0);
    EXPECT_LE(r.health, r.maxHealth);
    EXPECT_GT(r.seconds, 0);
    EXPECT_GT(r.frames, static_cast<int64_t>(r.seconds * 60)) << "the frozen intro counts frames, not game time";

    // Reported once the clear view paid the level's 100 on top of the two kills' 10 each.
    EXPECT_EQ(SaveManager::Load().gold, 120);
    EXPECT_TRUE(SaveManager::Load().IsLevelCleared(0));
    EXPECT_EQ(tw.log().Count(engine::LogLevel::Error), 0);
}

TEST(Autoplay, ClearsTheShippedTestLevel) {
    TestWorld tw(1);
    LoadGameScene(tw, Enemies::TheLevels);
    if (tw->FindObjectsByType<Enemy>().empty()) GTEST_SKIP() << "the shipped test level holds no enemy yet";
    AutoplayPlayer& bot = tw->System<AutoplayPlayer>();
    PlayUntilDone(tw, 60 * 600);
    ASSERT_EQ(bot.reports().size(), 1u);
    EXPECT_EQ(bot.reports().front().result, Result::Cleared) << AutoplayPlayer::ReportJson(bot.reports().front());
}

TEST(Autoplay, ASeedGivesOneRun) {
    // The same seed twice: the same finger, frame for frame, and the same report.
    auto run = [](uint64_t seed, std::string& json) {
        TestWorld tw(seed);
        LoadGameScene(tw, Enemies::Fixture);
        std::string events;
        tw->System<engine::InputSystem>().SetRecorder(
            [&events](const engine::ScriptedEvent& e) { events += engine::InputScript::FormatLine(e) + "\n"; });
        AutoplayPlayer& bot = tw->System<AutoplayPlayer>();
        PlayUntilDone(tw, 60 * 120);
        json = bot.reports().empty() ? "" : AutoplayPlayer::ReportJson(bot.reports().front());
        return events;
    };
    std::string first, second;
    const std::string a = run(3, first), b = run(3, second);
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, b);
    EXPECT_EQ(first, second);
    EXPECT_NE(first.find("\"result\":\"cleared\""), std::string::npos) << first;
}

TEST(Autoplay, ItsRecordedRunPlaysBackToTheSameEnd) {
    // Played by the player, with its input written down as a script ...
    std::string script;
    std::string played;
    int frames = 0;
    {
        TestWorld tw(11);
        LoadGameScene(tw, Enemies::Fixture);
        tw->System<engine::InputSystem>().SetRecorder(
            [&script](const engine::ScriptedEvent& e) { script += engine::InputScript::FormatLine(e) + "\n"; });
        tw->System<AutoplayPlayer>();
        frames = PlayUntilDone(tw, 60 * 120);
        ASSERT_TRUE(tw->System<AutoplayPlayer>().done());
        played = EndState(tw);
    }
    // ... then the script alone, in a fresh world with the same seed, for as many frames.
    TestWorld tw(11);
    LoadGameScene(tw, Enemies::Fixture);
    std::vector<std::string> errors;
    tw->System<engine::InputSystem>().SetScript(engine::InputScript::Parse(script, "recorded", errors));
    ASSERT_TRUE(errors.empty()) << errors.front();
    tw.Step(frames);
    EXPECT_EQ(EndState(tw), played);
    EXPECT_NE(played.find(" state 2 "), std::string::npos) << "the recorded run was a clear";
}

TEST(Autoplay, PlayingOnItTapsTheNextLevelButtonAfterAClear) {
    TestWorld tw(7);
    LoadGameScene(tw, Enemies::Fixture);
    AutoplayPlayer& bot = tw->System<AutoplayPlayer>();
    bot.settings().playOn = true;
    for (int f = 0; f < 60 * 120 && bot.reports().empty(); ++f) tw.Step();
    ASSERT_EQ(bot.reports().size(), 1u);
    ASSERT_EQ(bot.reports().front().result, Result::Cleared);
    const engine::Ref<Game_Manager> first(Game_Manager::Instance());
    // A moment on the clear view, the tap, the fade: the game scene again, on the next level.
    tw.StepSeconds(4);
    EXPECT_FALSE(bot.done());
    EXPECT_EQ(SaveManager::Load().lastSelectedLevelId, 1);
    EXPECT_FALSE(first) << "the clear's game scene is gone";
    ASSERT_NE(Game_Manager::Instance(), nullptr);
    EXPECT_EQ(Game_Manager::Instance()->CurrentState(), GameState::Playing);
}

TEST(Autoplay, AimMapsBackThroughTheStrip) {
    // The share of the strip's width a finger needs for an aim, against the strip's own
    // mapping of that place (Slider_Touch's defaults: 18.5 % .. 81.5 % spans the aim).
    struct Case {
        bool invert;
        float padding, range;
        float aim, share;
    };
    const Case cases[] = {
        {false, 0.05f, 0.7f, 0.0f, 0.185f},
        {false, 0.05f, 0.7f, 0.5f, 0.5f},
        {false, 0.05f, 0.7f, 1.0f, 0.815f},
        {true, 0.05f, 0.7f, 1.0f, 0.185f},
        {false, 0.0f, 1.0f, 0.25f, 0.25f},
        {false, 0.1f, 0.5f, 0.75f, 0.1f + 0.625f * 0.8f},
    };
    TestWorld tw;
    engine::SceneObject& o = tw->CreateObject("Strip");
    auto& strip = o.AddComponent<Slider_Touch>();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "aim " << c.aim << " invert " << c.invert << " padding " << c.padding);
        strip.invertX = c.invert;
        strip.edgePaddingPercent = c.padding;
        strip.usableRangePercent = c.range;
        EXPECT_NEAR(AutoplayPlayer::StripShareForAim(strip, c.aim), c.share, 1e-4f);
    }
    // A shaped strip: the aim is the square of the place in the middle range.
    strip.invertX = false;
    strip.edgePaddingPercent = 0;
    strip.usableRangePercent = 1;
    strip.aimCurve = engine::AnimationCurve({{0, 0, 0, 0}, {1, 1, 2, 2}});
    const float share = AutoplayPlayer::StripShareForAim(strip, 0.25f);
    EXPECT_NEAR(strip.aimCurve.Evaluate(share), 0.25f, 1e-3f);
}

TEST(Autoplay, ALevelWithNoEnemyIsGivenUpAsStuck) {
    TestWorld tw;
    LoadGameScene(tw, Enemies::None);
    AutoplayPlayer& bot = tw->System<AutoplayPlayer>();
    bot.settings().giveUpFrames = 600;
    PlayUntilDone(tw, 700);
    ASSERT_TRUE(bot.done());
    ASSERT_EQ(bot.reports().size(), 1u);
    EXPECT_EQ(bot.reports().front().result, Result::Stuck);
    EXPECT_EQ(bot.ExitCode(), 1);
    EXPECT_EQ(AutoplayPlayer::ReportJson(bot.reports().front()).find("{\"level\":0,\"result\":\"stuck\",\"frames\":"), 0u);
}

}  // namespace
