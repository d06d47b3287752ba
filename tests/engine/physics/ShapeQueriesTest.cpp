// The narrow phase: separation, normal and contact points for every shape pair, both ways round.
#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include "engine/physics/ShapeQueries.hpp"

using namespace Vorland::Engine;

namespace {

// Runs tables of shapes through Collide, Overlap and RaycastShape and compares the results with
// distances worked out by hand, or with a second way to the same answer. Three builders make the
// shapes and fill in just the fields that belong to their type. Collide takes two shapes and a
// margin, tells whether they are within that distance, and writes the separation, the normal from
// the first to the second and the contact points into a Manifold. Pairs are tried in both orders
// where the table allows it, since the answer must not depend on which shape comes first.
WorldShape Sphere(Vector3 c, float r) {
    WorldShape s;
    s.type = ShapeType::Sphere;
    s.center = c;
    s.radius = r;
    return s;
}
// a and b are the ends of the core, not of the capsule: the round caps reach r beyond them. A core
// from y 1 to y 3 with radius 0.5 therefore ends at y 3.5. The centre is derived as the midpoint
// of the core.
WorldShape Capsule(Vector3 a, Vector3 b, float r) {
    WorldShape s;
    s.type = ShapeType::Capsule;
    s.p0 = a;
    s.p1 = b;
    s.center = (a + b) * 0.5f;
    s.radius = r;
    return s;
}
// half is measured from the centre to each face, so {1, 1, 1} makes a cube with sides of 2, here
// turned about its own centre.
WorldShape Box(Vector3 c, Vector3 half, Quaternion q = Quaternion::identity()) {
    WorldShape s;
    s.type = ShapeType::Box;
    s.center = c;
    s.halfExtents = half;
    s.rotation = q;
    return s;
}

}  // namespace

