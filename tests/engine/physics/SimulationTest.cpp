// Bodies in motion: a steered character against a wall, pickups settling, child colliders, determinism.
#include <gtest/gtest.h>
#include <cmath>
#include <sstream>
#include "engine/app/HeadlessHost.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "PhysicsFixtures.hpp"

using namespace Vorland::Engine;
using namespace PhysicsFixtures;

namespace {

// Steers like the game's character: sets the whole velocity every physics step.
class Steer : public Behaviour {
public:
    // Set by the test after the component is added, and applied unchanged from then on.
    Vector3 velocity;

protected:
    // Replaces y as well, so with a y of 0 the fall speed gathered in earlier steps is dropped
    // each time. The object must carry a RigidBody.
    void OnPhysicsStep() override { GetComponent<RigidBody>()->velocity = velocity; }
};

// The top is at y 0, so resting heights in these tests are simply the distance from a shape's
// centre to its lowest point.
SceneObject* Ground() {
    SceneObject* g = Make("ground", {0, -0.5f, 0});
    AddBox(g, {40, 1, 40});
    return g;
}

}  // namespace

TEST(PhysicsSimulationTest, SteeredCharacterSlidesAlongAWallAndNeverPassesThrough) {
    struct Case {
        const char* shape;
        float speed;
        float wallThickness;
    };
    // The fast cases use a thin wall. At speed 40 along the diagonal the x speed is 28.3, so a
    // step of 0.02 s would cover 0.57, over ten times the wall's 0.05. A test of end positions
    // alone could miss it.
    for (Case c : {Case{"sphere", 5, 0.2f}, Case{"capsule", 5, 0.2f}, Case{"sphere", 40, 0.05f}, Case{"capsule", 40, 0.05f}}) {
        SCOPED_TRACE(std::string(c.shape) + " at " + std::to_string(c.speed));
        HeadlessHost host;
        Ground();
        SceneObject* wall = Make("wall", {2, 1, 0});
        AddBox(wall, {c.wallThickness, 2, 60});
        SceneObject* ch = Make("character", {0, 1, 0});
        if (std::string(c.shape) == "sphere") {
            // The sphere's centre rests at 0.5, the capsule's at 1. Both start on the ground, so
            // the later height check measures drift and not a landing.
            ch->transform().setPosition({0, 0.5f, 0});
            AddSphere(ch, 0.5f);
        } else {
            AddCapsule(ch, 0.5f, 2);
        }
        RigidBody* rb = AddBody(ch);
        rb->constraints = RigidBodyConstraints::FreezeRotation;
        ch->AddComponent<Steer>()->velocity = Vector3(1, 0, 1).normalized() * c.speed;
        // The farthest x the centre may reach: the wall's near face less the radius. That is 2 -
        // 0.1 - 0.5 = 1.4 for the thick wall and 1.475 for the thin one.
        const float limit = 2 - c.wallThickness / 2 - 0.5f;
        float maxX = -100;
        float startY = ch->transform().position().y;
        for (int f = 0; f < 60; ++f) {
            host.StepFrame();
            // The maximum is taken every frame, since a brief dip into the wall would not show in
            // the final position.
            maxX = std::max(maxX, ch->transform().position().x);
        }
        Vector3 p = ch->transform().position();
        EXPECT_LE(maxX, limit + 0.02f) << "went into the wall";
        EXPECT_GT(p.x, limit - 0.05f) << "stays against the wall";
        // The free z speed is 0.707 of the full speed; the lower bound leaves room for friction
        // against the wall and the ground.
        EXPECT_GT(p.z, 0.25f * c.speed) << "slides along it";
        EXPECT_NEAR(p.y, startY, 0.05f) << "stays on the ground";
        EXPECT_EQ(ch->transform().rotation(), Quaternion::identity()) << "rotation is frozen";
    }
}

