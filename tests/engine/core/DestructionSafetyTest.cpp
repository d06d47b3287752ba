// Destruction and errors from inside lifecycle moments: each case must end without touching freed memory.
#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <utility>
#include <stdexcept>
#include <string>
#include <vector>
#include "engine/app/HeadlessHost.hpp"
#include "engine/app/Log.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/routines/Routine.hpp"

using namespace Vorland::Engine;

namespace {
// Hooks destroy objects, components or whole scenes, or throw, from inside their own lifecycle
// calls while a headless runtime is stepped frame by frame. MakeHook builds an object whose Hook
// first appends "id:moment" to one shared log and then runs the lambda given by the test. The
// tests read that log, and Ref handles that turn false once their target has died. The log is
// global, so the fixture clears it before each test, and several tests clear it again just before
// the step they measure. A raw Hook pointer counts while its target lives; after a destruction the
// checks go through a Ref.
std::vector<std::string> g_destructionLog;

// Runs a hook at a chosen moment.
class Hook : public Behaviour {
public:
    Hook() = default;
    explicit Hook(std::string i) : id(std::move(i)) {}
    std::string id;
    // An empty function means that the moment is logged and nothing else happens.
    std::function<void(Hook&)> onCreate, onActivate, onFrame, onPhysics, onDeactivate, onDestroyed;

protected:
    void OnCreate() override { Run(onCreate, "create"); }
    void OnActivate() override { Run(onActivate, "activate"); }
    void OnFrame() override { Run(onFrame, "frame"); }
    void OnPhysicsStep() override { Run(onPhysics, "physics"); }
    void OnDeactivate() override { Run(onDeactivate, "deactivate"); }
    void OnDestroyed() override { Run(onDestroyed, "destroy"); }

private:
    // The entry is written before the hook runs, so a moment that throws or destroys its own
    // behaviour still shows in the log, and id is read while it surely exists.
    void Run(const std::function<void(Hook&)>& fn, const char* moment) {
        g_destructionLog.push_back(id + ":" + moment);
        if (fn) {
            auto copy = fn;  // the hook may destroy this behaviour and its members
            copy(*this);
        }
    }
};

// The object is switched off before the component is added, so creation waits until id and the
// callbacks from setup are in place; otherwise onCreate and onActivate would be set too late to
// run. The last SetActive(true) then runs both moments before this function returns, given an
// active parent. A hook whose onActivate destroys its object is therefore already dead on return.
Hook* MakeHook(const std::string& id, Transform* parent = nullptr, std::function<void(Hook&)> setup = {}) {
    SceneObject* o = SceneObject::Create(id);
    if (parent) o->transform().SetParent(parent);
    o->SetActive(false);
    Hook* h = o->AddComponent<Hook>();
    h->id = id;
    if (setup) setup(*h);
    o->SetActive(true);
    return h;
}

// Each test gets its own host, built before SetUp and torn down after the test body. Whatever that
// teardown logs stays in the global log until the next SetUp clears it.
struct DestructionSafetyTest : ::testing::Test {
    HeadlessHost host{HeadlessOptions{0.02f}};
    void SetUp() override { g_destructionLog.clear(); }
};

// Deactivating the parent reaches the child, whose hook destroys the parent while the parent's
// SetActive call is still on the stack. The walk over the subtree has to survive the death of both
// the object it started from and the one it is visiting.
TEST_F(DestructionSafetyTest, ChildDestroysItsParentWhileBeingDeactivated) {
    Hook* parent = MakeHook("parent");
    Ref<SceneObject> parentRef(parent->sceneObject());
    MakeHook("child", &parent->transform(), [](Hook& h) {
        h.onDeactivate = [](Hook& self) { Object::DestroyImmediate(&self.transform().parent()->sceneObject()); };
    });
    host.StepFrame();
    parent->sceneObject().SetActive(false);
    EXPECT_FALSE(parentRef);
    // Further frames run the loops once more, which would show a list that still holds the dead
    // pair.
    host.StepFrames(2);
}

// Destroy only queues, so a's destruction moment runs inside StepFrame. From there it kills b at
// once and then asks for its own object and component again, once immediately and once deferred.
// Asking for something already being destroyed must not start the destruction anew.
TEST_F(DestructionSafetyTest, DestructionMomentDestroysOtherObjectsAndItself) {
    Hook* a = MakeHook("a");
    Hook* b = MakeHook("b");
    Ref<Hook> bRef(b);
    a->onDestroyed = [b](Hook& self) {
        Object::DestroyImmediate(&b->sceneObject());
        Object::DestroyImmediate(&self.sceneObject());
        Object::Destroy(&self);
    };
    host.StepFrame();
    Object::Destroy(&a->sceneObject());
    // The first step carries out the queued destruction; the second meets whatever the request
    // made inside the moment left behind.
    host.StepFrames(2);
    EXPECT_FALSE(bRef);
}

// Creation order decides the outcome: "killer" is made before "victim", so its frame moment comes
// first and removes the victim from the loop that is being walked. "self" does the same to its own
// object, and the physics hook removes just the component that is running.
TEST_F(DestructionSafetyTest, BehavioursDestroyedDuringTheFrameLoops) {
    Hook* victim = nullptr;
    Ref<Hook> victimRef;
    MakeHook("killer", nullptr, [&](Hook& h) {
        // The ref is captured by reference: it is empty when this lambda is stored and filled
        // before the first step. Once the victim is dead the test on it turns later frames into
        // no-ops.
        h.onFrame = [&](Hook&) { if (victimRef) Object::DestroyImmediate(victimRef.get()); };
        h.onPhysics = [](Hook& self) { Object::DestroyImmediate(&self); };
    });
    victim = MakeHook("victim");
    victimRef = Ref<Hook>(victim);
    MakeHook("self", nullptr, [](Hook& h) { h.onFrame = [](Hook& self) { Object::DestroyImmediate(&self.sceneObject()); }; });
    host.StepFrames(3);
    EXPECT_FALSE(victimRef);
    int frames = 0;
    // The victim was created and activated, so its other entries are expected in the log; each
    // frame entry adds 1 to the count.
    for (auto& e : g_destructionLog) frames += e == "victim:frame";
    EXPECT_EQ(frames, 0) << "destroyed before its turn in the same loop";
}

// The error from "thrower" stops the remaining frame moments, yet the queued destructions at the
// end of the frame are still carried out before StepFrame throws it on.
TEST_F(DestructionSafetyTest, ExceptionFromAMomentReachesTheLoopAfterTheEndOfTheFrame) {
    bool fail = false;
    MakeHook("thrower", nullptr, [&](Hook& h) {
        h.onFrame = [&](Hook&) {
            // The exchange disarms the flag before the throw, so exactly one frame fails and the
            // next can run normally.
            if (std::exchange(fail, false)) throw std::runtime_error("moment failed");
        };
    });
    MakeHook("after");
    Ref<Hook> doomed(MakeHook("doomed"));
    host.StepFrame();
    fail = true;
    Object::Destroy(doomed.get());
    // The clean step above already logged "after:frame" once; without clearing, the count of 0
    // below could not hold.
    g_destructionLog.clear();
    EXPECT_THROW(host.StepFrame(), std::runtime_error);
    EXPECT_FALSE(doomed) << "destruction requested before the error still happens at the end of that frame";
    EXPECT_EQ(std::count(g_destructionLog.begin(), g_destructionLog.end(), "after:frame"), 0) << "the rest of the moments are skipped";
    g_destructionLog.clear();
    host.StepFrame();
    EXPECT_EQ(std::count(g_destructionLog.begin(), g_destructionLog.end(), "after:frame"), 1) << "the next frame runs normally";
}

// One error comes from a frame moment and one from the destruction queue that runs after it. Only
// one exception can leave StepFrame, so the later one goes to the log.
TEST_F(DestructionSafetyTest, SecondErrorOfAFrameIsLoggedAndTheFirstLeavesFrame) {
    auto sink = std::make_shared<CaptureLogSink>();
    Log::AddSink(sink);
    MakeHook("thrower", nullptr, [](Hook& h) { h.onFrame = [](Hook&) { throw std::runtime_error("first"); }; });
    // logic_error is not a runtime_error, so if this one left the frame instead, the catch below
    // would not take it and the test would fail.
    Hook* doomed = MakeHook("doomed", nullptr, [](Hook& h) { h.onDestroyed = [](Hook&) { throw std::logic_error("second"); }; });
    // Queued behind "doomed", so its death proves that the queue goes on past the entry that
    // threw.
    Ref<Hook> doomedToo(MakeHook("doomedToo"));
    Object::Destroy(doomed);
    Object::Destroy(doomedToo.get());
    try {
        host.StepFrame();
        ADD_FAILURE() << "no error left the frame";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "first");
    }
    EXPECT_TRUE(sink->Contains(LogLevel::Error, "Runtime: a second error in the same frame: second"));
    EXPECT_FALSE(doomedToo) << "a failing destruction does not hold up the rest of the queue";
    // Sinks are registered with the global Log, not with the host; one left behind would go on
    // collecting from later tests.
    Log::RemoveSink(sink);
}

