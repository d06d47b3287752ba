// The sample runner mover: drag to target with limits and re-anchoring, easing every frame.
#include <gtest/gtest.h>
#include "DragInputFixture.hpp"
#include "engine/core/Exceptions.hpp"
#include "RunnerDemoPlayerController.hpp"

using namespace DragTesting;
using Vorland::Common::Input::Demo::Drag::RunnerDemoPlayerController;

namespace {
struct RunnerTest : DragInputFixture {
    SceneObject* runner = nullptr;
    RunnerDemoPlayerController* mover = nullptr;
    RunnerTest() {
        runner = SceneObject::Create("Runner");
        runner->SetActive(false);
        runner->transform().setPosition({0, 1, 5});
        mover = runner->AddComponent<RunnerDemoPlayerController>();
        mover->singlePointerDragHandlerView = view;
        runner->SetActive(true);
    }
    // Drags by these inches (x) through the event system, one frame per step.
    void DragTo(float inches) {
        host.PointerMove(0, In(inches, 0.3f));
        host.StepFrame();
    }
};

TEST_F(RunnerTest, DragsMoveTheTargetWithinTheLimitsAndReanchorAtThem) {
    EXPECT_EQ(view->listenerCount(), 1u) << "registered at creation";
    host.PointerDown(0, In(0, 0));
    host.StepFrame();
    struct Step { float dragInches; float target; };
    const Step steps[] = {
        {0.5f, 2.75f},
        {1.0f, 4.5f},    // 5.5 is past the right limit
        {3.0f, 4.5f},    // two more inches past it: re-anchored at the limit
        {2.0f, -1.0f},   // one inch back: 5.5 units left of the limit at once
        {-0.5f, -4.5f},  // clamped at the left limit
    };
    for (const auto& s : steps) {
        DragTo(s.dragInches);
        EXPECT_FLOAT_EQ(mover->targetPosX(), s.target) << s.dragInches;
    }
    host.PointerUp(0, In(-0.5f, 0));
    host.StepFrame();
    EXPECT_FLOAT_EQ(mover->targetPosX(), -4.5f);
}

TEST_F(RunnerTest, EachPressAnchorsAtTheCurrentPositionAndTheObjectEasesTowardsTheTarget) {
    host.PointerDown(0, In(0, 0));
    host.StepFrame();
    DragTo(0.5f);  // target 2.75; this frame's easing already moved 12/60 of the way
    const float k = 12.0f / 60.0f;
    EXPECT_NEAR(runner->transform().position().x, 2.75f * k, 1e-4);
    EXPECT_EQ(runner->transform().position().y, 1);
    EXPECT_EQ(runner->transform().position().z, 5);
    host.PointerUp(0, In(0.5f, 0));
    host.StepFrames(120);
    EXPECT_NEAR(runner->transform().position().x, 2.75f, 1e-3) << "keeps moving to the last target after the release";

    host.PointerDown(0, In(0, 0));
    host.StepFrame();
    EXPECT_FLOAT_EQ(mover->pivotPosX(), runner->transform().position().x);
    EXPECT_FLOAT_EQ(mover->pivotDragX(), 0);
    DragTo(-0.5f);
    EXPECT_NEAR(mover->targetPosX(), 0.0f, 1e-3);
}

TEST_F(DragInputFixture, TheRunnerNeedsItsDragSource) {
    SceneObject* runner = SceneObject::Create("Runner");
    EXPECT_THROW(runner->AddComponent<RunnerDemoPlayerController>(), NullReferenceException);
}

}  // namespace
