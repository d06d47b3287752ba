// The two-way tweener: state at the call, replaced movements and their callbacks, completion, errors.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>
#include "engine/app/HeadlessHost.hpp"
#include "engine/assets/FieldReaders.hpp"
#include "engine/assets/LoadContext.hpp"
#include "engine/core/Exceptions.hpp"
#include "engine/core/SceneObject.hpp"
#include "framework/motion/TwoWayTweener.hpp"

using namespace Vorland::Engine;
using namespace Vorland::Tessel::Common::Snapshotting;
using Vorland::Tessel::Common::Utility::TwoWayTweener;
using State = TwoWayTweener::State;

namespace {
// Drives a TwoWayTweener between poses at x = 0 and x = 8 in steps of 0.125 s, so the default
// second takes eight steps of one unit each. The state changes at the call, not on arrival. A new
// call replaces the running movement, which either jumps to its end or stops where it is, and its
// callback is dropped. A movement that ends by itself clears the tweening flag first and then
// calls back; the logged texts record the flag at that moment.
struct TwoWayTweenerTest : ::testing::Test {
    HeadlessHost host{HeadlessOptions{0.125f}};
    TwoWayTweener* tw = nullptr;
    std::vector<std::string> log;
    void SetUp() override {
        tw = SceneObject::Create("door")->AddComponent<TwoWayTweener>();
        TwoWayTweener::Fields::firstSnapshot(*tw) = Snapshot({0, 0, 0}, Quaternion::identity(), {1, 1, 1});
        TwoWayTweener::Fields::secondSnapshot(*tw) = Snapshot({8, 0, 0}, Quaternion::identity(), {1, 1, 1});
    }
    Vector3 Pos() const { return tw->transform().localPosition(); }
    // The name is captured by value because the callback runs frames later, when the argument is
    // gone. The flag is read inside the lambda, so the log shows its value at the callback and not
    // at the call.
    std::function<void()> Note(std::string name) {
        return [this, name] { log.push_back(name + (tw->IsCurrentlyTweening() ? " tweening" : " idle")); };
    }
};

TEST_F(TwoWayTweenerTest, FreshComponentMovesToTheSecondPoseAndReportsTheEnd) {
    EXPECT_EQ(tw->CurrentState(), State::First);
    EXPECT_TRUE(tw->ActiveTween().IsEmpty());
    tw->TweenToNext(false, Note("end"));
    EXPECT_EQ(tw->CurrentState(), State::Second) << "at the call";
    EXPECT_TRUE(tw->IsCurrentlyTweening());
    host.StepFrames(4);
    EXPECT_FLOAT_EQ(Pos().x, 4);
    host.StepFrames(4);
    EXPECT_EQ(Pos(), (Vector3{8, 0, 0}));
    EXPECT_FALSE(tw->IsCurrentlyTweening());
    EXPECT_EQ(log, std::vector<std::string>{"end idle"}) << "the flag is already false in the callback";
    EXPECT_TRUE(tw->ActiveTween().IsComplete()) << "kept after it ended";
    tw->TweenToSecond(false, Note("again"));  // the pose already current: a new movement all the same
    EXPECT_TRUE(tw->IsCurrentlyTweening());
    // Start and target are the same pose, but the movement still runs as a normal one, so the test
    // steps through the full second.
    host.StepFrames(8);
    EXPECT_EQ(log.back(), "again idle");
}

TEST_F(TwoWayTweenerTest, TwoCallsInOneFrameEndInFirstAndTheReplacedCallbackNeverRuns) {
    tw->TweenToNext(false, Note("first call"));
    // The first call has already set the state to Second, so the next pose is First again,
    // although no step has run in between.
    tw->TweenToNext(false, Note("second call"));
    EXPECT_EQ(tw->CurrentState(), State::First);
    // Ten steps reach past the end of both movements, so the first callback would have been logged
    // if it had survived.
    host.StepFrames(10);
    EXPECT_EQ(log, std::vector<std::string>{"second call idle"});
}

TEST_F(TwoWayTweenerTest, CompletingTheReplacedMovementJumpsToItsPoseFirst) {
    tw->TweenToSecond(false, Note("to second"));
    host.StepFrames(2);
    // After two steps x is 2. Passing true puts x at 8 before the new movement takes its start, so
    // half way lies at 4; starting from 2 it would lie at 1.
    tw->TweenToFirst(true, Note("to first"));
    EXPECT_EQ(Pos(), (Vector3{8, 0, 0})) << "jumped to the second pose";
    host.StepFrames(4);
    EXPECT_FLOAT_EQ(Pos().x, 4);
    host.StepFrames(4);
    EXPECT_EQ(Pos(), Vector3::zero());
    // The jump does not count as an ending for the first caller: "to second" is missing from the
    // log.
    EXPECT_EQ(log, std::vector<std::string>{"to first idle"});
}

TEST_F(TwoWayTweenerTest, StoppingTheReplacedMovementStartsFromWhereItWas) {
    tw->TweenToSecond(false);
    host.StepFrames(4);
    tw->TweenToFirst(false);
    EXPECT_FLOAT_EQ(Pos().x, 4) << "left where it stopped";
    // The way back is only 4 units, but the duration stays one second, so four steps cover half of
    // it: 4 to 2.
    host.StepFrames(4);
    EXPECT_FLOAT_EQ(Pos().x, 2) << "half way from the interrupted pose";
}

TEST_F(TwoWayTweenerTest, EmptyMovementEndsAtTheFirstStep) {
    tw->ToFirstTweenConfig()->SetAllTweensEnabled(false);
    tw->ToSecondTweenConfig()->SetAllTweensEnabled(false);
    // With every part disabled the sequence has length 0. It still ends in the next step and not
    // within this call, so the callback cannot run before TweenToNext has returned.
    tw->TweenToNext(false, Note("empty"));
    EXPECT_TRUE(tw->IsCurrentlyTweening());
    host.StepFrame();
    EXPECT_FALSE(tw->IsCurrentlyTweening());
    EXPECT_EQ(log, std::vector<std::string>{"empty idle"});
}

TEST_F(TwoWayTweenerTest, InvalidStateAndInvalidConfigSpace) {
    TwoWayTweener::Fields::currentState(*tw) = static_cast<State>(5);
    // The next pose is worked out from the current state. A value that is neither First nor Second
    // is refused before a movement starts.
    EXPECT_THROW(tw->TweenToNext(false), ArgumentOutOfRangeException);
    EXPECT_EQ(static_cast<int>(tw->CurrentState()), 5);
    EXPECT_FALSE(tw->IsCurrentlyTweening()) << "nothing changed";

    TwoWayTweener::Fields::currentState(*tw) = State::First;
    tw->TweenToSecond(false, Note("old"));
    // A handle kept from before the failing call, to compare with what the component holds
    // afterwards.
    Tween old = tw->ActiveTween();
    tw->ToFirstTweenConfig()->SetPositionSpace(static_cast<Space>(3));
    // By the time the build refuses space 3, the running movement is stopped and the state set to
    // First, and neither is undone. A caller that catches this is left with a state that no
    // movement leads to.
    EXPECT_THROW(tw->TweenToFirst(false), ArgumentOutOfRangeException);
    EXPECT_TRUE(old.IsKilled()) << "the old movement is already stopped";
    EXPECT_EQ(tw->CurrentState(), State::First) << "and the state already changed";
    EXPECT_TRUE(tw->ActiveTween() == old) << "no new sequence is stored";
    host.StepFrames(10);
    EXPECT_TRUE(log.empty());
}

TEST_F(TwoWayTweenerTest, DesignerDataSetsPosesAndConfigs) {
    LoadContext ctx(nullptr, "door.json");
    auto* door = SceneObject::Create("door2")->AddComponent<TwoWayTweener>();
    // Enum values are read by name, and the rotation is given as three numbers, not the four of a
    // quaternion. The config object in the JSON is partial: it changes the named settings of the
    // existing config and leaves the others as they were.
    FieldReading::Fields(*TypeRegistry::Instance().Find("Vorland.Tessel.Common.Utility.TwoWayTweener"), door, nlohmann::json::parse(R"({
        "secondSnapshot": {"position": [0, 3, 0], "rotation": [0, 90, 0], "scale": [2, 2, 2]},
        "toSecondTweenConfig": {"duration": 0.5, "positionEase": "OutQuad", "rotationSpace": "World", "localScaleTweenEnabled": false}
    })"), ctx);
    EXPECT_EQ(door->SecondSnapshot().Position(), (Vector3{0, 3, 0}));
    EXPECT_EQ(door->SecondSnapshot().Scale(), (Vector3{2, 2, 2}));
    EXPECT_EQ(door->ToSecondTweenConfig()->Duration(), 0.5f);
    EXPECT_EQ(door->ToSecondTweenConfig()->PositionEase(), Ease::OutQuad);
    EXPECT_EQ(door->ToSecondTweenConfig()->RotationSpace(), Space::World);
    EXPECT_FALSE(door->ToSecondTweenConfig()->LocalScaleTweenEnabled());
    EXPECT_TRUE(door->ToSecondTweenConfig()->PositionTweenEnabled()) << "unset settings keep their defaults";
    // A name that matches no Space stops the load with an exception; it does not fall back to the
    // default space.
    EXPECT_THROW(FieldReading::Fields(*TypeRegistry::Instance().Find("Vorland.Tessel.Common.Utility.TwoWayTweener"), door,
                                      nlohmann::json::parse(R"({"toFirstTweenConfig": {"positionSpace": "Sideways"}})"), ctx),
                 DataException);
}

}  // namespace
