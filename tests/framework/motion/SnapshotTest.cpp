// Snapshots: capture spaces, interpolation, writing back, equality kinds, hash and text.
#include <gtest/gtest.h>
#include <any>
#include <cmath>
#include <limits>
#include <locale>
#include "engine/app/HeadlessHost.hpp"
#include "engine/core/Exceptions.hpp"
#include "engine/core/SceneObject.hpp"
#include "framework/motion/Snapshot.hpp"
#include "framework/motion/SnapshotExtensions.hpp"

using namespace Vorland::Engine;
using namespace Vorland::Tessel::Common::Snapshotting;

namespace {
// Treats Snapshot as a value: it is captured from a child Transform, interpolated, written back,
// compared, hashed and formatted. The parent is offset by 10 and scaled by 2, so local and world
// readings differ and a mixed-up space shows in the numbers. Bad spaces are passed to find out
// which parameter the exception names and what was already written by then. Equality comes in two
// strengths: operator== and ApproxEquals accept tiny differences, Equals does not.
constexpr auto kBadSnapshotSpace = static_cast<Space>(2);
const Quaternion kTurn = Quaternion::Euler(0, 90, 0);

struct SnapshotTest : ::testing::Test {
    HeadlessHost host;
    Transform* parent = nullptr;
    Transform* child = nullptr;
    void SetUp() override {
        parent = &SceneObject::Create("parent")->transform();
        parent->setLocalPosition({10, 0, 0});
        parent->setLocalScale({2, 2, 2});
        child = &SceneObject::Create("child")->transform();
        child->SetParent(parent, false);
        // These local values give the world position (10 + 2 * 1, 2 * 2, 2 * 3) = (12, 4, 6) and
        // the world scale 2 * 3 = 6, which the capture table expects.
        child->setLocalPosition({1, 2, 3});
        child->setLocalRotation(kTurn);
        child->setLocalScale({3, 3, 3});
    }
};

// Folds parameter name and value into "name=value", so one comparison checks both. An exception
// that carries neither gives just "=", and a normal return gives "no error". Other exception types
// pass through and fail the test.
std::string ParamOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const ArgumentOutOfRangeException& e) {
        return e.ParamName() + "=" + e.ActualValue();
    }
    return "no error";
}

// Grouping is not overridden, and the standard default is none. Since N1 still yields "1.234,5",
// the groups of three come from the format and only the separator characters from the locale.
struct CommaDecimal : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
};

TEST_F(SnapshotTest, CaptureReadsEachPartInItsSpace) {
    struct Case { Space space; bool localScale; Vector3 position; Vector3 scale; };
    // The localScale flag affects the scale alone. Only a world capture without it sees the
    // parent's factor and reads 6.
    const Case cases[] = {
        {Space::World, false, {12, 4, 6}, {6, 6, 6}},
        {Space::World, true, {12, 4, 6}, {3, 3, 3}},
        {Space::Local, false, {1, 2, 3}, {3, 3, 3}},
        {Space::Local, true, {1, 2, 3}, {3, 3, 3}},
    };
    for (const auto& c : cases) {
        Snapshot s = SnapshotExtensions::TakeSnapshot(*child, c.space, c.localScale);
        EXPECT_TRUE(Vector3::Approx(s.Position(), c.position)) << static_cast<int>(c.space) << c.localScale;
        EXPECT_TRUE(Vector3::Approx(s.Scale(), c.scale)) << static_cast<int>(c.space) << c.localScale;
    }
    EXPECT_EQ(Snapshot(*child, Space::Local, Space::World, Space::Local).Rotation(), child->rotation());
}

TEST_F(SnapshotTest, InvalidSpacesNameTheirParameter) {
    // The other two spaces are valid in each of these calls, so the name can only come from the
    // bad one.
    EXPECT_EQ(ParamOf([&] { Snapshot(*child, kBadSnapshotSpace, Space::World, Space::World); }), "positionGetSpace=2");
    EXPECT_EQ(ParamOf([&] { Snapshot(*child, Space::World, kBadSnapshotSpace, Space::World); }), "rotationGetSpace=2");
    EXPECT_EQ(ParamOf([&] { Snapshot(*child, Space::World, Space::World, static_cast<Space>(-1)); }), "scaleGetSpace=-1");
    Snapshot s({5, 5, 5}, Quaternion::identity(), {1, 1, 1});
    // A space is checked when its part is about to be written, in the order position, rotation,
    // scale, and nothing is rolled back. After this exception a caller must expect a half-updated
    // transform.
    EXPECT_EQ(ParamOf([&] { s.SetTransform(*child, true, Space::Local, true, kBadSnapshotSpace, true); }), "=") << "no name, no value";
    EXPECT_EQ(child->localPosition(), (Vector3{5, 5, 5})) << "the position written before the bad rotation space stays";
    EXPECT_EQ(child->localScale(), (Vector3{3, 3, 3})) << "nothing after it is written";
    // At t = 1 the result is s itself, so the world position reaches (5, 5, 5) before the rotation
    // space is refused. Unlike SetTransform, this path names the parameter.
    EXPECT_EQ(ParamOf([&] { SnapshotExtensions::Lerp(*child, s, 1, true, Space::World, true, kBadSnapshotSpace, true); }), "space=2");
    EXPECT_TRUE(Vector3::Approx(child->position(), {5, 5, 5}));
}

