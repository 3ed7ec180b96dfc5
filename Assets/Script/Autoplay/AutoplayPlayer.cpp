#include "Autoplay/AutoplayPlayer.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include <fmt/format.h>

#include "Projectiles/Bullet_Enemy.h"
#include "Enemies/Enemy.h"
#include "Flow/Game_Manager.h"
#include "Flow/LevelLoader.h"
#include "Projectiles/Glass_Break.h"
#include "Pool/ObjectPool.h"
#include "Player/Player.h"
#include "Flow/Reward_Gold_Animation.h"
#include "Persistence/SaveManager.h"
#include "Player/Slider_Touch.h"
#include "Flow/TutorialGate.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/World.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

using namespace engine;

namespace {
// Real seconds between two tries of a button tap that did not take (the fader swallows
// touches while it moves).
constexpr double kTapRetry = 0.5;
// Real seconds the clear view may take to pay its reward before the run is reported anyway.
constexpr double kRewardWait = 6;
// Real seconds after a loss before it is reported: the slow motion, then the fail view.
constexpr double kFailWait = 1.5;
// Real seconds between a report and the tap that plays on.
constexpr double kPlayOnPause = 1;
// How near an enemy shot may pass the gunman's middle and still be taken for a hit (his
// body is 0.6 wide; the rest is margin).
constexpr float kShotReach = 0.6f;
// ... and so may one near his head or his legs, this far above or below it.
constexpr float kBodyReach = 0.55f;
// Panes of glass a line of fire may pass through before it counts as blocked.
constexpr int kPanesSeenThrough = 4;
// A slide smaller than this (screen pixels) is not worth a move event.
constexpr float kSlideStep = 0.25f;
// The state of the gunman's animator he fires from, standing.
constexpr const char* kStandState = "Stand";
// A target further off his shots' line than this (degrees), aimed as far as he turns, is
// out of his reach.
constexpr float kOutOfReachDegrees = 2;
// Where on an enemy's body it aims, in the order it tries them: the middle, then higher (a
// man over sandbags), to either side (one half past a crate's edge), lower (one under a
// shelf). Each spot is shares of the body's width right of its middle and of its height above
// it, and how far (a share of the width) lines either side of it must reach the body too: a
// sliver of a man behind a wall eats the rounds.
struct AimSpot {
    float x, y, fan;
};
constexpr AimSpot kAimSpots[] = {{0, 0, 0.3f},         {0, 0.25f, 0.3f},      {-0.25f, 0, 0.2f},
                                 {0.25f, 0, 0.2f},     {-0.25f, 0.25f, 0.2f}, {0.25f, 0.25f, 0.2f},
                                 {0, -0.25f, 0.3f},    {0, 0.4f, 0.3f},       {-0.3f, 0, 0.15f},
                                 {0.3f, 0, 0.15f},     {-0.3f, 0.25f, 0.15f}, {0.3f, 0.25f, 0.15f},
                                 {-0.35f, 0, 0.1f},    {0.35f, 0, 0.1f}};

// Signed angle from `a` to `b` in degrees, counter-clockwise positive, in (-180, 180].
float SignedAngle(Vector3 a, Vector3 b) {
    const float cross = a.x * b.y - a.y * b.x;
    const float dot = a.x * b.x + a.y * b.y;
    return std::atan2(cross, dot) * Mathf::Rad2Deg;
}

// Where an enemy's body is hit: the middle of its box.
Vector3 BodyCentre(const BoxCollider2D& body) {
    const Vector2 o = body.offset();
    return body.transform().TransformPoint({o.x, o.y, 0});
}

// The body angle (degrees) his aim turns him to now.
float BodyAngle(const Player& p) { return p.minRotationAngle + (p.maxRotationAngle - p.minRotationAngle) * p.GetRotation01(); }

// Where it aims on an enemy: `spot` as shares of the body's size off its middle.
Vector3 AimPoint(const Enemy& e, Vector2 spot = {}) {
    if (!e.bodyCollider) return e.transform().position();
    const BoxCollider2D& body = *e.bodyCollider;
    const Vector2 size = body.size(), offset = body.offset();
    return body.transform().TransformPoint({offset.x + size.x * spot.x, offset.y + size.y * spot.y, 0});
}

bool HasNegativeZero(Vector3 v) {
    return (v.x == 0 && std::signbit(v.x)) || (v.y == 0 && std::signbit(v.y)) || (v.z == 0 && std::signbit(v.z));
}

bool IsOut(const Enemy& e) { return !e.isDead && e.bodyCollider && e.bodyCollider->enabled() && e.IsActiveAndEnabled(); }
}  // namespace

