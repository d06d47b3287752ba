// Ray casts and overlap queries with layer masks, and the layer collision matrix.
#include <gtest/gtest.h>
#include <cmath>
#include "engine/app/HeadlessHost.hpp"
#include "engine/core/Exceptions.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/RaycastHit.hpp"
#include "PhysicsFixtures.hpp"

using namespace Vorland::Engine;
using namespace PhysicsFixtures;

namespace {

// Four colliders in a row along +X, rebuilt for each test, so a ray from the origin meets them in
// a known order. The objects belong to the scene of the host; the pointers here only refer to
// them.
struct PhysicsQueryTest : ::testing::Test {
    // Constructed before SetUp runs, so the runtime exists when the objects are made.
    HeadlessHost host;
    Collider* wallA = nullptr;    // x 2, layer 0
    Collider* wallB = nullptr;    // x 4, layer 8
    Collider* zone = nullptr;     // x 6, layer 9, trigger
    Collider* ball = nullptr;     // x 8, on a body, layer 8
    void SetUp() override {
        SceneObject* a = Make("a", {2, 0, 0});
        wallA = AddBox(a, {1, 1, 1});
        // Turned by 45 degrees, the unit box points an edge at the origin. Half its diagonal is
        // 0.707, so it spans x 3.293 to 4.707 instead of 3.5 to 4.5.
        SceneObject* b = Make("b", {4, 0, 0}, Quaternion::Euler(0, 45, 0));
        b->setLayer(8);
        wallB = AddBox(b, {1, 1, 1});
        SceneObject* z = Make("z", {6, 0, 0});
        z->setLayer(9);
        zone = AddSphere(z, 0.5f, true);
        SceneObject* d = Make("d", {8, 0, 0});
        d->setLayer(8);
        // The capsule stands upright, so it covers x 7.5 to 8.5 and reaches up to y 1.
        ball = AddCapsule(d, 0.5f, 2);
        AddBody(d, false);
    }
};

TEST_F(PhysicsQueryTest, RaycastFindsTheNearestColliderInTheMask) {
    struct Case {
        const char* name;
        int32_t mask;
        bool triggers;
        float maxDistance;
        // Names a field of the fixture, read through this when the case is checked. Null means
        // that the ray must find nothing.
        Collider* PhysicsQueryTest::*expected;
        float distance;
    };
    const float diagonal = 4 - std::sqrt(0.5f);  // the rotated box's corner faces the ray
    const Case cases[] = {
        {"all layers", Physics::AllLayers, true, Physics::Infinity, &PhysicsQueryTest::wallA, 1.5f},
        {"layer 8 only", 1 << 8, true, Physics::Infinity, &PhysicsQueryTest::wallB, diagonal},
        {"layer 9: the trigger", 1 << 9, true, Physics::Infinity, &PhysicsQueryTest::zone, 5.5f},
        {"layer 9 without triggers", 1 << 9, false, Physics::Infinity, nullptr, 0},
        {"layers 8 and 9, bounded ray", (1 << 8) | (1 << 9), true, 100, &PhysicsQueryTest::wallB, diagonal},
        {"too short", Physics::AllLayers, true, 1.4f, nullptr, 0},
        {"no layers", 0, true, Physics::Infinity, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RaycastHit hit;
        // The direction has length 3 on purpose. Distances are in world units, so wallA is at 1.5;
        // a result in multiples of the direction would be 0.5.
        bool found = Physics::Raycast({0, 0, 0}, {3, 0, 0}, hit, c.maxDistance, c.mask, c.triggers);
        // Stops the test on a mismatch, so the hit is not examined when its state doesn't fit the
        // case.
        ASSERT_EQ(found, c.expected != nullptr);
        if (!found) continue;
        EXPECT_EQ(hit.collider, this->*c.expected);
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        // The ray starts at x 0 and runs along +X, so the hit point's x equals the distance.
        EXPECT_NEAR(hit.point.x, c.distance, 1e-3f);
    }
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({8, 5, 0}, {0, -1, 0}, hit, 10, 1 << 8));
    EXPECT_EQ(hit.collider, ball);
    EXPECT_NEAR(hit.distance, 4.0f, 1e-3f) << "the capsule's top is at y = 1";
    EXPECT_TRUE(Vector3::Approx(hit.normal, Vector3::up()));
    EXPECT_EQ(hit.rigidBody(), ball->attachedRigidBody());
}

TEST_F(PhysicsQueryTest, RaycastAllIsNearestFirstAndBadRaysFindNothing) {
    auto hits = Physics::RaycastAll({0, 0, 0}, {1, 0, 0});
    // Triggers are included by default, so the zone counts as well. The distances are 1.5, 3.293,
    // 5.5 and 7.5, which gives the order below.
    ASSERT_EQ(hits.size(), 4u);
    EXPECT_EQ(hits[0].collider, wallA);
    EXPECT_EQ(hits[1].collider, wallB);
    EXPECT_EQ(hits[2].collider, zone);
    EXPECT_EQ(hits[3].collider, ball);
    EXPECT_TRUE(Vector3::Approx(hits[0].normal, Vector3::left()));

    // Starting inside a collider hits it at once.
    RaycastHit inside;
    ASSERT_TRUE(Physics::Raycast({2, 0, 0}, {1, 0, 0}, inside));
    EXPECT_EQ(inside.collider, wallA);
    EXPECT_EQ(inside.distance, 0.0f);

    const float nan = std::nanf("");
    // In turn a zero direction, a NaN direction, a NaN origin, a negative length and a NaN length.
    // These must come back as a plain miss, not as an exception.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}));
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {nan, 0, 0}));
    EXPECT_FALSE(Physics::Raycast({nan, 0, 0}, {1, 0, 0}));
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, -1.0f));
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, nan));
}

