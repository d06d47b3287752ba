// Event bus: order of delivery, removal, re-entrancy, logging, and the missing-config error.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include "engine/app/HeadlessHost.hpp"
#include "engine/core/Exceptions.hpp"
#include "engine/core/SceneObject.hpp"
#include "framework/event_bus/EventBus.hpp"
#include "framework/modules/TesselCommonException.hpp"
#include "framework/modules/ModuleRegistry.hpp"
#include "tests/framework/modules/ExpectThrow.hpp"
#include "tests/framework/modules/LogCapture.hpp"

namespace TestEvents {
struct Ping {
    int value = 0;
    int Doubled() const { return value * 2; }
};
VORLAND_TYPE_NAME(Ping)
VORLAND_MEMBERS(Ping, value, Doubled)

struct Pong {};
VORLAND_TYPE_NAME(Pong)
}  // namespace TestEvents

namespace {

using namespace Vorland::Tessel::Common::EventBus;
using Vorland::Engine::LogLevel;
using Vorland::Engine::Object;
using Vorland::Tessel::Common::ModuleManagement::ModuleRegistry;
using TestEvents::Ping;
using TestEvents::Pong;
using PingBus = EventBus<Ping>;

std::vector<std::string> g_calls;

// A subscriber whose reaction to a Ping is set per test.
struct Subscriber {
    std::string name;
    std::function<void(Subscriber&)> reaction;
    std::vector<int> received;
    void OnPing(Object*, const Ping& e) {
        g_calls.push_back(name);
        received.push_back(e.value);
        if (reaction) reaction(*this);
    }
    void OnPingByValue(Object*, Ping) { g_calls.push_back(name + "#value"); }
    void OnPong(Object*, const Pong&) { g_calls.push_back(name + "#pong"); }
    EventListener<Ping> Listener() { return {this, &Subscriber::OnPing}; }
};

class EventBusTest : public ::testing::Test {
protected:
    void SetUp() override { Configure({.logEmit = false}); }
    void TearDown() override {
        // The lists outside any run are the process's: leave them empty for the next test.
        while (!PingBus::Listeners().empty()) PingBus::RemoveListener(PingBus::Listeners().back());
        while (!EventBus<Pong>::Listeners().empty()) EventBus<Pong>::RemoveListener(EventBus<Pong>::Listeners().back());
    }
    void Configure(EventBusConfigModule::Settings s) {
        config = std::make_unique<EventBusConfigModule>(s);  // the previous one dies, so the new one may register
        registry.modules = {config.get()};
        registry.Bootstrap();
        g_calls.clear();
    }
    std::vector<std::string> Emit(int value = 1) {
        g_calls.clear();
        PingBus::Emit(nullptr, Ping{value});
        return g_calls;
    }
    using Calls = std::vector<std::string>;

