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
//   PEEKSHOT_SOAK_KNOWN_UNCLEARED=ids  the levels (0-based, comma-separated) the autoplay
//                             player does not clear yet in `./dev test`'s run over every level;
//                             given (`./dev` passes its list), a run given up on any other
//                             level fails the soak. Unset, given-up runs are only told.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Autoplay/AutoplayPlayer.h"
#include "Menu/Close_SoundUI.h"
#include "Enemies/Enemy.h"
#include "Flow/Game_Manager.h"
#include "Menu/LevelButtonUI.h"
#include "Flow/LevelLoader.h"
#include "Player/Player.h"
#include "Persistence/SaveManager.h"
#include "Presentation/ScreenFader.h"
#include "Shop/Swipe_Manager.h"
#include "Flow/TutorialGate.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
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
        if (ScreenFader* fader = ScreenFader::Instance(); fader && std::uniform_int_distribution<int>(0, 1)(rng)) {
            fader->FadeAndLoadScene(scene);
        } else {
            // Full speed first, as the game sets it before each scene change of its own: a
            // bare load out of a frozen level would leave the menu frozen, which no player
            // can reach (and in which a page of the level select never finishes turning).
            Time::SetTimeScale(1);
            Time::SetFixedDeltaTime(0.02f);
            SceneManager::LoadScene(scene);
        }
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
// so over a long run it plays every level; it gets there as a player does, from wherever the
// last turn left the game: out of the level by its pause or result view, through the home
// screen to the level select, swiping to the level's page and tapping its button. Only a level
// this save keeps locked is chosen by writing the save instead, and its turn's line says so.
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
    /// Frames the way through the menu into a level may take (a minute) before it is a fault.
    static constexpr int64_t kPickFrames = 3600;
    // Seconds after a level button's tap with no fade begun before it is tapped again.
    static constexpr double kRetapSeconds = 3;

    AutoplaySoakPlayer() {
        if (const char* known = std::getenv("PEEKSHOT_SOAK_KNOWN_UNCLEARED")) {
            knownUncleared_.emplace();
            std::stringstream ids(known);
            for (std::string id; std::getline(ids, id, ',');)
                if (id.find_first_not_of(" ") != std::string::npos) knownUncleared_->insert(std::atoi(id.c_str()));
        }
    }

    const char* Name() const override { return "autoplay"; }
    bool Alone() const override { return true; }

    void BeginTurn(World& world, std::mt19937& rng) override {
        bot_ = std::make_unique<AutoplayPlayer>(world);
        bot_->settings().playOn = true;
        seen_ = 0;
        framesSinceReport_ = 0;
        LearnLevelCount(world);
        turn_ = Turn{};
        turn_.number = ++turns_;
        turn_.firstFrame = world.time().frameCount;
        // The seed picks the level the run begins on among those the save opens, so that
        // short runs over many seeds reach every page of the level select; then the next
        // level in turn, whatever the last turn left on the screen (past the open ones after
        // a loss: locked, chosen by the save).
        if (turns_ == 1) {
            const SaveData save = SaveManager::Load();
            int open = 1;
            while (open < levelCount_ && save.IsLevelCleared(open - 1)) ++open;
            nextLevel_ = std::uniform_int_distribution<int>(0, open - 1)(rng);
        }
        StartPick(world, nextLevel_++ % levelCount_);
    }

    void BeforeFrame(World& world, long frame, std::mt19937& rng) override {
        LearnLevelCount(world);
        ++framesSinceReport_;
        if (pick_.active) PickFrame(world);
        else bot_->Input();
        const auto& reports = bot_->reports();
        for (; seen_ < reports.size(); ++seen_) {
            const AutoplayPlayer::Report& r = reports[seen_];
            framesSinceReport_ = 0;
            ++results_[{r.level, r.result}];
            turn_.runs.push_back(r);
            if (r.result == AutoplayPlayer::Result::Stuck) {
                // A run that will not end may be a standoff the player cannot break (an enemy
                // it never gets a clear shot at) as much as a fault of the level. It is told
                // with how the level stood, for a person to look into, and fails the soak on
                // a level the player clears in the run over every level: the run is the same
                // for the same seed, so the seed replays it.
                const std::string what = "frame " + std::to_string(frame) + ": level " + std::to_string(r.level) +
                                         " neither cleared nor lost after " + std::to_string(r.frames) +
                                         " frames (" + LevelState(world) + ")";
                stuck_.push_back(what);
                if (knownUncleared_ && !knownUncleared_->count(r.level))
                    faults_.push_back("given up at " + what + ", a level it clears in the run over every level");
            }
            // Now and then the way on is the menu and the level select instead of the result
            // view's own button.
            else if (seen_ + 1 < kRunsPerTurn && std::uniform_int_distribution<int>(0, 2)(rng) == 0) {
                const bool cleared = r.result == AutoplayPlayer::Result::Cleared;
                StartPick(world, (r.level + (cleared ? 1 : 0)) % levelCount_);
                ++menuTrips_;
            }
        }
    }

    bool TurnOver(World&) const override {
        return !pick_.active &&
               (bot_->done() || (bot_->reports().size() >= kRunsPerTurn && framesSinceReport_ >= kTurnTail));
    }

    void EndTurn(World& world) override {
        // A turn the soak ended before its runs did (a short soak has only so many frames).
        if (!bot_->done() && bot_->reports().size() < kRunsPerTurn) ++cutShort_;
        if (pick_.active) turn_.picks.push_back("level " + std::to_string(pick_.level) + " not reached yet");
        pick_ = Pick{};
        // Its finger lifts where it is, if it is down.
        InputSystem& input = world.System<InputSystem>();
        for (const Touch& t : input.touches())
            if (t.fingerId == AutoplayPlayer::kFinger) input.QueuePointer(t.fingerId, TouchPhase::Ended, t.position);
        bot_.reset();
        // The turn's line: how each level was chosen and how each run ended.
        std::string line = "soak: autoplay turn " + std::to_string(turn_.number) + ", frames " +
                           std::to_string(turn_.firstFrame) + "-" + std::to_string(world.time().frameCount) + ":";
        for (const std::string& p : turn_.picks) line += " " + p + ";";
        line += " runs:";
        if (turn_.runs.empty()) line += " none";
        for (const AutoplayPlayer::Report& r : turn_.runs)
            line += " level " + std::to_string(r.level) + " " + ResultWord(r.result) + ",";
        if (line.back() == ',') line.pop_back();
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
        if (std::any_of(turn_.runs.begin(), turn_.runs.end(),
                        [](const auto& r) { return r.result == AutoplayPlayer::Result::Stuck; }))
            ++turnsGivenUp_;
        else if (std::any_of(turn_.runs.begin(), turn_.runs.end(),
                             [](const auto& r) { return r.result == AutoplayPlayer::Result::Failed; }))
            ++turnsFailed_;
        else if (!turn_.runs.empty())
            ++turnsCleared_;
    }

    std::string Summary() const override {
        std::map<int, std::array<int, 3>> byLevel;  // level: cleared, failed, given up
        std::array<int, 3> total{};
        for (const auto& [key, n] : results_) {
            const size_t i = key.second == AutoplayPlayer::Result::Cleared ? 0
                             : key.second == AutoplayPlayer::Result::Failed ? 1 : 2;
            total[i] += n;
            byLevel[key.first][i] += n;
        }
        std::string s = "autoplay: " + std::to_string(turns_) + " turns: " + std::to_string(turnsCleared_) +
                        " with every run cleared, " + std::to_string(turnsFailed_) + " with a run failed, " +
                        std::to_string(turnsGivenUp_) + " with a run given up, " + std::to_string(cutShort_) +
                        " ended mid-run; level runs: " + std::to_string(total[0]) + " cleared, " +
                        std::to_string(total[1]) + " failed, " + std::to_string(total[2]) + " given up; " +
                        std::to_string(menuPicks_) + " levels chosen on the level select (" +
                        std::to_string(menuTrips_) + " of them after a run), " + std::to_string(lockedPicks_) +
                        " locked ones by the save, " + std::to_string(retaps_) +
                        " level buttons tapped again; by level (cleared/failed/given up):";
        for (const auto& [level, n] : byLevel)
            s += " " + std::to_string(level) + ":" + std::to_string(n[0]) + "/" + std::to_string(n[1]) + "/" +
                 std::to_string(n[2]);
        for (size_t i = 0; i < stuck_.size() && i < 20; ++i) s += "\n  given up at " + stuck_[i];
        return s;
    }

