// The 3D math the game and framework rely on: rotation conventions, euler round trips, interpolation, approximate comparisons.
#include <gtest/gtest.h>
#include <limits>
#include "engine/math/Math.hpp"

using namespace Vorland::Engine;

namespace {
// Rotation, interpolation and comparison results are checked against known values, mostly through
// two helpers. Quaternions are compared by the absolute value of their dot product, because q and
// -q describe the same rotation. Vectors are compared by distance with a tolerance, and a failure
// prints both. Exact equality is kept for results that must be hit precisely, such as the
// identity, the zero vector or a reached target.
bool SameRotation(Quaternion a, Quaternion b) { return std::fabs(Quaternion::Dot(a, b)) > 0.99999f; }
::testing::AssertionResult Near(Vector3 a, Vector3 b, float tol = 1e-4f) {
    if ((a - b).magnitude() <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y << ", " << b.z << ")";
}
}  // namespace

// Y is up, +Z forward, +X right; positive angles turn clockwise seen from the axis' tip (left-handed).
TEST(MathTest, RotationConventions) {
    EXPECT_TRUE(Near(Quaternion::Euler(0, 90, 0) * Vector3::forward(), Vector3::right()));
    EXPECT_TRUE(Near(Quaternion::Euler(90, 0, 0) * Vector3::forward(), Vector3::down()));
    EXPECT_TRUE(Near(Quaternion::Euler(0, 0, 90) * Vector3::right(), Vector3::up()));
    EXPECT_TRUE(Near(Quaternion::AngleAxis(90, Vector3::up()) * Vector3::forward(), Vector3::right()));
    // Z first, then X, then Y.
    Quaternion e = Quaternion::Euler(30, 40, 50);
    // The rightmost factor acts on a vector first, so the product reads backwards: 50 about Z,
    // then 30 about X, then 40 about Y.
    Quaternion composed = Quaternion::AngleAxis(40, Vector3::up()) * Quaternion::AngleAxis(30, Vector3::right()) * Quaternion::AngleAxis(50, Vector3::forward());
    EXPECT_TRUE(SameRotation(e, composed));
    Quaternion q = Quaternion::Euler(10, 20, 30);
    EXPECT_TRUE(SameRotation(q * Quaternion::Inverse(q), Quaternion::identity()));
}

TEST(MathTest, EulerAnglesGiveTheSameRotationBack) {
    // At a pitch of 90 or -90, yaw and roll turn about the same axis and several angle triples
    // give one rotation. The loop therefore compares rotations instead of angles.
    const Vector3 angles[] = {{0, 0, 0}, {10, 20, 30}, {-45, 170, -10}, {89, 45, 0}, {90, 30, 0}, {-90, 0, 45}, {0, 270, 0}, {359, 1, 180}, {120, 0, 0}};
    for (Vector3 a : angles) {
        Quaternion q = Quaternion::Euler(a);
        Vector3 e = q.eulerAngles();
        EXPECT_TRUE(SameRotation(Quaternion::Euler(e), q)) << a.x << "," << a.y << "," << a.z << " -> " << e.x << "," << e.y << "," << e.z;
        for (float c : {e.x, e.y, e.z}) {
            // Results lie in the range from 0 up to but excluding 360, so an input of -10 comes
            // back as 350.
            EXPECT_GE(c, 0.0f);
            EXPECT_LT(c, 360.0f);
        }
    }
    EXPECT_TRUE(Near(Quaternion::Euler(10, 20, 30).eulerAngles(), {10, 20, 30}, 1e-3f));
    EXPECT_TRUE(Near(Quaternion::Euler(-10, -20, -30).eulerAngles(), {350, 340, 330}, 1e-3f));
}

TEST(MathTest, LookRotationAndFromTo) {
    // Straight up and straight down are included because they are parallel to the up direction,
    // which then cannot fix the roll.
    const Vector3 dirs[] = {{0, 0, 1}, {1, 0, 0}, {0, 0, -1}, {1, 1, 1}, {0, 1, 0}, {0, -1, 0}, {-3, 0.5f, 2}};
    for (Vector3 d : dirs) {
        Quaternion q = Quaternion::LookRotation(d);
        EXPECT_TRUE(Near(q * Vector3::forward(), d.normalized())) << d.x << "," << d.y << "," << d.z;
        EXPECT_TRUE(Near(Quaternion::FromToRotation(Vector3::forward(), d) * Vector3::forward(), d.normalized()));
        // Opposite vectors have a zero cross product, so the rotation axis has to be chosen some
        // other way.
        EXPECT_TRUE(Near(Quaternion::FromToRotation(d, -d) * d, -d)) << "opposite directions";
    }
    Quaternion level = Quaternion::LookRotation({1, 0, 1});
    EXPECT_TRUE(Near(level * Vector3::up(), Vector3::up())) << "up stays up for a level direction";
    // A zero vector has no direction to look in; the result is exactly the identity.
    EXPECT_EQ(Quaternion::LookRotation(Vector3::zero()), Quaternion::identity());
}

TEST(MathTest, InterpolationEndpointsAndShortestPath) {
    Quaternion a = Quaternion::Euler(0, 10, 0), b = Quaternion::Euler(0, 100, 0);
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 0), a));
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 1), b));
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 0.5f), Quaternion::Euler(0, 55, 0)));
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 2), b)) << "t is clamped";
    // Same rotation as b with the opposite sign. Interpolating without correcting the sign would
    // take the 270 degree way round and give 235 degrees at the middle instead of 55.
    Quaternion negB{-b.x, -b.y, -b.z, -b.w};
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, negB, 0.5f), Quaternion::Euler(0, 55, 0))) << "shortest path";
    EXPECT_NEAR(Quaternion::Angle(a, b), 90.0f, 1e-3f);
    EXPECT_NEAR(Quaternion::Angle(Quaternion::RotateTowards(a, b, 30), a), 30.0f, 1e-2f);
    EXPECT_TRUE(Near(Vector3::Lerp({0, 0, 0}, {2, 4, 6}, 0.5f), {1, 2, 3}));
    EXPECT_TRUE(Near(Vector3::Lerp({0, 0, 0}, {2, 4, 6}, -1), {0, 0, 0}));
    EXPECT_TRUE(Near(Vector3::MoveTowards({0, 0, 0}, {10, 0, 0}, 3), {3, 0, 0}));
    // The step of 3 is longer than the distance of 1, so the result stops on the target without
    // overshooting.
    EXPECT_EQ(Vector3::MoveTowards({0, 0, 0}, {1, 0, 0}, 3), Vector3(1, 0, 0));
}