    std::unique_ptr<EventBusConfigModule> config;
    ModuleRegistry registry;
    Vorland::Tests::LogCapture log;
    Subscriber a{"A", nullptr, {}}, b{"B", nullptr, {}}, c{"C", nullptr, {}}, d{"D", nullptr, {}};
};

TEST_F(EventBusTest, DeliversToTheLatestRegistrationFirst) {
    PingBus::AddListener(a.Listener());
    PingBus::AddListener(b.Listener());
    EXPECT_EQ(Emit(5), (Calls{"B", "A"}));
    EXPECT_EQ(a.received, std::vector<int>{5});
}

TEST_F(EventBusTest, ListenersEqualWhenTheyBindTheSameOperationOnTheSameObject) {
    EXPECT_TRUE(a.Listener() == a.Listener());
    EXPECT_FALSE(a.Listener() == b.Listener());
    EXPECT_FALSE(a.Listener() == EventListener<Ping>(&a, &Subscriber::OnPingByValue));
    EXPECT_FALSE(EventListener<Ping>() == a.Listener());
    EXPECT_FALSE(static_cast<bool>(EventListener<Ping>()));
    EXPECT_FALSE(static_cast<bool>(EventListener<Ping>(static_cast<Subscriber*>(nullptr), &Subscriber::OnPing)));

    // A compile-time bound listener is the same listener.
    auto bound = EventListener<Ping>::Bind<&Subscriber::OnPing>(&a);
    EXPECT_TRUE(bound == a.Listener());
    PingBus::AddListener(bound);
    PingBus::AddListener<&Subscriber::OnPing>(&b);
    EXPECT_EQ(Emit(), (Calls{"B", "A"}));
    PingBus::RemoveListener(a.Listener());
    PingBus::RemoveListener<&Subscriber::OnPing>(&b);
    EXPECT_TRUE(PingBus::Listeners().empty());

    // An empty listener can be registered but is never called.
    PingBus::AddListener(EventListener<Ping>());
    EXPECT_EQ(Emit(), Calls{});
}

TEST_F(EventBusTest, DuplicateRegistrationIsCalledTwiceAndRemovedOneAtATime) {
    PingBus::AddListener(a.Listener());
    PingBus::AddListener(b.Listener());
    PingBus::AddListener(a.Listener());
    EXPECT_EQ(Emit(), (Calls{"A", "B", "A"}));
    PingBus::RemoveListener(a.Listener());  // the earliest one
    EXPECT_EQ(Emit(), (Calls{"A", "B"}));
    PingBus::RemoveListener(c.Listener());  // not registered: ignored
    EXPECT_EQ(PingBus::Listeners().size(), 2u);
}

TEST_F(EventBusTest, ReentrantAddRemoveAndEmitFollowTheWalk) {
    // Self-removal: the earlier ones are still called once each.
    PingBus::AddListener(a.Listener());
    PingBus::AddListener(b.Listener());
    PingBus::AddListener(c.Listener());
    c.reaction = [](Subscriber& s) { PingBus::RemoveListener(s.Listener()); };
    EXPECT_EQ(Emit(), (Calls{"C", "B", "A"}));
    EXPECT_EQ(Emit(), (Calls{"B", "A"}));

    // A listener added during an emission is first called by the next one.
    b.reaction = [this](Subscriber&) {
        if (PingBus::Listeners().size() < 3) PingBus::AddListener(d.Listener());
    };
    EXPECT_EQ(Emit(), (Calls{"B", "A"}));
    EXPECT_EQ(Emit(), (Calls{"D", "B", "A"}));
    PingBus::RemoveListener(d.Listener());

    // A nested emission runs to completion first, over the list as it is then.
    b.reaction = [](Subscriber&) {
        if (g_calls.size() == 1) PingBus::Emit(nullptr, Ping{2});
    };
    EXPECT_EQ(Emit(), (Calls{"B", "B", "A", "A"}));
}

TEST_F(EventBusTest, RemovingALaterPositionDuringAnEmissionStaysSafe) {
    // Each subscriber is registered once: [A, B, C, D]. While C runs it removes A and B, which this
    // emission has yet to visit: D and C are called, nobody twice, and the walk ends inside the list.
    for (Subscriber* s : {&a, &b, &c, &d}) PingBus::AddListener(s->Listener());
    c.reaction = [this](Subscriber&) {
        PingBus::RemoveListener(a.Listener());
        PingBus::RemoveListener(b.Listener());
    };
    EXPECT_EQ(Emit(), (Calls{"D", "C"}));

    // [C, D] again with B appended; D removes C (below it) and emits again: the nested emission and
    // the outer walk both stay on the list.
    PingBus::AddListener(b.Listener());
    c.reaction = nullptr;
    d.reaction = [this](Subscriber&) {
        if (g_calls.size() == 2) {
            PingBus::RemoveListener(c.Listener());
            PingBus::Emit(nullptr, Ping{3});
        }
    };
    EXPECT_EQ(Emit(), (Calls{"B", "D", "B", "D"}));
    EXPECT_EQ(PingBus::Listeners().size(), 2u);
}

TEST_F(EventBusTest, RandomRemovalsAndAdditionsDuringEmissionsNeverCallAnyoneTwice) {
    // Twelve subscribers; whoever is called removes a few random subscribers (anywhere in the list)
    // and re-adds some. Per emission: nobody is called twice, and everyone who was registered when
    // the emission began and was never removed during it is called exactly once.
    std::vector<Subscriber> subs(12);
    std::vector<long> callsThisEmission(subs.size());
    std::vector<bool> removedThisEmission(subs.size());
    unsigned seed = 12345;
    auto next = [&seed](unsigned bound) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % bound;
    };
    auto indexOf = [&](const Subscriber& s) { return static_cast<size_t>(&s - subs.data()); };
    for (size_t i = 0; i < subs.size(); ++i) {
        subs[i].name = std::to_string(i);
        subs[i].reaction = [&](Subscriber& self) {
            ++callsThisEmission[indexOf(self)];
            for (unsigned k = next(3); k > 0; --k) {
                Subscriber& victim = subs[next(static_cast<unsigned>(subs.size()))];
                removedThisEmission[indexOf(victim)] = true;
                PingBus::RemoveListener(victim.Listener());
            }
            if (next(2) == 0) PingBus::AddListener(subs[next(static_cast<unsigned>(subs.size()))].Listener());
        };
        PingBus::AddListener(subs[i].Listener());
    }
    for (int emission = 0; emission < 300; ++emission) {
        std::vector<long> registeredAtStart(subs.size());
        for (size_t i = 0; i < subs.size(); ++i)
            registeredAtStart[i] = std::count(PingBus::Listeners().begin(), PingBus::Listeners().end(), subs[i].Listener());
        std::fill(callsThisEmission.begin(), callsThisEmission.end(), 0);
        std::fill(removedThisEmission.begin(), removedThisEmission.end(), false);
        PingBus::Emit(nullptr, Ping{emission});
        for (size_t i = 0; i < subs.size(); ++i) {
            EXPECT_LE(callsThisEmission[i], registeredAtStart[i]) << "emission " << emission << ", subscriber " << i;
            if (!removedThisEmission[i]) {
                EXPECT_EQ(callsThisEmission[i], registeredAtStart[i]) << "emission " << emission << ", subscriber " << i;
            }
        }
        if (PingBus::Listeners().size() < 3) {
            for (auto& sub : subs) PingBus::AddListener(sub.Listener());  // keep the bus populated
        }
    }
}

