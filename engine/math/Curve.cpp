/*
 * Builds, edits and samples a curve held as one vector of keys in ascending time order. The vector
 * constructor sorts, and AddKey and Evaluate both find their place by binary search, so after
 * direct edits to keys SortKeys has to run before either. Evaluate settles the ends first, then
 * blends the two keys around t.
 */
#include "engine/math/Curve.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <utility>

#include "engine/math/Mathf.h"

namespace engine {
namespace {

bool ByTime(const AnimationCurve::Keyframe& a, const AnimationCurve::Keyframe& b) { return a.time < b.time; }

// With the sign masked off, NaN bit patterns are those above infinity's 0x7F800000; an integer
// test survives builds that assume no NaNs.
bool IsNaN(float f) { return (std::bit_cast<std::uint32_t>(f) & 0x7FFFFFFFu) > 0x7F800000u; }

}  // namespace

AnimationCurve::AnimationCurve() : keys{{0.0f, 0.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}} {}

AnimationCurve::AnimationCurve(std::vector<Keyframe> k) : keys(std::move(k)) { SortKeys(); }

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
  float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
  return AnimationCurve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
  return AnimationCurve({{t0, value, 0.0f, 0.0f}, {t1, value, 0.0f, 0.0f}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
  return AnimationCurve({{t0, v0, 0.0f, 0.0f}, {t1, v1, 0.0f, 0.0f}});
}

float AnimationCurve::Evaluate(float t) const {
  if (keys.empty()) return 0.0f;
  const Keyframe& first = keys.front();
  const Keyframe& last = keys.back();
  // NaN has to leave here: it compares false with every key, so upper_bound would return end() and
  // k1 would read past the keys.
  if (keys.size() == 1 || IsNaN(t) || t <= first.time) return first.value;
  if (t >= last.time) return last.value;

  // First key strictly after t; the one before it starts the segment, so its length is > 0.
  auto next = std::upper_bound(keys.begin(), keys.end(), t,
                               [](float time, const Keyframe& k) { return time < k.time; });
  const Keyframe& k0 = *(next - 1);
  const Keyframe& k1 = *next;
  if (!IsFinite(k0.outTangent) || !IsFinite(k1.inTangent)) return k0.value;  // stepped segment

  float dt = k1.time - k0.time;
  float s = (t - k0.time) / dt;
  float s2 = s * s, s3 = s2 * s;
  float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
  float h10 = s3 - 2.0f * s2 + s;
  float h01 = -2.0f * s3 + 3.0f * s2;
  float h11 = s3 - s2;
  // Tangents are slopes per unit of time while s runs from 0 to 1, hence the factor dt.
  // EaseInOut(0, 0, 2, 10) at t = 0.5 has s = 0.25 and h01 = 0.15625, giving 1.5625.
  return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

int AnimationCurve::AddKey(const Keyframe& k) {
  auto at = std::lower_bound(keys.begin(), keys.end(), k, ByTime);
  if (at != keys.end() && at->time == k.time) return -1;
  auto inserted = keys.insert(at, k);  // may reallocate: take begin() only afterwards
  return static_cast<int>(inserted - keys.begin());
}

int AnimationCurve::AddKey(float time, float value) {
  int i = AddKey(Keyframe{time, value, 0.0f, 0.0f});
  if (i < 0) return i;
  // Smooth tangent: the slope between the neighbours, or towards the only one there is.
  std::size_t idx = static_cast<std::size_t>(i);
  const Keyframe* prev = idx > 0 ? &keys[idx - 1] : nullptr;
  const Keyframe* next = idx + 1 < keys.size() ? &keys[idx + 1] : nullptr;
  const Keyframe* a = prev ? prev : &keys[idx];
  const Keyframe* b = next ? next : &keys[idx];
  // Adding (1, 3) between (0, 0) and (2, 4) gives slope 4 / 2 = 2; the neighbours keep their own
  // tangents. A lone key is both a and b, so its slope is 0.
  float slope = b->time != a->time ? (b->value - a->value) / (b->time - a->time) : 0.0f;
  keys[idx].inTangent = keys[idx].outTangent = slope;
  return i;
}

void AnimationCurve::SortKeys() { std::stable_sort(keys.begin(), keys.end(), ByTime); }

}  // namespace engine