// ---- the frame ---------------------------------------------------------------------------

void AutoplayPlayer::Input() {
    if (done_) return;
    Game_Manager* manager = Game_Manager::Instance();
    if (!manager) {
        // Between levels, or in a scene that is not a level: nothing to play.
        if (down_) Lift();
        return;
    }
    if (manager_.get() != manager) StartLevel(*manager);
    switch (phase_) {
        case Phase::Playing: PlayFrame(*manager); break;
        case Phase::Ending: EndFrame(*manager); break;
        case Phase::Over: {
            // Playing on: after a moment, the result view's button that goes on.
            const double now = world().time().unscaledTime;
            if (now < reportedAt_ + kPlayOnPause || now < nextTapAt_) break;
            nextTapAt_ = now + 2 * kTapRetry;
            const bool cleared = reports_.back().result == Result::Cleared;
            if (reports_.back().result == Result::Stuck || !Tap(cleared ? kNextLevelButton : kRestartButton)) done_ = true;
            break;
        }
        case Phase::Waiting: break;
    }
}

void AutoplayPlayer::StartLevel(Game_Manager& manager) {
    // A new game scene: a new level run. A finger left down by the last one lifts first.
    if (down_) Lift();
    manager_ = Ref<Game_Manager>(&manager);
    phase_ = Phase::Playing;
    run_ = {};
    run_.level = LevelLoader::PlayedLevelIndex();  // the level played, not the one asked for
    startFrame_ = world().time().frameCount;
    startTime_ = world().time().time;
    // The level itself may come a frame later (the level loader puts it in place before the
    // first frame): its gunman and enemies are looked up once they are there.
    player_ = {};
    levelFound_ = false;
    enemies_.clear();
    enemyHealth_.clear();
    enemyStandDistance_.clear();
    comingOut_.clear();
    target_ = {};
    stance_ = {};
    stanceRead_ = false;
    settled_.fill({});
    lastAmmo_ = 0;
    lastHealth_ = 0;
    lastTargetTime_ = 0;
    coverUntil_ = 0;
    nextTapAt_ = 0;
}

void AutoplayPlayer::FindLevel() {
    Player* player = world().FindFirstObjectByType<Player>();
    if (!player) return;
    levelFound_ = true;
    player_ = Ref<Player>(player);
    strip_ = Ref<Slider_Touch>(world().FindFirstObjectByType<Slider_Touch>(true));
    tutorialGate_ = Ref<TutorialGate>(world().FindFirstObjectByType<TutorialGate>());
    // The clear view's count-up, hidden until the level is won.
    reward_ = Ref<Reward_Gold_Animation>(world().FindFirstObjectByType<Reward_Gold_Animation>(true));
    // The enemies standing in the level now are the ones the level counts.
    for (Enemy* e : world().FindObjectsByType<Enemy>()) {
        enemies_.emplace_back(e);
        enemyHealth_.push_back(e->currentHealth);
        enemyStandDistance_.push_back(-1);
        comingOut_.push_back(false);
    }
    candidates_.reserve(enemies_.size());
    lookedRoundAt_ = -1;
    lastAmmo_ = player->currentAmmo;
    lastHealth_ = player->currentHealth;
}