TEST_F(EventBusTest, AListenerErrorLeavesTheEmissionAtOnce) {
    PingBus::AddListener(a.Listener());
    PingBus::AddListener(b.Listener());
    b.reaction = [](Subscriber&) { throw std::runtime_error("listener failed"); };
    EXPECT_THROW(PingBus::Emit(nullptr, Ping{}), std::runtime_error);
    EXPECT_EQ(g_calls, Calls{"B"});
    b.reaction = nullptr;
    EXPECT_EQ(Emit(), (Calls{"B", "A"}));  // the bus is usable afterwards
}

TEST_F(EventBusTest, BusesOfDifferentTypesAreIndependent) {
    PingBus::AddListener(a.Listener());
    EventBus<Pong>::AddListener({&b, &Subscriber::OnPong});
    EventBus<Pong>::Emit(nullptr, Pong{});
    EXPECT_EQ(g_calls, Calls{"B#pong"});
    EXPECT_EQ(EventBus<Pong>::TypeName(), "EventBus<Pong>");
}

TEST_F(EventBusTest, LogsFollowTheirSwitches) {
    struct Case {
        EventBusConfigModule::Settings settings;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {{.logEmit = true}, {"EventBus<Ping>: Emitting to 0 listeners\n", "EventBus<Ping>: Emitting to 1 listeners\n"}},
        {{.logEmit = false, .logArguments = true}, {}},
        {{.logEmit = true, .logArguments = true},
         {"EventBus<Ping>: Emitting to 0 listeners\nDoubled: 8\nvalue: 4\n\n", "EventBus<Ping>: Emitting to 1 listeners\nDoubled: 8\nvalue: 4\n\n"}},
        {{.logEmit = false, .logAddListener = true, .logRemoveListener = true},
         {"EventBus<Ping>: Adding listener", "EventBus<Ping>: Removing listener", "EventBus<Ping>: Removing listener"}},
    };
    for (const Case& c : cases) {
        Configure(c.settings);
        log.sink->Clear();
        PingBus::Emit(nullptr, Ping{4});
        PingBus::AddListener(a.Listener());
        PingBus::Emit(nullptr, Ping{4});
        PingBus::RemoveListener(a.Listener());
        PingBus::RemoveListener(a.Listener());  // logged although nothing is removed
        std::vector<std::string> lines;
        for (auto& e : log.entries()) {
            EXPECT_EQ(e.level, LogLevel::Info);
            lines.push_back(e.message);
        }
        EXPECT_EQ(lines, c.expected);
    }
}

