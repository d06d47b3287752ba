// Snapshot tweens: the builder's defaults, spaces, shared configs, copies, empty builds and errors.
#include <gtest/gtest.h>
#include "engine/app/HeadlessHost.hpp"
#include "engine/core/Exceptions.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/tween/Tweens.hpp"
#include "framework/motion/SnapshotExtensions.hpp"

using namespace Vorland::Engine;
using namespace Vorland::Tessel::Common::Snapshotting;
namespace SX = Vorland::Tessel::Common::Snapshotting::SnapshotExtensions;

namespace {
// Runs snapshot tweens on a Transform whose parent sits at x = 100, in steps of 0.125 s, so the
// default second takes eight steps. DOOrient returns a builder that gathers settings, and Build
// turns them into a sequence with a tween for each enabled part. The settings live in a
// SnapshotTweenConfig behind a shared pointer, which several builders may use at once. The helpers
// for a single part skip the builder and start their tween directly.
constexpr auto kBadSpace = static_cast<Space>(7);

struct SnapshotTweenTest : ::testing::Test {
    HeadlessHost host{HeadlessOptions{0.125f}};
    Transform* parent = nullptr;
    Transform* t = nullptr;
    Snapshot target{{4, 0, 0}, Quaternion::Euler(0, 90, 0), {3, 3, 3}};
    void SetUp() override {
        parent = &SceneObject::Create("parent")->transform();
        parent->setLocalPosition({100, 0, 0});
        t = &SceneObject::Create("t")->transform();
        t->SetParent(parent, false);
    }
};

TEST_F(SnapshotTweenTest, DefaultBuildMovesLocallyAndLinearlyOverOneSecond) {
    Sequence s = SX::DOOrient(*t, target).Build();
    EXPECT_FLOAT_EQ(s.Duration(), 1.0f);
    // Four steps are half of the second. Linear easing then puts x at half of 4, the scale midway
    // between 1 and 3, and the turn at 45 of 90 degrees.
    host.StepFrames(4);
    EXPECT_TRUE(Vector3::Approx(t->localPosition(), {2, 0, 0}));
    EXPECT_TRUE(Vector3::Approx(t->localScale(), {2, 2, 2}));
    EXPECT_NEAR(Quaternion::Angle(t->localRotation(), Quaternion::Euler(0, 45, 0)), 0, 1e-3f);
    host.StepFrames(4);
    EXPECT_EQ(t->localPosition(), target.Position());
    EXPECT_EQ(t->localRotation(), target.Rotation());
    EXPECT_EQ(t->localScale(), target.Scale());
    EXPECT_TRUE(s.IsComplete());
}

TEST_F(SnapshotTweenTest, AllSpaceWorldMovesTheWorldPoseAndStillTheLocalScale) {
    SX::DOOrient(*t, target, 0.5f).SetAllSpace(Space::World).Build();
    host.StepFrames(4);
    // World x = 4 means local x = -96 under this parent, so a tween run in local space would end
    // at world x = 104 and fail here.
    EXPECT_TRUE(Vector3::Approx(t->position(), {4, 0, 0}));
    EXPECT_EQ(t->localScale(), target.Scale());
}

TEST_F(SnapshotTweenTest, BuildersShareTheirConfigButNotTheirOwnProperties) {
    auto config = SnapshotTweenConfig::Create();
    SnapshotTweenBuilder a(*t, target, config);
    SnapshotTweenBuilder b = SX::DOOrient(*t, target, config);
    // The setters write through to the shared config. Builder b was made before this call and
    // still builds with 2 s.
    a.SetDuration(2.0f).SetPositionEase(Ease::InQuad);
    EXPECT_EQ(config->Duration(), 2.0f);
    EXPECT_FLOAT_EQ(b.Build().Duration(), 2.0f);
    EXPECT_EQ(b.Config()->PositionEase(), Ease::InQuad);

    // The setter changes a, and its result is copied here. The copy starts with the same config
    // pointer; SetConfig below swaps the pointer of the copy only.
    SnapshotTweenBuilder copy = a.SetSnapshot(Snapshot());
    copy.SetConfig(SnapshotTweenConfig::Create());
    EXPECT_EQ(a.Config(), config) << "changing the returned copy leaves the builder as it was";
    EXPECT_TRUE(a.GetSnapshot().Equals(Snapshot()));
    EXPECT_NE(copy.Config(), config);
    EXPECT_EQ(&config->SetAllEase(Ease::OutBack), config.get()) << "config setters chain on the same object";
}

TEST_F(SnapshotTweenTest, AllPartsDisabledGiveAnEmptySequence) {
    Sequence s = SX::DOOrient(*t, target).SetAllTweensEnabled(false).Build();
    EXPECT_EQ(s.Duration(), 0);
    // A sequence of length 0 still completes, at the first step, so code waiting for its end is
    // not left waiting.
    host.StepFrame();
    EXPECT_TRUE(s.IsComplete());
    EXPECT_EQ(t->localPosition(), Vector3::zero());
}

TEST_F(SnapshotTweenTest, SingleTweensOfTheExtensions) {
    SX::DOOrientScale(*t, target, 0.25f).SetEase(Ease::Linear);
    SX::DOOrientPosition(*t, target, Space::World, 0.25f, true);
    SX::DOOrientRotation(*t, target, Space::World, 0.25f);
    // The three tweens drive different parts of one transform and run side by side. Two steps
    // cover their 0.25 s.
    host.StepFrames(2);
    EXPECT_EQ(t->localScale(), target.Scale());
    EXPECT_EQ(t->position(), target.Position());
    EXPECT_NEAR(Quaternion::Angle(t->rotation(), target.Rotation()), 0, 1e-3f);
    EXPECT_EQ(Tweens::Kill(t), 0) << "all ended";
}

TEST_F(SnapshotTweenTest, BadSpacesFailBeforeATweenIsMadeAndAFailedBuildMovesNothing) {
    // Compared with the count after the failed calls, which would be higher if a helper made its
    // tween before checking the space.
    const int before = TweenManager::Current().activeCount();
    try {
        SX::DOOrientPosition(*t, target, kBadSpace, 1, false);
        FAIL() << "no error";
    } catch (const ArgumentOutOfRangeException& e) {
        EXPECT_EQ(e.ParamName(), "space");
        EXPECT_EQ(e.ActualValue(), "7");
    }
    EXPECT_THROW(SX::DOOrientRotation(*t, target, kBadSpace, 1), ArgumentOutOfRangeException);
    EXPECT_EQ(TweenManager::Current().activeCount(), before);

    EXPECT_THROW(SX::DOOrient(*t, target).SetRotationSpace(kBadSpace).Build(), ArgumentOutOfRangeException);
    // Ten steps are 1.25 s, longer than the default second. A position tween left alive by the
    // failed build would have moved the object by then.
    host.StepFrames(10);
    EXPECT_EQ(t->localPosition(), Vector3::zero()) << "the partly built sequence was killed";
    EXPECT_THROW(SnapshotTweenBuilder().Build(), NullReferenceException);
    // A builder made without arguments has no config to write to, so a setter already throws, not
    // just Build.
    EXPECT_THROW(SnapshotTweenBuilder().SetDuration(1), NullReferenceException);
}

}  // namespace