TEST(ShapeQueriesTest, EveryPairReportsSeparationNormalAndPoints) {
    const float r2 = std::sqrt(2.0f);
    struct Case {
        const char* name;
        WorldShape a, b;
        float separation;  // expected distance (negative: overlap)
        Vector3 normal;    // from a to b
        int minPoints;
    };
    // Separation is the gap between the surfaces, negative for the depth of an overlap. For
    // "sphere capsule side" the centre lies 1.4 from the core and the radii add up to 1.5, giving
    // -0.1. With the sphere's centre inside the box the way out counts: 0.2 to the bottom face
    // plus the radius 0.5 gives -0.7.
    const Case cases[] = {
        {"sphere sphere apart", Sphere({0, 0, 0}, 1), Sphere({2.5f, 0, 0}, 1), 0.5f, {1, 0, 0}, 1},
        {"sphere sphere overlapping", Sphere({0, 0, 0}, 1), Sphere({0, 1.5f, 0}, 1), -0.5f, {0, 1, 0}, 1},
        {"sphere capsule side", Sphere({0, 1.4f, 0}, 0.5f), Capsule({-1, 0, 0}, {1, 0, 0}, 1), -0.1f, {0, -1, 0}, 1},
        {"capsules crossing", Capsule({-1, 0, 0}, {1, 0, 0}, 0.5f), Capsule({0, 0.9f, -1}, {0, 0.9f, 1}, 0.5f), -0.1f, {0, 1, 0}, 1},
        {"capsules side by side", Capsule({-1, 0, 0}, {1, 0, 0}, 0.5f), Capsule({-1, 0.9f, 0}, {1, 0.9f, 0}, 0.5f), -0.1f, {0, 1, 0}, 2},
        {"box sphere face", Box({0, 0, 0}, {1, 1, 1}), Sphere({1.4f, 0, 0}, 0.5f), -0.1f, {1, 0, 0}, 1},
        {"box sphere corner apart", Box({0, 0, 0}, {1, 1, 1}), Sphere({2, 2, 0}, 0.5f), r2 - 0.5f, {1 / r2, 1 / r2, 0}, 1},
        {"sphere centre inside box", Box({0, 0, 0}, {1, 1, 1}), Sphere({0, -0.8f, 0}, 0.5f), -0.7f, {0, -1, 0}, 1},
        {"capsule lying on box", Box({0, 0, 0}, {2, 1, 2}), Capsule({-1, 1.4f, 0}, {1, 1.4f, 0}, 0.5f), -0.1f, {0, 1, 0}, 2},
        {"capsule end on box", Box({0, 0, 0}, {1, 1, 1}), Capsule({0, 1.4f, 0}, {0, 3, 0}, 0.5f), -0.1f, {0, 1, 0}, 1},
        {"box on box face", Box({0, 0, 0}, {1, 1, 1}), Box({0.2f, 1.4f, 0}, {0.5f, 0.5f, 0.5f}), -0.1f, {0, 1, 0}, 4},
        {"box on box turned", Box({0, 0, 0}, {1, 1, 1}), Box({0, 1.45f, 0}, {0.5f, 0.5f, 0.5f}, Quaternion::Euler(0, 30, 0)), -0.05f, {0, 1, 0}, 4},
        {"box corner down on box", Box({0, 0, 0}, {2, 1, 2}), Box({0, 1 + 0.5f * r2 - 0.1f, 0}, {0.5f, 0.5f, 0.5f}, Quaternion::Euler(0, 0, 45)), -0.1f,
         {0, 1, 0}, 1},
        {"boxes apart", Box({0, 0, 0}, {1, 1, 1}), Box({3, 0, 0}, {0.5f, 0.5f, 0.5f}), 1.5f, {1, 0, 0}, 1},
    };
    for (const Case& c : cases) {
        for (bool swapped : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (swapped ? " (swapped)" : ""));
            const WorldShape& a = swapped ? c.b : c.a;
            const WorldShape& b = swapped ? c.a : c.b;
            // The normal points from the first shape to the second, so swapping them must reverse
            // it and change nothing else.
            const Vector3 normal = swapped ? -c.normal : c.normal;
            Manifold m;
            // For a pair that is apart, a margin 0.01 short of the gap must report no contact.
            // Overlapping pairs have no such margin to try.
            if (c.separation > 0) {
                EXPECT_FALSE(Collide(a, b, c.separation - 0.01f, m)) << "beyond the margin";
            }
            // The margin reaches 0.01 past the gap: 0.51 for spheres 0.5 apart, and 0.01 for
            // overlaps.
            ASSERT_TRUE(Collide(a, b, std::max(0.0f, c.separation) + 0.01f, m));
            EXPECT_NEAR(m.separation, c.separation, 2e-3f);
            EXPECT_NEAR(Vector3::Distance(m.normal, normal), 0.0f, 2e-3f) << m.normal.x << " " << m.normal.y << " " << m.normal.z;
            // A lower bound, so a pair may report more points than the table asks for.
            EXPECT_GE(m.count, c.minPoints);
            for (int k = 0; k < m.count; ++k) {
                // No point may be deeper than the separation of the pair, nor lie clearly above
                // the contact. For -0.1 the allowed range is -0.102 to 0.02, for 0.5 it is 0.498
                // to 0.52.
                EXPECT_GE(m.separations[k], c.separation - 2e-3f);
                EXPECT_LE(m.separations[k], std::max(c.separation, 0.0f) + 0.02f);
            }
        }
    }
}

