#pragma once

// A 3D point or direction. Transforms keep 3D positions; the game uses z only for draw depth.

#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/math/Vector2.h"

namespace engine {

struct Vector3 {
  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_ = 0.0f) : x(x_), y(y_), z(z_) {}
  /// A 2D vector in the xy plane (z = 0). Implicit: 2D values pass freely where 3D is expected.
  constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0.0f) {}

  /// The x and y components.
  constexpr Vector2 xy() const { return {x, y}; }

  /// Component i: 0 is x, 1 is y, anything else is z.
  constexpr float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
  constexpr float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

  /// Length.
  float Magnitude() const { return std::sqrt(x * x + y * y + z * z); }
  /// Length squared; cheap for comparisons.
  constexpr float SqrMagnitude() const { return x * x + y * y + z * z; }
  /// Same direction, length 1; the zero vector when the length is below 1e-5.
  Vector3 Normalized() const;
  /// Makes this vector Normalized().
  void Normalize() { *this = Normalized(); }

  /// The zero vector, (1, 1, 1) and the unit directions; up is +y, forward is +z.
  static constexpr Vector3 zero() { return {0.0f, 0.0f, 0.0f}; }
  static constexpr Vector3 one() { return {1.0f, 1.0f, 1.0f}; }
  static constexpr Vector3 up() { return {0.0f, 1.0f, 0.0f}; }
  static constexpr Vector3 down() { return {0.0f, -1.0f, 0.0f}; }
  static constexpr Vector3 left() { return {-1.0f, 0.0f, 0.0f}; }
  static constexpr Vector3 right() { return {1.0f, 0.0f, 0.0f}; }
  static constexpr Vector3 forward() { return {0.0f, 0.0f, 1.0f}; }
  static constexpr Vector3 back() { return {0.0f, 0.0f, -1.0f}; }

  /// Dot product.
  static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  /// Cross product; Cross(right(), up()) == forward().
  static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  /// Distance between two points.
  static float Distance(Vector3 a, Vector3 b) { return Vector3{a.x - b.x, a.y - b.y, a.z - b.z}.Magnitude(); }
  /// Point between a and b; t clamped to [0, 1].
  static constexpr Vector3 Lerp(Vector3 a, Vector3 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
  /// Point on the line through a and b; t not clamped.
  static constexpr Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
  }
  /// cur moved towards target by at most maxDelta, never past it.
  static Vector3 MoveTowards(Vector3 cur, Vector3 target, float maxDelta);
  /// v shortened to at most maxLength; shorter vectors are unchanged.
  static Vector3 ClampMagnitude(Vector3 v, float maxLength);
  /// Unsigned angle between the directions, in [0, 180] degrees; 0 if either is zero.
  static float Angle(Vector3 from, Vector3 to) {
    return std::atan2(Cross(from, to).Magnitude(), Dot(from, to)) * Mathf::Rad2Deg;
  }
  /// Component-wise product.
  static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  /// Component-wise minimum.
  static constexpr Vector3 Min(Vector3 a, Vector3 b) {
    return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z)};
  }
  /// Component-wise maximum.
  static constexpr Vector3 Max(Vector3 a, Vector3 b) {
    return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z)};
  }
  /// dir mirrored about the plane whose normal is `normal` (normal must have length 1).
  static constexpr Vector3 Reflect(Vector3 dir, Vector3 normal) {
    float k = -2.0f * Dot(normal, dir);
    return {dir.x + k * normal.x, dir.y + k * normal.y, dir.z + k * normal.z};
  }
  /// v projected onto the line along onNormal; zero when onNormal is (nearly) zero.
  static Vector3 Project(Vector3 v, Vector3 onNormal);

  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
};

constexpr Vector2::Vector2(const Vector3& v) : x(v.x), y(v.y) {}

/// v lifted into 3D at depth z.
inline constexpr Vector3 ToV3(Vector2 v, float z = 0.0f) { return {v.x, v.y, z}; }

/// Component-wise sum, difference and negation; scaling by a number.
constexpr Vector3 operator+(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
constexpr Vector3 operator-(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
constexpr Vector3 operator-(Vector3 a) { return {-a.x, -a.y, -a.z}; }
constexpr Vector3 operator+(Vector3 a) { return a; }
constexpr Vector3 operator*(Vector3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
constexpr Vector3 operator*(float s, Vector3 a) { return {a.x * s, a.y * s, a.z * s}; }
constexpr Vector3 operator/(Vector3 a, float s) { return {a.x / s, a.y / s, a.z / s}; }
constexpr Vector3& operator+=(Vector3& a, Vector3 b) { return a = a + b; }
constexpr Vector3& operator-=(Vector3& a, Vector3 b) { return a = a - b; }
constexpr Vector3& operator*=(Vector3& a, float s) { return a = a * s; }
constexpr Vector3& operator/=(Vector3& a, float s) { return a = a / s; }
/// Exact comparison; use Distance for tolerance.
constexpr bool operator==(Vector3 a, Vector3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
constexpr bool operator!=(Vector3 a, Vector3 b) { return !(a == b); }

/// True when every component is finite.
constexpr bool IsFinite(Vector3 v) { return IsFinite(v.x) && IsFinite(v.y) && IsFinite(v.z); }

inline Vector3 Vector3::Normalized() const {
  float m = Magnitude();
  return m > 1e-5f ? Vector3{x / m, y / m, z / m} : zero();
}

inline Vector3 Vector3::MoveTowards(Vector3 cur, Vector3 target, float maxDelta) {
  Vector3 d = target - cur;
  float sq = d.SqrMagnitude();
  if (sq == 0.0f || (maxDelta >= 0.0f && sq <= maxDelta * maxDelta)) return target;
  return cur + d / std::sqrt(sq) * maxDelta;
}

inline Vector3 Vector3::ClampMagnitude(Vector3 v, float maxLength) {
  if (v.SqrMagnitude() > maxLength * maxLength) return v.Normalized() * maxLength;
  return v;
}

inline Vector3 Vector3::Project(Vector3 v, Vector3 onNormal) {
  float sq = onNormal.SqrMagnitude();
  if (sq < 1e-15f) return zero();
  return onNormal * (Dot(v, onNormal) / sq);
}

}  // namespace engine