private:
    // The way from wherever the game is to a level's start, as a finger goes.
    struct Pick {
        bool active = false;
        int level = 0;
        int64_t startedAt = 0;   // frame
        bool tapped = false;     // the level's button was tapped: waiting for the game scene
        double tappedAt = 0;     // unscaled time of that tap
        int swipeStep = -1;      // frame of a swipe across the level pages, -1 when none
        float swipeFromX = 0, swipeToX = 0, swipeY = 0;
    };
    struct Turn {
        int number = 0;
        int64_t firstFrame = 0;
        std::vector<std::string> picks;  // how each level of the turn was chosen
        std::vector<AutoplayPlayer::Report> runs;
    };

    static const char* ResultWord(AutoplayPlayer::Result r) {
        switch (r) {
            case AutoplayPlayer::Result::Cleared: return "cleared";
            case AutoplayPlayer::Result::Failed: return "failed";
            case AutoplayPlayer::Result::Stuck: return "given up";
        }
        return "?";
    }

    void StartPick(World& world, int level) {
        pick_ = Pick{};
        pick_.active = true;
        pick_.level = level;
        pick_.startedAt = world.time().frameCount;
        nextTapAt_ = 0;
    }

    // One frame of the way into the level: a tap at most every half second, so the fades and
    // the panels have their moments between them.
    void PickFrame(World& world) {
        if (pick_.tapped && Game_Manager::Instance()) {
            // The level select stores the level it starts; the game scene plays the stored one.
            const int stored = SaveManager::Load().lastSelectedLevelId;
            if (stored != pick_.level)
                faults_.push_back("level " + std::to_string(pick_.level) + "'s button started level " +
                                  std::to_string(stored));
            turn_.picks.push_back("level " + std::to_string(pick_.level) + " through the level select");
            ++menuPicks_;
            pick_.active = false;
            return;
        }
        if (world.time().frameCount - pick_.startedAt > kPickFrames) {
            faults_.push_back("the way through the menu did not reach level " + std::to_string(pick_.level) +
                              " in a minute (scene " + SceneManager::ActiveSceneName() + ")");
            PickBySave("level " + std::to_string(pick_.level) + " by the save after the menu failed");
            return;
        }
        if (pick_.swipeStep >= 0) {
            SwipeFrame(world);
            return;
        }
        const double now = world.time().unscaledTime;
        if (pick_.tapped) {
            // A tap that started no fade was not taken: the page under it began to glide as
            // the last turn's finger let go of a swipe, and a button that slides away between
            // down and up is no click. It is tapped again after a moment, as a person would.
            const ScreenFader* fader = ScreenFader::Instance();
            if (now - pick_.tappedAt < kRetapSeconds || (fader && fader->isFading) ||
                SceneManager::ActiveSceneName() != "Main_Scene")
                return;
            pick_.tapped = false;
            ++retaps_;
        }
        if (now < nextTapAt_) return;
        nextTapAt_ = now + 0.5;
        const std::string scene = SceneManager::ActiveSceneName();
        if (scene == "Game_Scene") {
            LeaveLevel(world);
        } else if (scene == "Main_Scene") {
            // The sound panel over the menu closes first; the shops go back to the home screen.
            if (const Close_SoundUI* panel = world.FindFirstObjectByType<Close_SoundUI>()) {
                TapButton(world, panel->object().Path() + "/Panel/Close Button");
            } else if (world.Find("MenuCanvas/SafeArea/Level Select")) {
                ChooseLevel(world);
            } else if (!TapButton(world, "MenuCanvas/SafeArea/Home/Play Button")) {
                if (!TapButton(world, "MenuCanvas/SafeArea/Weapon Shop/Back Button"))
                    TapButton(world, "MenuCanvas/SafeArea/Character Shop/Back Button");
            }
        }
    }

    // Out of a level to the menu: the result view's or the pause view's menu button, past the
    // first level's tutorial, and failing those the pause button (refused while the level's
    // title or a result runs: it is tried again until a view comes). A sound panel another
    // player opened from the pause view lies over its buttons: it is closed first.
    void LeaveLevel(World& world) {
        if (const Close_SoundUI* panel = world.FindFirstObjectByType<Close_SoundUI>()) {
            TapButton(world, panel->object().Path() + "/Panel/Close Button");
            return;
        }
        for (const char* path : {"MainCanvas/MissionCompleteView/Panel/MenuButton",
                                 "MainCanvas/MissionFailedView/Panel/MenuButton", "MainCanvas/PauseView/Panel/MenuButton"})
            if (TapButton(world, path)) return;
        const TutorialGate* gate = world.FindFirstObjectByType<TutorialGate>();
        const CanvasGroup* tutorial = gate ? gate->tutCanvasGroup.get() : nullptr;
        if (tutorial && tutorial->alpha > 0.5f && tutorial->interactable && tutorial->object().activeInHierarchy() &&
            TapButton(world, AutoplayPlayer::kTutorialButton))
            return;
        TapButton(world, "MainCanvas/SafeArea/TopBar/PauseButton");
    }

    // On the level select: the level's button if its page is in view, else a swipe towards it.
    void ChooseLevel(World& world) {
        LevelButtonUI* button = nullptr;
        for (LevelButtonUI* b : world.FindObjectsByType<LevelButtonUI>())
            if (b->levelId == pick_.level && b->button) button = b;
        if (!button) {
            faults_.push_back("the level select has no button for level " + std::to_string(pick_.level));
            PickBySave("level " + std::to_string(pick_.level) + " by the save: no button");
            return;
        }
        if (!button->button->interactable) {
            ++lockedPicks_;
            PickBySave("level " + std::to_string(pick_.level) + " locked for this save: chosen by writing the save");
            return;
        }
        const Swipe_Manager* pager = world.FindFirstObjectByType<Swipe_Manager>();
        if (pager && pager->isSwipe) return;  // a page is still gliding in
        SceneObject* view = world.Find(kLevelPages);
        Vector2 at;
        if (!view || !world.System<EventSystem>().ScreenPointOf(button->button->object().Path(), at)) return;
        Vector3 c[4];
        dynamic_cast<RectTransform&>(view->transform()).GetWorldCorners(c);
        if (at.x >= c[0].x && at.x <= c[2].x) {
            if (TapButton(world, button->button->object().Path())) {
                pick_.tapped = true;
                pick_.tappedAt = world.time().unscaledTime;
            }
            return;
        }
        // The page is off to one side: a finger drawn across the pages brings the next one in.
        const float width = c[2].x - c[0].x;
        const float middle = (c[0].x + c[2].x) / 2;
        const float toward = at.x > c[2].x ? -1.0f : 1.0f;  // leftwards for a page on the right
        pick_.swipeFromX = middle - toward * width * 0.3f;
        pick_.swipeToX = middle + toward * width * 0.3f;
        pick_.swipeY = (c[0].y + c[2].y) / 2;
        pick_.swipeStep = 0;
        SwipeFrame(world);
    }

    // A swipe over eight frames: down, six moves, up.
    void SwipeFrame(World& world) {
        constexpr int kSteps = 7;
        InputSystem& input = world.System<InputSystem>();
        const int step = pick_.swipeStep++;
        const float x = pick_.swipeFromX + (pick_.swipeToX - pick_.swipeFromX) * static_cast<float>(step) / kSteps;
        const Vector2 at{x, pick_.swipeY};
        if (step == 0) input.QueuePointer(AutoplayPlayer::kFinger, TouchPhase::Began, at);
        else if (step < kSteps) input.QueuePointer(AutoplayPlayer::kFinger, TouchPhase::Moved, at);
        else {
            input.QueuePointer(AutoplayPlayer::kFinger, TouchPhase::Ended, at);
            pick_.swipeStep = -1;
            nextTapAt_ = world.time().unscaledTime + 0.5;
        }
    }

    // The way a level is chosen when the level select cannot: the save names it, the game
    // scene plays it.
    void PickBySave(const std::string& how) {
        SaveData save = SaveManager::Load();
        save.lastSelectedLevelId = pick_.level;
        SaveManager::Save(save);
        SceneManager::LoadScene("Game_Scene");
        turn_.picks.push_back(how);
        pick_.active = false;
    }

    // The game scene's level loader lists the levels there are.
    void LearnLevelCount(World& world) {
        if (const LevelLoader* loader = world.FindFirstObjectByType<LevelLoader>(); loader && !loader->levelPrefabs.empty())
            levelCount_ = static_cast<int>(loader->levelPrefabs.size());
    }

    static constexpr const char* kLevelPages = "MenuCanvas/SafeArea/Level Select/Levels";

    std::unique_ptr<AutoplayPlayer> bot_;
    size_t seen_ = 0;             // its reports counted so far
    long framesSinceReport_ = 0;
    int nextLevel_ = 0;
    int levelCount_ = 40;         // until the game scene's loader says otherwise
    std::map<std::pair<int, AutoplayPlayer::Result>, int> results_;
    int turns_ = 0, turnsCleared_ = 0, turnsFailed_ = 0, turnsGivenUp_ = 0;
    int menuPicks_ = 0, menuTrips_ = 0, lockedPicks_ = 0, retaps_ = 0;
    int cutShort_ = 0;
    std::vector<std::string> stuck_;  // level runs given up, and how each stood
    std::optional<std::set<int>> knownUncleared_;  // given: a run given up on another level is a fault
    Pick pick_;
    Turn turn_;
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