TEST(ShapeQueriesTest, RaysHitEachShapeAtItsSurface) {
    struct Case {
        const char* name;
        WorldShape shape;
        Vector3 origin, direction;
        bool hits;
        float distance;
        Vector3 normal;
    };
    // Distances run to the surface: the cap of the upright capsule tops out at y 3.5, so a ray
    // from y 10 travels 6.5. The box turned by 45 degrees shows an edge, half a diagonal or
    // sqrt(2) before its centre. A ray that starts inside hits at distance 0, with the normal
    // facing against it.
    const Case cases[] = {
        {"sphere", Sphere({5, 0, 0}, 1), {0, 0, 0}, {1, 0, 0}, true, 4, {-1, 0, 0}},
        {"sphere missed", Sphere({5, 2, 0}, 1), {0, 0, 0}, {1, 0, 0}, false, 0, {}},
        {"sphere behind", Sphere({-5, 0, 0}, 1), {0, 0, 0}, {1, 0, 0}, false, 0, {}},
        {"capsule side", Capsule({5, -1, 0}, {5, 1, 0}, 0.5f), {0, 0.5f, 0}, {1, 0, 0}, true, 4.5f, {-1, 0, 0}},
        {"capsule cap", Capsule({0, 1, 0}, {0, 3, 0}, 0.5f), {0, 10, 0}, {0, -1, 0}, true, 6.5f, {0, 1, 0}},
        {"box face", Box({0, 0, 5}, {1, 1, 1}), {0, 0, 0}, {0, 0, 1}, true, 4, {0, 0, -1}},
        {"turned box edge", Box({0, 0, 5}, {1, 1, 1}, Quaternion::Euler(0, 45, 0)), {0, 0, 0}, {0, 0, 1}, true, 5 - std::sqrt(2.0f), {}},
        {"box missed", Box({0, 3, 5}, {1, 1, 1}), {0, 0, 0}, {0, 0, 1}, false, 0, {}},
        {"inside a box", Box({0, 0, 0}, {1, 1, 1}), {0, 0, 0}, {0, 0, 1}, true, 0, {0, 0, -1}},
        {"beyond the reach", Box({0, 0, 50}, {1, 1, 1}), {0, 0, 0}, {0, 0, 1}, false, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        float t = -1;
        Vector3 n;
        // The reach is 20 for every case, which is why the box at 50, whose near face lies at 49,
        // is not hit.
        ASSERT_EQ(RaycastShape(c.shape, c.origin, c.direction, 20, t, n), c.hits);
        // After a miss nothing is expected of the distance or the normal.
        if (!c.hits) continue;
        EXPECT_NEAR(t, c.distance, 1e-4f);
        // A zero normal in the table means it is not checked: on the edge of the turned box two
        // faces are equally near, so either could answer.
        if (c.normal.sqrMagnitude() > 0) {
            EXPECT_TRUE(Vector3::Approx(n, c.normal));
        }
    }
}

// Comparisons with NaN are false, so a rejection written as "distance greater than margin" would
// let these poses through as contacts. Each of the 9 pairs is tried both ways round.
TEST(ShapeQueriesTest, NonFinitePosesNeverMakeContacts) {
    const float nan = std::nanf("");
    const WorldShape lost[] = {Sphere({nan, 0, 0}, 1), Capsule({0, nan, 0}, {0, 1, 0}, 0.5f), Box({0, 0, nan}, {1, 1, 1})};
    const WorldShape fine[] = {Sphere({0, 0, 0}, 1), Capsule({0, 0, 0}, {0, 1, 0}, 0.5f), Box({0, 0, 0}, {1, 1, 1})};
    for (const auto& a : lost)
        for (const auto& b : fine) {
            Manifold m;
            EXPECT_FALSE(Collide(a, b, 1.0f, m));
            EXPECT_FALSE(Collide(b, a, 1.0f, m));
        }
}

namespace {
// The overlap test that trigger pairs use answers as Collide at margin 0 does, also at the edges
// (touching, coincident centres, non-finite and far-away poses, a shape that is not a sphere).
TEST(ShapeQueriesTest, OverlapAgreesWithCollideAtMarginZero) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // Radii 1 and 0.5 touch at 1.5. Coincident centres give no direction for a normal, and inf
    // minus inf is NaN. At 3e19 to either side the poses are finite, but the squared distance
    // overflows a float. The last two rows bring in a box and a capsule.
    const struct {
        WorldShape a, b;
    } cases[] = {
        {Sphere({0, 0, 0}, 1), Sphere({1.5f, 0, 0}, 0.5f)},    // touching
        {Sphere({0, 0, 0}, 1), Sphere({1.5001f, 0, 0}, 0.5f)}, // just apart
        {Sphere({0, 0, 0}, 1), Sphere({0.3f, 0.2f, 0.1f}, 0.1f)},
        {Sphere({2, 2, 2}, 0.5f), Sphere({2, 2, 2}, 0.5f)},    // coincident
        {Sphere({nan, 0, 0}, 1), Sphere({0, 0, 0}, 1)},
        {Sphere({inf, 0, 0}, 1), Sphere({inf, 0, 0}, 1)},
        {Sphere({3e19f, 0, 0}, 1), Sphere({-3e19f, 0, 0}, 1)},
        {Sphere({0, 0, 0}, 1), Box({1.2f, 0, 0}, {0.5f, 0.5f, 0.5f})},
        {Capsule({0, 0, 0}, {0, 2, 0}, 0.5f), Sphere({0.9f, 1, 0}, 0.5f)},
    };
    for (const auto& c : cases) {
        Manifold m;
        // The two functions are compared with each other and not with a fixed answer, so a change
        // to the rule for touching must be made in both.
        EXPECT_EQ(Overlap(c.a, c.b), Collide(c.a, c.b, 0.0f, m)) << c.a.center.x << " / " << c.b.center.x;
        EXPECT_EQ(Overlap(c.b, c.a), Collide(c.b, c.a, 0.0f, m));
    }
}
}  // namespace

