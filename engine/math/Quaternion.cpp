#include "engine/math/Quaternion.h"

#include <cmath>

namespace engine {
namespace {

// Working precision: rotations are built and taken apart in double, then stored as float,
// so a z angle survives a round trip to well under a thousandth of a degree.
struct QD {
  double x, y, z, w;
};

constexpr double kPi = 3.14159265358979323846;

QD Mul(QD a, QD b) {
  return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
          a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
          a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x,
          a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

QD ToD(Quaternion q) { return {q.x, q.y, q.z, q.w}; }

Quaternion ToF(QD q) {
  return {static_cast<float>(q.x), static_cast<float>(q.y), static_cast<float>(q.z), static_cast<float>(q.w)};
}

// q scaled to length 1; identity when it has no length to speak of.
QD NormD(QD q) {
  double n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
  if (!(n > 1e-12)) return {0, 0, 0, 1};
  return {q.x / n, q.y / n, q.z / n, q.w / n};
}

// Sine and cosine of deg degrees, reduced to the nearest quarter turn first so that whole
// quarter turns give exact 0 and +-1 (a 90 degree turn must not leave a 1e-8 wobble behind).
void SinCosDeg(double deg, double& s, double& c) {
  if (!IsFinite(static_cast<float>(deg))) {  // our angles all come from floats
    s = c = std::nan("");
    return;
  }
  deg = std::fmod(deg, 360.0);                 // exact
  double quarter = std::nearbyint(deg / 90.0);  // -4..4
  double r = (deg - quarter * 90.0) * (kPi / 180.0);
  double s0 = std::sin(r), c0 = std::cos(r);
  int q = ((static_cast<int>(quarter) % 4) + 4) % 4;
  switch (q) {
    case 0: s = s0; c = c0; break;
    case 1: s = c0; c = -s0; break;
    case 2: s = -s0; c = -c0; break;
    default: s = -c0; c = s0; break;
  }
}

// Degrees wrapped into [0, 360), with no -0 and no 360 from rounding to float.
float Wrap360(double deg) {
  double d = std::fmod(deg, 360.0);
  if (d < 0) d += 360.0;
  float f = static_cast<float>(d);
  if (f >= 360.0f || f == 0.0f) f = 0.0f;
  return f;
}

QD AxisTurn(double ax, double ay, double az, double deg) {
  double s, c;
  SinCosDeg(deg * 0.5, s, c);
  return {ax * s, ay * s, az * s, c};
}

struct V3D {
  double x, y, z;
};

V3D CrossD(V3D a, V3D b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double DotD(V3D a, V3D b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double LenD(V3D a) { return std::sqrt(DotD(a, a)); }
V3D ScaleD(V3D a, double s) { return {a.x * s, a.y * s, a.z * s}; }

// Quaternion of the rotation matrix with columns X, Y, Z (orthonormal).
QD FromBasis(V3D X, V3D Y, V3D Z) {
  double m00 = X.x, m01 = Y.x, m02 = Z.x;
  double m10 = X.y, m11 = Y.y, m12 = Z.y;
  double m20 = X.z, m21 = Y.z, m22 = Z.z;
  double trace = m00 + m11 + m22;
  QD q;
  if (trace > 0) {
    double s = 0.5 / std::sqrt(trace + 1.0);
    q = {(m21 - m12) * s, (m02 - m20) * s, (m10 - m01) * s, 0.25 / s};
  } else if (m00 > m11 && m00 > m22) {
    double s = 2.0 * std::sqrt(1.0 + m00 - m11 - m22);
    q = {0.25 * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    double s = 2.0 * std::sqrt(1.0 + m11 - m00 - m22);
    q = {(m01 + m10) / s, 0.25 * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    double s = 2.0 * std::sqrt(1.0 + m22 - m00 - m11);
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25 * s, (m10 - m01) / s};
  }
  return NormD(q);
}

QD FromToD(V3D from, V3D to) {
  double lf = LenD(from), lt = LenD(to);
  if (!(lf > 1e-12) || !(lt > 1e-12)) return {0, 0, 0, 1};
  from = ScaleD(from, 1.0 / lf);
  to = ScaleD(to, 1.0 / lt);
  double d = DotD(from, to);
  if (d < -1.0 + 1e-12) {
    // Opposite directions: half a turn about any axis perpendicular to from.
    V3D axis = CrossD({1, 0, 0}, from);
    if (LenD(axis) < 1e-6) axis = CrossD({0, 1, 0}, from);
    axis = ScaleD(axis, 1.0 / LenD(axis));
    return {axis.x, axis.y, axis.z, 0.0};
  }
  V3D c = CrossD(from, to);
  return NormD({c.x, c.y, c.z, 1.0 + d});
}

}  // namespace

Quaternion Quaternion::FromZAngle(float deg) { return ToF(AxisTurn(0, 0, 1, deg)); }

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
  if (xDeg == 0.0f && yDeg == 0.0f) return FromZAngle(zDeg);
  QD qx = AxisTurn(1, 0, 0, xDeg), qy = AxisTurn(0, 1, 0, yDeg), qz = AxisTurn(0, 0, 1, zDeg);
  return ToF(Mul(qy, Mul(qx, qz)));
}

Quaternion Quaternion::AngleAxis(float deg, Vector3 axis) {
  V3D a{axis.x, axis.y, axis.z};
  double len = LenD(a);
  if (!(len > 1e-12)) return Identity();
  return ToF(AxisTurn(a.x / len, a.y / len, a.z / len, deg));
}

Vector3 Quaternion::EulerAngles() const {
  double qx = x, qy = y, qz = z, qw = w;
  double n = qx * qx + qy * qy + qz * qz + qw * qw;
  if (!(n > 1e-24)) return Vector3::zero();
  // Rotation matrix entries, written homogeneously so a slightly long quaternion still reads right.
  double m12 = 2.0 * (qy * qz - qw * qx);
  double sinX = -m12 / n;
  if (sinX > 1.0) sinX = 1.0;
  if (sinX < -1.0) sinX = -1.0;
  double ex = std::asin(sinX);
  double ey, ez;
  if (std::fabs(sinX) < 0.99999) {
    ey = std::atan2(2.0 * (qx * qz + qw * qy), qw * qw - qx * qx - qy * qy + qz * qz);
    ez = std::atan2(2.0 * (qx * qy + qw * qz), qw * qw - qx * qx + qy * qy - qz * qz);
  } else {
    // Looking straight up or down: y and z turn about the same axis; put it all in y.
    ey = std::atan2(-2.0 * (qx * qz - qw * qy), qw * qw + qx * qx - qy * qy - qz * qz);
    ez = 0.0;
  }
  constexpr double k = 180.0 / kPi;
  return {Wrap360(ex * k), Wrap360(ey * k), Wrap360(ez * k)};
}

float Quaternion::EulerZ() const { return EulerAngles().z; }

Quaternion Quaternion::Inverse() const {
  float n = x * x + y * y + z * z + w * w;
  if (!(n > 1e-30f)) return Identity();
  if (n == 1.0f) return {-x, -y, -z, w};
  return {-x / n, -y / n, -z / n, w / n};
}

Quaternion Quaternion::Normalized() const { return ToF(NormD(ToD(*this))); }

float Quaternion::Angle(Quaternion a, Quaternion b) {
  QD ad = ToD(a);
  QD r = Mul({-ad.x, -ad.y, -ad.z, ad.w}, ToD(b));  // turn from a to b (unit a)
  double v = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
  return static_cast<float>(2.0 * std::atan2(v, std::fabs(r.w)) * (180.0 / kPi));
}

Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t) {
  QD p = NormD(ToD(a)), q = NormD(ToD(b));
  double d = p.x * q.x + p.y * q.y + p.z * q.z + p.w * q.w;
  if (d < 0) {  // the short way round
    q = {-q.x, -q.y, -q.z, -q.w};
    d = -d;
  }
  double s0, s1;
  if (d > 0.9999995) {
    // Nearly the same rotation: the arc is a straight line at this precision.
    s0 = 1.0 - t;
    s1 = t;
  } else {
    double theta = std::acos(d);
    double sinTheta = std::sin(theta);
    s0 = std::sin((1.0 - t) * theta) / sinTheta;
    s1 = std::sin(t * theta) / sinTheta;
  }
  return ToF(NormD({s0 * p.x + s1 * q.x, s0 * p.y + s1 * q.y, s0 * p.z + s1 * q.z, s0 * p.w + s1 * q.w}));
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) { return SlerpUnclamped(a, b, Mathf::Clamp01(t)); }

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) {
  t = Mathf::Clamp01(t);
  QD p = ToD(a), q = ToD(b);
  if (p.x * q.x + p.y * q.y + p.z * q.z + p.w * q.w < 0) q = {-q.x, -q.y, -q.z, -q.w};
  double s = 1.0 - t;
  return ToF(NormD({s * p.x + t * q.x, s * p.y + t * q.y, s * p.z + t * q.z, s * p.w + t * q.w}));
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
  V3D f{forward.x, forward.y, forward.z};
  double lf = LenD(f);
  if (!(lf > 1e-5)) return Identity();
  f = ScaleD(f, 1.0 / lf);
  V3D right = CrossD({up.x, up.y, up.z}, f);
  double lr = LenD(right);
  if (!(lr > 1e-9)) return ToF(FromToD({0, 0, 1}, f));  // up gives no roll to go by
  right = ScaleD(right, 1.0 / lr);
  V3D trueUp = CrossD(f, right);
  return ToF(FromBasis(right, trueUp, f));
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
  return ToF(FromToD({from.x, from.y, from.z}, {to.x, to.y, to.z}));
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDeg) {
  float angle = Angle(from, to);
  if (angle == 0.0f) return to;
  return SlerpUnclamped(from, to, Mathf::Min(1.0f, maxDeg / angle));
}

}  // namespace engine