TEST_F(PhysicsQueryTest, QueriesSeeCollidersMovedSinceTheLastStep) {
    wallA->transform().setPosition({0, 0, 5});
    RaycastHit hit;
    // No step runs between the move and the ray, so the query itself has to pick up the new pose.
    // The wall's near face is at z 5 - 0.5 = 4.5.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider, wallA);
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
    wallA->setEnabled(false);
    // Disabling also takes effect without a step. The other colliders sit at x 4 and beyond, so
    // nothing else lies on this ray.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}));
}

TEST_F(PhysicsQueryTest, OverlapSphereHonoursMaskAndTriggers) {
    // The sphere covers x 4 to 6: it reaches into wallB, which ends at 4.707, and into the zone,
    // which begins at 5.5. Comparing vectors also fixes the order of the result.
    EXPECT_EQ(Physics::OverlapSphere({5, 0, 0}, 1.0f), (std::vector<Collider*>{wallB, zone}));
    EXPECT_EQ(Physics::OverlapSphere({5, 0, 0}, 1.0f, 1 << 9), (std::vector<Collider*>{zone}));
    EXPECT_TRUE(Physics::OverlapSphere({5, 0, 0}, 1.0f, 1 << 9, false).empty());
    // It reaches x 7.55, just into the capsule at 7.5, while its other end at 6.95 stays clear of
    // the zone, which ends at 6.5.
    EXPECT_EQ(Physics::OverlapSphere({7.25f, 0, 0}, 0.3f), (std::vector<Collider*>{ball}));
    EXPECT_TRUE(Physics::OverlapSphere({5, 0, 0}, -1.0f).empty());
}

TEST(PhysicsLayerMatrixTest, IgnoredLayerPairsNeitherCollideNorTrigger) {
    HeadlessHost host;
    // The journal may hold lines from earlier tests, and this test expects it to be empty at the
    // end.
    Journal().clear();
    SceneObject* ground = Make("ground", {0, -0.5f, 0});
    ground->setLayer(9);
    AddBox(ground, {10, 1, 10});
    SceneObject* zone = Make("zone", {0, 0.5f, 0});
    zone->setLayer(9);
    AddBox(zone, {1, 1, 1}, true);
    // The ghost falls straight through this zone, so if the layer pair were not ignored the
    // recorder would log an entry.
    zone->AddComponent<Recorder>();
    SceneObject* ghost = Make("ghost", {0, 2, 0});
    ghost->setLayer(8);
    AddSphere(ghost, 0.25f);
    AddBody(ghost);
    // The control body: it stays on its default layer and at x 3 misses the zone, so it must land
    // and leaves the journal empty.
    SceneObject* solid = Make("solid", {3, 2, 0});
    AddSphere(solid, 0.25f);
    AddBody(solid);

    Physics::IgnoreLayerCollision(8, 9);
    // Set as (8, 9) and read as (9, 8): the order of the two layers doesn't matter. Layer 8
    // against itself stays untouched.
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(9, 8));
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(8, 8));
    host.StepSeconds(1.5);
    // The slab reaches from y 0 down to -1, so a centre below -1 has passed right through it.
    EXPECT_LT(ghost->transform().position().y, -1.0f) << "fell through the ground";
    EXPECT_NEAR(solid->transform().position().y, 0.25f, 0.02f) << "layer 0 still lands";
    EXPECT_TRUE(Journal().empty());

    // Layers run from 0 to 31, one for each bit of the 32-bit mask. The two calls put the bad
    // index in different arguments, one too high and one negative.
    EXPECT_THROW(Physics::IgnoreLayerCollision(32, 0), ArgumentOutOfRangeException);
    EXPECT_THROW(Physics::GetIgnoreLayerCollision(0, -1), ArgumentOutOfRangeException);
}

}  // namespace