// A save that affords the shops and opens the levels up to one the seed picks: every level
// on half the seeds; on the others the later ones are locked, so the level select shows
// locked buttons to the fingers and the autoplay player meets levels it cannot choose there.
// Returns the number of open levels.
int WriteRichSave(std::mt19937& rng) {
    SaveData d;
    d.gold = 1000000;
    const int open = std::uniform_int_distribution<int>(0, 1)(rng) ? 40 : std::uniform_int_distribution<int>(1, 39)(rng);
    for (int i = 0; i + 1 < open; ++i) d.MarkLevelCleared(i);
    if (open == 40) d.MarkLevelCleared(39);
    SaveManager::Save(d);
    return open;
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
    std::mt19937 rng(seed);
    const int open = WriteRichSave(rng);
    std::printf("soak: the save opens %s\n", open == 40 ? "every level" : ("levels 1 to " + std::to_string(open)).c_str());
    ASSERT_TRUE(tw->System<SceneManager>().LoadNow(tw.world(), "Main_Scene"));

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
    // The turn under way ends with the run, and says how far it got.
    for (SoakPlayer* p : turns[turn]) p->EndTurn(tw.world());
    for (auto& p : players)
        for (std::string& f : p->TakeFaults()) faults.push_back(std::string(p->Name()) + ": " + f);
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
