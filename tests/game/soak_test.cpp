// The soak: the shipped game played for a long time, in turns, by the autoplay player (whole
// levels to a clear or a loss, then next level, restart or the menu and back), by players that
// do what phone users do (taps anywhere, drags, two fingers at once, every button in reach:
// play, pause and resume, restart, menu, next level, the shops; the app sent to the background
// and back) and by scene changes asked for in the middle of a fade.
// Throughout it checks that nothing is logged as an error that the game should not log, that
// the save file always loads, and that memory stays level once the game has warmed up.
//
// Disabled in the plain test run; `./dev test` runs a short one and `./dev soak [FRAMES]` a
// long one, both in the sanitizer build. Settings (environment):
//   PEEKSHOT_SOAK_FRAMES=N    frames to play (default 20000)
//   PEEKSHOT_SOAK_SEED=S      replays a run (the seed is printed)
//   PEEKSHOT_SOAK_PLAYERS=... which players take turns, comma-separated (default
//                             "autoplay,random,scenes"); see MakePlayer for the names
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "AutoplayPlayer.h"
#include "Enemy.h"
#include "Game_Manager.h"
#include "LevelButtonUI.h"
#include "LevelLoader.h"
#include "Player.h"
#include "SaveManager.h"
#include "ScreenFader.h"
#include "engine/input/InputSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "support/TestWorld.h"

#if defined(__SANITIZE_ADDRESS__)
#define PEEKSHOT_SOAK_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PEEKSHOT_SOAK_ASAN 1
#endif
#endif
#ifdef PEEKSHOT_SOAK_ASAN
// The sanitizer runtime's own count of live heap bytes (its header does not ship with every
// compiler, the function does).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace {

using namespace engine;
using engine::testing::TestWorld;

long EnvLong(const char* name, long fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::atol(v) : fallback;
}