// A capsule whose core runs along one of a box's axes takes a shortcut past the search for its deepest
// point; the same core tilted by a hair goes through the search and must give the same contact.
TEST(ShapeQueriesTest, CoresAlongABoxAxisMeetItAsTheSearchFindsThem) {
    // Used both for the box and for the core ends beside it, so that the core stays parallel to an
    // axis of the box although neither follows a world axis.
    const Quaternion turned = Quaternion::Euler(0, 30, 0);
    struct Case {
        const char* name;
        WorldShape box;
        Vector3 a, b;  // the core
        // Large enough to take the core off the axis, yet small enough that the contact moves by
        // less than the tolerance of 1e-3 used below.
        Vector3 tilt;  // added to b for the searched twin
    };
    // On the floor the top face is at y 0 and the core starts at 0.45, so a radius of 0.5 sinks in
    // by 0.05. Off the corner the core passes 0.3 and 0.2 outside two faces, about 0.36 from the
    // edge, which leaves roughly 0.14 of overlap.
    const Case cases[] = {
        {"standing on a floor", Box({0, -0.5f, 0}, {5, 0.5f, 5}), {0.3f, 0.45f, 0.2f}, {0.3f, 1.5f, 0.2f}, {1e-4f, 0, 0}},
        {"standing beside a wall", Box({2, 1.5f, 0}, {0.5f, 1.5f, 3}), {1.1f, 0.5f, 0.1f}, {1.1f, 1.6f, 0.1f}, {0, 0, 1e-4f}},
        {"beside a low wall, reaching over it", Box({2, 0.25f, 0}, {0.5f, 0.25f, 3}), {1.1f, -0.2f, 0}, {1.1f, 1.2f, 0}, {0, 0, 1e-4f}},
        {"through a box", Box({0, 0, 0}, {1, 1, 1}), {0.5f, -2, 0.3f}, {0.5f, 2, 0.3f}, {1e-4f, 0, 0}},
        {"beside a turned wall", Box({0, 1, 0}, {0.5f, 1, 2}, turned), turned * Vector3(0.9f, -0.5f, 0.4f) + Vector3(0, 1, 0),
         turned * Vector3(0.9f, 0.6f, 0.4f) + Vector3(0, 1, 0), {1e-4f, 0, 1e-4f}},
        {"buried in a box", Box({0, 0, 0}, {2, 1, 2}), {0.2f, -0.5f, 0.1f}, {0.2f, 0.6f, 0.1f}, {1e-4f, 0, 0}},
        {"off a box's corner", Box({0, 0, 0}, {1, 1, 1}), {1.3f, -0.4f, 1.2f}, {1.3f, 0.3f, 1.2f}, {0, 0, 1e-4f}},
        {"lying along a turned box", Box({0, 0, 0}, {2, 0.5f, 1}, turned), turned * Vector3(-1, 0.8f, 0.2f), turned * Vector3(1.2f, 0.8f, 0.2f),
         {0, 1e-4f, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Manifold direct, searched;
        const bool hit = Collide(c.box, Capsule(c.a, c.b, 0.5f), 0.05f, direct);
        // Both ways must first agree on whether there is a contact at all; the details are
        // compared only if there is one.
        ASSERT_EQ(hit, Collide(c.box, Capsule(c.a, c.b + c.tilt, 0.5f), 0.05f, searched));
        if (!hit) continue;
        EXPECT_NEAR(direct.separation, searched.separation, 1e-3f);
        EXPECT_NEAR(Vector3::Distance(direct.normal, searched.normal), 0.0f, 1e-3f);
        // Must stop the test on a mismatch, since the loop reads both manifolds up to one count.
        // Points are compared by index, so their order has to agree too.
        ASSERT_EQ(direct.count, searched.count);
        for (int k = 0; k < direct.count; ++k) {
            EXPECT_NEAR(Vector3::Distance(direct.points[k], searched.points[k]), 0.0f, 1e-3f) << k;
            EXPECT_NEAR(direct.separations[k], searched.separations[k], 1e-3f) << k;
        }
    }
}