TEST_F(SnapshotTest, SetTransformWritesOnlyTheSelectedParts) {
    Snapshot s({7, 8, 9}, Quaternion::identity(), {4, 4, 4});
    s.SetTransform(*child, Space::World, false, false, false);
    EXPECT_EQ(child->localPosition(), (Vector3{1, 2, 3}));
    EXPECT_EQ(child->localRotation(), kTurn);
    EXPECT_EQ(child->localScale(), (Vector3{3, 3, 3}));
    // World applies to position and rotation only. With the parent's factor 2, a local scale of 4
    // leaves the child at a world scale of 8.
    SnapshotExtensions::SetFromSnapshot(*child, s, Space::World, true, true, true);
    EXPECT_TRUE(Vector3::Approx(child->position(), {7, 8, 9}));
    EXPECT_EQ(child->localScale(), (Vector3{4, 4, 4})) << "the scale is always written locally";
}

TEST_F(SnapshotTest, LerpEndsGiveTheirSnapshotExactly) {
    // A rotation that a renormalisation would change in its last bits.
    const Quaternion qa{0.0f, 0.38268343f, 0.0f, 0.92387953f};
    const Quaternion qb{0.0f, 0.70710677f, 0.0f, 0.70710677f};
    const Snapshot a({0.1f, 0.2f, 0.3f}, qa, {1.1f, 1.2f, 1.3f});
    const Snapshot b({2.7f, 4.9f, 6.1f}, qb, {3.3f, 0.7f, 2.9f});
    struct Case {
        float t;
        const Snapshot* expected;
    };
    // Values outside 0 to 1 take the nearer end. The comparison is exact because computing a + (b
    // - a) * 1 in floats can round to a neighbour of b, so the ends must be returned without that
    // arithmetic.
    for (const Case& c : {Case{-1.0f, &a}, Case{0.0f, &a}, Case{1.0f, &b}, Case{1.5f, &b}}) {
        const Snapshot r = Snapshot::Lerp(a, b, c.t);
        EXPECT_EQ(r.Position(), c.expected->Position()) << "t=" << c.t;
        // Compared component by component, so the check does not depend on how Quaternion's own
        // equality works.
        const Quaternion q = r.Rotation(), e = c.expected->Rotation();
        EXPECT_TRUE(q.x == e.x && q.y == e.y && q.z == e.z && q.w == e.w) << "t=" << c.t << ": rotation " << q.w << " vs " << e.w;
        EXPECT_EQ(r.Scale(), c.expected->Scale()) << "t=" << c.t;
        EXPECT_TRUE(r.Equals(*c.expected)) << "t=" << c.t;
    }
}

TEST_F(SnapshotTest, LerpClampsToTheEnds) {
    Snapshot a({0, 0, 0}, Quaternion::identity(), {1, 1, 1});
    Snapshot b({2, 4, 6}, kTurn, {3, 3, 3});
    EXPECT_TRUE(Snapshot::Lerp(a, b, 1.5f).Equals(Snapshot::Lerp(a, b, 1.0f)));
    EXPECT_EQ(Snapshot::Lerp(a, b, 1.5f).Position(), b.Position());
    EXPECT_TRUE(Snapshot::Lerp(a, b, -1).Equals(a));
    EXPECT_EQ(a.LerpTowards(b, 0.5f).Position(), (Vector3{1, 2, 3}));
    EXPECT_EQ(a.WithScale({9, 9, 9}).Scale(), (Vector3{9, 9, 9}));
    EXPECT_EQ(a.Scale(), (Vector3{1, 1, 1})) << "With* returns a changed copy";
}

