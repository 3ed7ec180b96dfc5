#pragma once
// Animator: plays an AnimatorController on its object. Game code steers it through
// parameters (bool, trigger, float, int); the controller's transitions pick the state,
// and the state's clip poses the object's children and fires its events. Animators
// advance at the Animation step of the frame (after routines, before OnLateUpdate).
//
// Per frame: the state playing advances by dt x speed and fires the events it passes;
// then the first transition whose conditions hold (any-state ones first) enters its
// target at time 0, firing that state's time-0 events in the same frame. At most one
// transition per frame. The triggers a transition tested are used up when it is taken.
// Events call the named reflected method on every behaviour of this object that has one.
// Disabling the animator (or its object) returns it to the default state with default
// parameters when it next plays, unless keepStateOnDisable is set.
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Component.h"
#include "engine/reflect/Reflect.h"

namespace engine {


/// The clock an animator runs on: scaled game time, or real time (menus while frozen).
enum class AnimatorUpdateMode { Scaled, Unscaled };

class Animator : public Behaviour {
    ENGINE_COMPONENT(Animator, Behaviour)
public:
    /// Describes its content fields: controller, updateMode, speed, keepStateOnDisable.
    static void Describe(Reflect<Animator>& r);

    // ---- controller ----
    /// The controller played; null plays nothing.
    const std::shared_ptr<AnimatorController>& runtimeController() const { return controller; }
    /// Swaps the controller: parameters take the new defaults and the new default state
    /// is entered at the next Animation step. Setting the one already playing changes nothing.
    void SetController(std::shared_ptr<AnimatorController> c);

    // ---- parameters (a name the controller lacks is a warning, once per name) ----
    /// Bool parameter; read by the transitions at the next Animation step.
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name);
    /// Sets a trigger; it stays set until a transition uses it or ResetTrigger.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    /// True while the trigger is set.
    bool GetTrigger(std::string_view name);
    /// Float parameter.
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name);
    /// Int parameter.
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name);

    // ---- state ----
    /// Jumps to state `name` at the next Animation step (entered at time 0, its time-0 events
    /// fire then), whatever the transitions say. An unknown name is a warning.
    void Play(std::string_view state);
    /// Name of the state playing ("" before the first Animation step after a (re)start).
    std::string CurrentStateName() const;
    /// True when the state playing is called `name`.
    bool IsInState(std::string_view name) const { return state_ >= 0 && CurrentStateName() == name; }
    /// Seconds since the current state was entered (scaled by speeds).
    double StateTime() const { return stateTime_; }
    /// State time in passes of its clip (1 = one full pass); 1 for a state without length.
    float NormalizedTime() const;

    /// Engine use (AnimationSystem): advance by `dt` seconds of this animator's clock.
    void Advance(float dt);
    /// Engine use (AnimationSystem): takes room for the tracks of its controller's largest
    /// state, once, while the animator waits switched off (a pooled effect, say), so its first
    /// play mid-fight takes no heap.
    void ReserveTracks();

    // ---- serialised fields ----
    std::shared_ptr<AnimatorController> controller;
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Scaled;
    float speed = 1;                 // multiplies every state's speed; negative counts as 0
    bool keepStateOnDisable = false;

protected:
    /// Joins and leaves the world's AnimationSystem.
    void OnAttached() override;
    void OnDetaching() override;
    /// Unless keepStateOnDisable, parameters and state start over (defaults, default state)
    /// when it next plays.
    void OnDisable() override;

private:
    struct Value {
        float f = 0;
        int i = 0;
        bool b = false;
    };
    /// Takes up `controller` if it changed (or after a reset): defaults, no state yet.
    void EnsureBound();
    /// Index of parameter `name` of type `type`, or -1 with a one-time warning.
    int Param(std::string_view name, AnimatorParameterType type, const char* call);
    void Enter(int state);
    void FireEvents(double from, double to);
    bool ConditionsHold(const AnimatorTransition& t) const;
    void ApplyPose();
    /// Samples vector track `i` at `t`, reusing the held value while it cannot have changed.
    const Vector3& SampleTrack(size_t i, const ClipTrack& track, float t);
    Transform* Target(size_t track);
    /// True the first time `kind` + `name` is warned about on this animator.
    bool FirstWarning(std::string_view kind, std::string_view name);

    std::shared_ptr<AnimatorController> bound_;  // the controller the state below belongs to
    bool needsReset_ = true;
    std::vector<Value> values_;
    int state_ = -1;
    int requested_ = -1;                       // Play(): state to enter at the next Animation step
    double stateTime_ = 0;
    uint64_t generation_ = 0;                  // bumps on every (re)start and state change
    // The transitions walk found nothing to take: while no parameter is set and no exit time
    // can be due, the next walk would find nothing either.
    uint64_t paramWrites_ = 0;                 // bumps on every parameter write
    uint64_t quietGeneration_ = ~uint64_t{0};  // generation_ of that walk (none yet)
    uint64_t quietParamWrites_ = 0;
    double quietUntil_ = 0;                    // the earliest exit time it was still waiting for
    // What the animator keeps per track of the current clip, in one list so a state change
    // refills kept storage.
    struct TrackState {
        Ref<Transform> target;
        bool looked = false;     // the target was searched for (a missing one warns once)
        bool plain = false;      // the target is a plain Transform, not a subclass
        long long appliedKey = -1;  // field track: key last written, -1 none
        // Rotation track: the angle last sampled and the rotation it gave, so a pose held
        // still costs no trigonometry and moves nothing (valid once written).
        float turnAngle = 0;
        Quaternion turn;
        bool turnValid = false;
        // Vector track: the value last sampled and the open stretch of clip time over which
        // the track gives that same value (empty until sampled), and the key it is (or -1).
        float heldFrom = 0;
        float heldTo = 0;
        Vector3 held;
        int heldKey = -1;
    };
    std::vector<TrackState> tracks_;
    bool tracksReserved_ = false;  // ReserveTracks ran
    std::set<std::string, std::less<>> warned_;
    std::string warnKey_;  // FirstWarning's key, kept for its storage
};

}  // namespace engine

ENGINE_ENUM(engine::AnimatorUpdateMode, Scaled, Unscaled);
