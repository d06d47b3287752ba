// Scene helpers: init actions at their moments, DestroyOnInit, trigger forwarding and the routine hosts.
#include <vector>
#include <gtest/gtest.h>
#include "engine/app/HeadlessHost.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/routines/Routine.hpp"
#include "framework/utility/BehaviourSurrogates.hpp"
#include "framework/utility/DestroyOnInit.hpp"
#include "framework/utility/RoutineExtensions.hpp"
#include "framework/utility/TriggerEventAdapter.hpp"
#include "tests/framework/modules/LogCapture.hpp"

namespace {

using namespace Vorland::Engine;
using namespace Vorland::Tessel::Common::Utility;

// Counts the calls the base class makes to PerformAction, so that a single run can be told from
// one repeated at each activation.
struct CountingInit : InitActionBehaviour {
    int runs = 0;
    void PerformAction() override { ++runs; }
};

TEST(InitActionBehaviour, RunsAtTheChosenMoment) {
    struct Case {
        ComponentInitEventType when;
        int afterFirstFrame, afterTwoMoreActivations;
    };
    // The two numbers are running totals. Creation and FirstFrame act once and stay at 1, while
    // Activation acts again at each of the two later activations: 1 + 2 = 3.
    for (const Case& c : {Case{ComponentInitEventType::Creation, 1, 1}, Case{ComponentInitEventType::Activation, 1, 3},
                          Case{ComponentInitEventType::FirstFrame, 1, 1}}) {
        HeadlessHost host;
        auto* o = SceneObject::Create("o");
        o->SetActive(false);  // so that actionTime is set before creation
        auto* init = o->AddComponent<CountingInit>();
        init->actionTime = c.when;
        o->SetActive(true);
        host.StepFrames(2);
        EXPECT_EQ(init->runs, c.afterFirstFrame) << static_cast<int>(c.when);
        for (int i = 0; i < 2; ++i) {
            o->SetActive(false);
            o->SetActive(true);
        }
        // These frames give a FirstFrame action the chance to run a second time after the
        // reactivations, which it must not do.
        host.StepFrames(2);
        EXPECT_EQ(init->runs, c.afterTwoMoreActivations) << static_cast<int>(c.when);
    }
    // A newly constructed instance, attached to no object, shows the default moment.
    EXPECT_EQ(CountingInit().actionTime, ComponentInitEventType::FirstFrame);
}

// Records, at its destruction, whether the warning was already in the log.
struct DestructionProbe : Behaviour {
    // OnDestroyed dereferences both pointers without a check, so they must be set before the
    // object goes, and what they point to must still exist then.
    const Vorland::Tests::LogCapture* log = nullptr;
    bool* warnedFirst = nullptr;
    // Exactly one entry is required, so a warning logged after the destruction, or logged twice
    // before it, leaves the flag false.
    void OnDestroyed() override { *warnedFirst = log->entries().size() == 1 && log->entries()[0].level == LogLevel::Warning; }
};

TEST(DestroyOnInit, WarnsThenDestroysAtItsFirstFrame) {
    for (bool immediate : {false, true}) {
        HeadlessHost host;
        Vorland::Tests::LogCapture log;
        auto* crate = SceneObject::Create("Crate");
        bool warnedFirst = false;
        // The probe sits on the crate itself, so destroying the crate destroys the probe and takes
        // the reading at that moment.
        auto* probe = crate->AddComponent<DestructionProbe>();
        probe->log = &log;
        probe->warnedFirst = &warnedFirst;
        // With the crate inactive, immediate can be set before DestroyOnInit reaches its first
        // frame.
        crate->SetActive(false);
        auto* destroyer = crate->AddComponent<DestroyOnInit>();
        destroyer->immediate = immediate;
        crate->SetActive(true);
        // The raw crate pointer must not be used after the frame; the Ref can still be asked, and
        // it tests false once its object is destroyed.
        Ref<SceneObject> ref(crate);
        // A single frame has to be enough for both modes, so the deferred Destroy must also be
        // complete when StepFrame returns.
        host.StepFrame();
        EXPECT_FALSE(ref);
        EXPECT_TRUE(warnedFirst);
        ASSERT_EQ(log.entries().size(), 1u);
        EXPECT_EQ(log.entries()[0].message,
                  immediate ? "DestroyOnInit: calling DestroyImmediate on Crate sceneObject." : "DestroyOnInit: calling Destroy on Crate sceneObject.");
    }
}

TEST(TriggerEventAdapter, ForwardsEachContactToItsList) {
    HeadlessHost host;
    auto* zone = SceneObject::Create("zone");
    auto* adapter = zone->AddComponent<TriggerEventAdapter>();
    auto* other = SceneObject::Create("other")->AddComponent<BoxCollider>();
    adapter->DeliverTriggerEnter(*other);  // nothing bound: nothing happens
    std::vector<std::string> seen;
    // Each listener writes its own prefix, so a contact sent to the wrong list, or to more than
    // one, would change the recorded sequence.
    adapter->triggerEntered.AddListener([&](Collider& c) { seen.push_back("enter " + c.sceneObject().name()); });
    adapter->triggerStayed.AddListener([&](Collider& c) { seen.push_back("stay " + c.sceneObject().name()); });
    adapter->triggerExited.AddListener([&](Collider& c) { seen.push_back("exit " + c.sceneObject().name()); });
    adapter->DeliverTriggerEnter(*other);
    adapter->DeliverTriggerStay(*other);
    adapter->DeliverTriggerExit(*other);
    EXPECT_EQ(seen, (std::vector<std::string>{"enter other", "stay other", "exit other"}));
}

// The routine never ends by itself; it stops only when its host does. It keeps a reference to the
// counter, so the counter must live as long as the routine can be resumed.
Routine CountFrames(int& counter) {
    for (;;) {
        ++counter;
        co_await NextFrame{};
    }
}

TEST(RoutineHosts, GlobalHostSurvivesSceneChangesWhileTheSceneHostStopsWithItsScene) {
    HeadlessHost host;
    Runtime& rt = host.runtime();
    Scene& first = rt.activeScene();
    int a = 0, b = 0, sceneBound = 0;
    Extensions::StartRoutineInGlobalSurrogate(CountFrames(a));
    Extensions::StartRoutineInGlobalSurrogate(CountFrames(b));
    Extensions::StartRoutineInSceneSurrogate(CountFrames(sceneBound));
    // The address is kept to show later that the same host is still in use after the scene change.
    GlobalBehaviourSurrogate* global = &GlobalBehaviourSurrogate::Instance();
    EXPECT_EQ(global->sceneObject().scene(), &rt.persistentScene());
    EXPECT_EQ(SceneBehaviourSurrogate::Instance().sceneObject().scene(), &first);
    host.StepFrames(3);
    // The count is one more than the number of frames, because the first increment comes before
    // the first co_await: 1 + 3 = 4.
    EXPECT_EQ(a, 4);
    EXPECT_EQ(b, 4);
    EXPECT_EQ(sceneBound, 4);

    // The level's scene goes, another one comes.
    Scene& second = rt.CreateScene("Scenes/Second");
    // The second scene becomes active before the first is destroyed, so the runtime is not left
    // with a destroyed active scene.
    rt.setActiveScene(&second);
    rt.DestroyScene(first);
    host.StepFrames(3);
    // The global routine goes on from 4 to 7 over three more frames, while the scene-bound one
    // stays at 4 because its host went with the first scene.
    EXPECT_EQ(a, 7);
    EXPECT_EQ(sceneBound, 4);
    EXPECT_EQ(&GlobalBehaviourSurrogate::Instance(), global);  // created once
    // Asking again after the old host is gone must give a host in the scene that is active now.
    EXPECT_EQ(SceneBehaviourSurrogate::Instance().sceneObject().scene(), &second);
    // Counting the components also reveals a second global host that Instance() would not return.
    size_t globalHosts = 0;
    for (const auto& o : rt.persistentScene().objects()) globalHosts += o->GetComponents<GlobalBehaviourSurrogate>().size();
    EXPECT_EQ(globalHosts, 1u);
}

}  // namespace