void AutoplayPlayer::PlayFrame(Game_Manager& manager) {
    const TimeState& time = world().time();
    if (!levelFound_) FindLevel();
    Player* player = player_.get();
    if (player) Count(*player);
    const bool hurt = player && player->currentHealth < lastHealth_;
    if (player) lastHealth_ = player->currentHealth;

    // Won or lost: the finger lifts and the level's figures stop here.
    const GameState state = manager.CurrentState();
    if (state == GameState::Cleared || state == GameState::Failed) {
        run_.result = state == GameState::Cleared ? Result::Cleared : Result::Failed;
        run_.frames = time.frameCount - startFrame_;
        run_.seconds = time.time - startTime_;
        endSeenAt_ = time.unscaledTime;
        phase_ = Phase::Ending;
        if (down_) Lift();
        return;
    }
    if (time.frameCount - startFrame_ > settings_.giveUpFrames) {
        run_.frames = time.frameCount - startFrame_;
        run_.seconds = time.time - startTime_;
        Finish(Result::Stuck);
        return;
    }
    if (state == GameState::Paused) return;  // someone else paused; it waits for the resume

    // The first level's tutorial waits for its button.
    const TutorialGate* gate = tutorialGate_.get();
    const CanvasGroup* tutorial = gate ? gate->tutCanvasGroup.get() : nullptr;
    if (tutorial && tutorial->alpha > 0.5f && tutorial->interactable && tutorial->object().activeInHierarchy()) {
        if (down_) Lift();
        if (time.unscaledTime >= nextTapAt_) {
            Tap(kTutorialButton);
            nextTapAt_ = time.unscaledTime + kTapRetry;
        }
        return;
    }

    // The title holds the level (the strip is off), and a dead gunman plays no more.
    Slider_Touch* strip = strip_.get();
    if (!strip || !strip->IsActiveAndEnabled() || !player || !player->IsActiveAndEnabled() || time.timeScale == 0) {
        if (down_) Lift();
        return;
    }

    // Where his gun will be when he stands up, once his weapon and its animations are on him.
    if (!stanceRead_) {
        stance_ = ReadStance(*player);
        stanceRead_ = true;
        settled_.fill({});
    }

    const double now = time.time;
    sight_ = LookFrom(*player);
    WatchEnemies();
    // Walking, reloading or waiting in cover he does not look for a target: nothing he
    // sees then moves his finger.
    if (!down_ && (player->isMoving || player->isReloading || player->currentAmmo <= 0 || now < coverUntil_)) return;
    bool clear = false;
    Enemy* target = ChooseTarget(*player, clear);
    target_ = Ref<Enemy>(target);
    if (clear) lastTargetTime_ = now;

    // The shots worth ducking: every one when low on health, else the ones that hit hard.
    const float fullHealth = static_cast<float>(player->maxHealth);
    const bool low = player->currentHealth <= settings_.lowHealth * fullHealth;
    const int duckFrom = low ? 1 : std::max(1, static_cast<int>(std::ceil(settings_.hardShot * fullHealth)));
    const Vector3 body = player->bodyCollider ? BodyCentre(*player->bodyCollider) : player->transform().position();

    if (down_) {
        if (switching_ || player->currentAmmo <= 0 || !player->isTouchingSlider) {
            // A press only to change routes, an empty magazine (he reloads at cover), or a
            // press the strip did not take: the finger lifts.
            Lift();
        } else if (UnderFire(body, settings_.dodgeAhead, duckFrom)) {
            // A shot worth ducking is about to arrive: his body is out of reach the moment
            // the finger lifts.
            Lift();
        } else if (low && hurt) {
            // Hit, and low on health: a moment in cover (his body is out of reach the moment
            // the finger lifts), and out again only once the shots on their way have passed.
            Lift();
            coverUntil_ = now + settings_.coverSeconds;
        } else if (!clear && now - lastTargetTime_ > (target ? settings_.hiddenSeconds : settings_.idleSeconds)) {
            // Nothing to hit from this shooting position: back, and the next press takes another route.
            Lift();
        } else if (target) {
            Slide(FingerXFor(*player, *strip, AimPoint(*target, targetSpot_)));
        }
        switching_ = false;
        return;
    }

    // At cover: out again once the magazine is full, the pause in cover is over and an
    // enemy is out. Only from cover: a press on the way back would turn him round before
    // the next route is drawn.
    if (!target || player->isMoving || player->isReloading || player->currentAmmo <= 0 || now < coverUntil_) return;
    // Not out into such shots on their way to where he will stand.
    const Vector3 there =
        player->shootingPosition ? body + player->shootingPosition->position() - player->transform().position() : body;
    if (UnderFire(there, settings_.waitAhead, duckFrom) || UnderFire(body, settings_.waitAhead, duckFrom)) return;
    MeasureStrip(*strip);
    pressAim_ = player->GetRotation01();
    pressX_ = (stripLeft_ + stripRight_) * 0.5f;
    lastTargetTime_ = now;  // the walk out gets its own grace before "nothing to hit"
    // Hidden from this route's shooting position: a press and a lift at once, to walk out and
    // back, which draws the next route.
    switching_ = !clear;
    Press(strip->inputMode == AimInputMode::AbsoluteX ? FingerXFor(*player, *strip, AimPoint(*target, targetSpot_))
                                                      : pressX_);
}

