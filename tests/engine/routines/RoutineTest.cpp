// Resumable routines: when they step, when they stop, nesting, errors, and several on one host.
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>
#include "engine/app/HeadlessHost.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/routines/AsyncOperation.hpp"
#include "engine/routines/Routine.hpp"
#include "engine/routines/RoutineScheduler.hpp"
#include "engine/time/Time.hpp"

using namespace Vorland::Engine;

namespace {
// Shared by every routine here, so the order of its entries shows the order in which steps ran. It
// outlives a test: the fixture clears it in SetUp, and a plain TEST that reads it clears it
// itself.
std::vector<std::string> g_routineLog;

// Lives in a routine's frame: tells whether the frame was released.
struct FrameGuard {
    // The destructor writes through this pointer, so the flag must outlive the routine's frame.
    bool* released;
    ~FrameGuard() { *released = true; }
};

class Host : public Behaviour {
public:
    // The name is taken by value because the frame outlives the call: a reference to the caller's
    // temporary string would dangle after the first wait. A count of 2 logs three entries, "a:0"
    // to "a:2".
    Routine Steps(std::string name, int count) {
        g_routineLog.push_back(name + ":0");
        for (int i = 1; i <= count; ++i) {
            co_await NextFrame{};
            g_routineLog.push_back(name + ":" + std::to_string(i));
        }
    }
    // The loop has no exit, so the guard can set its flag only when someone else destroys the
    // suspended frame. That makes the flag proof of a stop.
    Routine Forever(bool* released) {
        FrameGuard guard{released};
        for (;;) {
            co_await NextFrame{};
            g_routineLog.push_back("forever");
        }
    }
    // The condition captures the pointer, not the value, so each check reads the flag as the test
    // has set it by then. The lambda is a named local and therefore stays alive in the frame for
    // the whole wait.
    Routine WaitForFlag(const bool* flag, int64_t* frame) {
        auto ready = [flag] { return *flag; };
        co_await WaitUntil{ready};
        *frame = Time::frameCount();
    }
    // Writes its results once, after the wait. Callers preset them to -1, so a value still at -1
    // means the routine never resumed.
    Routine WaitThenRecord(float seconds, int64_t* frame, double* time) {
        co_await WaitForSeconds{seconds};
        *frame = Time::frameCount();
        *time = Time::time();
    }
};

// Members are initialized in declaration order, and that order matters here: the host comes first,
// then the object, then the component added to it.
struct RoutineTest : ::testing::Test {
    HeadlessHost host;  // 1/60 s frames
    SceneObject* object = SceneObject::Create("host");
    Host* h = object->AddComponent<Host>();
    void SetUp() override { g_routineLog.clear(); }
};

TEST_F(RoutineTest, FirstStepRunsInsideTheCallThenOneStepPerFrame) {
    h->StartRoutine(h->Steps("a", 2));
    EXPECT_EQ(g_routineLog, (std::vector<std::string>{"a:0"}));
    host.StepFrame();
    EXPECT_EQ(g_routineLog, (std::vector<std::string>{"a:0", "a:1"}));
    // Three frames are stepped but only "a:2" is added: the count of 2 is used up in the first of
    // them, and the finished routine must leave the scheduler by itself.
    host.StepFrames(3);
    EXPECT_EQ(g_routineLog, (std::vector<std::string>{"a:0", "a:1", "a:2"}));
    EXPECT_EQ(host.runtime().routines().runningCount(), 0u);
}

// A wait of s seconds started at frame f resumes in the first frame whose game time reaches the
// start time plus s (frames of 1/60 s here); 0 resumes at the next frame.
TEST(RoutineWaitTest, GameTimeWaitResumesOnTheFirstFrameBoundaryAtOrAfterItsEnd) {
    struct Case { int startFrame; float seconds; int64_t resumeFrame; };
    // At 60 frames a second 0.1 s is 6 frames, so a start at 3 gives 9; 0.11 s is 6.6 frames and
    // rounds up to 7; 0.5 s is 30 frames, so 2 gives 32. A negative wait acts like 0. As 0.1f lies
    // slightly above 0.1, expecting 6 also pins that float rounding does not cost a frame.
    const Case cases[] = {{0, 0.1f, 6}, {3, 0.1f, 9}, {0, 0.11f, 7}, {2, 0.5f, 32}, {0, 0.0f, 1}, {5, -1.0f, 6}};
    for (const auto& c : cases) {
        // A new host for each case: the expected frames are absolute numbers, which hold only if
        // counting starts again at 0.
        HeadlessHost local;
        auto* lh = SceneObject::Create("h")->AddComponent<Host>();
        local.StepFrames(c.startFrame);
        double start = Time::time();
        int64_t frame = -1;
        double at = -1;
        lh->StartRoutine(lh->WaitThenRecord(c.seconds, &frame, &at));
        // Must cover the longest wait in the table, 30 frames.
        local.StepFrames(40);
        EXPECT_EQ(frame, c.resumeFrame) << "start frame " << c.startFrame << ", wait " << c.seconds;
        // The bounds below fit positive waits only. A wait of 0 ends one whole frame after its
        // start, so the second check would ask for 0 < 0.
        if (c.seconds > 0) {
            EXPECT_GE(at - start, c.seconds - 1e-6);
            // One frame earlier would have been too soon: 0.11 s ends at 7/60 = 0.1167, while 6/60
            // = 0.1 is still short of it.
            EXPECT_LT(at - start - 1.0 / 60.0, c.seconds);
        }
    }
}

// While only timed waits run and none is over, the routine step has nothing to resume; routines
// started or waiting for the next frame or a condition meanwhile are not missed, and every wait
// still ends on its own frame.
TEST(RoutineWaitTest, EachWaitEndsOnItsFrameWhateverElseWaits) {
    HeadlessHost local;
    g_routineLog.clear();
    auto* lh = SceneObject::Create("h")->AddComponent<Host>();
    int64_t longFrame = -1, shortFrame = -1, flagFrame = -1;
    double at = -1;
    bool flag = false;
    lh->StartRoutine(lh->WaitThenRecord(0.5f, &longFrame, &at));  // frame 0: ends at frame 30
    local.StepFrames(10);
    lh->StartRoutine(lh->Steps("b", 2));
    local.StepFrame();
    EXPECT_EQ(g_routineLog, (std::vector<std::string>{"b:0", "b:1"}));
    lh->StartRoutine(lh->WaitThenRecord(0.1f, &shortFrame, &at));  // frame 11: ends at frame 17
    lh->StartRoutine(lh->WaitForFlag(&flag, &flagFrame));
    // Runs frames 12 to 19. "b" takes its last step in frame 12 and the 0.1 s wait ends in 17,
    // while the flag stays false throughout.
    local.StepFrames(8);
    EXPECT_EQ(g_routineLog, (std::vector<std::string>{"b:0", "b:1", "b:2"}));
    EXPECT_EQ(flagFrame, -1);
    // Set between frames 19 and 20, so the condition is first seen true in frame 20. The 15 frames
    // that follow reach 34 and so include frame 30, where the long wait ends.
    flag = true;
    local.StepFrames(15);
    EXPECT_EQ(shortFrame, 17);
    EXPECT_EQ(flagFrame, 20);
    EXPECT_EQ(longFrame, 30);
    EXPECT_EQ(local.runtime().routines().runningCount(), 0u);
}

TEST_F(RoutineTest, DeactivatingOrDisablingTheHostStopsItForGood) {
    struct Case { const char* name; void (*off)(Host&); void (*on)(Host&); };
    const Case cases[] = {
        {"object inactive", [](Host& x) { x.sceneObject().SetActive(false); }, [](Host& x) { x.sceneObject().SetActive(true); }},
        {"behaviour disabled", [](Host& x) { x.setEnabled(false); }, [](Host& x) { x.setEnabled(true); }},
    };
    // Both cases use the same host component, so each one has to switch it back on before the next
    // can start a routine.
    for (const auto& c : cases) {
        g_routineLog.clear();
        bool released = false;
        h->StartRoutine(h->Forever(&released));
        host.StepFrame();
        c.off(*h);
        host.StepFrames(2);
        // Switching the host on again must not revive the routine. The single "forever" comes from
        // the frame before the switch-off; a routine that was merely paused would log more in the
        // two frames below.
        c.on(*h);
        host.StepFrames(2);
        EXPECT_EQ(g_routineLog, (std::vector<std::string>{"forever"})) << c.name;
        EXPECT_TRUE(released) << c.name << ": the routine's frame is released";
    }
}

TEST(RoutineStopTest, DestroyingTheHostStopsIt) {
    for (bool immediate : {false, true}) {
        HeadlessHost local;
        g_routineLog.clear();
        auto* lh = SceneObject::Create("h")->AddComponent<Host>();
        bool released = false;
        lh->StartRoutine(lh->Forever(&released));
        local.StepFrame();
        // The immediate branch destroys the whole object, the deferred one only the behaviour. The
        // routine has to end with its host either way.
        if (immediate) Object::DestroyImmediate(&lh->sceneObject());
        else Object::Destroy(lh);
        local.StepFrames(3);
        // A deferred destroy keeps the host live until the end of the frame: that frame's step still runs.
        EXPECT_EQ(g_routineLog.size(), immediate ? 1u : 2u) << (immediate ? "immediate" : "deferred");
        EXPECT_TRUE(released);
        EXPECT_EQ(local.runtime().routines().runningCount(), 0u);
    }
}

// The routine's own step destroys its host: the step finishes safely and the routine never resumes.
TEST_F(RoutineTest, RoutineThatDestroysItsOwnHostInsideAStepIsSafe) {
    struct SelfDestroyer : Behaviour {
        bool immediate = false;
        bool* released = nullptr;
        Routine Run() {
            FrameGuard guard{released};
            co_await NextFrame{};
            g_routineLog.push_back("before");
            if (immediate) Object::DestroyImmediate(&sceneObject());
            else Object::Destroy(&sceneObject());
            // Touches only the global log, not a member, because the component can no longer be
            // relied on once its object was destroyed immediately.
            g_routineLog.push_back("still in the step");
            co_await NextFrame{};
            g_routineLog.push_back("never");
        }
    };
    for (bool immediate : {false, true}) {
        g_routineLog.clear();
        auto* s = SceneObject::Create("self")->AddComponent<SelfDestroyer>();
        bool released = false;
        s->immediate = immediate;
        // Must be set before the routine starts, since the guard copies the pointer as the body
        // begins.
        s->released = &released;
        // A Ref can be asked whether its object still exists; the raw pointer could not be used
        // for that after the destroy.
        Ref<SelfDestroyer> ref(s);
        s->StartRoutine(s->Run());
        host.StepFrames(4);
        EXPECT_FALSE(ref);
        EXPECT_TRUE(released);
        EXPECT_EQ(g_routineLog, (std::vector<std::string>{"before", "still in the step"})) << (immediate ? "immediate" : "deferred");
    }
    // And in the first step, outside any frame.
    struct Instant : Behaviour {
        // Here the host is gone before the routine reaches its first wait, while StartRoutine is
        // still running.
        Routine Run() {
            Object::DestroyImmediate(&sceneObject());
            co_await NextFrame{};
            g_routineLog.push_back("never");
        }
    };
    g_routineLog.clear();
    auto* i = SceneObject::Create("instant")->AddComponent<Instant>();
    i->StartRoutine(i->Run());
    host.StepFrames(2);
    EXPECT_TRUE(g_routineLog.empty());
}

TEST_F(RoutineTest, NestedRoutinesRunInsideTheStepAndPassErrorsUp) {
    struct Nesting : Behaviour {
        bool* innerReleased = nullptr;
        // With 0 frames the loop body never runs, so the routine finishes without suspending.
        Routine Inner(int frames) {
            g_routineLog.push_back("inner:start");
            for (int i = 0; i < frames; ++i) co_await NextFrame{};
            g_routineLog.push_back("inner:end");
        }
        Routine Failing() {
            co_await NextFrame{};
            throw std::runtime_error("inner failed");
        }
        Routine Deep(bool* released) {
            FrameGuard guard{released};
            for (;;) co_await NextFrame{};
        }
        // Start: both "start" entries. Frame 2: Inner(2) ends, Inner(0) runs through at once and
        // Failing begins to wait. Frame 3: Failing throws, the error is caught at the co_await,
        // and Deep begins its endless wait.
        Routine Outer() {
            g_routineLog.push_back("outer:start");
            co_await Inner(2);
            g_routineLog.push_back("outer:after-inner");
            co_await Inner(0);
            try {
                co_await Failing();
            } catch (const std::runtime_error& e) {
                g_routineLog.push_back(std::string("caught:") + e.what());
            }
            co_await Deep(innerReleased);
        }
    };
    auto* n = SceneObject::Create("nesting")->AddComponent<Nesting>();
    bool deepReleased = false;
    n->innerReleased = &deepReleased;
    n->StartRoutine(n->Outer());
    EXPECT_EQ(g_routineLog, (std::vector<std::string>{"outer:start", "inner:start"}));
    host.StepFrames(2);
    EXPECT_EQ(g_routineLog, (std::vector<std::string>{"outer:start", "inner:start", "inner:end", "outer:after-inner", "inner:start", "inner:end"}))
        << "an inner routine that needs no wait finishes in the same step";
    host.StepFrame();
    EXPECT_EQ(g_routineLog.back(), "caught:inner failed");
    host.StepFrames(2);
    EXPECT_FALSE(deepReleased);
    // No frame is stepped before the check, so the nested frames must be released inside this
    // call.
    n->sceneObject().SetActive(false);
    EXPECT_TRUE(deepReleased) << "stopping the host releases the nested frames too";
}

TEST_F(RoutineTest, ExceptionFromARoutineReachesTheFrameLoop) {
    struct Thrower : Behaviour {
        // The unreachable co_return is what makes this a coroutine, so that the throw happens in
        // the routine's body.
        Routine Now() {
            throw std::logic_error("at once");
            co_return;
        }
        Routine Later() {
            co_await WaitForSeconds{0.05f};
            throw std::runtime_error("after a wait");
        }
    };
    auto* t = object->AddComponent<Thrower>();
    EXPECT_THROW(t->StartRoutine(t->Now()), std::logic_error) << "the first step runs inside the call";
    // With 100 steps this routine outlasts every frame of the test, so it can show that the others
    // go on.
    h->StartRoutine(h->Steps("other", 100));
    t->StartRoutine(t->Later());
    bool thrown = false;
    // The wait of 0.05 s is 3 frames. The limit of 10 turns a lost exception into a failed check
    // instead of an endless loop.
    for (int i = 0; i < 10 && !thrown; ++i) {
        try {
            host.StepFrame();
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "after a wait");
            thrown = true;
        }
    }
    EXPECT_TRUE(thrown);
    // Counted after the throw, so it does not matter whether "other" had its step in the failing
    // frame.
    size_t before = g_routineLog.size();
    host.StepFrames(3);
    EXPECT_EQ(g_routineLog.size(), before + 3) << "the loop and the other routine go on";
    EXPECT_EQ(host.runtime().routines().runningCount(), 1u) << "the failed routine is gone";
}

