#pragma once
// AutoplayPlayer: a player that plays the game by itself, for --autoplay and for the tests
// that prove a level can be won. It has one finger and uses it as a person does: it taps the
// tutorial's button, waits out the level's title, presses the touch strip when an enemy
// walks out, slides to aim at it, holds while the magazine has rounds, and lifts to reload,
// to duck a shot that hits hard (every shot once its health is low) or to change routes when
// the enemies are hidden from this one, until the level is cleared or lost.
//
// It never calls the gunman or the strip: it only looks at the game and queues pointer
// events, at the start of each frame's input step (before the input system reads them), so
// every press, slide and lift goes through the same input, UI events and strip as a finger.
// It draws no random numbers and makes no objects, so a run it played is the same run when
// its recorded input is played back without it, and a seed gives one run.
//
// At the end of each level run it keeps a report (see Report, ReportJson).
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Subsystem.h"
#include "engine/input/InputSystem.h"
#include "engine/math/Math.h"

class Enemy;
class Game_Manager;
class Player;
class Reward_Gold_Animation;
class Slider_Touch;
class TutorialGate;

class AutoplayPlayer : public engine::Subsystem {
public:
    /// Its finger moves before the input system reads the frame's events.
    static constexpr int kOrder = engine::InputSystem::kOrder - 100;
    /// The finger it plays with (also the left mouse button, as on the desktop).
    static constexpr int kFinger = 0;
    /// Where the first level's tutorial keeps its button.
    static constexpr const char* kTutorialButton = "MainCanvas/Tutorial/Panel/CloseButton";
    static constexpr const char* kNextLevelButton = "MainCanvas/MissionCompleteView/Panel/NextLevelButton";
    static constexpr const char* kRestartButton = "MainCanvas/MissionFailedView/Panel/RestartButton";

    enum class Result { Cleared, Failed, Stuck };

    /// One level run, from the first frame of the game scene to its end.
    struct Report {
        int level = 0;         // level index (0-based) played: the save's choice, clamped as the loader does
        Result result = Result::Stuck;
        int64_t frames = 0;    // frames from the scene's first frame until the level was won or lost
        double seconds = 0;    // game (scaled) seconds over the same frames
        int health = 0;        // the gunman's health left
        int maxHealth = 0;
        int shots = 0;         // cartridges fired
        int hits = 0;          // times an enemy was hurt (by the gunman's or a squad member's bullets)
    };

    /// How it plays.
    struct Settings {
        /// After a level's end: go on (next level after a clear, the same level again after a
        /// loss) instead of stopping (done() turns true).
        bool playOn = false;
        /// A level run not over after this many frames is given up as Stuck (10 minutes).
        int64_t giveUpFrames = 36000;
        /// It ducks shots that take this share of full health or more (a marksman's), and at
        /// or below lowHealth every shot, ...
        float hardShot = 0.2f;
        float lowHealth = 0.35f;
        /// ... lifting when one would arrive within dodgeAhead game seconds, and pressing
        /// again only when none would arrive at the shooting position within waitAhead.
        float dodgeAhead = 0.1f;
        float waitAhead = 0.3f;
        /// Hurt at or below lowHealth, it stays in cover at least this many game seconds.
        float coverSeconds = 1.0f;
        /// Out with no enemy out for this long (game seconds), it goes back to cover ...
        float idleSeconds = 1.0f;
        /// ... and with the enemies that are out all hidden from where he stands, after this long.
        float hiddenSeconds = 0.3f;
        /// Remember settled aims from frame to frame (off: every aim is worked out afresh; the
        /// play is the same either way, only slower).
        bool rememberAims = true;
        /// Its current target it watches every frame; for another one it looks round only
        /// every this many frames (a person's eyes do not sweep the whole yard sixty times a
        /// second either). 1 looks round every frame.
        int lookRoundFrames = 2;
    };

    /// Made by world.System<AutoplayPlayer>(), never by hand.
    explicit AutoplayPlayer(engine::World& world) : Subsystem(world) {}
    int Order() const override { return kOrder; }
    /// Input step: looks at the game as the last frame left it and moves its finger.
    void Input() override;

    Settings& settings() { return settings_; }
    /// Reports of the level runs so far, oldest first.
    const std::vector<Report>& reports() const { return reports_; }
    /// Without playOn: the first level run is over and reported.
    bool done() const { return done_; }
    /// The exit code a run that played one level ends with: 0 after a clear, 1 otherwise.
    int ExitCode() const { return !reports_.empty() && reports_.back().result == Result::Cleared ? 0 : 1; }

    /// A report as one line of JSON: {"level":0,"result":"cleared","frames":1234,...}.
    static std::string ReportJson(const Report& report);
    static const char* ResultName(Result result);

