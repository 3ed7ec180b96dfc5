// The autoplay player: it wins a level through the touch strip alone, one seed gives one
// run, and what it did, recorded as an input script, plays back to the same end.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "Autoplay/AutoplayPlayer.h"
#include "Enemies/Enemy.h"
#include "Flow/Game_Manager.h"
#include "Flow/Level_Gold_Reward.h"
#include "Player/Player.h"
#include "Persistence/SaveManager.h"
#include "Player/Slider_Touch.h"
#include "engine/input/InputScript.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/input/InputSystem.h"
#include "engine/reflect/Json.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/ContentWriter.h"
#include "engine/scene/ContentLibrary.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/LayerMask.h"
#include "support/TestWorld.h"
#include "test_level.h"

namespace {

using engine::testing::TestWorld;
using Result = AutoplayPlayer::Result;

// The game scene on the test level (in the level loader's place of level 0), after the
// loader has put it in place; without enemies, the level's own are taken out of the stored
// level first, so none stands in it when the tally counts them.
void LoadGameScene(TestWorld& tw, bool withEnemies = true) {
    tw->System<engine::RenderSystem>().SetDrawMode(engine::RenderSystem::DrawMode::WhenCaptured);
    ASSERT_TRUE(LoadGameSceneOnTestLevel(tw));
    if (!withEnemies) {
        engine::SceneObject* level = tw->System<engine::ContentLibrary>().LoadTemplate(kTestLevel);
        std::vector<engine::Transform*> todo{&level->transform()};
        while (!todo.empty()) {
            engine::Transform* t = todo.back();
            todo.pop_back();
            if (t->object().GetComponent<Enemy>()) t->object().SetActive(false);
            else todo.insert(todo.end(), t->children().begin(), t->children().end());
        }
    }
}

// Ten minutes of frames, the most a level run is given.
constexpr int kLevelFrames = 60 * 600;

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

TEST(Autoplay, ClearsTheTestLevelThroughTheStripAndReportsIt) {
    TestWorld tw(1);
    LoadGameScene(tw);
    AutoplayPlayer& bot = tw->System<AutoplayPlayer>();
    tw.Step();  // the level loader puts the level in place
    // What the level holds: the gold its enemies pay.
    const std::vector<Enemy*> enemies = tw->FindObjectsByType<Enemy>();
    ASSERT_FALSE(enemies.empty());
    int killGold = 0;
    for (const Enemy* e : enemies) killGold += e->goldReward;
    const Level_Gold_Reward* reward = tw->FindFirstObjectByType<Level_Gold_Reward>();
    const int levelGold = reward ? reward->rewardGold : 100;

    PlayUntilDone(tw, kLevelFrames);
    ASSERT_TRUE(bot.done()) << "the level is not over after ten minutes";
    ASSERT_EQ(bot.reports().size(), 1u);
    const AutoplayPlayer::Report& r = bot.reports().front();
    EXPECT_EQ(r.result, Result::Cleared) << AutoplayPlayer::ReportJson(r);
    EXPECT_EQ(bot.ExitCode(), 0);
    EXPECT_EQ(r.level, 0);
    EXPECT_GE(r.hits, static_cast<int>(enemies.size())) << "every enemy was hurt before it fell";
    EXPECT_GT(r.shots, 0);
    EXPECT_GT(r.health, 0);
    EXPECT_LE(r.health, r.maxHealth);
    EXPECT_GT(r.seconds, 0);
    EXPECT_GT(r.frames, static_cast<int64_t>(r.seconds * 60)) << "the frozen intro counts frames, not game time";

    // Reported once the clear view paid the level's reward on top of the kills' gold.
    EXPECT_EQ(SaveManager::Load().gold, killGold + levelGold);
    EXPECT_TRUE(SaveManager::Load().IsLevelCleared(0));
    EXPECT_EQ(tw.log().Count(engine::LogLevel::Error), 0);
}

// One level run on the test level: the finger's every event, and the report as JSON.
std::string PlayRun(uint64_t seed, std::string& json, bool rememberAims = true) {
    TestWorld tw(seed);
    LoadGameScene(tw);
    std::string events;
    tw->System<engine::InputSystem>().SetRecorder(
        [&events](const engine::ScriptedEvent& e) { events += engine::InputScript::FormatLine(e) + "\n"; });
    AutoplayPlayer& bot = tw->System<AutoplayPlayer>();
    bot.settings().rememberAims = rememberAims;
    PlayUntilDone(tw, kLevelFrames);
    json = bot.reports().empty() ? "" : AutoplayPlayer::ReportJson(bot.reports().front());
    return events;
}

TEST(Autoplay, ASeedGivesOneRun) {
    // The same seed twice: the same finger, frame for frame, and the same report.
    std::string first, second;
    const std::string a = PlayRun(4, first), b = PlayRun(4, second);
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, b);
    EXPECT_EQ(first, second);
    EXPECT_NE(first.find("\"result\":\"cleared\""), std::string::npos) << first;
}

