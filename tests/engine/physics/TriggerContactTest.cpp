// Trigger entry, stay and exit: order along a path, exits on disable and destroy, changes inside moments.
#include <gtest/gtest.h>
#include <algorithm>
#include "engine/app/HeadlessHost.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "PhysicsFixtures.hpp"

using namespace Vorland::Engine;
using namespace PhysicsFixtures;

namespace {

// Each test builds objects through these helpers, steps the host, then reads what the Recorder
// components wrote. A journal line reads kind, receiver, other, as in "enter zone ball", so one
// contact leaves a line for each side that has a Recorder.
struct TriggerContactTest : ::testing::Test {
    HeadlessHost host;
    // Journal() is not a member of the fixture, so lines from an earlier test would otherwise
    // still be found by For().
    void SetUp() override { Journal().clear(); }

    // A ball flying along +X at 5 m/s without gravity, starting at x.
    SceneObject* Ball(float x, float radius = 0.25f) {
        SceneObject* o = Make("ball", {x, 0, 0});
        AddSphere(o, radius);
        RigidBody* rb = AddBody(o, false);
        // At 0.02 s per physics step this moves the ball 0.1 m a step. Tests that need a resting
        // ball set the velocity back to zero before the first frame.
        rb->velocity = {5, 0, 0};
        o->AddComponent<Recorder>();
        return o;
    }
    // The box has side 1 and is centred on x, so it reaches 0.5 to either side. It gets no rigid
    // body, so in these tests only the ball moves.
    SceneObject* Zone(const std::string& name, float x) {
        SceneObject* o = Make(name, {x, 0, 0});
        AddBox(o, {1, 1, 1}, true);
        o->AddComponent<Recorder>();
        return o;
    }
    std::vector<std::string> For(const std::string& receiver) const {
        std::vector<std::string> out;
        // The space on both sides restricts the match to the middle word. "enter zone ball"
        // matches zone but not ball, because ball ends the line without a trailing space. The
        // order of the journal is kept.
        for (auto& s : Journal())
            if (s.find(" " + receiver + " ") != std::string::npos) out.push_back(s);
        return out;
    }
};

// In one second the ball travels 5 m, from x = -2 to about x = 3, and so crosses the whole zone.
TEST_F(TriggerContactTest, MovingBodyGetsEnterThenStaysThenOneExitOnBothSides) {
    Zone("zone", 0);
    SceneObject* ball = Ball(-2);
    float xAtEnter = 0, xAtExit = 0;
    // The positions are taken inside the moment itself, because the ball has moved on by the time
    // StepSeconds returns. The handler holds references to locals, so the stepping must stay in
    // this scope.
    ball->GetComponent<Recorder>()->onContact = [&](const std::string& kind, Collider*) {
        if (kind == "enter") xAtEnter = ball->transform().position().x;
        if (kind == "exit") xAtExit = ball->transform().position().x;
    };
    host.StepSeconds(1.0);

    for (const std::string receiver : {"zone", "ball"}) {
        auto log = For(receiver);
        // The overlap is 1.5 m long, about 15 steps of 0.1 m. Asking for 12 lines leaves room for
        // rounding, yet shows that stays arrive step after step.
        ASSERT_GE(log.size(), 12u) << receiver;
        const std::string other = receiver == "zone" ? "ball" : "zone";
        EXPECT_EQ(log.front(), "enter " + receiver + " " + other);
        EXPECT_EQ(log.back(), "exit " + receiver + " " + other);
        // The first and last lines were checked above, so the loop covers only what lies between
        // them.
        for (size_t i = 1; i + 1 < log.size(); ++i) EXPECT_EQ(log[i], "stay " + receiver + " " + other) << i;
    }
    // Overlap begins at x = -0.75 and ends after x = 0.75 (half box 0.5 + radius 0.25); 0.1 m per step.
    EXPECT_GE(xAtEnter, -0.75f);
    // The enter may come at most one step after the edge is crossed: -0.75 + 0.1 = -0.65. The exit
    // bounds below follow the same way from 0.75.
    EXPECT_LT(xAtEnter, -0.65f);
    EXPECT_GT(xAtExit, 0.75f);
    EXPECT_LT(xAtExit, 0.85f);
    // The zone's moments come first for each pair: it registered first.
    EXPECT_EQ(Journal()[0], "enter zone ball");
    EXPECT_EQ(Journal()[1], "enter ball zone");
}

// Each case puts a resting ball inside the zone, makes it leave in one particular way, and
// compares the whole log of both sides. A stay after the exit or a second exit would fail the
// comparison.
TEST_F(TriggerContactTest, LeavingByDisableDeactivateOrDestroyDeliversOneExit) {
    struct Case {
        const char* name;
        std::function<void(SceneObject*)> leave;
        bool ownSideHearsIt;  // the leaver's own behaviours are still active
    };
    const std::vector<Case> cases = {
        {"collider disabled", [](SceneObject* o) { o->GetComponent<Collider>()->setEnabled(false); }, true},
        {"collider destroyed now", [](SceneObject* o) { Object::DestroyImmediate(o->GetComponent<Collider>()); }, true},
        {"object deactivated", [](SceneObject* o) { o->SetActive(false); }, false},
        {"object destroyed at frame end", [](SceneObject* o) { Object::Destroy(o); }, false},
        {"object destroyed now", [](SceneObject* o) { Object::DestroyImmediate(o); }, false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        Journal().clear();
        SceneObject* zone = Zone("zone", 0);
        SceneObject* ball = Ball(0);
        // Two of the cases destroy the ball, so the raw pointer can't be used for the cleanup at
        // the end of the loop. The Ref is asked instead.
        Ref<SceneObject> ballRef(ball);
        // With no velocity the ball can't drift out, so an exit can come only from c.leave.
        ball->GetComponent<RigidBody>()->velocity = {};
        // Three frames of 1/60 s make 0.05 s, enough for two 0.02 s physics steps.
        host.StepFrames(3);
        ASSERT_EQ(For("zone").front(), "enter zone ball");
        // Drops the enter and the stays so far, which leaves only what the leaving itself causes.
        Journal().clear();
        c.leave(ball);
        host.StepFrames(3);
        std::vector<std::string> expected = {"exit zone ball"};
        EXPECT_EQ(For("zone"), expected);
        if (c.ownSideHearsIt) EXPECT_EQ(For("ball"), (std::vector<std::string>{"exit ball zone"}));
        else EXPECT_TRUE(For("ball").empty());
        // The host is shared by all cases, so both objects must go before the next case places its
        // own at the same spot.
        Object::DestroyImmediate(zone);
        Object::DestroyImmediate(ballRef.get());
    }
}

// Two zones lie at the same place, and the first one's handler changes the ball during its enter.
// The second zone's contact belongs to the same step, and the test checks that it isn't delivered
// after the change.
TEST_F(TriggerContactTest, ChangesInsideAMomentDropTheLeaversFurtherContactsOfThatStep) {
    struct Case {
        const char* name;
        std::function<void(SceneObject* ball, SceneObject* holder)> act;
        std::vector<std::string> second;  // what the second zone hears over the following frames
    };
    const std::vector<Case> cases = {
        {"destroyed", [](SceneObject* b, SceneObject*) { Object::Destroy(b); }, {}},
        {"destroyed now", [](SceneObject* b, SceneObject*) { Object::DestroyImmediate(b); }, {}},
        {"deactivated", [](SceneObject* b, SceneObject*) { b->SetActive(false); }, {}},
        // Reparented: the entry is offered again at the next step.
        {"reparented", [](SceneObject* b, SceneObject* h) { b->transform().SetParent(&h->transform()); }, {"enter second ball"}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        Journal().clear();
        SceneObject* holder = Make("holder", {});
        SceneObject* first = Zone("first", 0);
        SceneObject* second = Zone("second", 0);
        // The ball's edge is at -0.75 and the zones begin at -0.5, so it starts outside both.
        SceneObject* ball = Ball(-1);
        Ref<SceneObject> ballRef(ball);
        ball->GetComponent<RigidBody>()->velocity = {};
        // Limits the action to the first enter, even if the first zone hears another one in a
        // later step.
        bool acted = false;
        // The handler refers to locals of this loop pass, so the first zone is destroyed before
        // the pass ends.
        first->GetComponent<Recorder>()->onContact = [&](const std::string& kind, Collider*) {
            if (kind == "enter" && !acted) {
                acted = true;
                c.act(ball, holder);
            }
        };
        host.StepFrame();
        // Nothing may be heard while the ball rests outside. The enter checked below is then known
        // to come from the move.
        ASSERT_TRUE(For("first").empty());
        ball->transform().setPosition({0, 0, 0});  // into both zones at once
        host.StepFrames(2);  // 1/60 s frames: two make sure that a 0.02 s physics step ran
        ASSERT_TRUE(acted);
        auto firstLog = For("first");
        ASSERT_FALSE(firstLog.empty());
        EXPECT_EQ(firstLog.front(), "enter first ball");
        // Gives the reparented ball a further physics step, in which its entry into the second
        // zone can be offered again.
        host.StepFrames(2);
        // Entries and exits only: the reparented ball stays inside and gets stays afterwards.
        auto later = For("second");
        // rfind with position 0 can match only at the start, so it is a prefix test for the stay
        // lines.
        later.erase(std::remove_if(later.begin(), later.end(), [](auto& s) { return s.rfind("stay", 0) == 0; }), later.end());
        EXPECT_EQ(later, c.second);
        for (SceneObject* o : {holder, first, second}) Object::DestroyImmediate(o);
        Object::DestroyImmediate(ballRef.get());
        // Runs one frame with this case's objects gone before the next case builds its own.
        host.StepFrame();
    }
}

TEST_F(TriggerContactTest, ABodyAmongTenThousandStaticTriggersTestsOnlyItsNeighbours) {
    for (int i = 0; i < 10000; ++i) {
        // Lays the triggers out as 100 by 100 points, 1 m apart in x and z. For example, i = 257
        // lands at x = 57, z = 2.
        SceneObject* o = Make("t", {float(i % 100), 0, float(i / 100)});
        AddSphere(o, 0.3f, true);
    }
    // The ball starts midway between the triggers at x = 0 and x = 1. Each is 0.5 away, less than
    // the radii's sum of 0.8, so it touches both from the start.
    SceneObject* ball = Ball(0.5f, 0.5f);
    // In 30 frames, half a second, the ball moves about 1.5 m in x and 1 m in z, so it stays among
    // the triggers.
    ball->GetComponent<RigidBody>()->velocity = {3, 0, 2};
    host.StepFrames(30);
    auto& stats = Runtime::Current().Service<PhysicsWorld>().lastStepStats();
    EXPECT_EQ(stats.staticColliders, 10000u);
    EXPECT_EQ(stats.bodies, 1u);
    // A count of zero would also pass the upper limit below, so this shows that pairs were really
    // tested.
    EXPECT_GT(stats.narrowTests, 0u);
    // Testing every trigger would give 10000. The limit leaves room for a coarse choice of
    // neighbours, but not for a scan.
    EXPECT_LT(stats.narrowTests, 40u);
    EXPECT_FALSE(For("ball").empty());
}

}  // namespace