TEST_F(DestructionSafetyTest, MomentsThatChangeTheObjectTheyRunOn) {
    // Deactivates its own object at creation; adds a component at activation; destroys itself at activation.
    Hook* shy = MakeHook("shy", nullptr, [](Hook& h) { h.onCreate = [](Hook& self) { self.sceneObject().SetActive(false); }; });
    // The deactivation happens in the middle of the activation that triggered creation, so that
    // activation must notice the change and not leave the hook enabled.
    EXPECT_FALSE(shy->isActiveAndEnabled());
    MakeHook("grower", nullptr, [](Hook& h) {
        h.onActivate = [](Hook& self) {
            // The grown hook has no callbacks, so the count goes from 1 to 2 and stops. Were the
            // grower activated again, it would reach 3 and the limit would hold it there.
            if (self.GetComponents<Hook>().size() < 3) self.sceneObject().AddComponent<Hook>("grown");
        };
    });
    // The object dies inside the SetActive(true) that ends MakeHook, so this ref is built for a
    // hook that is already destroyed and must be false from the start.
    Ref<Hook> gone(MakeHook("gone", nullptr, [](Hook& h) { h.onActivate = [](Hook& self) { Object::DestroyImmediate(&self.sceneObject()); }; }));
    EXPECT_FALSE(gone);
    host.StepFrames(2);
}

