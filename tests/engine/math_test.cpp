/*
 * Checks the math layer the engine builds on: scalars and angles, vectors, quaternions,
 * rectangles, colours, keyframed curves, number and text formatting, and an insertion sort. The
 * tests share no mutable state and can run in any order; what they share is two non-finite
 * constants and two tolerance helpers for vectors and rotations. Most run a table of inputs
 * through one function, with a trace naming the row that failed. Exact comparison is used where a
 * result must land on a value, and a tolerance where rounding is expected. Angles are in degrees
 * throughout, and many are compared through DeltaAngle so that 359.999 and 0 count as close.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "engine/math/InsertionSort.h"
#include "engine/math/Math.h"

namespace engine {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Same rotation, whatever the sign of the quaternion.
void ExpectSameRotation(Quaternion a, Quaternion b, float tolDeg = 1e-3f) {
  // Comparing by angle matters because q and -q differ in every nonzero component yet turn things
  // the same way. A NaN angle also fails here, since NaN is never less than the tolerance.
  EXPECT_LT(Quaternion::Angle(a, b), tolDeg) << "(" << a.x << "," << a.y << "," << a.z << "," << a.w << ") vs (" << b.x
                                             << "," << b.y << "," << b.z << "," << b.w << ")";
}

// The tolerance is an absolute distance, so it suits vectors of modest length like those used
// here. Vector2 arguments are accepted too and lift to z = 0.
void ExpectNear(Vector3 a, Vector3 b, float tol = 1e-5f) {
  EXPECT_LT(Vector3::Distance(a, b), tol) << "(" << a.x << "," << a.y << "," << a.z << ") vs (" << b.x << "," << b.y
                                          << "," << b.z << ")";
}

TEST(MathFinite, FloatsAndVectors) {
  struct Case {
    float f;
    bool finite;
  };
  // The limits matter most: the largest floats and the denormals are still finite, so a test based
  // on magnitude or on being normal would get them wrong. NaN appears with both signs and in its
  // signaling form.
  const Case cases[] = {
      {0.0f, true},
      {-0.0f, true},
      {1.0f, true},
      {-123.5f, true},
      {std::numeric_limits<float>::max(), true},
      {std::numeric_limits<float>::lowest(), true},
      {std::numeric_limits<float>::denorm_min(), true},
      {-std::numeric_limits<float>::denorm_min(), true},
      {std::numeric_limits<float>::min(), true},
      {kNaN, false},
      {-kNaN, false},
      {std::numeric_limits<float>::signaling_NaN(), false},
      {kInf, false},
      {-kInf, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.f);
    EXPECT_EQ(IsFinite(c.f), c.finite);
    // One bad component spoils the whole vector, in any position.
    EXPECT_EQ(IsFinite(Vector2{c.f, 1.0f}), c.finite);
    EXPECT_EQ(IsFinite(Vector2{1.0f, c.f}), c.finite);
    // The filler components are finite, so the answer depends on c.f alone.
    EXPECT_EQ(IsFinite(Vector3{c.f, 1.0f, 2.0f}), c.finite);
    EXPECT_EQ(IsFinite(Vector3{1.0f, c.f, 2.0f}), c.finite);
    EXPECT_EQ(IsFinite(Vector3{1.0f, 2.0f, c.f}), c.finite);
  }
  static_assert(IsFinite(1.0f) && !IsFinite(kInf), "usable at compile time");
}

TEST(MathAngles, DeltaAngleAndWrap) {
  struct Case {
    float a, b, delta;
  };
  // The result is the shortest signed turn from a to b, in the half-open range (-180, 180]. 350 to
  // 10 is -340 raw, plus 360 gives 20. A half turn has two equally short ways and is reported as
  // +180 in both directions, so 180 to 0 gives 180, not -180.
  const Case cases[] = {
      {0, 90, 90},   {90, 0, -90},  {350, 10, 20},  {10, 350, -20}, {0, 180, 180},   {180, 0, 180},
      {0, -180, 180}, {0, 540, 180}, {0, 720, 0},    {-725, 5, 10},  {45, 45, 0},     {-170, 170, -20},
      {0, 179.5f, 179.5f}, {0, 180.5f, -179.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << " -> " << c.b);
    float d = Mathf::DeltaAngle(c.a, c.b);
    EXPECT_NEAR(d, c.delta, 1e-4f);
    // The tolerance above would accept a value a hair past 180; these two bounds do not.
    EXPECT_GT(d, -180.0f);
    EXPECT_LE(d, 180.0f);
  }

  // Same half-open range as DeltaAngle: 725 loses two turns and becomes 5, while -180 becomes 180.
  const float wraps[][2] = {{190, -170}, {-190, 170}, {180, 180}, {-180, 180}, {360, 0}, {-360, 0}, {725, 5}};
  for (const auto& w : wraps) EXPECT_NEAR(Mathf::WrapAngle(w[0]), w[1], 1e-4f) << w[0];

  // Turning towards an angle goes the short way across 0 and lands exactly.
  EXPECT_NEAR(Mathf::MoveTowardsAngle(350, 10, 5), 355, 1e-4f);
  // The remaining gap is 20, less than the step of 30, so the target itself comes back: 10, not
  // 370 or 20.
  EXPECT_EQ(Mathf::MoveTowardsAngle(350, 10, 30), 10.0f);
}

TEST(MathScalar, InverseLerpAndRounding) {
  // Columns are start, end, value and expected fraction. A reversed range works, as (5 - 10) / (0
  // - 10) = 0.5, and values outside are clamped to 0 or 1. Equal ends give 0 where a plain
  // division would be by zero.
  const float inv[][4] = {{0, 10, 5, 0.5f}, {10, 0, 5, 0.5f}, {0, 10, 20, 1}, {0, 10, -5, 0}, {3, 3, 3, 0}, {3, 3, 7, 0}};
  for (const auto& c : inv) EXPECT_FLOAT_EQ(Mathf::InverseLerp(c[0], c[1], c[2]), c[3]) << c[0] << " " << c[1] << " " << c[2];

  // With t = 2 the clamped form stops at the end value, while the unclamped one runs on to 0 + 10
  // * 2 = 20.
  EXPECT_EQ(Mathf::Lerp(0, 10, 2), 10.0f);
  EXPECT_EQ(Mathf::LerpUnclamped(0, 10, 2), 20.0f);
  EXPECT_EQ(Mathf::Repeat(5, 0), 0.0f);  // no NaN from a zero length

  struct R {
    float f;
    int round, floor, ceil;
  };
  // Halves round to the even neighbour, so 2.5 gives 2 but 3.5 gives 4. NaN becomes 0 and values
  // beyond int saturate at its limits; a bare cast of such floats is undefined behaviour in C++.
  const R cases[] = {
      {2.5f, 2, 2, 3},  {3.5f, 4, 3, 4},   {-2.5f, -2, -3, -2},   {-0.4f, 0, -1, 0},
      {kNaN, 0, 0, 0},  {1e20f, INT_MAX, INT_MAX, INT_MAX}, {-kInf, INT_MIN, INT_MIN, INT_MIN},
  };
  for (const R& c : cases) {
    SCOPED_TRACE(c.f);
    EXPECT_EQ(Mathf::RoundToInt(c.f), c.round);
    EXPECT_EQ(Mathf::FloorToInt(c.f), c.floor);
    EXPECT_EQ(Mathf::CeilToInt(c.f), c.ceil);
  }
}

TEST(MathVector, NormalizedOfZeroAndTinyStaysZero) {
  EXPECT_EQ(Vector2::zero().Normalized(), Vector2::zero());
  EXPECT_EQ(Vector3::zero().Normalized(), Vector3::zero());
  // A length of 1e-6 already counts as zero, so callers must expect a zero vector back and not
  // assume unit length.
  EXPECT_EQ(Vector2(1e-6f, 0).Normalized(), Vector2::zero());
  EXPECT_EQ(Vector3(0, 0, 1e-6f).Normalized(), Vector3::zero());
  Vector2 v{3, 4};
  // Normalize changes the vector in place, whereas Normalized returns the result. The length is 5,
  // hence 3/5 and 4/5.
  v.Normalize();
  EXPECT_FLOAT_EQ(v.x, 0.6f);
  EXPECT_FLOAT_EQ(v.y, 0.8f);
  EXPECT_FLOAT_EQ(Vector3(0, 0, -7).Normalized().z, -1.0f);
}

TEST(MathVector, AnglesAndMoves) {
  EXPECT_NEAR(Vector2::SignedAngle({1, 0}, {0, 1}), 90, 1e-4f);  // counter-clockwise is positive
  EXPECT_NEAR(Vector2::SignedAngle({1, 0}, {0, -1}), -90, 1e-4f);
  // The first vector points at 90 degrees and the second at 225, so the turn is +135.
  EXPECT_NEAR(Vector2::SignedAngle({0, 1}, {-1, -1}), 135, 1e-4f);
  EXPECT_NEAR(Vector2::Angle({1, 0}, {-1, 0}), 180, 1e-4f);
  // A zero vector has no direction; the agreed answer is 0 rather than NaN.
  EXPECT_EQ(Vector2::Angle({0, 0}, {1, 0}), 0.0f);
  // The cosine of 1e-4 radians is about 1 - 5e-9, which rounds to 1 in a float, so taking the arc
  // cosine of a float dot product would give 0 here.
  EXPECT_NEAR(Vector3::Angle({1, 0, 0}, {1, 1e-4f, 0}), 1e-4f * Mathf::Rad2Deg, 1e-6f);  // small angles stay precise

  EXPECT_EQ(Vector2::MoveTowards({0, 0}, {3, 4}, 10), Vector2(3, 4));  // never overshoots
  Vector2 step = Vector2::MoveTowards({0, 0}, {3, 4}, 1);
  EXPECT_FLOAT_EQ(step.x, 0.6f);
  EXPECT_FLOAT_EQ(step.y, 0.8f);
  EXPECT_FLOAT_EQ(Vector3::ClampMagnitude({0, 10, 0}, 2).y, 2.0f);
  // The part along the normal is flipped: the dot product is -1, so y goes from -1 to -1 + 2 = 1.
  ExpectNear(Vector3::Reflect({1, -1, 0}, {0, 1, 0}), {1, 1, 0});
  ExpectNear(Vector3::Cross(Vector3::right(), Vector3::up()), Vector3::forward());

  // 2D and 3D mix: 2D lifts to z = 0, 3D narrows only when asked.
  Vector3 p = Vector3{1, 2, 5} + Vector2{1, 1};
  EXPECT_EQ(p, Vector3(2, 3, 5));
  EXPECT_EQ(Vector2(p), Vector2(2, 3));
  EXPECT_EQ(p.xy(), Vector2(2, 3));
  EXPECT_EQ(ToV3({1, 2}, -3), Vector3(1, 2, -3));
}

TEST(MathQuaternion, ZAngleRoundTrip) {
  // The list straddles 180 and 360 and includes negative angles and several full turns, where
  // wrapping is easiest to get wrong.
  const float angles[] = {0, 1, 30, 45, 89.5f, 90, 135, 179.99f, 180, 181, 270, 359.5f,
                          -0.5f, -45, -90, -180, -270, 360, 405, 720, 1000, -725.5f};
  for (float a : angles) {
    SCOPED_TRACE(a);
    Quaternion q = Quaternion::FromZAngle(a);
    EXPECT_EQ(q.x, 0.0f);
    EXPECT_EQ(q.y, 0.0f);
    EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1.0f, 1e-6f);
    EXPECT_EQ(Quaternion::Euler(0, 0, a), q);  // pure z takes the exact path
    // EulerZ reports in [0, 360), so an input of -45 reads as 315 and 1000 as 280. That is why the
    // check against the input goes through DeltaAngle.
    float z = q.EulerZ();
    EXPECT_GE(z, 0.0f);
    EXPECT_LT(z, 360.0f);
    EXPECT_NEAR(Mathf::DeltaAngle(a, z), 0.0f, 1e-3f);
    EXPECT_NEAR(q.EulerAngles().z, z, 1e-6f);
  }
  // Whole half turns leave no rounding residue.
  EXPECT_EQ(Quaternion::FromZAngle(180), Quaternion(0, 0, 1, 0));
  // The half angle is -90 degrees, giving z = -1 and w = 0. This is the same rotation as +180 with
  // the opposite sign, and the exact comparison pins that sign.
  EXPECT_EQ(Quaternion::FromZAngle(-180), Quaternion(0, 0, -1, 0));
  EXPECT_EQ(Quaternion::FromZAngle(360).EulerZ(), 0.0f);
}

TEST(MathQuaternion, RotateAndCompose) {
  Quaternion z90 = Quaternion::FromZAngle(90);
  ExpectNear(z90 * Vector3::right(), Vector3::up());
  ExpectNear(z90 * Vector3::up(), Vector3::left());
  // A turn about z must leave the z component, here 7, alone.
  ExpectNear(z90 * Vector3(2, 0, 7), Vector3(0, 2, 7));
  ExpectNear(Quaternion::FromZAngle(-90) * Vector3::right(), Vector3::down());

  // (a * b) applies b first: turn up about x onto forward, then z leaves it there.
  Quaternion x90 = Quaternion::Euler(90, 0, 0);
  ExpectNear(x90 * Vector3::up(), Vector3::forward());
  ExpectNear((z90 * x90) * Vector3::up(), z90 * (x90 * Vector3::up()));
  ExpectNear((z90 * x90) * Vector3::up(), Vector3::forward());
  // In this order z90 first takes up to left, and x90 leaves left alone because it lies on the x
  // axis. The line above gives forward, so swapping the multiplication order cannot go unnoticed.
  ExpectNear((x90 * z90) * Vector3::up(), Vector3::left());
  ExpectSameRotation(Quaternion::FromZAngle(30) * Quaternion::FromZAngle(50), Quaternion::FromZAngle(80));
  ExpectSameRotation(z90 * z90.Inverse(), Quaternion::Identity());
}

TEST(MathQuaternion, EulerOrderAndDecomposition) {
  // Each row is x, y, z. With x at 90 or -90 the y and z turns share one axis, so different angle
  // triples describe the same rotation.
  const float eulers[][3] = {{10, 20, 30}, {-40, 170, 5}, {90, 30, 0}, {-90, 0, 45}, {60, -120, 250}, {0, 90, 0}};
  for (const auto& e : eulers) {
    SCOPED_TRACE(testing::Message() << e[0] << "," << e[1] << "," << e[2]);
    Quaternion q = Quaternion::Euler(e[0], e[1], e[2]);
    // z first, then x, then y.
    ExpectSameRotation(q, Quaternion::AngleAxis(e[1], Vector3::up()) * Quaternion::AngleAxis(e[0], Vector3::right()) *
                              Quaternion::AngleAxis(e[2], Vector3::forward()));
    Vector3 back = q.EulerAngles();
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(back[i], 0.0f);
      EXPECT_LT(back[i], 360.0f);
    }
    // The angles may legitimately differ from the input, so the rebuilt rotation is compared
    // instead. The looser tolerance allows for precision lost in the decomposition.
    ExpectSameRotation(Quaternion::Euler(back), q, 2e-2f);  // includes the straight-up case
  }
}

TEST(MathQuaternion, SlerpHalfWayAndShortestPath) {
  Quaternion a = Quaternion::FromZAngle(0), b = Quaternion::FromZAngle(90);
  EXPECT_NEAR(Quaternion::Slerp(a, b, 0.5f).EulerZ(), 45, 1e-3f);
  EXPECT_NEAR(Quaternion::Slerp(a, b, 0.25f).EulerZ(), 22.5f, 1e-3f);
  // Blending components matches the spherical blend at the midpoint by symmetry; other fractions
  // would not agree this closely, so only 0.5 is checked.
  EXPECT_NEAR(Quaternion::Lerp(a, b, 0.5f).EulerZ(), 45, 1e-3f);

  // 350 to 10 goes through 0, not through 180.
  Quaternion p = Quaternion::FromZAngle(350), q = Quaternion::FromZAngle(10);
  // The midpoint may read as slightly above 0 or slightly below 360, and DeltaAngle treats both as
  // near 0.
  EXPECT_NEAR(Mathf::DeltaAngle(0, Quaternion::Slerp(p, q, 0.5f).EulerZ()), 0, 1e-3f);
  // A quarter of the 20 degree gap is 5, so 350 becomes 355.
  EXPECT_NEAR(Quaternion::Slerp(p, q, 0.25f).EulerZ(), 355, 1e-3f);
  EXPECT_NEAR(Mathf::DeltaAngle(0, Quaternion::Lerp(p, q, 0.5f).EulerZ()), 0, 1e-3f);
  // Same when the inputs sit on opposite sides of the sphere.
  Quaternion negQ{-q.x, -q.y, -q.z, -q.w};
  EXPECT_NEAR(Mathf::DeltaAngle(0, Quaternion::Slerp(p, negQ, 0.5f).EulerZ()), 0, 1e-3f);

  // t is clamped; the unclamped form extrapolates.
  ExpectSameRotation(Quaternion::Slerp(a, b, 2), b);
  ExpectSameRotation(Quaternion::Slerp(a, b, -1), a);
  // One and a half times the 90 degree turn is 135.
  EXPECT_NEAR(Quaternion::SlerpUnclamped(a, b, 1.5f).EulerZ(), 135, 1e-3f);
}

TEST(MathQuaternion, AngleAndRotateTowards) {
  EXPECT_NEAR(Quaternion::Angle(Quaternion::FromZAngle(10), Quaternion::FromZAngle(100)), 90, 1e-3f);
  EXPECT_NEAR(Quaternion::Angle(Quaternion::FromZAngle(350), Quaternion::FromZAngle(10)), 20, 1e-3f);
  // As with the vector angle above, a float arc cosine of the dot product would collapse this tiny
  // turn to 0.
  EXPECT_NEAR(Quaternion::Angle(Quaternion::Identity(), Quaternion::FromZAngle(0.01f)), 0.01f, 1e-4f);

  Quaternion from = Quaternion::FromZAngle(0), to = Quaternion::FromZAngle(90);
  EXPECT_NEAR(Quaternion::RotateTowards(from, to, 30).EulerZ(), 30, 1e-3f);
  // A step of 200 exceeds the 90 degrees left, so the result stops at the target.
  ExpectSameRotation(Quaternion::RotateTowards(from, to, 200), to);
}

TEST(MathQuaternion, LookRotationUpAlongDirection) {
  // Lengths vary because only the direction should matter. {0, -1} is the half turn away from up,
  // where the axis of the shortest turn is ambiguous, yet the result must still be a z turn.
  const Vector2 dirs[] = {{0, 1}, {1, 0}, {-1, 0}, {0, -1}, {1, 1}, {-0.3f, -2}, {3, -4}, {-1, 1e-3f}};
  for (Vector2 d : dirs) {
    SCOPED_TRACE(testing::Message() << d.x << "," << d.y);
    Quaternion q = Quaternion::LookRotation(Vector3::forward(), d);
    EXPECT_TRUE(IsFinite(q));
    ExpectNear(q * Vector3::up(), d.Normalized());
    ExpectNear(q * Vector3::forward(), Vector3::forward());
    EXPECT_NEAR(q.x, 0.0f, 1e-6f);  // stays a pure z turn
    EXPECT_NEAR(q.y, 0.0f, 1e-6f);
    // atan2 measures from +x, but the turn starts from up, which sits at 90 degrees. For (1, 0)
    // this gives -90, which EulerZ reads as 270.
    float expected = std::atan2(d.y, d.x) * Mathf::Rad2Deg - 90.0f;
    EXPECT_NEAR(Mathf::DeltaAngle(expected, q.EulerZ()), 0, 1e-3f);
  }

  // 3D: +z along forward, +y as near to up as it can get.
  Quaternion q = Quaternion::LookRotation({1, 0, 1}, Vector3::up());
  ExpectNear(q * Vector3::forward(), Vector3(1, 0, 1).Normalized());
  // This forward direction is perpendicular to up, so up can be met in full.
  ExpectNear(q * Vector3::up(), Vector3::up());

  // No direction to look along falls back to no turn at all.
  EXPECT_EQ(Quaternion::LookRotation(Vector3::zero()), Quaternion::Identity());
  // Up along forward gives no roll; still a turn that looks the right way.
  ExpectNear(Quaternion::LookRotation(Vector3::up(), Vector3::up()) * Vector3::forward(), Vector3::up());
}

TEST(MathRect, EdgesAndOverlap) {
  // Arguments are x, y, width and height, so the far corner is (1 + 4, 2 + 3) = (5, 5). MinMaxRect
  // below takes the two corners instead.
  Rect r{1, 2, 4, 3};
  EXPECT_EQ(r.center(), Vector2(3, 3.5f));
  EXPECT_EQ(r.max(), Vector2(5, 5));
  EXPECT_EQ(Rect::MinMaxRect(1, 2, 5, 5), r);
  EXPECT_TRUE(r.Contains({1, 2}));   // min edges inside
  EXPECT_FALSE(r.Contains({5, 3}));  // max edges outside
  EXPECT_FALSE(r.Contains({3, 5}));
  // The other rectangle starts at (4, 4), so the two share the square from 4 to 5 on both axes.
  EXPECT_TRUE(r.Overlaps({4, 4, 10, 10}));
  EXPECT_FALSE(r.Overlaps({5, 2, 1, 1}));  // touching is not overlapping
}

TEST(MathColor, LerpClampsAndTints) {
  EXPECT_EQ(Color::Lerp(Color::black(), Color::white(), 2), Color::white());
  EXPECT_EQ(Color::Lerp(Color::clear(), Color::white(), 0.5f), Color(0.5f, 0.5f, 0.5f, 0.5f));
  EXPECT_EQ(Color::white() * Color(0.5f, 1, 0, 0.25f), Color(0.5f, 1, 0, 0.25f));
  // Bytes are divided by 255, so 51 becomes 0.2; the omitted alpha means opaque.
  EXPECT_EQ(Color::FromBytes(255, 0, 51), Color(1, 0, 0.2f, 1));
}

TEST(MathCurve, DefaultLineAndClamping) {
  // A default curve runs from (0, 0) to (1, 1). Outside its keys a curve holds the nearest end
  // value instead of extrapolating.
  AnimationCurve line;
  const float line_cases[][2] = {{0, 0}, {0.25f, 0.25f}, {0.5f, 0.5f}, {1, 1}, {-1, 0}, {-100, 0}, {2, 1}, {1e9f, 1}};
  for (const auto& c : line_cases) EXPECT_NEAR(line.Evaluate(c[0]), c[1], 1e-6f) << c[0];
  // NaN compares false with every key time, so it needs a defined answer of its own.
  EXPECT_EQ(line.Evaluate(kNaN), 0.0f);

  AnimationCurve lin = AnimationCurve::Linear(0, 10, 2, 20);
  // Arguments alternate time and value: halfway from (0, 10) to (2, 20) is 15.
  EXPECT_NEAR(lin.Evaluate(1), 15, 1e-5f);
  EXPECT_EQ(lin.Evaluate(5), 20.0f);

  AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 1, 1);
  EXPECT_NEAR(ease.Evaluate(0.5f), 0.5f, 1e-6f);
  // Smooth step is 3t^2 - 2t^3, which is 0.15625 at t = 0.25.
  EXPECT_NEAR(ease.Evaluate(0.25f), Mathf::SmoothStep(0, 1, 0.25f), 1e-6f);

  // With no keys the value is 0; with a single key its value holds at all times.
  AnimationCurve none(std::vector<AnimationCurve::Keyframe>{});
  EXPECT_EQ(none.Evaluate(0.3f), 0.0f);
  AnimationCurve one({{2, 7}});
  EXPECT_EQ(one.Evaluate(-5), 7.0f);
  EXPECT_EQ(one.Evaluate(5), 7.0f);

  // The infinite number in the first key turns the segment into a step: it stays at 1 until the
  // next key's time is reached, then jumps to 5.
  AnimationCurve stepped({{0, 1, 0, kInf}, {1, 5, 0, 0}});
  EXPECT_EQ(stepped.Evaluate(0.9f), 1.0f);
  EXPECT_EQ(stepped.Evaluate(1), 5.0f);
}

TEST(MathCurve, AddKeyKeepsTimeOrder) {
  // This starts with keys at 0 and 1. AddKey returns the index where the key landed, so indices
  // held from before may shift: adding -1 at the front moves the rest up by one.
  AnimationCurve c = AnimationCurve::Constant(0, 1, 0);
  EXPECT_EQ(c.AddKey(0.5f, 4), 1);
  EXPECT_EQ(c.AddKey(-1, 2), 0);
  EXPECT_EQ(c.AddKey(3, 1), 4);
  EXPECT_EQ(c.AddKey(0.5f, 9), -1);  // one key per time
  ASSERT_EQ(c.length(), 5u);
  for (std::size_t i = 1; i < c.keys.size(); ++i) EXPECT_LT(c.keys[i - 1].time, c.keys[i].time);
  // The refused duplicate changed nothing: the value is still 4, not 9.
  EXPECT_EQ(c.Evaluate(0.5f), 4.0f);
  EXPECT_EQ(c.Evaluate(-2), 2.0f);

  AnimationCurve unsorted({{1, 10}, {0, 0}});  // constructor sorts
  EXPECT_EQ(unsorted.keys.front().time, 0.0f);
  EXPECT_GT(unsorted.Evaluate(0.5f), 0.0f);
}

TEST(MathFormat, Thousands) {
  struct Case {
    long long n;
    const char* text;
  };
  // The sign must not count as a digit, or -999 would gain a comma. LLONG_MIN has no positive
  // counterpart in long long, so simply negating it would overflow.
  const Case cases[] = {
      {0, "0"},
      {7, "7"},
      {-1, "-1"},
      {999, "999"},
      {1000, "1,000"},
      {-999, "-999"},
      {-1000, "-1,000"},
      {-1234, "-1,234"},
      {100000, "100,000"},
      {1234567, "1,234,567"},
      {LLONG_MAX, "9,223,372,036,854,775,807"},
      {LLONG_MIN, "-9,223,372,036,854,775,808"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatThousands(c.n), c.text) << c.n;
}

// A value quoted in a message is cut to a short excerpt that says how long it was, and
// never in the middle of a letter.
TEST(Format, ExcerptKeepsShortValuesAndCutsLongOnes) {
  // max counts bytes kept from the value, not the suffix, and a value of exactly max bytes is left
  // whole. In the last row the letter takes three bytes, so the cut moves back from 3 to 2, while
  // the message still reports the full 5.
  const struct {
    std::string value;
    size_t max;
    std::string text;
  } cases[] = {
      {"", 40, ""},
      {"12", 2, "12"},
      {"123", 2, "12... (3 bytes)"},
      {std::string(50u << 20, '9'), 40, std::string(40, '9') + "... (52428800 bytes)"},
      {"ab\xed\x95\x9c", 3, "ab... (5 bytes)"},  // the cut would split a Korean letter
  };
  for (const auto& c : cases) EXPECT_EQ(Excerpt(c.value, c.max), c.text) << c.max;
}

TEST(MathInsertionSort, SortsByKeyAndKeepsEqualKeysInOrder) {
    using Item = std::pair<int, char>;  // key, then the original order as a letter
    // Covers empty and single-item ranges, repeated keys and fully reversed input. The fourth row
    // must end as 0e, 1b, 1d, 2a, 2c.
    const std::vector<std::vector<Item>> cases = {
        {},
        {{1, 'a'}},
        {{3, 'a'}, {1, 'b'}, {2, 'c'}},
        {{2, 'a'}, {1, 'b'}, {2, 'c'}, {1, 'd'}, {0, 'e'}},
        {{5, 'a'}, {4, 'b'}, {3, 'c'}, {2, 'd'}, {1, 'e'}},
    };
    for (const std::vector<Item>& c : cases) {
        std::vector<Item> mine = c, theirs = c;
        // The order looks at the key only, while the comparison below covers the letters too, so
        // two equal keys that swapped places would fail the test.
        const auto byKey = [](const Item& a, const Item& b) { return a.first < b.first; };
        InsertionSort(mine.begin(), mine.end(), byKey);
        std::stable_sort(theirs.begin(), theirs.end(), byKey);
        EXPECT_EQ(mine, theirs);
    }
}

}  // namespace
}  // namespace engine