TEST(Autoplay, RememberedAimsPlayTheSameRunAsAimsWorkedOutAfresh) {
    // Aims it remembers from earlier frames must be the ones it would work out now: the
    // finger moves the same, frame for frame, with them and without.
    std::string remembered, afresh;
    const std::string a = PlayRun(2, remembered, true), b = PlayRun(2, afresh, false);
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, b);
    EXPECT_EQ(remembered, afresh);
}

TEST(Autoplay, ItsRecordedRunPlaysBackToTheSameEnd) {
    // Played by the player, with its input written down as a script ...
    std::string script;
    std::string played;
    int frames = 0;
    {
        TestWorld tw(7);
        LoadGameScene(tw);
        tw->System<engine::InputSystem>().SetRecorder(
            [&script](const engine::ScriptedEvent& e) { script += engine::InputScript::FormatLine(e) + "\n"; });
        tw->System<AutoplayPlayer>();
        frames = PlayUntilDone(tw, kLevelFrames);
        ASSERT_TRUE(tw->System<AutoplayPlayer>().done());
        played = EndState(tw);
    }
    // ... then the script alone, in a fresh world with the same seed, for as many frames.
    TestWorld tw(7);
    LoadGameScene(tw);
    std::vector<std::string> errors;
    tw->System<engine::InputSystem>().SetScript(engine::InputScript::Parse(script, "recorded", errors));
    ASSERT_TRUE(errors.empty()) << errors.front();
    tw.Step(frames);
    EXPECT_EQ(EndState(tw), played);
    EXPECT_NE(played.find(" state 2 "), std::string::npos) << "the recorded run was a clear";
}