// There is nothing to expect here: the test passes if the fixture's teardown ends cleanly after
// the body.
TEST_F(DestructionSafetyTest, RuntimeTeardownWithPendingWork) {
    struct Looper : Behaviour {
        // The loop has no exit, so the coroutine is still suspended at its co_await when the
        // runtime goes, and has to be released from there.
        Routine Run() {
            for (;;) co_await NextFrame{};
        }
    };
    auto* l = SceneObject::Create("looper")->AddComponent<Looper>();
    l->StartRoutine(l->Run());
    Hook* h = MakeHook("h");
    host.StepFrame();
    // Requested after the last step, so no end of frame comes to carry it out and the request is
    // still queued at teardown.
    Object::Destroy(h);
    SceneObject::Create("kept")->KeepAcrossScenes();
    // The host goes out of scope with a pending destroy, a running routine and a persistent object.
}

// New objects join the active scene, which is why it is switched twice: "inLevel" must land in the
// scene that dies, and "director" outside it, so that the hook destroying the scene is not
// destroyed with it.
TEST_F(DestructionSafetyTest, DestroyingASceneFromInsideAMoment) {
    Runtime& rt = host.runtime();
    Scene& level = rt.CreateScene("Level");
    rt.setActiveScene(&level);
    Hook* inLevel = MakeHook("inLevel");
    Ref<Hook> ref(inLevel);
    rt.setActiveScene(&rt.persistentScene());
    MakeHook("director", nullptr, [&](Hook& d) {
        d.onFrame = [&](Hook&) {
            // Looking the scene up on each frame makes the later steps harmless: once it is gone
            // nothing is found, so three steps destroy it once.
            if (Scene* s = rt.FindSceneByPath("Level")) rt.DestroyScene(*s);
        };
    });
    host.StepFrames(3);
    EXPECT_FALSE(ref);
}