    // ---- the aim, as the strip and the gunman map it (public for their tests) ----
    /// The strip's aim value (0..1) that turns the gunman's body to `bodyAngle` degrees.
    static float AimForAngle(const Player& player, float bodyAngle);
    /// Where on the strip, as a share of its width from the left edge (0..1), an absolute
    /// finger gives the aim value `aim` (the inverse of the strip's mapping).
    static float StripShareForAim(const Slider_Touch& strip, float aim);

    /// Where his gun is when he stands up at the end of a route, in his turning body's frame.
    /// Crouched at cover (and on the walk out) his arms hold the gun down and across, so the
    /// fire point he has then says nothing about where his shots will start; his animator's
    /// standing pose does.
    struct Stance {
        bool known = false;       // false: the fire point is not below the turning body
        engine::Vector3 body;     // the turning body's place, from the gunman's own, standing
        engine::Vector3 muzzle;   // the fire point in the body's frame (scaled), standing
        engine::Vector3 along{0, 1, 0};  // the shots' direction in the body's frame
    };
    /// Reads the stance off the gunman's standing pose (his animator's "Stand" state over his
    /// live local poses; the live ones alone when there is no such state).
    static Stance ReadStance(const Player& player);
    /// The fire point and the shots' direction with the gunman standing at `at` (his own
    /// place), his body turned to `bodyAngle` degrees.
    static void StandingMuzzle(const Stance& stance, engine::Vector3 at, float bodyAngle, engine::Vector3& from,
                               engine::Vector3& along);

    // ---- choosing (public for its tests) ----
    /// An enemy it may shoot at this frame.
    struct Candidate {
        int index = 0;     // its place among the level's enemies
        bool out = false;  // standing out; else only coming out
        float score = 0;   // health left, then the turn it needs: the smaller the better
    };
    /// The one to shoot: of those out (or, with none out, of those coming out), one in the
    /// open before one hidden, then the least score, then the first in the enemies' order.
    /// `open(candidate, spot)` casts a candidate's lines and tells whether it is in the open
    /// (`spot`: where on its body); the lines are costly, so it is asked in the order of
    /// preference and no further once one is open. Returns the winner's index, or -1 when
    /// there is none; `clear` and `spot` are the winner's. `candidates` is reordered.
    template <class Open>
    static int PickTarget(std::vector<Candidate>& candidates, Open&& open, bool& clear, engine::Vector2& spot);

private:
    enum class Phase { Waiting, Playing, Ending, Over };

    void StartLevel(Game_Manager& manager);
    /// Looks up the level's gunman, strip, tutorial, clear view and enemies, once the gunman is there.
    void FindLevel();
    void PlayFrame(Game_Manager& manager);
    void EndFrame(Game_Manager& manager);
    void Count(const Player& player);
    void Finish(Result result);

    /// The live enemy to shoot at, or null; `clear` tells whether shots from the shooting
    /// position reach it.
    Enemy* ChooseTarget(const Player& player, bool& clear);
    /// Notes which enemies are walking out.
    void WatchEnemies();
    /// True when an enemy shot of at least `minDamage` will pass within reach of `point` in
    /// the next `seconds`.
    bool UnderFire(engine::Vector3 point, float seconds, int minDamage) const;
    /// What every line he looks along this frame starts from (nothing moves within a frame).
    struct Sight {
        engine::Vector3 at;           // where he stands to shoot
        float angle = 0;              // his body's angle now
        float lo = 0, hi = 0;         // how far he turns either way
        engine::Vector3 from, along;  // his gun's line there at that angle
        bool aimed = false;           // ... and it is a line (finite)
    };
    /// The sight standing at `at` with the stance's gun.
    static Sight SightFrom(const Player& player, const Stance& stance, engine::Vector3 at);
    /// This frame's sight from the shooting position: the standing gun where the stance is
    /// known, else the gun as it is now, carried there.
    Sight LookFrom(const Player& player) const;
    /// The body angle, within his limits, that puts the stance's shots' line through
    /// `target`, with the line (`from`, `along`) at that angle.
    static float SettleAim(const Stance& stance, const Sight& sight, engine::Vector3 target, engine::Vector3& from,
                           engine::Vector3& along);
    /// SettleAim with this frame's sight and his stance, remembered while the sight stays.
    float AimAt(engine::Vector3 target, engine::Vector3& from, engine::Vector3& along) const;
    /// True when shots from the shooting position reach `target` unhindered, with `spot`
    /// where on its body they do (shares of its width and height off the middle).
    bool InTheOpen(const Player& player, const Enemy& target, engine::Vector2& spot) const;
    /// True when his shot at `aimPoint` from the shooting position meets an enemy first
    /// (`hittable`), or nothing before it (a body that cannot be hit yet).
    bool LineReaches(const Player& player, engine::Vector3 aimPoint, bool hittable) const;
    /// The finger's screen x that aims at `target` (relative or absolute strip).
    float FingerXFor(const Player& player, const Slider_Touch& strip, engine::Vector3 target) const;
    /// The strip's left and right edge and middle height on the screen, read when it presses.
    void MeasureStrip(Slider_Touch& strip);
    /// Where he stands to shoot: the end of the route he walks or will walk next.
    static engine::Vector3 ShootingSpot(const Player& player);
    /// Where his shots at `target` start from and fly along once he stands at the shooting
    /// position aimed at it, wherever he and his gun are now.
    bool MuzzleToward(engine::Vector3 target, engine::Vector3& from, engine::Vector3& along) const;