TEST_F(EventBusTest, WithoutTheConfigModuleEveryOperationRaisesBeforeChangingAnything) {
    PingBus::AddListener(a.Listener());
    config.reset();
    const std::string missing =
        "No instances of EventBusConfigModule is registered! Make sure you have an instance registered on the ModuleRegistry.";
    using Vorland::Tests::ThrowsWithMessage;
    using Vorland::Tessel::Common::Core::TesselCommonException;
    EXPECT_TRUE(ThrowsWithMessage<TesselCommonException>([&] { PingBus::AddListener(b.Listener()); }, missing));
    EXPECT_TRUE(ThrowsWithMessage<TesselCommonException>([&] { PingBus::RemoveListener(a.Listener()); }, missing));
    EXPECT_TRUE(ThrowsWithMessage<TesselCommonException>([&] { PingBus::Emit(nullptr, Ping{}); }, missing));
    EXPECT_EQ(PingBus::Listeners().size(), 1u);
    EXPECT_TRUE(g_calls.empty());
    Configure({.logEmit = false});
}

TEST_F(EventBusTest, AConfigModuleDestroyedByTheEngineCountsAsAbsent) {
    PingBus::AddListener(a.Listener());
    Object::DestroyImmediate(config.get());  // dead to the engine, its memory still held
    EXPECT_THROW(PingBus::Emit(nullptr, Ping{}), Vorland::Tessel::Common::Core::TesselCommonException);
    EXPECT_TRUE(g_calls.empty());
    Configure({.logEmit = false});  // a new module registers and the bus follows it
    EXPECT_EQ(Emit(), (Calls{"A"}));
}

TEST_F(EventBusTest, FreeFunctionsAreListenersToo) {
    static int count = 0;
    EventListener<Ping> fn = +[](Object*, const Ping& e) { count += e.value; };
    PingBus::AddListener(fn);
    PingBus::Emit(nullptr, Ping{3});
    PingBus::RemoveListener(fn);
    PingBus::Emit(nullptr, Ping{3});
    EXPECT_EQ(count, 3);
}

// Engine objects are called on their member without an invoker in between; a virtual member
// reaches the final override, and the object may sit behind another base (then the invoker calls).
struct Tagged {
    virtual ~Tagged() = default;
    int tag = 7;
};
struct ObjectSubscriber : Object, Tagged {
    std::string name;
    explicit ObjectSubscriber(std::string n) : name(std::move(n)) {}
    virtual void OnPing(Object*, const Ping& e) { g_calls.push_back(name + ":" + std::to_string(e.value + tag)); }
    void Leave(Object*, const Ping&) {
        g_calls.push_back(name + ":leaves");
        PingBus::RemoveListener({this, &ObjectSubscriber::Leave});
    }
};
struct Padding {
    virtual ~Padding() = default;
    long pad = 0;
};
struct LoudSubscriber : Padding, ObjectSubscriber {
    explicit LoudSubscriber(std::string n) : ObjectSubscriber(std::move(n)) {}
    void OnPing(Object*, const Ping&) override { g_calls.push_back(name + ":loud"); }
};
struct BehindSubscriber : Tagged, Object {
    void OnPing(Object*, const Ping& e) { g_calls.push_back("behind:" + std::to_string(e.value + tag)); }
};

TEST_F(EventBusTest, EngineObjectSubscribersAreCalledOnTheirOwnMember) {
    ObjectSubscriber quiet("Q");
    LoudSubscriber loud("L");
    BehindSubscriber behind;
    EventListener<Ping> direct(&quiet, &ObjectSubscriber::OnPing);
    EXPECT_TRUE(direct == (EventListener<Ping>::Bind<&ObjectSubscriber::OnPing>(&quiet)));
    EXPECT_FALSE(direct == EventListener<Ping>(&loud, &ObjectSubscriber::OnPing));
    PingBus::AddListener(direct);
    PingBus::AddListener({&loud, &ObjectSubscriber::OnPing});
    PingBus::AddListener({&behind, &BehindSubscriber::OnPing});
    PingBus::AddListener({&quiet, &ObjectSubscriber::Leave});
    PingBus::AddListener(a.Listener());
    EXPECT_EQ(Emit(1), (Calls{"A", "Q:leaves", "behind:8", "L:loud", "Q:8"}));
    EXPECT_EQ(Emit(2), (Calls{"A", "behind:9", "L:loud", "Q:9"}));
    PingBus::RemoveListener<&ObjectSubscriber::OnPing>(&quiet);  // the bound form removes the direct one
    PingBus::RemoveListener<&BehindSubscriber::OnPing>(&behind);
    {
        Subscription held = PingBus::Subscribe({&quiet, &ObjectSubscriber::OnPing});
        EXPECT_EQ(Emit(3), (Calls{"Q:10", "A", "L:loud"}));
    }
    EXPECT_EQ(PingBus::Listeners().size(), 2u);
}

