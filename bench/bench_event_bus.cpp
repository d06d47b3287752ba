// Event bus emission against its floor: a plain loop calling the same bound member operations by index.
#include <benchmark/benchmark.h>
#include <cstdint>
#include <memory>
#include <vector>
#include "engine/app/HeadlessHost.hpp"
#include "framework/event_bus/EventBus.hpp"
#include "framework/modules/ModuleRegistry.hpp"

namespace BenchEvents {
// A small typed event, like a coin change.
struct CoinsChanged {
    int32_t delta;
    int32_t total;
};
VORLAND_TYPE_NAME(CoinsChanged)
}  // namespace BenchEvents

namespace {

using namespace Vorland::Tessel::Common::EventBus;
using BenchEvents::CoinsChanged;
using Vorland::Engine::Object;
using Bus = EventBus<CoinsChanged>;

// Every listener does the same tiny work, so the figures measure dispatch. Subscribers are engine
// objects (components, modules), as in the game.
struct Sink : Object {
    int64_t total = 0;
    void OnCoins(Object*, const CoinsChanged& e) { total += e.delta; }
};
// The same work in a class that is not an engine object: its member operations go through their
// class's invoker (one indirect call more per delivery).
struct PlainSink {
    int64_t total = 0;
    void OnCoins(Object*, const CoinsChanged& e) { total += e.delta; }
};

// The bus needs its config module registered (logging off, as in a player build's hot path).
struct BusConfig {
    std::unique_ptr<EventBusConfigModule> module = std::make_unique<EventBusConfigModule>(EventBusConfigModule::Settings{.logEmit = false});
    BusConfig() {
        Vorland::Tessel::Common::ModuleManagement::ModuleRegistry registry;
        registry.modules = {module.get()};
        registry.Bootstrap();
    }
};
BusConfig& Config() {
    static BusConfig config;
    return config;
}

void ClearBus() {
    while (!Bus::Listeners().empty()) Bus::RemoveListener(Bus::Listeners().back());
}

// Emission to n listeners added in the {this, &C::M} form, on subscribers of class S.
template <class S>
void EmitMemberForm(benchmark::State& state) {
    Config();
    const auto n = static_cast<size_t>(state.range(0));
    std::vector<S> sinks(n);
    for (auto& s : sinks) Bus::AddListener({&s, &S::OnCoins});
    CoinsChanged e{1, 0};
    for (auto _ : state) {
        ++e.total;
        Bus::Emit(nullptr, e);
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(sinks.data());
    ClearBus();
}

void BM_EventBusEmit(benchmark::State& state) { EmitMemberForm<Sink>(state); }
void BM_EventBusEmitPlainClass(benchmark::State& state) { EmitMemberForm<PlainSink>(state); }

// The same with listeners made by Bind<&Sink::OnCoins> (operation fixed at compile time).
void BM_EventBusEmitBound(benchmark::State& state) {
    Config();
    const auto n = static_cast<size_t>(state.range(0));
    std::vector<Sink> sinks(n);
    for (auto& s : sinks) Bus::AddListener(EventListener<CoinsChanged>::Bind<&Sink::OnCoins>(&s));
    CoinsChanged e{1, 0};
    for (auto _ : state) {
        ++e.total;
        Bus::Emit(nullptr, e);
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(sinks.data());
    ClearBus();
}

void BM_RawCallLoop(benchmark::State& state) {
    const auto n = static_cast<size_t>(state.range(0));
    std::vector<Sink> sinks(n);
    struct Bound {
        Sink* object;
        void (Sink::*operation)(Object*, const CoinsChanged&);
    };
    std::vector<Bound> bound;
    for (auto& s : sinks) bound.push_back({&s, &Sink::OnCoins});
    benchmark::DoNotOptimize(bound.data());
    CoinsChanged e{1, 0};
    for (auto _ : state) {
        ++e.total;
        for (size_t i = 0; i < bound.size(); ++i) (bound[i].object->*bound[i].operation)(nullptr, e);
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(sinks.data());
}

// On every emission the first-registered listener removes one listener and adds a fresh one (the
// count stays N): listeners changing the bus during an emission.
struct Mutator {
    std::vector<Sink>* spares;
    size_t next = 0;
    Sink* victim = nullptr;
    int64_t total = 0;
    void OnCoins(Object*, const CoinsChanged& e) {
        total += e.delta;
        Bus::RemoveListener({victim, &Sink::OnCoins});
        victim = &(*spares)[next++ % spares->size()];
        Bus::AddListener({victim, &Sink::OnCoins});
    }
};

void BM_EventBusEmitMutating(benchmark::State& state) {
    Config();
    const auto n = static_cast<size_t>(state.range(0));
    std::vector<Sink> sinks(n - 2), spares(4);
    Mutator mutator{&spares};
    Bus::AddListener({&mutator, &Mutator::OnCoins});
    for (auto& s : sinks) Bus::AddListener({&s, &Sink::OnCoins});
    mutator.victim = &spares[3];
    Bus::AddListener({mutator.victim, &Sink::OnCoins});
    CoinsChanged e{1, 0};
    for (auto _ : state) {
        ++e.total;
        Bus::Emit(nullptr, e);
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(sinks.data());
    ClearBus();
}

// Two runs alive together, the current one switched before every emission (the worst case of a
// preview stepped beside the game: there the switch comes once per frame, not per emission). Each
// switch sends the bus to its run's lists and settings module anew.
void BM_EventBusEmitSwitchingRuns(benchmark::State& state) {
    using Vorland::Engine::HeadlessHost;
    using Vorland::Engine::Runtime;
    const auto n = static_cast<size_t>(state.range(0));
    struct Run {
        HeadlessHost host;
        std::unique_ptr<BusConfig> config;
        std::unique_ptr<Sink[]> sinks;
    };
    std::vector<std::unique_ptr<Run>> runs;
    for (int r = 0; r < 2; ++r) {
        auto run = std::make_unique<Run>();
        const Runtime::Scope in(run->host.runtime());
        run->config = std::make_unique<BusConfig>();
        run->sinks = std::make_unique<Sink[]>(n);
        for (size_t i = 0; i < n; ++i) Bus::AddListener({&run->sinks[i], &Sink::OnCoins});
        runs.push_back(std::move(run));
    }
    CoinsChanged e{1, 0};
    size_t which = 0;
    for (auto _ : state) {
        ++e.total;
        const Runtime::Scope in(runs[which]->host.runtime());
        Bus::Emit(nullptr, e);
        which ^= 1;
        benchmark::ClobberMemory();
    }
    for (auto& run : runs) {
        const Runtime::Scope in(run->host.runtime());
        run->config.reset();
    }
}

BENCHMARK(BM_EventBusEmit)->Arg(1)->Arg(8)->Arg(64);
BENCHMARK(BM_EventBusEmitPlainClass)->Arg(1)->Arg(8)->Arg(64);
BENCHMARK(BM_EventBusEmitBound)->Arg(1)->Arg(8)->Arg(64);
BENCHMARK(BM_RawCallLoop)->Arg(1)->Arg(8)->Arg(64);
BENCHMARK(BM_EventBusEmitMutating)->Arg(8)->Arg(64);
BENCHMARK(BM_EventBusEmitSwitchingRuns)->Arg(8);

}  // namespace

BENCHMARK_MAIN();