// A character like the game's (a capsule, upright, moving on the ground only) with a thin wall just
// behind it: kinematic bodies that appear inside it (a stack of pickups placed where it stands) or
// drive into it may shove it about, but never through the wall. A wall is the last word.
TEST(PhysicsSimulationTest, KinematicBodiesNeverPushTheCharacterThroughAWall) {
    struct Case {
        const char* what;
        int stacked;        // pickups placed inside the character, one a step (negative: in its middle)
        float pusherSpeed;  // m/s of a kinematic box driven into it, 0 for none
        float steer;        // the character's own speed towards the wall
    };
    for (Case c : {Case{"a stack placed inside it", 30, 0, 0}, Case{"a stack placed inside it, walking back", 30, 0, 7},
                   Case{"a stack placed in its middle", -30, 0, 0}, Case{"a stack placed in its middle, walking back", -30, 0, 7},
                   Case{"a box driven into it", 0, 3, 0}, Case{"a fast box driven into it", 0, 20, 0},
                   Case{"a fast box driven into it, walking back", 0, 20, 7}}) {
        SCOPED_TRACE(c.what);
        HeadlessHost host;
        SceneObject* wall = Make("wall", {-0.8f, 1, 0});
        AddBox(wall, {0.2f, 2, 20});  // its face at x = -0.7, 0.15 m behind the character
        SceneObject* ch = Make("character", {0, 0, 0});
        auto* capsule = AddCapsule(ch, 0.55f, 1.8f);
        capsule->center = {0, 0.9f, 0};
        capsule->ShapeChanged();
        RigidBody* rb = AddBody(ch, false);
        rb->constraints = RigidBodyConstraints::FreezeRotation | RigidBodyConstraints::FreezePositionY;
        RigidBody* pusher = nullptr;
        if (c.pusherSpeed > 0) {
            SceneObject* box = Make("pusher", {1.2f, 0.9f, 0});
            AddBox(box, {1, 1.8f, 3});
            pusher = AddBody(box);
            pusher->isKinematic = true;
        }
        const float limit = -0.7f + 0.55f - 0.03f;  // the capsule's back against the wall's face
        float minX = 100, fastest = 0;
        for (int f = 0; f < 90; ++f) {
            if (f < -c.stacked) {
                // Nearly level and nearly centred: the contact's normal is close to the vertical
                // the character cannot move along.
                SceneObject* bill = Make("bill" + std::to_string(f), {0.02f * (f % 3), 0.5f + (f / 3) * 0.13f, 0.03f * (f % 2)},
                                         Quaternion::Euler(1.0f + (f % 4), (f % 5) * 3.0f, 0));
                AddBox(bill, {0.55f, 0.12f, 0.3f});
                AddBody(bill, false)->isKinematic = true;
            }
            if (f < c.stacked) {
                // Three columns a layer, as the sell zone's pickups stack: all of them cut into the capsule.
                SceneObject* bill = Make("bill" + std::to_string(f), {0.25f + (f % 3) * 0.1f, 0.06f + (f / 3) * 0.13f, 0.05f * (f % 2)},
                                         Quaternion::Euler(0, (f % 5) * 3.0f, 0));
                AddBox(bill, {0.55f, 0.12f, 0.3f});
                RigidBody* body = AddBody(bill, false);
                body->isKinematic = true;
            }
            if (pusher) pusher->MovePosition(pusher->transform().position() + Vector3{-c.pusherSpeed * 0.02f, 0, 0});
            rb->velocity = {-c.steer, 0, 0};  // steered as the game's character is, every step
            World().Step(0.02f);
            minX = std::min(minX, ch->transform().position().x);
            fastest = std::max(fastest, rb->velocity.magnitude());
        }
        EXPECT_GE(minX, limit) << "pushed into the wall";
        EXPECT_LT(fastest, 30.0f) << "thrown";
        EXPECT_GT(ch->transform().position().x, -0.8f) << "pushed through the wall";
    }
}