TEST_F(RoutineTest, SeveralRoutinesOnOneHostRunSideBySide) {
    auto a = h->StartRoutine(h->Steps("a", 3));
    h->StartRoutine(h->Steps("b", 2));
    bool released = false;
    auto c = h->StartRoutine(h->Forever(&released));
    host.StepFrame();
    // "a" has logged "a:1" by now and still had two steps to go, yet neither "a:2" nor "a:3" may
    // appear. Within a frame the rest step in the order they were started.
    h->StopRoutine(a);
    host.StepFrames(3);
    EXPECT_EQ(g_routineLog, (std::vector<std::string>{"a:0", "b:0", "a:1", "b:1", "forever", "b:2", "forever", "forever", "forever"}));
    EXPECT_TRUE(host.runtime().routines().IsRunning(c));
    EXPECT_FALSE(host.runtime().routines().IsRunning(a));
    h->StopAllRoutines();
    EXPECT_TRUE(released);
}

// A temporary condition that needs destruction is refused at compile time; named ones and
// capture-free (or pointer-capturing) temporaries are taken.
auto g_capturesShared = [p = std::make_shared<int>(1)] { return *p > 0; };
auto g_capturesPointer = [p = static_cast<int*>(nullptr)] { return p == nullptr; };
// A plain type in is_constructible stands for a temporary, the reference in the next line for a
// named condition.
static_assert(!std::is_constructible_v<WaitUntil, decltype(g_capturesShared)>);
static_assert(std::is_constructible_v<WaitUntil, decltype(g_capturesShared)&>);
static_assert(std::is_constructible_v<WaitUntil, decltype(g_capturesPointer)>);
// A std::function is accepted even as a temporary, although it too needs destruction.
static_assert(std::is_constructible_v<WaitUntil, std::function<bool()>>);