// A destruction moment that fails while the host shuts down is logged; the shutdown still releases everything.
TEST(DestructionSafetyTeardownTest, FailingDestructionMomentAtShutdownIsLoggedNotFatal) {
    // Registered before the host exists and removed after it is gone, because the error is logged
    // while the host is being destroyed.
    auto sink = std::make_shared<CaptureLogSink>();
    Log::AddSink(sink);
    {
        // A local host rather than the fixture's, so that its destructor runs at the closing brace
        // and the checks can follow. An exception leaving a destructor would normally end the
        // program, so the error has to be caught and logged inside.
        HeadlessHost host;
        MakeHook("stubborn", nullptr, [](Hook& h) { h.onDestroyed = [](Hook&) { throw std::runtime_error("refuses to go"); }; });
        MakeHook("bystander");
        host.StepFrame();
    }
    // Exactly one: the failure of "stubborn" is reported once, and releasing "bystander" adds
    // none.
    EXPECT_EQ(sink->Count(LogLevel::Error), 1u);
    EXPECT_TRUE(sink->Contains(LogLevel::Error, "Runtime: an error while shutting down: refuses to go"));
    Log::RemoveSink(sink);
}

// A ref that never had a target and one whose target died both give no object and throw the same
// type; the text tells the two apart.
TEST_F(DestructionSafetyTest, UsingAnEmptyOrDeadRefThrowsWithTheTypeName) {
    Ref<SceneObject> empty;
    Ref<SceneObject> dead(SceneObject::Create("dead"));
    Object::DestroyImmediate(dead.get());
    // Pointers to the refs, so that the refs declared above are tested and not copies of them.
    struct Case { const char* name; Ref<SceneObject>* ref; const char* text; };
    const Case cases[] = {
        {"empty", &empty, "Object reference not set to an instance of an object (Vorland::Engine::SceneObject)."},
        {"dead", &dead, "The object of type Vorland::Engine::SceneObject has been destroyed but you are still trying to access it."},
    };
    for (const auto& c : cases) {
        // The throw comes from the ref's own arrow operator, before name() is entered.
        try {
            (void)(*c.ref)->name();
            ADD_FAILURE() << c.name;
        } catch (const NullReferenceException& e) {
            EXPECT_STREQ(e.what(), c.text);
        }
    }
}

// The storage of freed objects is reused for new ones: a ref kept to a destroyed object must stay
// dead, and never reach the object made later in its place.
TEST_F(DestructionSafetyTest, ARefToAFreedObjectNeverReachesItsSuccessor) {
    Runtime& rt = host.runtime();
    std::vector<Ref<SceneObject>> old;
    // Held through the base type, so components are checked as well as objects.
    std::vector<Ref<Component>> oldHooks;
    for (int i = 0; i < 32; ++i) {
        SceneObject* o = SceneObject::Create("old" + std::to_string(i));
        oldHooks.emplace_back(o->AddComponent<Hook>());
        old.emplace_back(o);
    }
    for (auto& r : old) Object::DestroyImmediate(r.get());
    // Destroyed objects may still occupy their storage until this call; without it the new objects
    // might not land in the old places and the test would prove little.
    rt.FlushGraveyard();
    std::vector<SceneObject*> fresh;
    for (int i = 0; i < 32; ++i) fresh.push_back(SceneObject::Create("new" + std::to_string(i)));
    for (size_t i = 0; i < old.size(); ++i) {
        EXPECT_FALSE(old[i]) << i;
        EXPECT_FALSE(oldHooks[i]) << i;
        EXPECT_EQ(old[i].get(), nullptr);
        // Even at an equal address, a dead ref must not compare equal to a ref to the new
        // occupant.
        for (SceneObject* f : fresh) EXPECT_FALSE(old[i] == Ref<SceneObject>(f));
    }
    for (SceneObject* f : fresh) {
        EXPECT_TRUE(f->IsAlive());
        EXPECT_TRUE(f->activeInHierarchy());
        // A fresh object starts with one component; a Hook left over from the former occupant
        // would make it 2.
        EXPECT_EQ(f->components().size(), 1u);
    }
}

