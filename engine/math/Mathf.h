#pragma once

// Scalar helpers: clamping, interpolation, angle wrapping, rounding and the finite test.
// Angles are in degrees unless a name says Rad.

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

namespace engine {

/// True when f is neither NaN nor an infinity. Reads the exponent bits, so it keeps working in
/// builds where the compiler is allowed to assume no NaNs (std::isfinite may fold to true there).
constexpr bool IsFinite(float f) {
  return (std::bit_cast<std::uint32_t>(f) & 0x7F800000u) != 0x7F800000u;
}

/// True when a and b hold the very same bits (so 0 and -0 differ, and a NaN matches its own
/// copy): a kept answer stands in only for exactly the question it answered.
template <class T>
bool SameBits(const T& a, const T& b) {
  static_assert(std::is_trivially_copyable_v<T>);
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

struct Mathf {
  static constexpr float PI = 3.14159265358979323846f;
  static constexpr float Deg2Rad = PI / 180.0f;
  static constexpr float Rad2Deg = 180.0f / PI;
  /// Smallest positive normal float. A denormal would flush to zero on some phones' FPUs.
  static constexpr float Epsilon = std::numeric_limits<float>::min();
  static constexpr float Infinity = std::numeric_limits<float>::infinity();

  /// v limited to [lo, hi]. Expects lo <= hi.
  static constexpr float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
  /// v limited to [lo, hi]. Expects lo <= hi.
  static constexpr int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
  /// v limited to [0, 1].
  static constexpr float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }

  /// a + (b - a) * t with t clamped to [0, 1].
  static constexpr float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
  /// a + (b - a) * t; t may leave [0, 1] to extrapolate.
  static constexpr float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
  /// Where v lies between a and b as a fraction clamped to [0, 1]; 0 when a == b.
  static constexpr float InverseLerp(float a, float b, float v) {
    return a != b ? Clamp01((v - a) / (b - a)) : 0.0f;
  }

  /// cur moved towards target by at most maxDelta, never past it.
  static constexpr float MoveTowards(float cur, float target, float maxDelta) {
    float d = target - cur;
    if ((d < 0 ? -d : d) <= maxDelta) return target;
    return cur + Sign(d) * maxDelta;
  }

  /// t wrapped into [0, len]. len must be positive; returns 0 otherwise (no NaN escapes).
  static float Repeat(float t, float len) {
    if (!(len > 0.0f)) return 0.0f;
    return Clamp(t - std::floor(t / len) * len, 0.0f, len);
  }
  /// t bounced back and forth between 0 and len. len must be positive; returns 0 otherwise.
  static float PingPong(float t, float len) {
    if (!(len > 0.0f)) return 0.0f;
    t = Repeat(t, len * 2.0f);
    return len - Abs(t - len);
  }

  /// Shortest signed turn from a to b, in (-180, 180].
  static float DeltaAngle(float a, float b) {
    float d = Repeat(b - a, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    return d;
  }
  /// deg expressed in (-180, 180].
  static float WrapAngle(float deg) { return DeltaAngle(0.0f, deg); }
  /// Like MoveTowards, but turns the short way round and lands exactly on target.
  static float MoveTowardsAngle(float cur, float target, float maxDelta) {
    float d = DeltaAngle(cur, target);
    if (-maxDelta < d && d < maxDelta) return target;
    return MoveTowards(cur, cur + d, maxDelta);
  }

  /// Hermite ease between from and to; t clamped to [0, 1].
  static constexpr float SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
  }

  /// 1 for f >= 0 (and for -0), -1 otherwise.
  static constexpr float Sign(float f) { return f >= 0.0f ? 1.0f : -1.0f; }

  /// True when a and b differ by no more than float rounding at their magnitude.
  static constexpr bool Approximately(float a, float b) {
    float m = Max(Abs(a), Abs(b));
    return Abs(b - a) < Max(1e-6f * m, Epsilon * 8.0f);
  }

  /// Absolute value, and the smaller or larger of two values.
  static constexpr float Abs(float f) { return f < 0.0f ? -f : f; }
  static constexpr int Abs(int v) { return v < 0 ? -v : v; }
  static constexpr float Min(float a, float b) { return a < b ? a : b; }
  static constexpr float Max(float a, float b) { return a > b ? a : b; }
  static constexpr int Min(int a, int b) { return a < b ? a : b; }
  static constexpr int Max(int a, int b) { return a > b ? a : b; }

  /// The <cmath> functions of the same names, on floats (angles in radians).
  static float Sqrt(float f) { return std::sqrt(f); }
  static float Pow(float f, float p) { return std::pow(f, p); }
  static float Sin(float rad) { return std::sin(rad); }
  static float Cos(float rad) { return std::cos(rad); }
  static float Atan2(float y, float x) { return std::atan2(y, x); }
  static float Floor(float f) { return std::floor(f); }
  static float Ceil(float f) { return std::ceil(f); }
  /// Nearest whole number; halves go to the even neighbour (2.5 -> 2, 3.5 -> 4).
  static float Round(float f) { return std::nearbyint(f); }

  /// Nearest int; halves go to the even neighbour. NaN gives 0; out of range saturates.
  static int RoundToInt(float f) { return ToIntSaturated(std::nearbyint(f)); }
  /// Largest int <= f. NaN gives 0; out of range saturates.
  static int FloorToInt(float f) { return ToIntSaturated(std::floor(f)); }
  /// Smallest int >= f. NaN gives 0; out of range saturates.
  static int CeilToInt(float f) { return ToIntSaturated(std::ceil(f)); }

  /// A whole-valued float as int without the undefined cast for NaN or values beyond int.
  static constexpr int ToIntSaturated(float whole) {
    if ((std::bit_cast<std::uint32_t>(whole) & 0x7FFFFFFFu) > 0x7F800000u) return 0;  // NaN
    if (whole >= 2147483648.0f) return std::numeric_limits<int>::max();
    if (whole < -2147483648.0f) return std::numeric_limits<int>::min();
    return static_cast<int>(whole);
  }
};

}  // namespace engine
