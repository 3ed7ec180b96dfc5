#pragma once

// A 2D point or direction in world units. The game plays in the xy plane.

#include <cmath>

#include "engine/math/Mathf.h"

namespace engine {

struct Vector3;

struct Vector2 {
  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
  /// Drops z. Explicit, so a 3D position never narrows to 2D by accident. Defined in Vector3.h.
  constexpr explicit Vector2(const Vector3& v);

  /// Component i: 0 is x, anything else is y.
  constexpr float& operator[](int i) { return i == 0 ? x : y; }
  constexpr float operator[](int i) const { return i == 0 ? x : y; }

  /// Length.
  float Magnitude() const { return std::sqrt(x * x + y * y); }
  /// Length squared; cheap for comparisons.
  constexpr float SqrMagnitude() const { return x * x + y * y; }
  /// Same direction, length 1; the zero vector when the length is below 1e-5.
  Vector2 Normalized() const;
  /// Makes this vector Normalized().
  void Normalize() { *this = Normalized(); }

  /// The zero vector, (1, 1) and the unit directions; up is +y.
  static constexpr Vector2 zero() { return {0.0f, 0.0f}; }
  static constexpr Vector2 one() { return {1.0f, 1.0f}; }
  static constexpr Vector2 up() { return {0.0f, 1.0f}; }
  static constexpr Vector2 down() { return {0.0f, -1.0f}; }
  static constexpr Vector2 left() { return {-1.0f, 0.0f}; }
  static constexpr Vector2 right() { return {1.0f, 0.0f}; }

  /// Dot product.
  static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
  /// z of the 3D cross product: positive when b is counter-clockwise of a.
  static constexpr float Cross(Vector2 a, Vector2 b) { return a.x * b.y - a.y * b.x; }
  /// Distance between two points.
  static float Distance(Vector2 a, Vector2 b) { return Vector2{a.x - b.x, a.y - b.y}.Magnitude(); }
  /// Point between a and b; t clamped to [0, 1].
  static constexpr Vector2 Lerp(Vector2 a, Vector2 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
  /// Point on the line through a and b; t not clamped.
  static constexpr Vector2 LerpUnclamped(Vector2 a, Vector2 b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
  }
  /// cur moved towards target by at most maxDelta, never past it.
  static Vector2 MoveTowards(Vector2 cur, Vector2 target, float maxDelta);
  /// v shortened to at most maxLength; shorter vectors are unchanged.
  static Vector2 ClampMagnitude(Vector2 v, float maxLength);
  /// Unsigned angle between the directions, in [0, 180] degrees; 0 if either is zero.
  static float Angle(Vector2 from, Vector2 to) {
    return std::atan2(Mathf::Abs(Cross(from, to)), Dot(from, to)) * Mathf::Rad2Deg;
  }
  /// Angle from `from` to `to` in (-180, 180] degrees, counter-clockwise positive.
  static float SignedAngle(Vector2 from, Vector2 to) { return Angle(from, to) * Mathf::Sign(Cross(from, to)); }
  /// Component-wise product.
  static constexpr Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
  /// Component-wise minimum.
  static constexpr Vector2 Min(Vector2 a, Vector2 b) { return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y)}; }
  /// Component-wise maximum.
  static constexpr Vector2 Max(Vector2 a, Vector2 b) { return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y)}; }
  /// dir mirrored about the line whose normal is `normal` (normal must have length 1).
  static constexpr Vector2 Reflect(Vector2 dir, Vector2 normal) {
    float k = -2.0f * Dot(normal, dir);
    return {dir.x + k * normal.x, dir.y + k * normal.y};
  }
  /// v turned 90 degrees counter-clockwise.
  static constexpr Vector2 Perpendicular(Vector2 v) { return {-v.y, v.x}; }

  float x = 0.0f;
  float y = 0.0f;
};

/// Component-wise sum, difference and negation; scaling by a number.
constexpr Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
constexpr Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
constexpr Vector2 operator-(Vector2 a) { return {-a.x, -a.y}; }
constexpr Vector2 operator+(Vector2 a) { return a; }
constexpr Vector2 operator*(Vector2 a, float s) { return {a.x * s, a.y * s}; }
constexpr Vector2 operator*(float s, Vector2 a) { return {a.x * s, a.y * s}; }
constexpr Vector2 operator/(Vector2 a, float s) { return {a.x / s, a.y / s}; }
constexpr Vector2& operator+=(Vector2& a, Vector2 b) { return a = a + b; }
constexpr Vector2& operator-=(Vector2& a, Vector2 b) { return a = a - b; }
constexpr Vector2& operator*=(Vector2& a, float s) { return a = a * s; }
constexpr Vector2& operator/=(Vector2& a, float s) { return a = a / s; }
/// Exact comparison; use Distance or Mathf::Approximately for tolerance.
constexpr bool operator==(Vector2 a, Vector2 b) { return a.x == b.x && a.y == b.y; }
constexpr bool operator!=(Vector2 a, Vector2 b) { return !(a == b); }

/// True when both components are finite.
constexpr bool IsFinite(Vector2 v) { return IsFinite(v.x) && IsFinite(v.y); }

inline Vector2 Vector2::Normalized() const {
  float m = Magnitude();
  return m > 1e-5f ? Vector2{x / m, y / m} : zero();
}

inline Vector2 Vector2::MoveTowards(Vector2 cur, Vector2 target, float maxDelta) {
  Vector2 d = target - cur;
  float sq = d.SqrMagnitude();
  if (sq == 0.0f || (maxDelta >= 0.0f && sq <= maxDelta * maxDelta)) return target;
  return cur + d / std::sqrt(sq) * maxDelta;
}

inline Vector2 Vector2::ClampMagnitude(Vector2 v, float maxLength) {
  if (v.SqrMagnitude() > maxLength * maxLength) return v.Normalized() * maxLength;
  return v;
}

}  // namespace engine