TEST(PhysicsSimulationTest, DroppedPickupsComeToRestOnTheGround) {
    HeadlessHost host;
    Ground();
    std::vector<RigidBody*> pickups;
    for (int i = 0; i < 30; ++i) {
        // A pile: three columns over one small patch, tilted, falling onto each other.
        Vector3 pos{(i % 3) * 0.35f - 0.35f, 0.6f + i * 0.25f, ((i / 3) % 2) * 0.3f};
        // The angles depend on i alone, so the pile is tilted irregularly but the same in each
        // run.
        SceneObject* o = Make("pickup" + std::to_string(i), pos, Quaternion::Euler(i * 37.0f, i * 53.0f, i * 11.0f));
        // The remainder that picks the column also picks the shape: boxes at x -0.35, capsules at
        // 0, spheres at 0.35. They mix as the pile collapses.
        if (i % 3 == 2) AddSphere(o, 0.15f);
        else if (i % 3 == 1) AddCapsule(o, 0.1f, 0.5f)->direction = 0;
        else AddBox(o, {0.4f, 0.1f, 0.25f});
        pickups.push_back(AddBody(o));
    }
    host.StepSeconds(6);
    for (RigidBody* rb : pickups) {
        SCOPED_TRACE(rb->sceneObject().name());
        // The bounds give the lowest point of a shape whichever way it came to rest, which the
        // centre could not. The limit of 2 allows for pickups lying on others.
        Bounds b = rb->sceneObject().GetComponent<Collider>()->bounds();
        EXPECT_GT(b.min().y, -0.03f) << "sank into the ground";
        EXPECT_LT(b.min().y, 2.0f) << "floats";
        EXPECT_LT(rb->velocity.magnitude(), 0.1f) << "still moving";
        EXPECT_LT(rb->angularVelocity.magnitude(), 0.5f) << "still turning";
        EXPECT_LT(std::fabs(rb->transform().position().x), 3.0f) << "thrown away";
    }
}

TEST(PhysicsSimulationTest, ChildColliderMovesWithItsBodyAndNeverTouchesIt) {
    HeadlessHost host;
    Ground();
    SceneObject* body = Make("body", {0, 3, 0});
    AddBox(body, {1, 1, 1});
    body->AddComponent<Recorder>();
    RigidBody* rb = AddBody(body);
    rb->constraints = RigidBodyConstraints::FreezeRotation;
    SceneObject* foot = Make("foot", {0, 2.4f, 0});
    // The foot is placed in world space first, and parenting must keep that place. The offset of
    // -0.6 checked below depends on it; reading 2.4 as a local height would put the foot above the
    // body.
    foot->transform().SetParent(&body->transform());
    SphereCollider* footCollider = AddSphere(foot, 0.3f);  // overlaps the body's own box
    foot->AddComponent<Recorder>();
    Journal().clear();
    host.StepSeconds(3);

    // The foot has no body of its own, so its collider belongs to the body on the parent.
    EXPECT_EQ(footCollider->attachedRigidBody(), rb);
    EXPECT_TRUE(Vector3::Approx(foot->transform().position() - body->transform().position(), {0, -0.6f, 0}));
    // It rests on the foot: the sphere's bottom on the ground.
    EXPECT_NEAR(foot->transform().position().y - 0.3f, 0.0f, 0.02f);
    EXPECT_LT(rb->velocity.magnitude(), 0.05f);
    for (auto& line : Journal()) {
        EXPECT_EQ(line.find("body foot"), std::string::npos) << line;
        EXPECT_EQ(line.find("foot body"), std::string::npos) << line;
    }
    // Both the child's object and the body's object hear of the ground, once.
    EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "collide foot ground"), 1);
    EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "collide body ground"), 1);
}

TEST(PhysicsSimulationTest, CollisionRecordDescribesTheOtherSide) {
    HeadlessHost host;
    Ground();
    SceneObject* ball = Make("ball", {0, 2, 0});
    AddSphere(ball, 0.5f);
    RigidBody* rb = AddBody(ball);
    std::vector<Collision> seen;
    struct Keep : Behaviour {
        // Must be set before the first step, as the handler writes through it. It keeps copies, so
        // the test can read the record after stepping has ended.
        std::vector<Collision>* out;
        void OnCollisionEnter(const Collision& c) override { out->push_back(c); }
    };
    ball->AddComponent<Keep>()->out = &seen;
    host.StepSeconds(2);
    // Coming to rest must not count as a second collision, and the lines below need the one entry.
    ASSERT_EQ(seen.size(), 1u);
    const Collision& c = seen[0];
    ASSERT_NE(c.collider(), nullptr);
    EXPECT_EQ(c.collider()->sceneObject().name(), "ground");
    EXPECT_EQ(c.rigidBody(), nullptr) << "the ground is static";
    EXPECT_EQ(c.sceneObject()->name(), "ground");
    EXPECT_TRUE(Vector3::Approx(c.normal, Vector3::up())) << "from the ground towards the ball";
    // The ball drops 1.5 before it touches, which gives about 5.4 at normal gravity. A speed read
    // after the contact was resolved would be near 0.
    EXPECT_LT(c.relativeVelocity.y, -4.0f) << "the ball was falling";
    ASSERT_FALSE(c.contacts.empty());
    EXPECT_NEAR(c.contacts[0].point.y, 0.0f, 0.05f);
    EXPECT_NEAR(rb->transform().position().y, 0.5f, 0.02f);
}

