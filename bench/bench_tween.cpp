// Tween step cost: N running float tweens advanced by one 16 ms step, beside the floor of a plain
// loop computing the same quadratic-out eased values into an array. Units: ns per tween per step.
//
// Same tween set as the peer benchmarks: start and end in [-100, 100], quadratic-out easing. Our
// tweens run with durations long enough that none ends while measured, so every step does the same
// work (the floor wraps finished tweens instead).
#include <benchmark/benchmark.h>
#include <cstdint>
#include <vector>
#include "engine/app/HeadlessHost.hpp"
#include "engine/tween/Tweens.hpp"

using namespace Vorland::Engine;

namespace {
constexpr float kDt = 0.016f;

struct Rng {
    uint64_t s;
    explicit Rng(uint64_t seed) : s(seed) {}
    uint64_t next() {
        uint64_t z = (s += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    float uniform(float lo, float hi) { return lo + (hi - lo) * static_cast<float>(next() >> 40) / static_cast<float>(1 << 24); }
};

struct Spec {
    float from, to, duration, progress;
};

std::vector<Spec> MakeSpecs(int n) {
    Rng rng(0x7E3E5ull + static_cast<uint64_t>(n));
    std::vector<Spec> v(static_cast<size_t>(n));
    for (auto& s : v) {
        s.from = rng.uniform(-100, 100);
        s.to = rng.uniform(-100, 100);
        s.duration = 0.25f + static_cast<float>(rng.next() % 2751) / 1000.0f;
        s.progress = rng.uniform(0, 1);
    }
    return v;
}

void SetUnits(benchmark::State& state, int n) {
    state.SetLabel("ns/tween/step");
    state.counters["ns/tween/step"] =
        benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_TweenUpdate(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const auto specs = MakeSpecs(n);
    HeadlessHost host;
    std::vector<float> out(static_cast<size_t>(n));
    TweenManager& m = TweenManager::Current();
    for (int i = 0; i < n; ++i) {
        float* slot = &out[static_cast<size_t>(i)];
        *slot = specs[static_cast<size_t>(i)].from;
        Tweens::To([slot] { return *slot; }, [slot](float v) { *slot = v; }, specs[static_cast<size_t>(i)].to,
                   specs[static_cast<size_t>(i)].duration * 1e6f)
            .SetEase(Ease::OutQuad);
    }
    m.Update(kDt, kDt);  // every tween starts (reads its start value) in the first step
    for (auto _ : state) {
        m.Update(kDt, kDt);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    if (m.activeCount() != n) state.SkipWithError("tweens ended while measured");
    SetUnits(state, n);
}

inline float QuadOut(float p) { return p * (2.0f - p); }

void BM_RawEasedLerp(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const auto specs = MakeSpecs(n);
    std::vector<float> from(static_cast<size_t>(n)), delta(from.size()), rate(from.size()), t(from.size()), out(from.size());
    for (size_t i = 0; i < from.size(); ++i) {
        from[i] = specs[i].from;
        delta[i] = specs[i].to - specs[i].from;
        rate[i] = 1.0f / specs[i].duration;
        t[i] = specs[i].progress;
    }
    for (auto _ : state) {
        for (size_t i = 0; i < from.size(); ++i) {
            float p = t[i] + kDt * rate[i];
            p = p >= 1.0f ? p - 1.0f : p;
            t[i] = p;
            out[i] = from[i] + delta[i] * QuadOut(p);
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    SetUnits(state, n);
}
}  // namespace

BENCHMARK(BM_TweenUpdate)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_RawEasedLerp)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK_MAIN();