TEST_F(SnapshotTest, ExactAndApproximateEquality) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Snapshot base({1, 2, 3}, kTurn, {1, 1, 1});
    const Quaternion q = base.Rotation();
    struct Case { const char* what; Snapshot other; bool approx; bool exact; };
    // The tolerance lies between the two distances: 1.000001 still matches 1 and 1.0001 does not.
    // A quaternion and its negation describe the same rotation, yet both kinds of equality treat
    // them as different.
    const Case cases[] = {
        {"same", base, true, true},
        {"1e-6 apart", base.WithPosition({1.000001f, 2, 3}), true, false},
        {"1e-4 apart", base.WithPosition({1.0001f, 2, 3}), false, false},
        {"negated rotation", base.WithRotation({-q.x, -q.y, -q.z, -q.w}), false, false},
        {"scale 1e-6 apart", base.WithScale({1, 1, 1.000001f}), true, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(base == c.other, c.approx) << c.what;
        EXPECT_EQ(base != c.other, !c.approx) << c.what;
        // The std::any overloads have to agree with the typed comparison in every row.
        EXPECT_EQ(base.ApproxEquals(std::any(c.other)), c.approx) << c.what;
        EXPECT_EQ(base.Equals(c.other), c.exact) << c.what;
        EXPECT_EQ(base.Equals(std::any(c.other)), c.exact) << c.what;
    }
    // An empty std::any or one holding another type compares as unequal and does not throw a bad
    // cast.
    EXPECT_FALSE(base.ApproxEquals(std::any()));
    EXPECT_FALSE(base.ApproxEquals(std::any(42)));
    EXPECT_FALSE(base.Equals(std::any(std::string("Snapshot"))));

    // Equals handles NaN differently by part. In the rotation NaN matches NaN; in the position it
    // makes the snapshot unequal even to itself, so a search based on Equals cannot find such a
    // snapshot again.
    const Snapshot nanRotation({0, 0, 0}, {nan, 0, 0, 1}, {1, 1, 1});
    EXPECT_TRUE(nanRotation.Equals(nanRotation.Clone())) << "a NaN rotation component equals a NaN";
    const Snapshot nanPosition({nan, 0, 0}, Quaternion::identity(), {1, 1, 1});
    EXPECT_FALSE(nanPosition.Equals(nanPosition)) << "a NaN position component equals nothing";
    // Zero and negative zero compare equal although their bit patterns differ (0x00000000 and
    // 0x80000000). Equal snapshots must hash alike, so the sign has to be dropped before the bits
    // are hashed.
    const Snapshot negZero({-0.0f, 0, 0}, {0, -0.0f, 0, 1}, {1, 1, 1});
    EXPECT_TRUE(negZero.Equals(Snapshot()));
    EXPECT_EQ(negZero.GetHashCode(), Snapshot().GetHashCode()) << "+0 and -0 hash alike";
    // The same rule for NaN: these two differ in the sign bit, but Equals matches NaN rotations,
    // so the hashes must agree.
    EXPECT_EQ(Snapshot({0, 0, 0}, {nan, 0, 0, 1}, {1, 1, 1}).GetHashCode(), Snapshot({0, 0, 0}, {-nan, 0, 0, 1}, {1, 1, 1}).GetHashCode());
}

TEST_F(SnapshotTest, HashFollowsTheBitPatternRule) {
    // Identity pose: rotation hash 0x3F800000 >> 1, scale hash h ^ (h << 2) ^ (h >> 2) with h = 0x3F800000,
    // combined as ((0 * 397) ^ 0x1FC00000) * 397 ^ 0xCE600000 in 32-bit wrapping arithmetic.
    EXPECT_EQ(Snapshot().GetHashCode(), static_cast<int32_t>(0xF2A00000u));
    const Snapshot s({-1.5f, 2, 1e30f}, Quaternion::Euler(10, 20, 30), {-2, 0.5f, 3});
    EXPECT_EQ(s.GetHashCode(), s.Clone().GetHashCode());
    // Different snapshots may in general share a hash. The check holds for this pair, which
    // differs only in z.
    EXPECT_NE(s.GetHashCode(), s.WithPosition({-1.5f, 2, 1e29f}).GetHashCode());
}

TEST_F(SnapshotTest, TextIsCultureIndependentUnlessALocaleIsGiven) {
    EXPECT_EQ(Snapshot().ToString(), "Snapshot[ P: (0.0, 0.0, 0.0) | R: (0.0, 0.0, 0.0, 1.0) | S: (1.0, 1.0, 1.0) ]");
    EXPECT_EQ(Snapshot().ToString(""), Snapshot().ToString());
    const Snapshot s({1.23456f, -2, 1234.5f}, Quaternion::identity(), {0.05f, 1, 1});
    // 1.23456 rounds up to 1.235 at three decimals, and F leaves 1234.500 without a group
    // separator.
    EXPECT_EQ(s.ToString("F3"), "Snapshot[ P: (1.235, -2.000, 1234.500) | R: (0.000, 0.000, 0.000, 1.000) | S: (0.050, 1.000, 1.000) ]");
    // The locale takes ownership of the facet and deletes it with its last copy, so the bare new
    // needs no delete.
    std::locale comma(std::locale::classic(), new CommaDecimal);
    EXPECT_EQ(FormatNumber(1234.5f, "N1", comma), "1.234,5");
    EXPECT_EQ(FormatNumber(1234.5f, "F2", comma), "1234,50");
    // The exponent has a sign and three digits, where printf would write e+03.
    EXPECT_EQ(FormatNumber(1234.5f, "E2", std::locale::classic()), "1.23E+003");
    // Widened to double, 0.1f is 0.10000000149..., so G has to work from float precision to print
    // 0.1.
    EXPECT_EQ(FormatNumber(0.1f, "G", std::locale::classic()), "0.1");
    EXPECT_EQ(FormatNumber(std::numeric_limits<float>::infinity(), "F1", std::locale::classic()), "Infinity");
    // An unknown format letter is refused, and so is a valid format followed by extra characters,
    // instead of being cut short or ignored.
    EXPECT_THROW(s.ToString("X2"), ArgumentException);
    EXPECT_THROW(s.ToString("F1x"), ArgumentException);
}

}  // namespace
