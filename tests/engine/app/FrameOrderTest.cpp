// The frame loop's order: every stage and lifecycle moment of one frame, recorded as it happens.
#include <gtest/gtest.h>
#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>
#include "engine/app/HeadlessHost.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/routines/Routine.hpp"

using namespace Vorland::Engine;

namespace {
std::vector<std::string> g_frameLog;

// Records its every-frame, physics-step and late-frame moments and hosts a routine that records each resume.
class Recorder : public Behaviour {
public:
    Ref<Object> destroyInFrame;
    Routine Tick() {
        for (;;) {
            co_await NextFrame{};
            g_frameLog.push_back("routine");
        }
    }

protected:
    void OnPhysicsStep() override { g_frameLog.push_back("physics-moment"); }
    void OnFrame() override {
        g_frameLog.push_back("every-frame");
        if (destroyInFrame) Object::Destroy(destroyInFrame.get());
    }
    void OnLateFrame() override { g_frameLog.push_back("late-moment"); }
};

class Newcomer : public Behaviour {
protected:
    void OnFirstFrame() override { g_frameLog.push_back("first-frame"); }
};

class Victim : public Behaviour {
protected:
    void OnDestroyed() override { g_frameLog.push_back("end-of-frame-destruction"); }
};

struct FrameOrderTest : ::testing::Test {
    // One fixed step of 0.02 s per frame.
    HeadlessHost host{HeadlessOptions{0.02f}};
    Recorder* recorder = nullptr;