TEST_F(EventBusTest, ASubscriptionRemovesItsRegistrationExactlyOnce) {
    {
        Subscription held = PingBus::Subscribe(a.Listener());
        EXPECT_EQ(Emit(), (Calls{"A"}));
    }
    EXPECT_TRUE(PingBus::Listeners().empty()) << "the handle's death removes the listener";

    // Moved twice, then destroyed: removed once, so a second registration of the same listener stays.
    PingBus::AddListener(a.Listener());
    {
        Subscription first = PingBus::Subscribe(a.Listener());
        Subscription second = std::move(first);
        Subscription third;
        third = std::move(second);
        EXPECT_FALSE(first);
        EXPECT_FALSE(second);
        EXPECT_TRUE(third);
        EXPECT_EQ(Emit(), (Calls{"A", "A"}));
    }
    EXPECT_EQ(Emit(), (Calls{"A"}));
    PingBus::RemoveListener(a.Listener());

    // Assigning over a live handle removes what it held; Reset removes early, Release lets go.
    Subscription s = PingBus::Subscribe(a.Listener());
    s = PingBus::Subscribe(b.Listener());
    EXPECT_EQ(Emit(), (Calls{"B"}));
    s.Reset();
    EXPECT_TRUE(PingBus::Listeners().empty());
    s.Reset();  // nothing left to remove
    s = PingBus::Subscribe(c.Listener());
    s.Release();
    s = Subscription();
    EXPECT_EQ(Emit(), (Calls{"C"})) << "a released registration lives on";
}

TEST_F(EventBusTest, SubscriptionsClearInTheOrderTheyWereAdded) {
    Configure({.logEmit = false, .logRemoveListener = true});
    log.sink->Clear();
    {
        Subscriptions subs;
        subs += PingBus::Subscribe(a.Listener());
        subs += EventBus<Pong>::Subscribe({&b, &Subscriber::OnPong});
        subs.Clear();
        EXPECT_TRUE(PingBus::Listeners().empty());
        EXPECT_TRUE(EventBus<Pong>::Listeners().empty());
        std::vector<std::string> lines;
        for (auto& e : log.entries()) lines.push_back(e.message);
        EXPECT_EQ(lines, (std::vector<std::string>{"EventBus<Ping>: Removing listener", "EventBus<Pong>: Removing listener"}));
        subs += PingBus::Subscribe(c.Listener());  // the next activation
    }
    EXPECT_TRUE(PingBus::Listeners().empty()) << "a subscriber that dies while subscribed leaves nothing behind";
}

TEST_F(EventBusTest, HandlesResetDuringAnEmissionFollowTheWalk) {
    // [A, B, C, D]; C resets its own handle and A's (below it): D and C were called, B still is, A never.
    std::vector<Subscription> subs;
    for (Subscriber* s : {&a, &b, &c, &d}) subs.push_back(PingBus::Subscribe(s->Listener()));
    c.reaction = [&subs](Subscriber&) {
        subs[2].Reset();
        subs[0].Reset();
    };
    EXPECT_EQ(Emit(), (Calls{"D", "C", "B"}));
    EXPECT_EQ(Emit(), (Calls{"D", "B"}));
}

TEST_F(EventBusTest, AHandleOutlivingTheConfigModuleStillLeavesQuietly) {
    Subscription early = PingBus::Subscribe(a.Listener());
    Subscription late = PingBus::Subscribe(b.Listener());
    config.reset();
    EXPECT_THROW(early.Reset(), Vorland::Tessel::Common::Core::TesselCommonException) << "an explicit removal raises as RemoveListener does";
    EXPECT_EQ(PingBus::Listeners().size(), 2u) << "and changes nothing";
    EXPECT_TRUE(early) << "the handle still owns its registration";
    late = Subscription();
    EXPECT_EQ(PingBus::Listeners().size(), 1u) << "the destructor's removal cannot raise: it erases without the module";
    early = Subscription();
    EXPECT_TRUE(PingBus::Listeners().empty());
    Configure({.logEmit = false});
}

