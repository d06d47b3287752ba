// Bad values reaching the physics world: reported or neutralised, never undefined.
#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include <memory>
#include "engine/app/HeadlessHost.hpp"
#include "engine/app/Log.hpp"
#include "engine/core/Exceptions.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "PhysicsFixtures.hpp"

using namespace Vorland::Engine;
using namespace PhysicsFixtures;

namespace {
// The ground box is 1 high and centred at y -0.5, so its top lies at y 0. The ball, radius 0.5,
// starts at y 1 and rests with its centre at 0.5, the height the tests below expect. The body
// comes back through the pointer argument, the ball's object as the result.
SceneObject* GroundAndBall(RigidBody** body) {
    SceneObject* g = Make("ground", {0, -0.5f, 0});
    AddBox(g, {10, 1, 10});
    SceneObject* b = Make("ball", {0, 1, 0});
    AddSphere(b, 0.5f);
    *body = AddBody(b);
    return b;
}
}  // namespace

TEST(PhysicsBadInputTest, BadBodyValuesAreNeutralised) {
    HeadlessHost host;
    auto sink = std::make_shared<CaptureLogSink>();
    // The log and this test share the sink, so it can still be read after RemoveSink has detached
    // it.
    Log::AddSink(sink);
    RigidBody* rb = nullptr;
    SceneObject* ball = GroundAndBall(&rb);
    // The bad values go straight into the fields before the first step, so it is stepping that has
    // to deal with them, not a setter.
    rb->mass = 0;
    rb->velocity = {std::nanf(""), 0, 0};
    rb->angularVelocity = {0, std::numeric_limits<float>::infinity(), 0};
    host.StepSeconds(1.5);
    Log::RemoveSink(sink);
    Vector3 p = ball->transform().position();
    // A NaN or infinity in one component carries into the sum of squares, so this single check
    // covers x, y and z.
    EXPECT_TRUE(std::isfinite(p.sqrMagnitude()));
    EXPECT_NEAR(p.y, 0.5f, 0.02f) << "still lands";
    // The mass stays bad for the whole 1.5 s, so a count of one shows that the message is not
    // repeated per step, and that the NaN and infinite velocities add no warning of their own.
    EXPECT_EQ(sink->Count(LogLevel::Warning), 1u) << "the bad mass is reported once";
    EXPECT_TRUE(sink->Contains(LogLevel::Warning, "RigidBody: the mass of ball must be positive and finite (0); using 1e-07."));
}

TEST(PhysicsBadInputTest, CollidersFarAwayOrUnposableDoNotStallTheWorld) {
    HeadlessHost host;
    RigidBody* rb = nullptr;
    SceneObject* ball = GroundAndBall(&rb);
    SceneObject* far = Make("far", {std::numeric_limits<float>::infinity(), 0, 0});
    AddSphere(far, 1);
    SceneObject* huge = Make("huge", {0, -50, 0});
    // Its top is at y -49.5, far below the ball and the ground, so it can't change where the ball
    // lands or what the ray hits. Its extent of 1e30 would make a walk over fixed-size cells
    // endless.
    AddBox(huge, {1e30f, 1, 1e30f});
    SceneObject* bad = Make("bad", {5, 0, 0});
    CapsuleCollider* capsule = AddCapsule(bad, 0.5f, 2);
    capsule->direction = 7;
    // The direction was written directly to the field, so the collider has to be told. The
    // exception is expected from the next step, not from this call.
    capsule->ShapeChanged();
    EXPECT_THROW(host.StepFrames(2), ArgumentOutOfRangeException);
    // Bodies lost to non-finite poses are paired and sorted with the others without harm.
    for (int i = 0; i < 20; ++i) {
        // Odd i gives a NaN x, with y alternating between 0.5 and 2. Even i gives a finite x of 3,
        // 9, 15 and so on, clear of the ball at x 0.
        SceneObject* lost = Make("lost", {i % 2 ? std::nanf("") : 3.0f + 3.0f * i, i % 4 == 1 ? 0.5f : 2.0f, 0});
        AddSphere(lost, 0.5f);
        AddBody(lost);
    }
    host.StepSeconds(1.5);
    EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.02f);
    EXPECT_TRUE(std::isfinite(ball->GetComponent<RigidBody>()->velocity.sqrMagnitude()));
    RaycastHit hit;
    // The ball's top is at y 1, above the ground and the huge box, so a ray down from y 10 must
    // meet the ball first even with the lost bodies in the world.
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider, ball->GetComponent<Collider>());

    // Registration refuses the bad shape at once.
    SceneObject* late = Make("late", {});
    // Made inactive first, so that the collider can be added and given its bad direction before
    // activation registers it.
    late->SetActive(false);
    late->AddComponent<CapsuleCollider>()->direction = -1;
    EXPECT_THROW(late->SetActive(true), ArgumentOutOfRangeException);
}

TEST(PhysicsBadInputTest, AStepCannotStartInsideAContactMoment) {
    HeadlessHost host;
    SceneObject* zone = Make("zone", {});
    AddBox(zone, {1, 1, 1}, true);
    SceneObject* ball = Make("ball", {});
    AddSphere(ball, 0.25f);
    AddBody(ball, false);
    bool threw = false;
    // The zone and the ball share the origin, so the trigger message arrives while a step is
    // running and this call is nested in it. Catching the exception here keeps it from unwinding
    // through the outer step.
    ball->AddComponent<Recorder>()->onContact = [&](const std::string&, Collider*) {
        try {
            Runtime::Current().Service<PhysicsWorld>().Step(0.02f);
        } catch (const InvalidOperationException&) {
            threw = true;
        }
    };
    host.StepFrames(3);
    EXPECT_TRUE(threw);
    EXPECT_THROW(Runtime::Current().Service<PhysicsWorld>().setStaticCellSize(0), ArgumentOutOfRangeException);
}