namespace {
// One busy scene: a character pushing through pickups among triggers; the journal of contacts.
std::string RunScene() {
    // The host is local, so each call builds its own world and nothing but the journal, cleared
    // next, carries over to the second run.
    HeadlessHost host;
    Journal().clear();
    Ground();
    for (int i = 0; i < 6; ++i) {
        SceneObject* z = Make("zone" + std::to_string(i), {float(i), 0.5f, 2});
        AddBox(z, {0.8f, 1, 0.8f}, true);
        z->AddComponent<Recorder>();
    }
    for (int i = 0; i < 12; ++i) {
        // Two rows of six at z 1.0 and 1.4, at rising heights. They end at z 1.55, just short of
        // the zones, which begin at 1.6, so a pickup has to be moved to enter one.
        SceneObject* p = Make("pickup" + std::to_string(i), {float(i % 6), 0.5f + i * 0.1f, 1.0f + (i / 6) * 0.4f});
        AddBox(p, {0.3f, 0.1f, 0.3f});
        AddBody(p);
        p->AddComponent<Recorder>();
    }
    SceneObject* ch = Make("character", {-1, 1, 1.5f});
    AddCapsule(ch, 0.4f, 1.6f);
    AddBody(ch)->constraints = RigidBodyConstraints::FreezeRotation;
    // Crosses the scene along +X while drifting towards the zones. The capsule covers z 1.1 to 1.9
    // at the start, so it meets both rows and the zones' near edge.
    ch->AddComponent<Steer>()->velocity = {3, 0, 0.3f};
    ch->AddComponent<Recorder>();
    std::ostringstream out;
    for (int f = 0; f < 150; ++f) {
        size_t before = Journal().size();
        host.StepFrame();
        // The frame number goes with each line, so the same contacts in the same order still
        // differ if one comes a frame later.
        for (size_t k = before; k < Journal().size(); ++k) out << f << ' ' << Journal()[k] << '\n';
    }
    Vector3 p = ch->transform().position();
    // The final position also catches a difference in motion that changed no contact.
    out << p.x << ' ' << p.y << ' ' << p.z << '\n';
    return out.str();
}
}  // namespace

TEST(PhysicsSimulationTest, SameInputsGiveTheSameContactsInTheSameOrder) {
    std::string first = RunScene();
    std::string second = RunScene();
    // Two runs without contacts would be equal too, so the scene must first be shown to produce
    // collisions and trigger entries.
    EXPECT_NE(first.find("collide character pickup"), std::string::npos) << first;
    EXPECT_NE(first.find("enter zone"), std::string::npos) << first;
    EXPECT_EQ(first, second);
}