TEST_F(RoutineTest, ConditionAndAsyncWaits) {
    struct Waiter : Behaviour {
        bool flag = false;
        std::shared_ptr<AsyncOperation> op = std::make_shared<AsyncOperation>();
        std::shared_ptr<int> token = std::make_shared<int>(0);
        Routine Run() {
            // The wait's condition holds a copy of the token: it must be released exactly once.
            auto ready = [this, t = token] { return flag && *t == 0; };
            co_await WaitUntil{ready};
            g_routineLog.push_back("condition");
            co_await WaitForAsync{op};
            g_routineLog.push_back("async");
            co_await WaitForAsync{op};
            g_routineLog.push_back("done op: no wait");
        }
    };
    auto* w = object->AddComponent<Waiter>();
    w->flag = true;
    w->StartRoutine(w->Run());
    EXPECT_TRUE(g_routineLog.empty()) << "a condition is first checked at the next frame";
    // The first frame passes the condition. The other two show that the wait on the unfinished
    // operation holds.
    host.StepFrames(3);
    EXPECT_EQ(g_routineLog, (std::vector<std::string>{"condition"}));
    w->op->Complete();
    host.StepFrame();
    EXPECT_EQ(g_routineLog, (std::vector<std::string>{"condition", "async", "done op: no wait"}));
    // Only the member's own reference may be left. A copy kept by the condition or its wait would
    // make this 2.
    EXPECT_EQ(w->token.use_count(), 1) << "each wait's captures are released once";
    EXPECT_EQ(w->op.use_count(), 1);
    EXPECT_THROW(w->StartRoutine(Routine{}), ArgumentException);
    w->setEnabled(false);
    EXPECT_THROW(w->StartRoutine(w->Run()), InvalidOperationException) << "an inactive host cannot start a routine";
}

}  // namespace
