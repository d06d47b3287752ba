// Per-run services: the engine's made at start, services built inside other services' constructors, teardown order, cycles.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "engine/app/HeadlessHost.hpp"
#include "engine/assets/AssetDatabase.hpp"
#include "engine/core/Application.hpp"
#include "engine/core/Exceptions.hpp"
#include "engine/core/FrameStages.hpp"
#include "engine/core/LifecycleHost.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/ServiceTable.hpp"
#include "engine/input/Input.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/scenes/SceneManager.hpp"
#include "engine/time/Time.hpp"
#include "engine/tween/TweenManager.hpp"
#include "engine/ui/Screen.hpp"
#include "engine/ui/EventSystem.hpp"

using namespace Vorland::Engine;

namespace {
std::vector<std::string> g_gone;

template <int N>
struct Leaf {
    ~Leaf() { g_gone.push_back("leaf" + std::to_string(N)); }
};

// Its constructor asks for many other services, so the service table grows while it is built.
struct Hub {
    Leaf<1>* first;
    Hub() {
        first = &Runtime::Current().Service<Leaf<1>>();
        Runtime::Current().Service<Leaf<2>>();
        Runtime::Current().Service<Leaf<3>>();
        Runtime::Current().Service<Leaf<4>>();
        Runtime::Current().Service<Leaf<5>>();
        Runtime::Current().Service<Leaf<6>>();
        Runtime::Current().Service<Leaf<7>>();
        Runtime::Current().Service<Leaf<8>>();
    }
    ~Hub() { g_gone.push_back("hub"); }
};

struct SelfNeeding {
    SelfNeeding() { Runtime::Current().Service<SelfNeeding>(); }
};
}  // namespace

TEST(ServiceTest, ServicesBuiltInsideAServiceConstructorAreSafeAndOutliveIt) {
    g_gone.clear();
    {
        HeadlessHost host;
        Hub& hub = host.runtime().Service<Hub>();
        EXPECT_EQ(&host.runtime().Service<Hub>(), &hub);
        EXPECT_EQ(&host.runtime().Service<Leaf<1>>(), hub.first);
        EXPECT_EQ(host.runtime().TryService<Leaf<8>>(), &host.runtime().Service<Leaf<8>>());
    }
    ASSERT_FALSE(g_gone.empty());
    EXPECT_EQ(g_gone.front(), "hub") << "a service goes before the services it was built on";
    EXPECT_EQ(g_gone.back(), "leaf1");
}

TEST(ServiceTest, AServiceThatNeedsItselfIsRefused) {
    HeadlessHost host;
    try {
        host.runtime().Service<SelfNeeding>();
        ADD_FAILURE() << "no error";
    } catch (const InvalidOperationException& e) {
        EXPECT_NE(std::string(e.what()).find("SelfNeeding asks for itself while it is being created"), std::string::npos) << e.what();
    }
    EXPECT_EQ(host.runtime().TryService<SelfNeeding>(), nullptr);
}

// The engine's own services exist from the runtime's start (nothing is built on first use), and the
// static accessors read the state the runtime hands down only while it runs.
TEST(ServiceTest, EngineServicesAreMadeAtStartAndTheAccessorsFollowTheRuntime) {
    {
        HeadlessHost host;
        Runtime& rt = host.runtime();
        EXPECT_NE(rt.TryService<InputState>(), nullptr);
        EXPECT_NE(rt.TryService<AssetDatabase>(), nullptr);
        EXPECT_NE(rt.TryService<SceneManager>(), nullptr);
        EXPECT_NE(rt.TryService<PhysicsWorld>(), nullptr);
        EXPECT_NE(rt.TryService<TweenManager>(), nullptr);
        EXPECT_NE(rt.TryService<EventSystem>(), nullptr);
        EXPECT_EQ(LifecycleHost::TryCurrent(), &rt);
        EXPECT_EQ(&Services(), &rt.services());
        EXPECT_EQ(TryServices(), &rt.services());
        EXPECT_EQ(&Services().Get<SceneManager>(), rt.TryService<SceneManager>());
        rt.screenWidth = 640;
        EXPECT_EQ(Screen::width(), 640);
        rt.platform = RuntimePlatform::Android;
        rt.isEditor = true;
        EXPECT_TRUE(Application::running());
        EXPECT_EQ(Application::platform(), RuntimePlatform::Android);
        EXPECT_TRUE(Application::isEditor());
        Application::setTargetFrameRate(30);
        EXPECT_EQ(rt.targetFrameRate, 30);
        EXPECT_EQ(Application::targetFrameRate(), 30);
        rt.time().timeScale = 0.5f;
        EXPECT_EQ(Time::timeScale(), 0.5f);
        rt.Service<InputState>().InjectKey(KeyCode::Space, true);
        host.StepFrame();
        EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
    }
    EXPECT_EQ(LifecycleHost::TryCurrent(), nullptr);
    EXPECT_EQ(TryServices(), nullptr);
    EXPECT_THROW(Services(), InvalidOperationException);
    EXPECT_FALSE(Application::running());
    EXPECT_THROW(Application::platform(), InvalidOperationException);
    EXPECT_THROW(Application::setTargetFrameRate(60), InvalidOperationException);
    EXPECT_THROW(Screen::width(), InvalidOperationException);
    EXPECT_THROW(Time::deltaTime(), InvalidOperationException);
    EXPECT_THROW(Input::GetKey(KeyCode::Space), InvalidOperationException);
    EXPECT_THROW(SceneObject::Create("orphan"), InvalidOperationException);
}

namespace {
// The frame stages, without a runtime: what a lower layer's service is handed.
struct CountingStages final : StageHost {
    int AddStage(FrameStage, StageFn) override { return ++added; }
    void RemoveStage(int) override { ++removed; }
    int added = 0, removed = 0;
};

bool g_foundItselfWhileGoing = true;
// Made on first use: handed the context, and looks itself up as it goes.
struct LooksBack {
    ServiceTable* table;
    explicit LooksBack(const ServiceContext& context) : table(&context.services) { context.stages.AddStage(FrameStage::Late, [] {}); }
    ~LooksBack() { g_foundItselfWhileGoing = table->TryGet<LooksBack>() != nullptr; }
};
}  // namespace

// A service of a lower layer runs on what it is handed, with no runtime at all; the table makes
// each type once, names the services only the start-up can make, and hands lazily made ones their
// context.
TEST(ServiceTest, ServicesRunOnTheStagesTheyAreHandedAndTheTableMakesEachOnce) {
    CountingStages stages;
    {
        ServiceTable table(stages);
        try {
            table.Get<TweenManager>();
            ADD_FAILURE() << "no error";
        } catch (const InvalidOperationException& e) {
            EXPECT_NE(std::string(e.what()).find("TweenManager is made by the runtime at its start"), std::string::npos) << e.what();
        }
        TweenManager& tweens = table.Make<TweenManager>(stages);
        EXPECT_EQ(&table.Get<TweenManager>(), &tweens);
        EXPECT_EQ(stages.added, 1);
        EXPECT_THROW(table.Make<TweenManager>(stages), InvalidOperationException);
        table.Get<LooksBack>();
        EXPECT_EQ(stages.added, 2);
    }
    EXPECT_EQ(stages.removed, 1) << "the tween manager removes its stage as it goes";
    EXPECT_FALSE(g_foundItselfWhileGoing) << "a service being destroyed no longer finds itself";
}