    void SetUp() override {
        Runtime& rt = host.runtime();
        rt.AddStage(FrameStage::Input, [] { g_frameLog.push_back("input-stage"); });
        rt.AddStage(FrameStage::PhysicsSimulate, [] { g_frameLog.push_back("physics-stage"); });
        rt.AddStage(FrameStage::Tween, [] { g_frameLog.push_back("tween-stage"); });
        rt.AddStage(FrameStage::Late, [] { g_frameLog.push_back("late-stage"); });
        rt.AddStage(FrameStage::EndOfFrame, [] { g_frameLog.push_back("end-of-frame-stage"); });
        rt.AddStage(FrameStage::Render, [] { g_frameLog.push_back("render-stage"); });
        recorder = SceneObject::Create("recorder")->AddComponent<Recorder>();
        host.StepFrame();  // the recorder has had its first frame from here on
        recorder->StartRoutine(recorder->Tick());
        g_frameLog.clear();
    }
};

TEST_F(FrameOrderTest, OneFrameRunsEveryStageInOrder) {
    SceneObject::Create("newcomer")->AddComponent<Newcomer>();
    recorder->destroyInFrame = SceneObject::Create("victim")->AddComponent<Victim>()->sceneObject();
    host.StepFrame();
    EXPECT_EQ(g_frameLog, (std::vector<std::string>{"input-stage", "physics-moment", "physics-stage", "first-frame", "every-frame", "routine",
                                               "tween-stage", "late-moment", "late-stage", "end-of-frame-destruction", "end-of-frame-stage",
                                               "render-stage"}));
}

TEST_F(FrameOrderTest, ALongFrameRunsSeveralPhysicsStepsBeforeTheFrameMoments) {
    host.runtime().Frame(0.06f);
    EXPECT_EQ(g_frameLog, (std::vector<std::string>{"input-stage", "physics-moment", "physics-stage", "physics-moment", "physics-stage", "physics-moment",
                                               "physics-stage", "every-frame", "routine", "tween-stage", "late-moment", "late-stage",
                                               "end-of-frame-stage", "render-stage"}));
}

// A behaviour created during a frame's every-frame moments gets its first frame in the next frame,
// before that frame's every-frame moments, and never an every-frame moment before its first frame.
TEST_F(FrameOrderTest, BehaviourCreatedInAFrameStartsInTheNextFrame) {
    struct Spawner : Behaviour {
        bool spawned = false;
        void OnFrame() override {
            if (spawned) return;
            spawned = true;
            struct Late : Behaviour {
                void OnFirstFrame() override { g_frameLog.push_back("spawned:first"); }
                void OnFrame() override { g_frameLog.push_back("spawned:frame"); }
                void OnPhysicsStep() override { g_frameLog.push_back("spawned:physics"); }
            };
            SceneObject::Create("spawned")->AddComponent<Late>();
            g_frameLog.push_back("spawn");
        }
    };
    SceneObject::Create("spawner")->AddComponent<Spawner>();
    host.StepFrames(2);
    std::vector<std::string> spawnedOnly;
    for (auto& e : g_frameLog)
        if (e.rfind("spawn", 0) == 0) spawnedOnly.push_back(e);
    EXPECT_EQ(spawnedOnly, (std::vector<std::string>{"spawn", "spawned:first", "spawned:frame"}));
}

// A behaviour switched off by an earlier one in the same loop gets no more moments that frame;
// switched on again it resumes its moments next frame, without a second first frame.
TEST_F(FrameOrderTest, BehaviourSwitchedOffDuringTheLoopIsSkippedUntilSwitchedOn) {
    struct Named : Behaviour {
        explicit Named(std::string i) : id(std::move(i)) {}
        std::string id;
        Behaviour* switchOff = nullptr;
        void OnFirstFrame() override { g_frameLog.push_back(id + ":first"); }
        void OnFrame() override {
            g_frameLog.push_back(id + ":frame");
            if (switchOff) switchOff->setEnabled(false);
            switchOff = nullptr;
        }
        void OnLateFrame() override { g_frameLog.push_back(id + ":late"); }
    };
    auto* a = SceneObject::Create("a")->AddComponent<Named>("a");
    auto* b = SceneObject::Create("b")->AddComponent<Named>("b");
    host.StepFrame();
    a->switchOff = b;
    g_frameLog.clear();
    host.StepFrame();
    auto mine = [] {
        std::vector<std::string> out;
        for (auto& e : g_frameLog)
            if (e[0] == 'a' || e[0] == 'b') out.push_back(e);
        return out;
    };
    EXPECT_EQ(mine(), (std::vector<std::string>{"a:frame", "a:late"}));
    b->setEnabled(true);
    g_frameLog.clear();
    host.StepFrame();
    EXPECT_EQ(mine(), (std::vector<std::string>{"a:frame", "b:frame", "a:late", "b:late"}));
}

class FailingStep : public Behaviour {
public:
    bool fail = true;

protected:
    void OnPhysicsStep() override {
        if (fail) throw std::runtime_error("step failed");
    }
};

// The error leaves the frame, but the end of that frame runs with the frame's own time (not in a
// physics step), and the next frame runs every moment again.
TEST(FrameErrorTest, AnErrorInAPhysicsMomentEndsTheFrameOutsideThePhysicsStep) {
    HeadlessHost host{HeadlessOptions{0.05f}};
    auto* failing = SceneObject::Create("failing")->AddComponent<FailingStep>();
    failing->fail = false;
    host.StepFrame();
    failing->fail = true;
    bool inStep = true;
    float delta = 0;
    host.runtime().AddStage(FrameStage::EndOfFrame, [&] {
        inStep = host.runtime().time().inPhysicsStep;
        delta = host.runtime().time().deltaTime;
    });
    EXPECT_THROW(host.StepFrame(), std::runtime_error);
    EXPECT_FALSE(inStep);
    EXPECT_FLOAT_EQ(delta, 0.05f);
    failing->fail = false;
    g_frameLog.clear();
    SceneObject::Create("recorder")->AddComponent<Recorder>();
    host.StepFrames(2);
    EXPECT_NE(std::find(g_frameLog.begin(), g_frameLog.end(), "every-frame"), g_frameLog.end());
    EXPECT_NE(std::find(g_frameLog.begin(), g_frameLog.end(), "physics-moment"), g_frameLog.end());
}

// The loop calls a moment only on behaviours whose type declares it; these cover where a
// declaration may sit and how it may be hidden.
struct Silent : Behaviour {
    void OnFirstFrame() override {}
};
struct FrameOnly : Behaviour {
    void OnFrame() override {}
};
class HiddenLate : public Behaviour {
    void OnLateFrame() override {}  // private: the helper cannot see it, so it counts
};
struct ThroughBase : FrameOnly {};
struct EveryKind : Behaviour {
protected:
    void OnFrame() override {}
    void OnPhysicsStep() override {}
    void OnLateFrame() override {}
};
static_assert(BehaviourMoments::Of<Silent>() == 0);
static_assert(BehaviourMoments::Of<FrameOnly>() == Behaviour::FrameMoment);
static_assert(BehaviourMoments::Of<ThroughBase>() == Behaviour::FrameMoment);
static_assert(BehaviourMoments::Of<HiddenLate>() == Behaviour::LateFrameMoment);
static_assert(BehaviourMoments::Of<EveryKind>() == Behaviour::EveryMoment);

// Each logs "<moment> <id>" for the moments it declares.
class Mixed : public Behaviour {
public:
    explicit Mixed(std::string i) : id(std::move(i)) {}
    std::string id;

protected:
    void OnPhysicsStep() override { g_frameLog.push_back("physics " + id); }
    void OnFrame() override { g_frameLog.push_back("frame " + id); }
    void OnLateFrame() override { g_frameLog.push_back("late " + id); }
};
struct OnlyFrame : Behaviour {
    explicit OnlyFrame(std::string i) : id(std::move(i)) {}
    std::string id;
    void OnFrame() override { g_frameLog.push_back("frame " + id); }
};
struct OnlyLate : Behaviour {
    explicit OnlyLate(std::string i) : id(std::move(i)) {}
    std::string id;
    void OnLateFrame() override { g_frameLog.push_back("late " + id); }
};

// Behaviours of different kinds keep the loop's one order (activation) in each moment, also after
// one leaves and comes back (it goes last in every moment) and after compaction.
TEST(FrameMomentsTest, EachMomentRunsItsBehavioursInActivationOrder) {
    HeadlessHost host{HeadlessOptions{0.02f}};
    auto* a = SceneObject::Create("a")->AddComponent<Mixed>("a");
    auto* b = SceneObject::Create("b")->AddComponent<OnlyFrame>("b");
    SceneObject::Create("c")->AddComponent<Silent>();
    SceneObject::Create("d")->AddComponent<OnlyLate>("d");
    SceneObject::Create("e")->AddComponent<Mixed>("e");
    g_frameLog.clear();
    host.runtime().Frame(0.02f);
    EXPECT_EQ(g_frameLog, (std::vector<std::string>{"frame a", "frame b", "frame e", "late a", "late d", "late e"}));
    g_frameLog.clear();
    host.runtime().Frame(0.02f);
    EXPECT_EQ(g_frameLog, (std::vector<std::string>{"physics a", "physics e", "frame a", "frame b", "frame e", "late a", "late d", "late e"}));

    a->setEnabled(false);
    Object::DestroyImmediate(&b->sceneObject());
    a->setEnabled(true);
    EXPECT_EQ(host.runtime().activatedCount(), 4u);
    g_frameLog.clear();
    host.runtime().Frame(0.02f);
    EXPECT_EQ(g_frameLog, (std::vector<std::string>{"physics e", "physics a", "frame e", "frame a", "late d", "late e", "late a"}));
}

}  // namespace