TEST(MathTest, ApproximateComparisons) {
    // Vector3::Approx: squared distance below 9.9999994e-11, i.e. within 1e-5.
    EXPECT_TRUE(Vector3::Approx({0, 0, 0}, {9e-6f, 0, 0}));
    // Squared, 1.1e-5 is 1.21e-10 and exceeds the limit, while 9e-6 gives 8.1e-11 and stays below
    // it.
    EXPECT_FALSE(Vector3::Approx({0, 0, 0}, {1.1e-5f, 0, 0}));
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 5e-7f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.00001f));
    // Near zero the tolerance shrinks to a few of the smallest denormal floats, so even 1e-30
    // counts as different.
    EXPECT_TRUE(Mathf::Approximately(0.0f, Mathf::Epsilon * 7));
    EXPECT_FALSE(Mathf::Approximately(0.0f, 1e-30f));
    EXPECT_EQ(Mathf::Epsilon, std::numeric_limits<float>::denorm_min());
    struct Case { float from, to, delta; };
    // The difference is wrapped to the range above -180 up to and including 180: 270 becomes -90,
    // and -180 becomes 180.
    const Case cases[] = {{0, 90, 90}, {0, 270, -90}, {350, 10, 20}, {10, 350, -20}, {0, 180, 180}, {0, -180, 180}, {720, 0, 0}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(Mathf::DeltaAngle(c.from, c.to), c.delta) << c.from << " -> " << c.to;
    // Equal end points would mean a division by zero; the result is 0 instead.
    EXPECT_EQ(Mathf::InverseLerp(2, 2, 5), 0.0f);
    // Normalizing a zero vector gives zero, not NaN.
    EXPECT_EQ(Vector3(0, 0, 0).normalized(), Vector3::zero());
}