    void Press(float x);
    void Slide(float x);
    void Lift();
    bool Tap(const char* path);

    Settings settings_;
    std::vector<Report> reports_;
    bool done_ = false;
    Phase phase_ = Phase::Waiting;

    // The level run being played.
    engine::Ref<Game_Manager> manager_;
    engine::Ref<Player> player_;
    bool levelFound_ = false;       // the gunman and the enemies have been looked up
    engine::Ref<Slider_Touch> strip_;
    engine::Ref<TutorialGate> tutorialGate_;
    engine::Ref<Reward_Gold_Animation> reward_;
    std::vector<engine::Ref<Enemy>> enemies_;
    std::vector<int> enemyHealth_;  // each enemy's health at the last look
    std::vector<float> enemyStandDistance_;  // and its distance to where it stands to fire
    std::vector<bool> comingOut_;   // walking out to stand and fire
    std::vector<Candidate> candidates_;  // this frame's, kept for its room
    engine::Ref<Enemy> target_;
    engine::Vector2 targetSpot_{};  // where on the target's body it aims
    Stance stance_;                 // read once a level, when play begins
    bool stanceRead_ = false;
    Sight sight_;                   // this frame's, read before it chooses and aims
    // Aims settled lately, by the sight and the target point they answered: standing still
    // at cover he looks at the same spots of enemies that stand still, frame after frame.
    // All are forgotten when the stance changes.
    struct SettledAim {
        bool known = false;
        engine::Vector3 at, target;  // what it answered, with the sight's angle and turn
        float sightAngle = 0, lo = 0, hi = 0;
        float angle = 0;             // the answer
        engine::Vector3 from, along;
    };
    static constexpr size_t kSettledAims = 64;
    mutable std::array<SettledAim, kSettledAims> settled_{};
    Report run_;
    int64_t startFrame_ = 0;
    double startTime_ = 0;
    int lastAmmo_ = 0;
    int lastHealth_ = 0;
    double lastTargetTime_ = 0;   // game time it last had an enemy to shoot at
    int64_t lookedRoundAt_ = -1;  // frame it last looked round for a target (-1: not this level)
    double coverUntil_ = 0;       // game time before which it stays at cover
    double endSeenAt_ = 0;        // real time the level's end was seen
    double reportedAt_ = -1;      // real time the report was made (playOn)
    double nextTapAt_ = 0;        // real time of the next tap on a button
    bool switching_ = false;      // the press is only to walk out and back to the next route

    // The finger.
    bool down_ = false;
    float fingerX_ = 0;
    float pressX_ = 0;      // where it pressed (relative strips aim from there)
    float pressAim_ = 0;    // the gunman's aim when it pressed
    float stripLeft_ = 0, stripRight_ = 0, stripY_ = 0;
};

template <class Open>
int AutoplayPlayer::PickTarget(std::vector<Candidate>& candidates, Open&& open, bool& clear, engine::Vector2& spot) {
    clear = false;
    spot = {};
    // One standing out beats every one only coming out: those are not looked at.
    if (std::any_of(candidates.begin(), candidates.end(), [](const Candidate& c) { return c.out; }))
        candidates.erase(std::remove_if(candidates.begin(), candidates.end(), [](const Candidate& c) { return !c.out; }),
                         candidates.end());
    if (std::any_of(candidates.begin(), candidates.end(), [](const Candidate& c) { return std::isnan(c.score); })) {
        // A score that compares with nothing: one pass in the enemies' order, each looked at,
        // a later one taking over only when it is plainly better.
        int best = -1;
        float bestScore = 0;
        for (const Candidate& c : candidates) {
            engine::Vector2 at{};
            const bool o = open(c, at);
            if (best < 0 || (o && !clear) || (o == clear && c.score < bestScore)) {
                best = c.index;
                bestScore = c.score;
                clear = o;
                spot = o ? at : engine::Vector2{};
            }
        }
        return best;
    }
    // Best first: the first one in the open wins; with none open, the best of the hidden.
    std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        return a.score != b.score ? a.score < b.score : a.index < b.index;
    });
    for (const Candidate& c : candidates) {
        engine::Vector2 at{};
        if (open(c, at)) {
            clear = true;
            spot = at;
            return c.index;
        }
    }
    return candidates.empty() ? -1 : candidates.front().index;
}