// Each run keeps its own listener lists and module registrations: what one run registers is never
// called by another run's emissions, even when left registered at its end, and a run does not see
// what was registered outside any run (nor that outside module).
TEST_F(EventBusTest, EachRunHasItsOwnListenersAndModules) {
    using Vorland::Tessel::Common::Core::TesselCommonException;
    PingBus::AddListener(a.Listener());
    for (Subscriber* inRun : {&b, &c}) {
        Vorland::Engine::HeadlessHost run;
        EXPECT_THROW(PingBus::Emit(nullptr, Ping{1}), TesselCommonException) << "the module registered outside is not this run's";
        EventBusConfigModule runConfig({.logEmit = false});
        ModuleRegistry runRegistry;
        runRegistry.modules = {&runConfig};
        runRegistry.Bootstrap();
        EXPECT_TRUE(PingBus::Listeners().empty());
        PingBus::AddListener(inRun->Listener());  // left registered when the run ends
        EXPECT_EQ(Emit(), (Calls{inRun->name}));
    }
    EXPECT_EQ(Emit(), (Calls{"A"}));
    EXPECT_EQ(PingBus::Listeners().size(), 1u);
}

// Emits a Ping with its run's number in every frame of the run it lives in.
class PingEveryFrame : public Vorland::Engine::Behaviour {
public:
    int value = 0;

protected:
    void OnFrame() override { PingBus::Emit(this, Ping{value}); }
};

// Two runs alive together, their frames interleaved (a preview beside the game): each frame's
// emissions reach only its own run's listeners, each run answers its own module, and the run left
// when the other is destroyed goes on alone; with no run current, a lookup of one says so.
TEST_F(EventBusTest, TwoRunsAliveTogetherNeverShareListenersOrModules) {
    using Vorland::Engine::HeadlessHost;
    using Vorland::Engine::Runtime;
    struct Run {
        HeadlessHost host;
        std::unique_ptr<EventBusConfigModule> config;
        ModuleRegistry registry;
        Subscriber listener;
        explicit Run(int value) : listener{"run" + std::to_string(value), nullptr, {}} {
            const Runtime::Scope in(host.runtime());
            config = std::make_unique<EventBusConfigModule>(EventBusConfigModule::Settings{.logEmit = false});
            registry.modules = {config.get()};
            registry.Bootstrap();
            PingBus::AddListener(listener.Listener());  // left registered: it goes with its run
            Vorland::Engine::SceneObject::Create("pinger")->AddComponent<PingEveryFrame>()->value = value;
        }
        ~Run() {
            const Runtime::Scope in(host.runtime());
            config.reset();
        }
        EventBusConfigModule* Module() {
            const Runtime::Scope in(host.runtime());
            return &EventBusConfigModule::Instance();
        }
    };
    PingBus::AddListener(a.Listener());  // outside any run: no run's frames reach it
    auto one = std::make_unique<Run>(1);
    Run two(2);
    EXPECT_EQ(Runtime::TryCurrent(), &one->host.runtime()) << "the first run stays current; the second, made beside it, does not take over";
    g_calls.clear();
    for (int i = 0; i < 2; ++i) {
        one->host.StepFrame();
        two.host.StepFrame();
    }
    EXPECT_EQ(g_calls, (Calls{"run1", "run2", "run1", "run2"}));
    EXPECT_EQ(one->listener.received, (std::vector<int>{1, 1}));
    EXPECT_EQ(two.listener.received, (std::vector<int>{2, 2}));
    EXPECT_EQ(one->Module(), one->config.get());
    EXPECT_EQ(two.Module(), two.config.get());
    EXPECT_EQ(Runtime::TryCurrent(), &one->host.runtime()) << "a frame gives back the run that was current before it";

    one.reset();
    EXPECT_EQ(Runtime::TryCurrent(), nullptr) << "the run that was current is gone, and no other is made current behind the host's back";
    EXPECT_THROW(Vorland::Engine::Services(), Vorland::Engine::InvalidOperationException);
    g_calls.clear();
    two.host.StepFrame();
    two.host.StepFrame();
    EXPECT_EQ(g_calls, (Calls{"run2", "run2"}));
    EXPECT_EQ(two.Module(), two.config.get());
    EXPECT_EQ(Emit(), (Calls{"A"})) << "outside any run, the process's own list";
}

}  // namespace