void AutoplayPlayer::EndFrame(Game_Manager& manager) {
    if (Player* player = player_.get()) Count(*player);
    const double waited = world().time().unscaledTime - endSeenAt_;
    if (run_.result == Result::Cleared) {
        // Reported once the clear view has paid the level's reward.
        const Reward_Gold_Animation* reward = reward_.get();
        const bool paid = reward && reward->object().activeInHierarchy() && reward->hasGivenGold;
        if (paid || waited > kRewardWait) Finish(Result::Cleared);
    } else if (waited > kFailWait || (manager.missionFailedView && manager.missionFailedView->activeInHierarchy())) {
        Finish(Result::Failed);
    }
}

void AutoplayPlayer::Count(const Player& player) {
    // Each cartridge that leaves the magazine is a shot; refills are not.
    if (player.currentAmmo < lastAmmo_) run_.shots += lastAmmo_ - player.currentAmmo;
    lastAmmo_ = player.currentAmmo;
    // Each time an enemy's health drops, it was hit (by the gunman or a squad member).
    for (size_t i = 0; i < enemies_.size(); ++i) {
        const Enemy* e = enemies_[i].get();
        if (!e) continue;
        if (e->currentHealth < enemyHealth_[i]) ++run_.hits;
        enemyHealth_[i] = e->currentHealth;
    }
}

void AutoplayPlayer::Finish(Result result) {
    if (down_) Lift();
    run_.result = result;
    if (const Player* player = player_.get()) {
        run_.health = player->currentHealth;
        run_.maxHealth = player->maxHealth;
    } else {
        run_.health = lastHealth_;
    }
    reports_.push_back(run_);
    phase_ = Phase::Over;
    reportedAt_ = world().time().unscaledTime;
    if (!settings_.playOn) done_ = true;
}

// ---- choosing and aiming -------------------------------------------------------------------

void AutoplayPlayer::WatchEnemies() {
    // An enemy walking toward the end of its path is coming out to stand and fire.
    for (size_t i = 0; i < enemies_.size(); ++i) {
        const Enemy* e = enemies_[i].get();
        comingOut_[i] = false;
        if (!e || e->isDead) continue;
        const auto& path = e->currentPath.empty() ? e->pathPoints : e->currentPath;
        const Transform* stand = path.empty() ? nullptr : path.back().get();
        if (!stand) continue;
        const Vector3 d = stand->position() - e->transform().position();
        const float distance = std::sqrt(d.x * d.x + d.y * d.y);
        comingOut_[i] = e->isMoving && enemyStandDistance_[i] >= 0 && distance < enemyStandDistance_[i] - 1e-4f;
        enemyStandDistance_[i] = distance;
    }
}

Enemy* AutoplayPlayer::ChooseTarget(const Player& player, bool& clear) {
    // The one it shoots at stays its target while it is out and in the open. Otherwise, of
    // the enemies out (or, with none out, of those coming out), one in the open before one
    // hidden, the one with the least health left (it falls soonest), then the smaller turn.
    clear = false;
    // Nothing moves within the frame: the current one's lines, once cast, are not cast again below.
    const Enemy* tested = nullptr;
    Vector2 testedSpot{};
    bool testedOpen = false;
    if (Enemy* current = target_.get(); current && IsOut(*current)) {
        tested = current;
        testedOpen = InTheOpen(player, *current, testedSpot);
        if (testedOpen) {
            clear = true;
            targetSpot_ = testedSpot;
            return current;
        }
    }
    // Between looks round it keeps the one it has, hidden or not there.
    const int64_t frame = world().time().frameCount;
    if (lookedRoundAt_ >= 0 && frame - lookedRoundAt_ < settings_.lookRoundFrames && frame >= lookedRoundAt_) {
        targetSpot_ = testedSpot;
        return tested ? target_.get() : nullptr;
    }
    lookedRoundAt_ = frame;
    // The turn each needs is measured from where he aims now, standing at the shooting position.
    const Vector3 from = sight_.from, along = sight_.along;
    const bool aimed = stance_.known && sight_.aimed;
    candidates_.clear();
    for (size_t i = 0; i < enemies_.size(); ++i) {
        const Enemy* e = enemies_[i].get();
        if (!e) continue;
        const bool out = IsOut(*e);
        if (!out && !comingOut_[i]) continue;
        const float score = static_cast<float>(e->currentHealth) * 1000.0f +
                            (aimed ? std::abs(SignedAngle(along, AimPoint(*e) - from)) : 0);
        candidates_.push_back({static_cast<int>(i), out, score});
    }
    const int pick = PickTarget(
        candidates_,
        [&](const Candidate& c, Vector2& at) {
            const Enemy* e = enemies_[static_cast<size_t>(c.index)].get();
            if (e == tested) {
                at = testedSpot;
                return testedOpen;
            }
            return InTheOpen(player, *e, at);
        },
        clear, targetSpot_);
    return pick < 0 ? nullptr : enemies_[static_cast<size_t>(pick)].get();
}

