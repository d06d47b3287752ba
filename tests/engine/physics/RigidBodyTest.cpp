// Rigid bodies on their own: force modes, freeze flags, drag, kinematic moves that push others.
#include <gtest/gtest.h>
#include <cmath>
#include "engine/app/HeadlessHost.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "PhysicsFixtures.hpp"

using namespace Vorland::Engine;
using namespace PhysicsFixtures;

namespace {
// Looks the world up on each call, so it follows the current host; a HeadlessHost must be alive.
PhysicsWorld& World() { return Runtime::Current().Service<PhysicsWorld>(); }
}  // namespace

TEST(RigidBodyTest, ForceModesChangeTheVelocityAsDocumented) {
    struct Case {
        ForceMode mode;
        float expected;  // x velocity after one step of 0.02 s, for 10 units on a 2 kg body
    };
    // With 10 units, 2 kg and 0.02 s: Force gives 10 / 2 * 0.02 = 0.1, Acceleration ignores the
    // mass and gives 10 * 0.02 = 0.2, Impulse ignores the time and gives 10 / 2 = 5,
    // VelocityChange ignores both and gives 10.
    for (Case c : {Case{ForceMode::Force, 0.1f}, Case{ForceMode::Acceleration, 0.2f}, Case{ForceMode::Impulse, 5.0f},
                   Case{ForceMode::VelocityChange, 10.0f}}) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        // A new host per case, so no body from the previous mode is left in the world.
        HeadlessHost host;
        SceneObject* o = Make("body", {});
        AddSphere(o, 0.5f);
        RigidBody* rb = AddBody(o, false);
        rb->mass = 2;
        rb->AddForce({10, 0, 0}, c.mode);
        World().Step(0.02f);
        EXPECT_NEAR(rb->velocity.x, c.expected, 1e-5f);
        World().Step(0.02f);
        EXPECT_NEAR(rb->velocity.x, c.expected, 1e-5f) << "a force lasts one step";
        // Both steps move at the full new velocity, so the velocity has to be updated before the
        // position. In the Force case that is 2 * 0.02 * 0.1 = 0.004; moving first would give half
        // of it.
        EXPECT_NEAR(o->transform().position().x, 2 * 0.02f * c.expected, 1e-5f);
    }
}

TEST(RigidBodyTest, FreezeFlagsDragAndGravity) {
    HeadlessHost host;
    SceneObject* held = Make("held", {0, 5, 0});
    AddBox(held, {1, 1, 1});
    RigidBody* heldBody = AddBody(held);
    heldBody->constraints = RigidBodyConstraints::FreezePositionY | RigidBodyConstraints::FreezeRotation;
    // Starts with speed on the frozen axis as well, so the flag has to cancel existing motion and
    // not just gravity.
    heldBody->velocity = {1, 3, 0};
    heldBody->angularVelocity = {2, 2, 2};
    SceneObject* dragged = Make("dragged", {10, 0, 0});
    AddSphere(dragged, 0.5f);
    RigidBody* draggedBody = AddBody(dragged, false);
    draggedBody->drag = 1;
    draggedBody->velocity = {0, 0, 4};
    // 50 steps of 0.02 s make one second, so the free x axis moves 1 unit at speed 1.
    for (int i = 0; i < 50; ++i) World().Step(0.02f);
    // Compared exactly: a frozen axis must not drift even by rounding.
    EXPECT_EQ(held->transform().position().y, 5.0f);
    EXPECT_NEAR(held->transform().position().x, 1.0f, 1e-4f);
    EXPECT_EQ(held->transform().rotation(), Quaternion::identity());
    // Frozen rotation sets the angular velocity to zero; it isn't merely left out of the pose.
    EXPECT_EQ(heldBody->angularVelocity, Vector3());
    // 1 / (1 + drag * dt) per step: 4 / 1.02^50.
    EXPECT_NEAR(draggedBody->velocity.z, 4.0f / std::pow(1.02f, 50.0f), 1e-3f);
}

TEST(RigidBodyTest, KinematicBodyFollowsItsMovesAndPushesDynamicOnes) {
    HeadlessHost host;
    SceneObject* ground = Make("ground", {0, -0.5f, 0});
    AddBox(ground, {20, 1, 20});
    // The pusher's front is at x -1.5 and the ball's near side at -0.5. At 0.04 per step they meet
    // after about 25 steps, which leaves some 75 steps of pushing.
    SceneObject* pusher = Make("pusher", {-2, 0.5f, 0});
    AddBox(pusher, {1, 1, 2});
    RigidBody* kin = AddBody(pusher);
    kin->isKinematic = true;
    SceneObject* ball = Make("ball", {0, 0.5f, 0});
    AddSphere(ball, 0.5f);
    RigidBody* ballBody = AddBody(ball);
    for (int i = 1; i <= 100; ++i) {
        Vector3 target{-2 + i * 0.04f, 0.5f, 0};  // 2 m/s along +X
        // The move is requested before each step and carried out by it, so the target must be
        // reached exactly one step later.
        kin->MovePosition(target);
        World().Step(0.02f);
        ASSERT_TRUE(Vector3::Approx(pusher->transform().position(), target)) << "step " << i;
    }
    EXPECT_EQ(pusher->transform().rotation(), Quaternion::identity());
    // The pusher ends at x 2. Its half width and the ball's radius put the ball at 3 or beyond;
    // 2.9 leaves 0.1 for overlap.
    EXPECT_GT(ball->transform().position().x, 2.0f + 0.9f) << "pushed ahead of the pusher";
    EXPECT_GT(ballBody->velocity.x, 1.0f);

    // Disabling the body leaves its collider static, where it is.
    kin->setEnabled(false);
    World().Step(0.02f);
    EXPECT_EQ(pusher->GetComponent<Collider>()->attachedRigidBody(), nullptr);
    // The collider stays in the world but its body is no longer counted, which leaves the ball's.
    EXPECT_EQ(World().lastStepStats().bodies, 1u);
}