// Bytes the program holds on the heap now.
size_t HeapBytes() {
#ifdef PEEKSHOT_SOAK_ASAN
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

Vector2 ScreenSize(World& w) {
    if (auto* rs = w.FindSystem<RenderSystem>())
        if (rs->screenWidth() > 0) return {static_cast<float>(rs->screenWidth()), static_cast<float>(rs->screenHeight())};
    return {540, 960};
}

// The centre of a button on the screen, if it is there to be pressed.
std::optional<Vector2> ScreenPointOf(World& world, const std::string& path) {
    SceneObject* o = world.Find(path);
    if (!o || !o->activeInHierarchy()) return std::nullopt;
    Vector2 p;
    if (!world.System<EventSystem>().ScreenPointOf(path, p)) return std::nullopt;
    return p;
}

// A tap (down and up within the frame) on the button at `path`; false when it is not there.
bool TapButton(World& world, const std::string& path) {
    const std::optional<Vector2> at = ScreenPointOf(world, path);
    if (!at) return false;
    InputSystem& input = world.System<InputSystem>();
    input.QueuePointer(AutoplayPlayer::kFinger, TouchPhase::Began, *at);
    input.QueuePointer(AutoplayPlayer::kFinger, TouchPhase::Ended, *at);
    return true;
}

// One kind of player. Players take turns: one that wants the screen to itself (Alone) plays
// its turns alone, the others share theirs. Each frame of its turn it may queue input for the
// coming frame.
class SoakPlayer {
public:
    virtual ~SoakPlayer() = default;
    virtual const char* Name() const = 0;
    /// Plays its turns alone: a second hand on the screen would spoil what it does.
    virtual bool Alone() const { return false; }
    /// A turn starts.
    virtual void BeginTurn(World&, std::mt19937&) {}
    /// Called once before each frame of its turn.
    virtual void BeforeFrame(World& world, long frame, std::mt19937& rng) = 0;
    /// A turn of its own is over (for players that play alone; shared turns last a while).
    virtual bool TurnOver(World&) const { return false; }
    /// The turn ends: fingers lift, the app comes back to the front.
    virtual void EndTurn(World&) {}
    /// What it did over the run, for the summary (empty: nothing to say).
    virtual std::string Summary() const { return {}; }
    /// Faults it saw (beyond the log and the save), taken once.
    std::vector<std::string> TakeFaults() { return std::move(faults_); }

protected:
    std::vector<std::string> faults_;
};

// Fingers anywhere and on anything: taps, drags, a second finger, buttons aimed at.
class RandomTouchPlayer final : public SoakPlayer {
public:
    const char* Name() const override { return "random"; }

    void BeforeFrame(World& world, long, std::mt19937& rng) override {
        InputSystem& input = world.System<InputSystem>();
        const Vector2 screen = ScreenSize(world);
        auto chance = [&](double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; };
        auto anywhere = [&] {
            return Vector2{std::uniform_real_distribution<float>(0, screen.x)(rng),
                           std::uniform_real_distribution<float>(0, screen.y)(rng)};
        };
        // Fingers already down move on, and lift when their time is up.
        for (Finger& f : fingers_) {
            if (!f.down) continue;
            f.pos = f.pos + f.step;
            f.pos.x = std::clamp(f.pos.x, 0.0f, screen.x);
            f.pos.y = std::clamp(f.pos.y, 0.0f, screen.y);
            if (--f.framesLeft <= 0) {
                input.QueuePointer(f.id, TouchPhase::Ended, f.pos);
                f.down = false;
            } else if (f.step.x != 0 || f.step.y != 0) {
                input.QueuePointer(f.id, TouchPhase::Moved, f.pos);
            }
        }
        // Now and then the phone sends the game to the background and brings it back.
        if (background_ > 0 && --background_ == 0) input.QueueFocus(true);
        else if (background_ == 0 && chance(0.0005)) {
            input.QueueFocus(false);
            background_ = std::uniform_int_distribution<int>(1, 120)(rng);
        }
        // New fingers: mostly one at a time, now and then a second one.
        for (Finger& f : fingers_) {
            if (f.down) continue;
            const bool first = &f == &fingers_[0];
            if (!chance(first ? 0.08 : 0.01)) continue;
            f.down = true;
            f.pos = chance(0.6) ? ButtonCentre(world, rng).value_or(anywhere()) : anywhere();
            if (chance(0.5)) {  // a tap
                f.framesLeft = std::uniform_int_distribution<int>(1, 8)(rng);
                f.step = {0, 0};
            } else {  // a drag or a hold: the touch strip, the sliders, the pagers
                f.framesLeft = std::uniform_int_distribution<int>(5, 180)(rng);
                f.step = {std::uniform_real_distribution<float>(-12, 12)(rng), std::uniform_real_distribution<float>(-4, 4)(rng)};
            }
            input.QueuePointer(f.id, TouchPhase::Began, f.pos);
            break;
        }
    }

    void EndTurn(World& world) override {
        InputSystem& input = world.System<InputSystem>();
        for (Finger& f : fingers_)
            if (f.down) {
                input.QueuePointer(f.id, TouchPhase::Ended, f.pos);
                f.down = false;
            }
        if (background_ > 0) input.QueueFocus(true);
        background_ = 0;
    }

private:
    struct Finger {
        int id = 0;
        bool down = false;
        int framesLeft = 0;
        Vector2 pos, step;
    };

    // The centre of a random button in reach (active, interactable), if there is one.
    std::optional<Vector2> ButtonCentre(World& world, std::mt19937& rng) {
        std::vector<Button*> buttons;
        for (Button* b : world.FindObjectsByType<Button>())
            if (b->interactable && b->enabled()) buttons.push_back(b);
        if (buttons.empty()) return std::nullopt;
        Button* b = buttons[std::uniform_int_distribution<size_t>(0, buttons.size() - 1)(rng)];
        Vector2 p;
        if (!world.System<EventSystem>().ScreenPointOf(b->object().Path(), p)) return std::nullopt;
        return p;
    }

    Finger fingers_[2] = {Finger{0, false, 0, {}, {}}, Finger{1, false, 0, {}, {}}};
    int background_ = 0;  // frames left in the background, 0 while in front
};

// Scene changes asked for at any moment, a fade running or not: what a quick double tap on
// two buttons, or a button and the back key, comes to.
class SceneChangePlayer final : public SoakPlayer {
public:
    const char* Name() const override { return "scenes"; }
    void BeforeFrame(World&, long, std::mt19937& rng) override {
        if (std::uniform_int_distribution<int>(0, 1499)(rng) != 0) return;
        const char* scene = std::uniform_int_distribution<int>(0, 1)(rng) ? "Game_Scene" : "Main_Scene";
        if (ScreenFader* fader = ScreenFader::Instance(); fader && std::uniform_int_distribution<int>(0, 1)(rng))
            fader->FadeAndLoadScene(scene);
        else
            SceneManager::LoadScene(scene);
    }
};

// How a level stands, for a run that would not end: the game's state, the gunman, the enemies.
std::string LevelState(World& w) {
    std::string s = "time scale " + std::to_string(w.time().timeScale);
    if (Game_Manager* gm = Game_Manager::Instance()) s += ", state " + std::to_string(static_cast<int>(gm->CurrentState()));
    if (const Player* p = w.FindFirstObjectByType<Player>(true))
        s += ", gunman health " + std::to_string(p->currentHealth) + "/" + std::to_string(p->maxHealth) +
             (p->IsActiveAndEnabled() ? "" : " (inactive)");
    s += ", " + std::to_string(w.FindObjectsByType<Enemy>().size()) + " enemies active";
    return s;
}

// The autoplay player, playing whole levels to a clear or a loss through the touch strip, then
// the result view's buttons: next level after a clear, restart after a loss, and now and then
// the menu and back in through the level select. Each turn starts on the next level in turn,
// so over a long run it plays every level.
//
// It is made here by hand rather than as the world's subsystem, and asked to move its finger
// before each frame of its turn only: the other players' turns are theirs alone.
class AutoplaySoakPlayer final : public SoakPlayer {
public:
    /// Level runs it plays per turn.
    static constexpr int kRunsPerTurn = 2;
    /// Frames a turn goes on after its last report: the tap that plays on, the fade, the next
    /// level's first moments.
    static constexpr long kTurnTail = 300;

    const char* Name() const override { return "autoplay"; }
    bool Alone() const override { return true; }

    void BeginTurn(World& world, std::mt19937&) override {
        bot_ = std::make_unique<AutoplayPlayer>(world);
        bot_->settings().playOn = true;
        seen_ = 0;
        framesSinceReport_ = 0;
        menuTrip_ = MenuTrip::None;
        // The next level in turn, straight into the game scene, whatever the last turn left.
        LearnLevelCount(world);
        SaveData save = SaveManager::Load();
        save.lastSelectedLevelId = nextLevel_++ % levelCount_;
        SaveManager::Save(save);
        SceneManager::LoadScene("Game_Scene");
    }

    void BeforeFrame(World& world, long frame, std::mt19937& rng) override {
        LearnLevelCount(world);
        ++framesSinceReport_;
        if (menuTrip_ != MenuTrip::None) {
            MenuTripFrame(world);
        } else {
            bot_->Input();
        }
        const auto& reports = bot_->reports();
        for (; seen_ < reports.size(); ++seen_) {
            const AutoplayPlayer::Report& r = reports[seen_];
            framesSinceReport_ = 0;
            ++results_[{r.level, r.result}];
            if (r.result == AutoplayPlayer::Result::Stuck) {
                // A run that will not end may be a standoff the player cannot break (an enemy
                // it never gets a clear shot at) as much as a fault of the level: it is not
                // failed on, but told with how the level stood, for a person to look into.
                stuck_.push_back("frame " + std::to_string(frame) + ": level " + std::to_string(r.level) +
                                 " neither cleared nor lost after " + std::to_string(r.frames) + " frames (" +
                                 LevelState(world) + ")");
            }
            // Now and then the way on is the menu and the level select instead of the result
            // view's own button.
            else if (seen_ + 1 < kRunsPerTurn && std::uniform_int_distribution<int>(0, 2)(rng) == 0) {
                menuTrip_ = MenuTrip::ToMenu;
                tripCleared_ = r.result == AutoplayPlayer::Result::Cleared;
                tripNext_ = (r.level + (tripCleared_ ? 1 : 0)) % levelCount_;
                tripStarted_ = world.time().frameCount;
            }
        }
    }

    bool TurnOver(World&) const override {
        return bot_->done() || (bot_->reports().size() >= kRunsPerTurn && framesSinceReport_ >= kTurnTail);
    }

    void EndTurn(World& world) override {
        // A turn the soak ended before its runs did (a short soak has only so many frames).
        if (!bot_->done() && bot_->reports().size() < kRunsPerTurn) ++cutShort_;
        // Its finger lifts where it is, if it is down.
        InputSystem& input = world.System<InputSystem>();
        for (const Touch& t : input.touches())
            if (t.fingerId == AutoplayPlayer::kFinger) input.QueuePointer(t.fingerId, TouchPhase::Ended, t.position);
        bot_.reset();
    }

    std::string Summary() const override {
        std::map<int, std::pair<int, int>> byLevel;  // level: cleared, failed
        int cleared = 0, failed = 0, stuck = 0;
        for (const auto& [key, n] : results_) {
            if (key.second == AutoplayPlayer::Result::Cleared) cleared += n, byLevel[key.first].first += n;
            else if (key.second == AutoplayPlayer::Result::Failed) failed += n, byLevel[key.first].second += n;
            else stuck += n;
        }
        std::string s = "autoplay: " + std::to_string(cleared) + " levels cleared, " + std::to_string(failed) +
                        " failed, " + std::to_string(stuck) + " stuck, " + std::to_string(menuTrips_) +
                        " menu round trips, " + std::to_string(cutShort_) +
                        " turns ended mid-run; by level (cleared/failed):";
        for (const auto& [level, cf] : byLevel)
            s += " " + std::to_string(level) + ":" + std::to_string(cf.first) + "/" + std::to_string(cf.second);
        for (size_t i = 0; i < stuck_.size() && i < 20; ++i) s += "\n  stuck at " + stuck_[i];
        return s;
    }

private:
    enum class MenuTrip { None, ToMenu, ToLevelSelect, ToLevel };

    // The way round through the menu: the result view's menu button, the menu's play button,
    // the level's button on the level select, one tap a second while the fades run.
    void MenuTripFrame(World& world) {
        const double now = world.time().unscaledTime;
        if (now < nextTapAt_) return;
        nextTapAt_ = now + 1.0;
        const bool inMenu = SceneManager::ActiveSceneName() == "Main_Scene";
        switch (menuTrip_) {
            case MenuTrip::ToMenu:
                if (inMenu) menuTrip_ = MenuTrip::ToLevelSelect;
                else TapButton(world, tripCleared_ ? "MainCanvas/MissionCompleteView/Panel/MenuButton"
                                                   : "MainCanvas/MissionFailedView/Panel/MenuButton");
                break;
            case MenuTrip::ToLevelSelect:
                if (TapButton(world, "MenuCanvas/SafeArea/Home/Play Button")) menuTrip_ = MenuTrip::ToLevel;
                break;
            case MenuTrip::ToLevel:
                if (Game_Manager::Instance()) {
                    ++menuTrips_;
                    menuTrip_ = MenuTrip::None;
                    break;
                }
                // The level's own button if it is on the page in view, else the first level's.
                if (!TapLevelButton(world, tripNext_)) TapLevelButton(world, 0);
                break;
            case MenuTrip::None: break;
        }
        // A way round that does not get there in a minute is a fault.
        if (menuTrip_ != MenuTrip::None && world.time().frameCount - tripStarted_ > 3600) {
            faults_.push_back("the way round through the menu did not get back into a level");
            menuTrip_ = MenuTrip::None;
        }
    }

    // The game scene's level loader lists the levels there are.
    void LearnLevelCount(World& world) {
        if (const LevelLoader* loader = world.FindFirstObjectByType<LevelLoader>(); loader && !loader->levelPrefabs.empty())
            levelCount_ = static_cast<int>(loader->levelPrefabs.size());
    }

    bool TapLevelButton(World& world, int level) {
        for (LevelButtonUI* b : world.FindObjectsByType<LevelButtonUI>())
            if (b->levelId == level && b->button && b->button->interactable)
                return TapButton(world, b->button->object().Path());
        return false;
    }

    std::unique_ptr<AutoplayPlayer> bot_;
    size_t seen_ = 0;             // its reports counted so far
    long framesSinceReport_ = 0;
    int nextLevel_ = 0;
    int levelCount_ = 1;          // learnt from the game scene once it has been seen
    std::map<std::pair<int, AutoplayPlayer::Result>, int> results_;
    int menuTrips_ = 0;
    int cutShort_ = 0;
    std::vector<std::string> stuck_;  // level runs given up, and how each stood
    MenuTrip menuTrip_ = MenuTrip::None;
    bool tripCleared_ = false;
    int tripNext_ = 0;
    int64_t tripStarted_ = 0;
    double nextTapAt_ = 0;
};

// The players by name; PEEKSHOT_SOAK_PLAYERS picks which ones take part.
std::unique_ptr<SoakPlayer> MakePlayer(const std::string& name) {
    if (name == "autoplay") return std::make_unique<AutoplaySoakPlayer>();
    if (name == "random") return std::make_unique<RandomTouchPlayer>();
    if (name == "scenes") return std::make_unique<SceneChangePlayer>();
    return nullptr;
}

// Errors the game logs by design when a player does something odd; anything else is a fault.
bool ExpectedError(const LogEntry& e) {
    (void)e;
    return false;
}

// A save that opens every level and affords the shops, so the players reach everything.
void WriteRichSave() {
    SaveData d;
    d.gold = 1000000;
    for (int i = 0; i < 40; ++i) d.MarkLevelCleared(i);
    SaveManager::Save(d);
}

TEST(Soak, DISABLED_PlayersOverTheWholeGame) {
    const long frames = EnvLong("PEEKSHOT_SOAK_FRAMES", 20000);
    const unsigned seed = static_cast<unsigned>(EnvLong("PEEKSHOT_SOAK_SEED", std::random_device{}() & 0x7fffffff));
    const char* playersEnv = std::getenv("PEEKSHOT_SOAK_PLAYERS");
    const std::string playerList = playersEnv && *playersEnv ? playersEnv : "autoplay,random,scenes";
    std::printf("soak: %ld frames, players %s, seed %u (PEEKSHOT_SOAK_SEED=%u replays it)\n", frames,
                playerList.c_str(), seed, seed);

    std::vector<std::unique_ptr<SoakPlayer>> players;
    std::stringstream names(playerList);
    for (std::string name; std::getline(names, name, ',');) {
        auto p = MakePlayer(name);
        ASSERT_TRUE(p) << "no soak player is called \"" << name << "\"";
        players.push_back(std::move(p));
    }

    TestWorld tw(seed);
    tw->System<RenderSystem>().SetDrawMode(RenderSystem::DrawMode::WhenCaptured);
    WriteRichSave();
    ASSERT_TRUE(tw->System<SceneManager>().LoadNow(tw.world(), "Main_Scene"));
    std::mt19937 rng(seed);

    // Memory is sampled every so often once the game has warmed up (every scene loaded,
    // pools filled); the later half of the run may not rise above the earlier half by more
    // than a small bound.
    const long warmUp = std::max(2000L, frames / 5);
    const long sampleEvery = 500;
    std::vector<size_t> samples;
    std::vector<std::string> faults;
    long sceneLoads = 0;
    std::map<std::string, long> framesIn;  // frames played in each scene
    std::string scene = SceneManager::ActiveSceneName();
    // The turns: each player that plays alone has its own, the others share one; a shared
    // turn lasts a while, a lone player's until it says it is over.
    std::vector<std::vector<SoakPlayer*>> turns;
    std::vector<SoakPlayer*> shared;
    for (auto& p : players) {
        if (p->Alone()) turns.push_back({p.get()});
        else shared.push_back(p.get());
    }
    if (!shared.empty()) turns.push_back(shared);
    size_t turn = 0;
    long turnBegan = 0;
    long turnEnds = 0;  // the frame a shared turn ends
    // A lone player's turn is cut at a third of the run, so that in a short run the others
    // get their turns too.
    const long loneTurnLimit = std::max(5000L, frames / 3);
    auto beginTurn = [&](long frame) {
        for (SoakPlayer* p : turns[turn]) p->BeginTurn(tw.world(), rng);
        turnBegan = frame;
        turnEnds = frame + std::uniform_int_distribution<long>(1000, 4000)(rng);
    };
    beginTurn(0);
    for (long frame = 0; frame < frames && faults.size() < 20; ++frame) {
        const std::vector<SoakPlayer*>& playing = turns[turn];
        const bool over = playing.size() == 1 && playing[0]->Alone()
                              ? playing[0]->TurnOver(tw.world()) || frame - turnBegan >= loneTurnLimit
                              : frame >= turnEnds;
        if (over && (turns.size() > 1 || playing[0]->Alone())) {
            for (SoakPlayer* p : playing) p->EndTurn(tw.world());
            turn = (turn + 1) % turns.size();
            beginTurn(frame);
        }
        for (SoakPlayer* p : turns[turn]) p->BeforeFrame(tw.world(), frame, rng);
        tw.Step();
        for (auto& p : players)
            for (std::string& f : p->TakeFaults()) faults.push_back(std::string(p->Name()) + ": " + f);
        if (SceneManager::ActiveSceneName() != scene) {
            scene = SceneManager::ActiveSceneName();
            ++sceneLoads;
        }
        ++framesIn[scene];
        for (const LogEntry& e : tw.log().Entries())
            if (e.level == LogLevel::Error && !ExpectedError(e))
                faults.push_back("frame " + std::to_string(frame) + ": error logged: " + e.message +
                                 (e.context.empty() ? "" : " [" + e.context + "]"));
        tw.log().Clear();
        if (frame % sampleEvery == 0) {
            // The save is whole whenever anyone looks.
            SaveManager::Load();
            for (const LogEntry& e : tw.log().Entries())
                if (e.level == LogLevel::Error) faults.push_back("frame " + std::to_string(frame) + ": " + e.message);
            tw.log().Clear();
            if (frame >= warmUp) samples.push_back(HeapBytes());
        }
        // A long run says now and then that it is alive and how it stands.
        if (frame > 0 && frame % 100000 == 0) {
            std::printf("soak: frame %ld, %ld scene loads, heap %.1f MB, %zu faults\n", frame, sceneLoads,
                        HeapBytes() / 1048576.0, faults.size());
            std::fflush(stdout);
        }
    }
    for (const std::string& f : faults) ADD_FAILURE() << f;

    ASSERT_GE(samples.size(), 4u) << "too short a run to judge memory";
    const size_t half = samples.size() / 2;
    const size_t early = *std::max_element(samples.begin(), samples.begin() + static_cast<long>(half));
    const size_t late = *std::max_element(samples.begin() + static_cast<long>(half), samples.end());
    const size_t bound = early / 10 + (size_t{8} << 20);
    std::string where;
    for (const auto& [name, n] : framesIn) where += " " + name + " " + std::to_string(n);
    std::printf("soak: frames by scene:%s\n", where.c_str());
    for (auto& p : players)
        if (std::string summary = p->Summary(); !summary.empty()) std::printf("soak: %s\n", summary.c_str());
    std::printf("soak: %ld scene loads; heap after warm-up: highest %.1f MB early, %.1f MB late (bound +%.1f MB)\n",
                sceneLoads, early / 1048576.0, late / 1048576.0, bound / 1048576.0);
    EXPECT_LE(late, early + bound) << "memory grew after warm-up";
    EXPECT_GT(sceneLoads, 0) << "the players never left the first scene: the soak tested little";
}

}  // namespace