bool AutoplayPlayer::UnderFire(Vector3 point, float seconds, int minDamage) const {
    // Enemy shots fly straight at their speed: one that passes within reach of the point in
    // the next `seconds` is on its way there.
    ObjectPool* pool = ObjectPool::Instance();
    if (!pool) return false;
    for (const Transform* t : pool->transform().children()) {
        const SceneObject& shot = t->object();
        if (!shot.activeSelf()) continue;
        const Bullet_Enemy* bullet = shot.GetComponent<Bullet_Enemy>();
        if (!bullet || bullet->hasHit || bullet->damage < minDamage) continue;
        const Vector3 p = t->position();
        const Vector3 v = t->up() * bullet->speed;
        const float vv = v.x * v.x + v.y * v.y;
        // His body is tall: a shot across his head or legs passes far from its middle.
        for (const float up : {0.0f, kBodyReach, -kBodyReach}) {
            const Vector3 q{point.x, point.y + up, point.z};
            const float along = vv > 0 ? ((q.x - p.x) * v.x + (q.y - p.y) * v.y) / vv : 0;
            const float when = std::clamp(along, 0.0f, seconds);
            const float dx = p.x + v.x * when - q.x, dy = p.y + v.y * when - q.y;
            if (dx * dx + dy * dy < kShotReach * kShotReach) return true;
        }
    }
    return false;
}

bool AutoplayPlayer::InTheOpen(const Player& player, const Enemy& target, Vector2& spot) const {
    // A clear shot: from where his gun will be at the shooting position, turned at it, lines
    // to a spot on the body and to either side of it each meet an enemy first. With the
    // middle hidden it tries the other spots; `spot` is the one that was clear.
    spot = {};
    if (!target.bodyCollider) return false;
    const BoxCollider2D& body = *target.bodyCollider;
    const Vector2 size = body.size(), offset = body.offset();
    // A body not yet hittable is in the open when nothing stands between.
    const bool hittable = body.enabled();
    for (const AimSpot& s : kAimSpots) {
        const Vector3 point = body.transform().TransformPoint({offset.x + size.x * s.x, offset.y + size.y * s.y, 0});
        Vector3 side{};
        bool placed = false;
        auto placeSide = [&] {
            side = body.transform().TransformPoint({offset.x + size.x * (s.x + s.fan), offset.y + size.y * s.y, 0}) - point;
            placed = true;
        };
        // The line to the spot itself first: where a spot is hidden it mostly is there, and
        // the lines beside it are not worth placing. That line aims at point + side * 0,
        // which is the point itself unless it has a negative zero or is not finite: then the
        // side is placed first and the aim made the same way.
        Vector3 middle = point;
        if (!IsFinite(point) || HasNegativeZero(point)) {
            placeSide();
            middle = point + side * 0.0f;
        }
        if (!LineReaches(player, middle, hittable)) continue;
        if (!placed) placeSide();
        bool open = true;
        for (const float k : {1.0f, -1.0f}) {
            if (!LineReaches(player, point + side * k, hittable)) {
                open = false;
                break;
            }
        }
        if (open) {
            spot = {s.x, s.y};
            return true;
        }
    }
    return false;
}

