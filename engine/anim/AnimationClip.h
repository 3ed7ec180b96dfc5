#pragma once
// AnimationClip: keyed values over a stretch of time, plus named events. A clip moves,
// turns, scales and shows/hides the animator's object or its children (by path), and
// can set any reflected field of a component on them (a sprite, a colour) by key.
// Clips live inside controller files; see AnimatorController.h for the JSON.
#include <string>
#include <vector>

#include "engine/core/TypeInfo.h"
#include "engine/math/Math.h"

namespace engine {

class Transform;

/// What one track drives.
enum class ClipProperty { Position, Rotation, Scale, Active, Field };

/// One animated value on one object below the animator.
struct ClipTrack {
    std::string path;               // "" is the animator's own object, else "Body/Arm"
    ClipProperty property = ClipProperty::Position;
    std::vector<float> times;       // ascending, inside [0, length]
    std::vector<Vector3> vectors;   // Position/Scale keys; Rotation keeps degrees in x
    std::vector<Quaternion> turns;  // Rotation: each key's turn, when filled (one per key)
    std::vector<bool> flags;        // Active keys
    // Field tracks: a reflected field of a component on the target object.
    std::string component;          // registered type name ("SpriteRenderer")
    std::string field;              // field name ("sprite")
    const TypeInfo* componentType = nullptr;
    const TypeInfo* fieldOwner = nullptr;  // the type (maybe a base) that declares the field
    const FieldInfo* fieldInfo = nullptr;
    std::vector<Json> values;       // one JSON value per key, read by the field's own type

    /// Index of the key in force at `t` (the last key at or before it; the first before any).
    size_t KeyAt(float t) const;
};

/// A method called by name when playback passes `time`.
struct ClipEvent {
    float time = 0;
    std::string method;
};

/// A clip: tracks sampled over its length, events fired as playback passes them.
class AnimationClip {
public:
    std::string name;
    float length = 0;   // seconds; 0 is a still pose
    bool loop = false;
    std::vector<ClipTrack> tracks;
    std::vector<ClipEvent> events;  // ascending time

    /// Interpolated position, rotation (degrees) or scale of a vector track at `t` (clamped to its keys).
    static Vector3 SampleVector(const ClipTrack& track, float t);
    /// The same value as SampleVector, plus the open stretch of time (`from`, `to`) over which
    /// the track gives that very value (empty while it blends between two different keys), and
    /// the key the value is, or -1. Lets a caller skip sampling a pose held still.
    static Vector3 SampleVectorHeld(const ClipTrack& track, float t, float& from, float& to, int& key);
    /// Time within one pass of the clip for state time `stateTime` (wraps when looping, holds at the end otherwise).
    float LocalTime(double stateTime) const;
    /// Calls `fire(event)` for every event passed when state time goes from `from` (excluded) to
    /// `to` (included), once per pass: looping clips repeat their events every loop.
    /// `from` < 0 includes the events at time 0 (the frame a state is entered).
    template <class F>
    void ForEachEventBetween(double from, double to, F&& fire) const;
};

// ---- template definitions ----------------------------------------------------------------

template <class F>
void AnimationClip::ForEachEventBetween(double from, double to, F&& fire) const {
    // A little slack so that keys written as 0.5 fire on the frame 30 x 1/60 s reaches them.
    constexpr double kSlack = 1e-6;
    if (events.empty() || to < from) return;
    if (!loop || length <= 1e-4f) {
        for (const ClipEvent& e : events)
            if (e.time > from + kSlack && e.time <= to + kSlack) fire(e);
        return;
    }
    const double L = length;
    const long long firstPass = from < 0 ? 0 : static_cast<long long>((from + kSlack) / L);
    const long long lastPass = static_cast<long long>((to + kSlack) / L);
    for (long long k = firstPass; k <= lastPass; ++k) {
        for (const ClipEvent& e : events) {
            // The end of one pass is the start of the next: an event at the very end
            // belongs to the pass it ends, one at 0 to the pass it starts.
            const double at = e.time + static_cast<double>(k) * L;
            if (at > from + kSlack && at <= to + kSlack) fire(e);
        }
    }
}

}  // namespace engine