// A destruction moment that throws does not leave a half-destroyed object behind: every other
// moment of the subtree still runs, the object and its children die, and the first error follows.
TEST_F(DestructionSafetyTest, ThrowingDestructionMomentStillDestroysTheWholeSubtree) {
    auto sink = std::make_shared<CaptureLogSink>();
    Log::AddSink(sink);
    // Two errors in one destruction: this one comes first, because the whole subtree is
    // deactivated before the first destroy moment. The one from "second" can then only be logged.
    Hook* root = MakeHook("root", nullptr, [](Hook& h) { h.onDeactivate = [](Hook&) { throw std::runtime_error("deactivate failed"); }; });
    // The object is already active, so this component is created and activated at once. Setting
    // its callback afterwards is still in time for the destroy moment.
    Hook* second = root->sceneObject().AddComponent<Hook>("second");
    second->onDestroyed = [](Hook&) { throw std::runtime_error("destroy failed"); };
    Hook* child = MakeHook("child", &root->transform());
    Ref<SceneObject> rootRef(root->sceneObject()), childRef(child->sceneObject());
    host.StepFrame();
    g_destructionLog.clear();
    try {
        Object::DestroyImmediate(&root->sceneObject());
        ADD_FAILURE() << "the error was lost";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "deactivate failed");
    }
    EXPECT_FALSE(rootRef);
    EXPECT_FALSE(childRef);
    // All deactivations come first, then all destroy moments; within each pass components go in
    // the order they were added, and the parent before its child.
    EXPECT_EQ(g_destructionLog, (std::vector<std::string>{"root:deactivate", "second:deactivate", "child:deactivate", "root:destroy", "second:destroy", "child:destroy"}));
    EXPECT_TRUE(sink->Contains(LogLevel::Error, "SceneObject: another error in the moments of 'root': destroy failed"));
    Log::RemoveSink(sink);
    // A component alone.
    Hook* lone = MakeHook("lone", nullptr, [](Hook& h) { h.onDestroyed = [](Hook&) { throw std::logic_error("lone failed"); }; });
    Ref<Hook> loneRef(lone);
    // The same rule without a subtree: the error reaches the caller, and the component is dead all
    // the same.
    EXPECT_THROW(Object::DestroyImmediate(lone), std::logic_error);
    EXPECT_FALSE(loneRef);
    host.StepFrames(2);
}

// SetActive throws, but only after the whole subtree is switched off. "second" and "child" both
// come after the failing hook in the walk, so they would stay enabled if it stopped there.
TEST_F(DestructionSafetyTest, ThrowingDeactivationStillDeactivatesTheWholeSubtree) {
    Hook* root = MakeHook("root", nullptr, [](Hook& h) { h.onDeactivate = [](Hook&) { throw std::runtime_error("deactivate failed"); }; });
    Hook* second = root->sceneObject().AddComponent<Hook>("second");
    Hook* child = MakeHook("child", &root->transform());
    host.StepFrame();
    g_destructionLog.clear();
    EXPECT_THROW(root->sceneObject().SetActive(false), std::runtime_error);
    EXPECT_EQ(g_destructionLog, (std::vector<std::string>{"root:deactivate", "second:deactivate", "child:deactivate"}));
    EXPECT_FALSE(second->isActiveAndEnabled());
    EXPECT_FALSE(child->isActiveAndEnabled());
    g_destructionLog.clear();
    host.StepFrame();
    EXPECT_TRUE(g_destructionLog.empty()) << "no moments for the inactive subtree";
}