bool AutoplayPlayer::LineReaches(const Player& player, Vector3 aimPoint, bool hittable) const {
    Vector3 from, along;
    if (!MuzzleToward(aimPoint, from, along)) return false;
    // Beyond the turn of his body: no line of his reaches it.
    if (std::abs(SignedAngle(along, aimPoint - from)) > kOutOfReachDegrees) return false;
    Vector2 start{from.x, from.y};
    Vector2 dir{aimPoint.x - from.x, aimPoint.y - from.y};
    float left = std::sqrt(dir.x * dir.x + dir.y * dir.y);
    if (left <= 0) return false;
    dir = {dir.x / left, dir.y / left};
    if (hittable) left += 1;
    // A pane of glass breaks under the first shot: the line goes on through it.
    RaycastHit2D hit = Physics2D::Raycast(start, dir, left, player.enemyLayer);
    for (int panes = 0; hit && panes < kPanesSeenThrough && hit.collider->GetComponentInParent<Glass_Break>(); ++panes) {
        const float on = hit.distance + 0.01f;
        start = {start.x + dir.x * on, start.y + dir.y * on};
        left -= on;
        hit = left > 0 ? Physics2D::Raycast(start, dir, left, player.enemyLayer) : RaycastHit2D{};
    }
    return hit ? hit.collider->GetComponentInParent<Enemy>() != nullptr : !hittable;
}

Vector3 AutoplayPlayer::ShootingSpot(const Player& player) {
    return player.shootingPosition ? player.shootingPosition->position() : player.transform().position();
}

AutoplayPlayer::Sight AutoplayPlayer::SightFrom(const Player& player, const Stance& stance, Vector3 at) {
    Sight sight;
    sight.at = at;
    sight.angle = BodyAngle(player);
    sight.lo = std::min(player.minRotationAngle, player.maxRotationAngle);
    sight.hi = std::max(player.minRotationAngle, player.maxRotationAngle);
    StandingMuzzle(stance, at, sight.angle, sight.from, sight.along);
    sight.aimed = IsFinite(sight.from) && IsFinite(sight.along);
    return sight;
}

float AutoplayPlayer::AimAt(Vector3 target, Vector3& from, Vector3& along) const {
    if (!settings_.rememberAims) return SettleAim(stance_, sight_, target, from, along);
    const uint32_t x = std::bit_cast<uint32_t>(target.x), y = std::bit_cast<uint32_t>(target.y);
    SettledAim& aim = settled_[((x * 0x9E3779B1u) ^ (y * 0x85EBCA77u)) >> 26 & (kSettledAims - 1)];
    const bool same = aim.known && SameBits(aim.target, target) && SameBits(aim.at, sight_.at) &&
                      SameBits(aim.sightAngle, sight_.angle) && SameBits(aim.lo, sight_.lo) && SameBits(aim.hi, sight_.hi);
    if (!same) {
        aim = {true, sight_.at, target, sight_.angle, sight_.lo, sight_.hi, 0, {}, {}};
        aim.angle = SettleAim(stance_, sight_, target, aim.from, aim.along);
    }
    from = aim.from;
    along = aim.along;
    return aim.angle;
}

AutoplayPlayer::Sight AutoplayPlayer::LookFrom(const Player& player) const {
    Sight sight = SightFrom(player, stance_, ShootingSpot(player));
    if (!stance_.known) {
        // No standing pose to go by: the gun as it is now, carried to the shooting position.
        const Transform* muzzle = player.firePoint     ? player.firePoint.get()
                                  : player.laserPoint  ? player.laserPoint.get()
                                  : player.playerTransform ? player.playerTransform.get()
                                                           : &player.transform();
        sight.from = muzzle->position() + sight.at - player.transform().position();
        sight.along = muzzle->up();
        sight.aimed = IsFinite(sight.from) && IsFinite(sight.along);
    }
    return sight;
}

bool AutoplayPlayer::MuzzleToward(Vector3 target, Vector3& from, Vector3& along) const {
    if (stance_.known) {
        AimAt(target, from, along);
        return IsFinite(from) && IsFinite(along);
    }
    // The carried gun does not turn with the target.
    from = sight_.from;
    along = sight_.along;
    return sight_.aimed;
}

