// SingletonModule<T>::Instance: one static read plus the liveness test.
#include <benchmark/benchmark.h>
#include <memory>
#include "framework/event_bus/EventBusConfigModule.hpp"
#include "framework/modules/ModuleRegistry.hpp"

namespace {

using Vorland::Tessel::Common::EventBus::EventBusConfigModule;

void BM_SingletonInstance(benchmark::State& state) {
    auto module = std::make_unique<EventBusConfigModule>();
    Vorland::Tessel::Common::ModuleManagement::ModuleRegistry registry;
    // The registry is handed a plain pointer while the unique_ptr keeps the module; declared
    // first, the module is destroyed after the registry.
    registry.modules = {module.get()};
    registry.Bootstrap();
    for (auto _ : state) {
        EventBusConfigModule& instance = EventBusConfigModule::Instance();
        benchmark::DoNotOptimize(&instance);
        // Makes the compiler assume memory has changed, so the instance is read again in each
        // pass.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SingletonInstance);

}  // namespace

BENCHMARK_MAIN();