// While a scene is torn down, its dying objects still see a consistent scene: the objects not yet
// destroyed, in order; an object created during the teardown is destroyed with the rest.
TEST_F(DestructionSafetyTest, SceneTeardownKeepsTheSceneConsistentForItsMoments) {
    Runtime& rt = host.runtime();
    Scene& level = rt.CreateScene("Level");
    rt.setActiveScene(&level);
    std::vector<size_t> seen;
    Ref<SceneObject> late;
    for (const char* name : {"r0", "r1", "r2"})
        MakeHook(name, nullptr, [&](Hook& h) {
            h.onDestroyed = [&](Hook&) {
                // The object whose moment is running still counts as a root of the scene here.
                seen.push_back(level.GetRootObjects().size());
                // Only the first moment creates it, since "late" is still alive during the other
                // two.
                if (!late) late = SceneObject::Create("late", &level);
            };
        });
    // Takes the level out of the active role before it is destroyed.
    rt.setActiveScene(&rt.persistentScene());
    // The reference to the level must not be used after this call; the checks rely on what the
    // hooks recorded.
    rt.DestroyScene(level);
    // r0 sees r0, r1, r2 and adds "late"; r1 sees r1, r2, late; r2 sees r2, late. That gives 3, 3,
    // 2.
    EXPECT_EQ(seen, (std::vector<size_t>{3, 3, 2}));
    EXPECT_FALSE(late) << "created during the teardown, destroyed with the rest";
}


// Destroying many objects keeps the scene's list in adoption order with no empty slot showing,
// across the list's compactions, a move to another scene and the scene's own teardown.
TEST_F(DestructionSafetyTest, DestroyingManyObjectsKeepsTheSceneListInOrder) {
    Runtime& rt = host.runtime();
    Scene& level = rt.CreateScene("Level");
    std::vector<std::string> expected;
    for (int i = 0; i < 150; ++i) {
        SceneObject* root = SceneObject::Create("r" + std::to_string(i), &level);
        // Created as a root and parented afterwards, so it takes its place in the list right after
        // its parent: r0, c0, r1, c1 and so on.
        SceneObject::Create("c" + std::to_string(i), &level)->transform().SetParent(&root->transform());
        expected.insert(expected.end(), {"r" + std::to_string(i), "c" + std::to_string(i)});
    }
    auto names = [&] {
        std::vector<std::string> out;
        // An empty slot becomes a visible name, so one that shows through makes the comparison
        // fail instead of being skipped.
        for (const auto& o : level.objects()) out.push_back(o ? o->name() : "<empty>");
        return out;
    };
    auto find = [&](const std::string& name) {
        for (const auto& o : level.objects())
            if (o && o->name() == name) return o.get();
        // The cast gives both returns the same type, which the deduced return type of a lambda
        // requires.
        return static_cast<SceneObject*>(nullptr);
    };
    auto gone = [&](const std::string& name) { std::erase(expected, name); };
    // Every third root (with its child) from the back, then every fifth remaining child from the front.
    for (int i = 149; i >= 0; i -= 3) {
        // The index runs 149, 146, down to 2: 50 roots go and each takes its child, leaving 200 of
        // the 300 objects.
        Object::DestroyImmediate(find("r" + std::to_string(i)));
        gone("r" + std::to_string(i));
        gone("c" + std::to_string(i));
    }
    EXPECT_EQ(names(), expected);
    for (int i = 0; i < 150; i += 5) {
        // Some of these children died with their roots, for example c5 and c20, so the lookup may
        // find nothing. Of the 30 indices 20 still match, leaving 180 objects.
        if (SceneObject* c = find("c" + std::to_string(i))) {
            Object::DestroyImmediate(c);
            gone("c" + std::to_string(i));
        }
    }
    EXPECT_EQ(names(), expected);
    SceneObject* moved = find("r1");
    // The child moves along with its root, so both names leave this list although neither object
    // is destroyed.
    moved->MoveToScene(&rt.persistentScene());
    gone("r1");
    gone("c1");
    EXPECT_EQ(names(), expected);
    // By now it belongs to the persistent scene, so its death must not touch the level's list; r4
    // below is the one that shortens it.
    Object::DestroyImmediate(moved);
    Object::DestroyImmediate(find("r4"));
    gone("r4");
    gone("c4");
    EXPECT_EQ(names(), expected);
    // 176 objects are still in the list, so the teardown itself works on a list that has already
    // been thinned out.
    rt.DestroyScene(level);
}

}  // namespace