AutoplayPlayer::Stance AutoplayPlayer::ReadStance(const Player& player) {
    // The standing clip's keys, where it has them, over each part's live local pose.
    const Transform* body = player.playerTransform.get();
    const Transform* muzzle = player.firePoint ? player.firePoint.get() : player.laserPoint.get();
    Stance stance;
    if (!body || !muzzle) return stance;
    const AnimationClip* clip = nullptr;
    const Animator* animator = player.animator.get();
    if (animator && animator->runtimeController()) {
        const AnimatorController& controller = *animator->runtimeController();
        const int state = controller.FindState(kStandState);
        if (state >= 0) clip = controller.states[static_cast<size_t>(state)].clip.get();
    }
    struct Pose {
        Vector3 position;
        Quaternion rotation;
        Vector3 scale;
    };
    auto standing = [&](const Transform& part) {
        Pose pose{part.localPosition(), part.localRotation(), part.localScale()};
        if (!clip) return pose;
        for (const ClipTrack& track : clip->tracks) {
            const Transform* target = track.path.empty() ? &animator->transform() : animator->transform().Find(track.path);
            if (target != &part) continue;
            const Vector3 v = AnimationClip::SampleVector(track, clip->length);
            switch (track.property) {
                case ClipProperty::Position: pose.position = v; break;
                case ClipProperty::Rotation: pose.rotation = Quaternion::FromZAngle(v.x); break;
                case ClipProperty::Scale: pose.scale = v; break;
                default: break;
            }
        }
        return pose;
    };
    // From the fire point up to the body that turns with the aim.
    Vector3 point{}, direction{0, 1, 0};
    const Transform* part = muzzle;
    for (; part && part != body; part = part->parent()) {
        const Pose pose = standing(*part);
        point = pose.position + pose.rotation * Vector3::Scale(pose.scale, point);
        direction = pose.rotation * direction;
    }
    if (part != body) return stance;  // the gun is not in his turning hands
    const Pose bodyPose = standing(*body);
    const Vector3 bodyAt = body->parent() ? body->parent()->TransformPoint(bodyPose.position) : bodyPose.position;
    const Vector3 bodyScale = body->parent() ? Vector3::Scale(body->parent()->lossyScale(), bodyPose.scale) : bodyPose.scale;
    stance.body = bodyAt - player.transform().position();
    stance.muzzle = Vector3::Scale(bodyScale, point);
    stance.along = direction;
    stance.known = IsFinite(stance.body) && IsFinite(stance.muzzle) && IsFinite(stance.along);
    return stance;
}

void AutoplayPlayer::StandingMuzzle(const Stance& stance, Vector3 at, float bodyAngle, Vector3& from, Vector3& along) {
    // The body's turn is set as a rotation in the world (see Player::UpdateRotation).
    const Quaternion turn = Quaternion::FromZAngle(bodyAngle);
    from = at + stance.body + turn * stance.muzzle;
    along = turn * stance.along;
}

float AutoplayPlayer::SettleAim(const Stance& stance, const Sight& sight, Vector3 target, Vector3& from, Vector3& along) {
    // The gun sits off the body's pivot, so the turn that points it at the target moves it
    // too: a few corrections from his aim now settle it.
    float angle = sight.angle;
    from = sight.from;
    along = sight.along;
    for (int i = 0; i < 4; ++i) {
        if (i > 0) StandingMuzzle(stance, sight.at, angle, from, along);
        const float next = std::clamp(angle + SignedAngle(along, target - from), sight.lo, sight.hi);
        // A correction that changes nothing leaves every later one the same.
        if (!IsFinite(next) || SameBits(next, angle)) return angle;
        angle = next;
    }
    StandingMuzzle(stance, sight.at, angle, from, along);
    return angle;
}

float AutoplayPlayer::FingerXFor(const Player& player, const Slider_Touch& strip, Vector3 target) const {
    // The aim that turns his gun, standing at the shooting position, onto the target.
    float aim = player.GetRotation01();
    Vector3 from, along;
    if (stance_.known) {
        aim = AimForAngle(player, AimAt(target, from, along));
    } else if (MuzzleToward(target, from, along)) {
        // Without a standing pose: by what the gun's line is off the target now; each frame
        // corrects the last.
        aim = AimForAngle(player, sight_.angle + SignedAngle(along, target - from));
    }
    if (strip.inputMode == AimInputMode::AbsoluteX)
        return stripLeft_ + StripShareForAim(strip, aim) * (stripRight_ - stripLeft_);
    // Relative: the drag since the press moves the aim on from where it was.
    const float pixels = strip.pixelsForFullRange > 1 ? strip.pixelsForFullRange : 600;
    const float travel = (aim - pressAim_) * pixels;
    return pressX_ + (strip.invertX ? -travel : travel);
}

