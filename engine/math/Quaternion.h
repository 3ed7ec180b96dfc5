#pragma once

// A rotation. The game turns things about z only; the full 3D form keeps Transform honest.
// Euler angles follow the z-then-x-then-y convention: Euler(x, y, z) turns about z first,
// then x, then y (all about fixed world axes).

#include "engine/math/Mathf.h"
#include "engine/math/Vector3.h"

namespace engine {

struct Quaternion {
  constexpr Quaternion() = default;
  constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

  /// The rotation that changes nothing.
  static constexpr Quaternion Identity() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
  /// Rotation by the given degrees: z first, then x, then y. Pure z is exactly FromZAngle(z).
  static Quaternion Euler(float xDeg, float yDeg, float zDeg);
  /// Rotation by the given degrees.
  static Quaternion Euler(Vector3 deg) { return Euler(deg.x, deg.y, deg.z); }
  /// Rotation of deg degrees about +z (counter-clockwise in the game's view). Multiples of 90 are exact.
  static Quaternion FromZAngle(float deg);
  /// Rotation of deg degrees about axis (any length). A zero axis gives Identity().
  static Quaternion AngleAxis(float deg, Vector3 axis);

  /// Angle about z, in [0, 360). For a pure z rotation this is the angle it was built from.
  float EulerZ() const;
  /// Euler angles (x, y, z), each in [0, 360), such that Euler(EulerAngles()) is this rotation.
  Vector3 EulerAngles() const;

  /// The opposite rotation (for any non-zero quaternion). Zero gives Identity().
  Quaternion Inverse() const;
  /// Length 1; Identity() when the length is (nearly) zero.
  Quaternion Normalized() const;

  /// Dot product of the four components.
  static constexpr float Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
  /// Angle in degrees, [0, 180], needed to turn a into b (unit inputs).
  static float Angle(Quaternion a, Quaternion b);
  /// Spherical interpolation the short way round; t clamped to [0, 1]. Result has length 1.
  static Quaternion Slerp(Quaternion a, Quaternion b, float t);
  /// Spherical interpolation the short way round; t not clamped. Result has length 1.
  static Quaternion SlerpUnclamped(Quaternion a, Quaternion b, float t);
  /// Normalised linear interpolation the short way round; t clamped. Cheaper than Slerp.
  static Quaternion Lerp(Quaternion a, Quaternion b, float t);
  /// Rotation whose local +z looks along forward and whose local +y is as close to up as it can.
  /// Zero forward gives Identity(); up parallel to forward gives the plain turn onto forward.
  /// In 2D: LookRotation(Vector3::forward(), dir) is the z rotation whose +y points along dir.
  static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::up());
  /// Shortest rotation turning direction from onto direction to. Zero inputs give Identity().
  static Quaternion FromToRotation(Vector3 from, Vector3 to);
  /// from turned towards to by at most maxDeg degrees, never past it.
  static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDeg);

  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 1.0f;
};

/// Composition: (a * b) applies b first, then a.
constexpr Quaternion operator*(Quaternion a, Quaternion b) {
  return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
          a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
          a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x,
          a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

/// v rotated by q (q of length 1).
constexpr Vector3 operator*(Quaternion q, Vector3 v) {
  // v + 2w(u x v) + 2u x (u x v), with u the vector part.
  Vector3 u{q.x, q.y, q.z};
  Vector3 t = Vector3::Cross(u, v) * 2.0f;
  return v + t * q.w + Vector3::Cross(u, t);
}

/// Exact comparison of the components. q and -q are the same rotation but compare unequal;
/// use Quaternion::Angle for "same rotation" checks.
constexpr bool operator==(Quaternion a, Quaternion b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }
constexpr bool operator!=(Quaternion a, Quaternion b) { return !(a == b); }

/// True when every component is finite.
constexpr bool IsFinite(Quaternion q) { return IsFinite(q.x) && IsFinite(q.y) && IsFinite(q.z) && IsFinite(q.w); }

}  // namespace engine
