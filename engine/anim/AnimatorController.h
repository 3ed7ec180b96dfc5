#pragma once
// AnimatorController: the state machine an Animator runs, read from
// Assets/Data/<Name>.controller.json and shared by every animator that uses it.
//
//   {
//     "parameters": [ {"name": "Shoot", "type": "Trigger"},
//                     {"name": "Crouched", "type": "Bool", "default": false},
//                     {"name": "Speed", "type": "Float", "default": 0},
//                     {"name": "Weapon", "type": "Int", "default": 0} ],
//     "clips": { "Idle": { "length": 1, "loop": true, "tracks": [...], "events": [...] } },
//     "states": [ {"name": "Idle", "clip": "Idle"},
//                 {"name": "Fire", "clip": {"length": 0.25, "events": [{"time": 0, "method": "Shoot"}]},
//                  "speed": 1} ],
//     "defaultState": "Idle",
//     "transitions": [
//       {"from": "Idle", "to": "Fire", "conditions": [{"parameter": "Shoot", "mode": "Trigger"}]},
//       {"from": "Fire", "to": "Idle", "exitTime": 1},
//       {"from": "AnyState", "to": "Dead", "conditions": [{"parameter": "Weapon", "mode": "Equals", "threshold": 3}]}
//     ]
//   }
//
// A state's "clip" is either a clip written in place or the name of an entry of "clips"
// (so two states can share one). A state without a clip holds still (length 0).
// Clip: "length" (seconds), "loop" (false), "tracks", "events" ([{"time", "method"}]).
// Track: {"path": "Body/Arm", "property": "position" | "rotation" | "scale" | "active",
//         "keys": [[time, value], ...]} with [x, y(, z)] for position and scale, degrees for
// rotation, true/false for active; or {"path", "component": "SpriteRenderer", "field": "sprite",
// "keys": [[time, value], ...]} where each value is read by that field's own type.
// Position, rotation and scale blend linearly between keys; active flags and fields hold
// each key until the next.
// Condition modes: True / False (Bool), Trigger, Greater / Less (Float or Int, against
// "threshold"), Equals / NotEqual (Int). "exitTime" is normalised state time (1 = one pass);
// once reached it stays reached, so a looping state does not wait for a later pass.
// A transition needs a condition or an exit time. "AnyState" transitions are checked first
// and never re-enter the state already playing unless "canTransitionToSelf" is true.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/reflect/Context.h"
#include "engine/scene/Asset.h"

namespace engine {

/// The kinds of parameter.
enum class AnimatorParameterType { Bool, Trigger, Float, Int };

/// A parameter and its default.
struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Bool;
    float defaultFloat = 0;  // Float
    int defaultInt = 0;      // Int
    bool defaultBool = false;  // Bool (triggers start unset)
};

/// How a condition compares its parameter (Trigger consumes the trigger when the transition is taken).
enum class AnimatorConditionMode { True, False, Trigger, Greater, Less, Equals, NotEqual };

/// One test of a parameter; a transition needs all of its own.
struct AnimatorCondition {
    int parameter = -1;  // index into parameters
    AnimatorConditionMode mode = AnimatorConditionMode::True;
    float threshold = 0;
};

/// A way out of a state (or of any state), with its conditions and optional exit time.
struct AnimatorTransition {
    static constexpr int kAnyState = -1;
    int from = kAnyState;  // state index, or kAnyState
    int to = 0;
    std::vector<AnimatorCondition> conditions;
    float exitTime = -1;   // normalised; < 0 means none
    bool canTransitionToSelf = false;
    /// True when the transition waits for an exit time.
    bool HasExitTime() const { return exitTime >= 0; }
};

/// A state: the clip it plays and its speed.
struct AnimatorState {
    std::string name;
    std::shared_ptr<const AnimationClip> clip;  // null: holds still
    float speed = 1;
    /// Seconds of one pass (0 without a clip).
    float Length() const { return clip ? clip->length : 0.0f; }
};

/// An animator controller asset (Assets/Data/*.controller.json), shared read-only.
class AnimatorController : public Asset {
public:
    /// Reads a controller from JSON; null with every error in `ctx` when anything is wrong.
    static std::shared_ptr<AnimatorController> FromJson(const Json& j, LoadContext& ctx);
    /// Reads Assets/<assetPath>; null with `error` set when it is missing or broken.
    static std::shared_ptr<AnimatorController> LoadFile(const std::string& fullPath, const std::string& assetPath,
                                                        std::string& error);

    /// Index of the parameter or state called `name`, or -1.
    int FindParameter(std::string_view name) const;
    int FindState(std::string_view name) const;

    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;  // any-state ones first, then in file order
    int defaultState = 0;
};

}  // namespace engine