float AutoplayPlayer::AimForAngle(const Player& player, float bodyAngle) {
    const float range = player.maxRotationAngle - player.minRotationAngle;
    if (std::abs(range) < 1e-6f) return player.GetRotation01();
    return Mathf::Clamp01((bodyAngle - player.minRotationAngle) / range);
}

float AutoplayPlayer::StripShareForAim(const Slider_Touch& strip, float aim) {
    // Undo the strip's steps from the last to the first: the mirror, the curve, the middle
    // range, the dead bands.
    float e = Mathf::Clamp01(aim);
    if (strip.invertX) e = 1 - e;

    // The curve, by halving: the place on 0..1 where it gives e (it rises or falls throughout).
    float lo = 0, hi = 1;
    const bool rising = strip.aimCurve.Evaluate(1) >= strip.aimCurve.Evaluate(0);
    for (int i = 0; i < 32; ++i) {
        const float mid = (lo + hi) * 0.5f;
        const float v = Mathf::Clamp01(strip.aimCurve.Evaluate(mid));
        if ((v < e) == rising) lo = mid;
        else hi = mid;
    }
    const float u = (lo + hi) * 0.5f;

    const float h = strip.usableRangePercent * 0.5f;
    const float t = (0.5f - h) + u * (2 * h);
    const float p = strip.edgePaddingPercent;
    return Mathf::Clamp01(p == 0.5f ? 0.5f : p + t * (1 - 2 * p));
}

void AutoplayPlayer::MeasureStrip(Slider_Touch& strip) {
    auto* rect = dynamic_cast<RectTransform*>(&strip.transform());
    Canvas* canvas = strip.object().GetComponentInParent<Canvas>();
    if (!rect || !canvas) {
        // No rectangle: the whole screen is the strip.
        stripLeft_ = 0;
        stripRight_ = static_cast<float>(world().System<EventSystem>().ScreenSize().x);
        stripY_ = 10;
        return;
    }
    canvas->rootCanvas().UpdateCanvas();
    Vector3 corners[4];
    rect->GetWorldCorners(corners);
    const Camera* camera = canvas->rootCanvas().eventCamera();
    const Vector2 a = RectTransformUtility::WorldToScreenPoint(camera, corners[0]);
    const Vector2 b = RectTransformUtility::WorldToScreenPoint(camera, corners[2]);
    stripLeft_ = std::min(a.x, b.x);
    stripRight_ = std::max(a.x, b.x);
    stripY_ = (a.y + b.y) * 0.5f;
}

// ---- the finger ------------------------------------------------------------------------------

void AutoplayPlayer::Press(float x) {
    down_ = true;
    fingerX_ = x;
    world().System<InputSystem>().QueuePointer(kFinger, TouchPhase::Began, {x, stripY_});
}

void AutoplayPlayer::Slide(float x) {
    if (std::abs(x - fingerX_) < kSlideStep) return;
    fingerX_ = x;
    world().System<InputSystem>().QueuePointer(kFinger, TouchPhase::Moved, {x, stripY_});
}

void AutoplayPlayer::Lift() {
    down_ = false;
    world().System<InputSystem>().QueuePointer(kFinger, TouchPhase::Ended, {fingerX_, stripY_});
}

bool AutoplayPlayer::Tap(const char* path) {
    Vector2 at;
    if (!world().System<EventSystem>().ScreenPointOf(path, at)) return false;
    SceneObject* button = world().Find(path);
    if (!button || !button->activeInHierarchy()) return false;
    InputSystem& input = world().System<InputSystem>();
    input.QueuePointer(kFinger, TouchPhase::Began, at);
    input.QueuePointer(kFinger, TouchPhase::Ended, at);
    return true;
}

// ---- reports ---------------------------------------------------------------------------------

const char* AutoplayPlayer::ResultName(Result result) {
    switch (result) {
        case Result::Cleared: return "cleared";
        case Result::Failed: return "failed";
        case Result::Stuck: break;
    }
    return "stuck";
}

std::string AutoplayPlayer::ReportJson(const Report& r) {
    return fmt::format(
        R"({{"level":{},"result":"{}","frames":{},"seconds":{:.2f},"health":{},"maxHealth":{},"shots":{},"hits":{}}})",
        r.level, ResultName(r.result), r.frames, r.seconds, r.health, r.maxHealth, r.shots, r.hits);
}