TEST(Autoplay, PlayingOnItTapsTheNextLevelButtonAfterAClear) {
    TestWorld tw(1);
    LoadGameScene(tw);
    AutoplayPlayer& bot = tw->System<AutoplayPlayer>();
    bot.settings().playOn = true;
    for (int f = 0; f < kLevelFrames && bot.reports().empty(); ++f) tw.Step();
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

TEST(Autoplay, ShootsOverALowWallThatHidesTheRiflemanFromItsCrouchedGun) {
    // At cover the gunman's arms hold the gun low and across him; standing at the end of his
    // route he raises it. A low wall runs just above where the gun held at cover would be at
    // the shooting position, below where the raised gun fires from: every line from the low
    // gun to the rifleman meets the wall, none from the raised one does, so the player must
    // judge the rifleman open, step out and shoot him. The level has the rifleman alone (out
    // a step past his crate's left edge), the gunman on one route, no squad member, no glass.
    TestWorld tw(1);
    tw->System<engine::RenderSystem>().SetDrawMode(engine::RenderSystem::DrawMode::WhenCaptured);
    ASSERT_TRUE(LoadGameSceneOnTestLevel(tw));
    engine::SceneObject* level = tw->System<engine::ContentLibrary>().LoadTemplate(kTestLevel);
    ASSERT_NE(level, nullptr);
    for (const char* name : {"Squad_Member", "Glass_Left", "Glass_Right", "Glass_Far", "Enemies/Enemy_Heavy",
                             "Enemies/Enemy_Marksman"}) {
        engine::Transform* t = level->transform().Find(name);
        ASSERT_NE(t, nullptr) << name;
        t->object().SetActive(false);
    }
    Enemy* storedRifleman = level->transform().Find("Enemies/Enemy_Rifleman")->object().GetComponent<Enemy>();
    ASSERT_TRUE(storedRifleman && storedRifleman->pathSets.size() == 2);
    storedRifleman->pathSets.resize(1);  // "Left"
    Player* storedPlayer = level->transform().Find("Player")->object().GetComponent<Player>();
    ASSERT_TRUE(storedPlayer && storedPlayer->routes.size() == 2);
    storedPlayer->routes.resize(1);  // "Left"

    AutoplayPlayer& bot = tw->System<AutoplayPlayer>();
    bot.settings().giveUpFrames = 60 * 90;
    tw.Step(5);  // the level is in place and his animator has him crouched
    Player* player = tw->FindFirstObjectByType<Player>();
    Enemy* rifleman = tw->FindFirstObjectByType<Enemy>();
    ASSERT_TRUE(player && player->firePoint && player->shootingPosition && rifleman);
    ASSERT_EQ(tw->FindObjectsByType<Enemy>().size(), 1u);
    ASSERT_FALSE(player->isTouchingSlider);

    // The wall: 3 wide across the shooting position, its top 0.15 above the low gun.
    const engine::Vector3 lowGun =
        player->firePoint->position() + player->shootingPosition->position() - player->transform().position();
    engine::SceneObject& wall = tw->CreateObject("Low_Wall");
    wall.SetLayer(engine::LayerMask::NameToLayer("HitBox"));
    wall.transform().SetPosition({player->shootingPosition->position().x, lowGun.y, 0});
    auto& box = wall.AddComponent<engine::BoxCollider2D>();
    box.SetSize({3, 0.3f});
    box.SetOffset({0, 0});

    // Where his gun will be once he stands, read while he crouches at cover.
    const AutoplayPlayer::Stance stance = AutoplayPlayer::ReadStance(*player);
    ASSERT_TRUE(stance.known);

    // Standing at the shooting position, his shots start above the wall, where the stance said.
    int hurt = 0;
    bool sawRaisedGun = false;
    for (int last = rifleman->currentHealth, f = 0; !bot.done() && f < 60 * 90; ++f) {
        tw.Step();
        if (player->isTouchingSlider && !player->isMoving && player->animator->IsInState("Stand")) {
            sawRaisedGun = true;
            const engine::Vector3 live = player->firePoint->position();
            EXPECT_GT(live.y, lowGun.y + 0.15f) << "the raised gun fires over the wall";
            engine::Vector3 from, along;
            AutoplayPlayer::StandingMuzzle(stance, player->transform().position(),
                                           player->playerTransform->rotation().EulerZ(), from, along);
            EXPECT_NEAR(from.x, live.x, 1e-3f);
            EXPECT_NEAR(from.y, live.y, 1e-3f);
            EXPECT_NEAR(along.x, player->firePoint->up().x, 1e-3f);
            EXPECT_NEAR(along.y, player->firePoint->up().y, 1e-3f);
        }
        if (rifleman->currentHealth < last) ++hurt;
        last = rifleman->currentHealth;
    }
    ASSERT_FALSE(bot.reports().empty()) << "the level is not over after 90 s";
    EXPECT_EQ(bot.reports().front().result, Result::Cleared) << AutoplayPlayer::ReportJson(bot.reports().front());
    EXPECT_GT(hurt, 0);
    EXPECT_TRUE(sawRaisedGun);
    EXPECT_EQ(tw.log().Count(engine::LogLevel::Error), 0);
}

TEST(Autoplay, PicksTheTargetLookingAtTheFewestEnemies) {
    // The pick looks at candidates best first and stops at the first one in the open; it must
    // name the same enemy, clearness and aim spot as looking at every one in the enemies'
    // order and keeping a later one only when it is plainly better (out over coming out,
    // open over hidden, a smaller score), ties and all.
    using Candidate = AutoplayPlayer::Candidate;
    struct Pick {
        int index = -1;
        bool clear = false;
        engine::Vector2 spot{};
    };
    auto spotOf = [](int index) { return engine::Vector2{0.1f * static_cast<float>(index), -0.25f}; };
    auto everyOne = [&](const std::vector<Candidate>& cs, const std::vector<bool>& open) {
        Pick best;
        bool bestOut = false;
        float bestScore = 0;
        for (const Candidate& c : cs) {
            const bool o = open[static_cast<size_t>(c.index)];
            if (best.index < 0 || (c.out && !bestOut) ||
                (c.out == bestOut && ((o && !best.clear) || (o == best.clear && c.score < bestScore)))) {
                best = {c.index, o, o ? spotOf(c.index) : engine::Vector2{}};
                bestOut = c.out;
                bestScore = c.score;
            }
        }
        return best;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Scores from a few values, so that ties are common; now and then one that compares with nothing.
    const float scores[] = {1000, 1000, 2000, 1000.5f, 2000.25f, 0, nan};
    std::mt19937 rng(7);
    int looksSaved = 0;
    for (int round = 0; round < 3000; ++round) {
        const int n = static_cast<int>(rng() % 7);
        std::vector<Candidate> cs;
        std::vector<bool> open(8);
        for (int i = 0; i < n; ++i) {
            const int index = static_cast<int>(i + rng() % 2);  // gaps, as for enemies neither out nor coming
            if (!cs.empty() && index <= cs.back().index) continue;
            const float score = scores[rng() % (round % 5 == 0 ? 7 : 6)];
            cs.push_back({index, rng() % 3 != 0, score});
            open[static_cast<size_t>(index)] = rng() % 3 == 0;
        }
        const Pick want = everyOne(cs, open);
        std::vector<Candidate> work = cs;
        int looks = 0;
        Pick got;
        got.index = AutoplayPlayer::PickTarget(
            work,
            [&](const Candidate& c, engine::Vector2& spot) {
                ++looks;
                if (open[static_cast<size_t>(c.index)]) spot = spotOf(c.index);
                else spot = {9, 9};  // what a hidden one leaves there is never the pick's
                return open[static_cast<size_t>(c.index)];
            },
            got.clear, got.spot);
        SCOPED_TRACE(testing::Message() << "round " << round << " candidates " << cs.size());
        ASSERT_EQ(got.index, want.index);
        ASSERT_EQ(got.clear, want.clear);
        ASSERT_EQ(got.spot.x, want.spot.x);
        ASSERT_EQ(got.spot.y, want.spot.y);
        ASSERT_LE(looks, static_cast<int>(cs.size()));
        looksSaved += static_cast<int>(cs.size()) - looks;
    }
    EXPECT_GT(looksSaved, 0) << "the pick looked at every candidate every time";

    // One out and in the open: none of those only coming out is looked at, nor a worse one out.
    std::vector<Candidate> cs{{0, false, 0}, {1, true, 3000}, {2, true, 1000}, {3, false, 500}};
    std::vector<int> looked;
    bool clear = false;
    engine::Vector2 spot{};
    const int pick = AutoplayPlayer::PickTarget(
        cs,
        [&](const Candidate& c, engine::Vector2&) {
            looked.push_back(c.index);
            return true;
        },
        clear, spot);
    EXPECT_EQ(pick, 2);
    EXPECT_TRUE(clear);
    EXPECT_EQ(looked, std::vector<int>{2});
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
    LoadGameScene(tw, false);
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