// What the world keeps between steps about static colliders (their poses, their grid cells, each
// body's neighbourhood) must follow every change at once: the very next step sees it.
TEST(PhysicsSimulationTest, StaticColliderChangesAreSeenByTheNextStep) {
    struct Case {
        const char* name;
        Vector3 wallAt;
        Vector3 wallSize;
        std::function<void(BoxCollider&)> change;
        size_t contactsAfter, overlapsAfter;
    };
    const Vector3 near{0.9f, 0, 0}, far{3, 0, 0}, unit{1, 1, 1};
    const std::vector<Case> cases = {
        {"moved into reach", far, unit, [](BoxCollider& w) { w.transform().setPosition({0.9f, 0, 0}); }, 1, 0},
        {"moved out of reach", near, unit, [](BoxCollider& w) { w.transform().setPosition({3, 0, 0}); }, 0, 0},
        {"resized into reach", far, unit, [](BoxCollider& w) { w.size = {5, 1, 1}; w.ShapeChanged(); }, 1, 0},
        // A long thin wall turned in place stays in the same grid cells and now reaches the ball.
        {"turned in place", {1, 0, 0}, {0.2f, 0.2f, 1.6f}, [](BoxCollider& w) { w.transform().setRotation(Quaternion::Euler(0, 90, 0)); }, 1, 0},
        {"disabled", near, unit, [](BoxCollider& w) { w.setEnabled(false); }, 0, 0},
        {"object deactivated", near, unit, [](BoxCollider& w) { w.sceneObject().SetActive(false); }, 0, 0},
        {"destroyed", near, unit, [](BoxCollider& w) { Object::DestroyImmediate(&w); }, 0, 0},
        {"made a trigger", near, unit, [](BoxCollider& w) { w.isTrigger = true; w.ShapeChanged(); }, 0, 1},
        {"enabled again", near, unit,
         [](BoxCollider& w) {
             w.setEnabled(false);
             Runtime::Current().Service<PhysicsWorld>().Step(0.02f);
             w.setEnabled(true);
         },
         1, 0},
        {"a second wall added", far, unit, [](BoxCollider&) { AddBox(Make("second", {-0.9f, 0, 0}), {1, 1, 1}); }, 1, 0},
    };
    for (const auto& c : cases) {
        HeadlessHost host;
        SceneObject* ball = Make("ball", {0, 0, 0});
        AddSphere(ball, 0.5f);
        AddBody(ball, false);
        BoxCollider* wall = AddBox(Make("wall", c.wallAt), c.wallSize);
        PhysicsWorld& world = Runtime::Current().Service<PhysicsWorld>();
        for (int i = 0; i < 5; ++i) world.Step(0.02f);
        const bool touching = c.wallAt == near;
        ASSERT_EQ(world.lastStepStats().contacts, touching ? 1u : 0u) << c.name;
        // Held in place, so that the contact before the change cannot push it away.
        ball->GetComponent<RigidBody>()->constraints = RigidBodyConstraints::FreezeAll;
        ball->transform().setPosition({0, 0, 0});
        c.change(*wall);
        world.Step(0.02f);
        EXPECT_EQ(world.lastStepStats().contacts, c.contactsAfter) << c.name;
        EXPECT_EQ(world.lastStepStats().triggerOverlaps, c.overlapsAfter) << c.name;
    }
}

// Which body a collider belongs to is looked up again only after a reparenting or a body coming or
// going; each of them is seen by the next step.
TEST(PhysicsSimulationTest, BodyMembershipChangesAreSeenByTheNextStep) {
    struct Case {
        const char* name;
        std::function<void(SceneObject& body, SceneObject& loose)> change;
        size_t bodiesAfter, bodyCollidersAfter;
    };
    const std::vector<Case> cases = {
        {"loose collider put under the body", [](SceneObject& b, SceneObject& l) { l.transform().SetParent(&b.transform()); }, 1, 2},
        {"body disabled", [](SceneObject& b, SceneObject&) { b.GetComponent<RigidBody>()->setEnabled(false); }, 0, 0},
        {"body destroyed", [](SceneObject& b, SceneObject&) { Object::DestroyImmediate(b.GetComponent<RigidBody>()); }, 0, 0},
        {"body given to the loose collider", [](SceneObject&, SceneObject& l) { AddBody(&l, false); }, 2, 2},
        {"loose collider moved only", [](SceneObject&, SceneObject& l) { l.transform().setPosition({5, 1, 0}); }, 1, 1},
    };
    for (const auto& c : cases) {
        HeadlessHost host;
        SceneObject* body = Make("body", {0, 0, 0});
        AddSphere(body, 0.5f);
        AddBody(body, false);
        SceneObject* loose = Make("loose", {5, 0, 0});
        AddSphere(loose, 0.5f);
        PhysicsWorld& world = Runtime::Current().Service<PhysicsWorld>();
        for (int i = 0; i < 3; ++i) world.Step(0.02f);
        ASSERT_EQ(world.lastStepStats().bodyColliders, 1u) << c.name;
        c.change(*body, *loose);
        world.Step(0.02f);
        EXPECT_EQ(world.lastStepStats().bodies, c.bodiesAfter) << c.name;
        EXPECT_EQ(world.lastStepStats().bodyColliders, c.bodyCollidersAfter) << c.name;
        EXPECT_EQ(world.lastStepStats().staticColliders, 2 - c.bodyCollidersAfter) << c.name;
    }
}
