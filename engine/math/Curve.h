#pragma once

// A value over time, as keyframes joined by Hermite segments. Drives eases and fades.

#include <cstddef>
#include <vector>

namespace engine {

class AnimationCurve {
 public:
  struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;   // slope arriving at the key; infinite makes the segment before it a step
    float outTangent = 0.0f;  // slope leaving the key; infinite makes the segment after it a step
  };

  /// The straight line from (0, 0) to (1, 1).
  AnimationCurve();
  /// The given keys, sorted by time (stable, so equal times keep their order).
  explicit AnimationCurve(std::vector<Keyframe> keys);

  /// Straight line from (t0, v0) to (t1, v1).
  static AnimationCurve Linear(float t0, float v0, float t1, float v1);
  /// value held from t0 to t1.
  static AnimationCurve Constant(float t0, float t1, float value);
  /// Ease in and out from (t0, v0) to (t1, v1) with flat ends.
  static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);

  /// Value at t: the first key's value before it, the last key's after it, Hermite between.
  /// One key is a constant; no keys give 0; NaN t gives the first key's value.
  /// Expects keys sorted by time (as AddKey and the constructors keep them; see SortKeys).
  float Evaluate(float t) const;

  /// Inserts a key in time order with tangents following its neighbours; returns its index.
  /// A key already at exactly that time is not duplicated: returns -1 and changes nothing.
  int AddKey(float time, float value);
  /// Inserts k in time order; returns its index, or -1 if a key exists at exactly k.time.
  int AddKey(const Keyframe& k);
  /// Restores time order after keys were edited directly.
  void SortKeys();
  /// Number of keys.
  std::size_t length() const { return keys.size(); }

  std::vector<Keyframe> keys;
};

}  // namespace engine
