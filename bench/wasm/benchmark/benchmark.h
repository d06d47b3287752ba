// The part of the benchmark library's interface that bench_game.cpp uses, for running it as
// WebAssembly under node, where the library itself is not built. Each benchmark runs for about
// a second after a warm-up; the report is one JSON object per line with the wall time per
// iteration, in the same unit the benchmark asks for.
#pragma once
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace benchmark {

enum TimeUnit { kNanosecond, kMicrosecond, kMillisecond, kSecond };

struct Counter {
    enum Flags { kDefaults = 0, kIsRate = 1 };
    Counter(double v = 0, Flags f = kDefaults) : value(v), flags(f) {}
    double value;
    Flags flags;
};

class State {
public:
    State(int64_t iterations, std::vector<int64_t> args) : iterations_(iterations), args_(std::move(args)) {}
    int64_t range(size_t i = 0) const { return i < args_.size() ? args_[i] : 0; }
    std::map<std::string, Counter> counters;

    struct Iterator {
        State* s;
        int64_t left;
        bool operator!=(const Iterator&) const {
            if (left == 0) {
                s->end_ = std::chrono::steady_clock::now();
                return false;
            }
            return true;
        }
        void operator++() { --left; }
        // `for (auto _ : state)`: a type marked unused, so the unused name is no warning.
        struct [[maybe_unused]] Value {};
        Value operator*() const { return {}; }
    };
    Iterator begin() {
        start_ = std::chrono::steady_clock::now();
        return {this, iterations_};
    }
    Iterator end() { return {this, 0}; }
    double seconds() const { return std::chrono::duration<double>(end_ - start_).count(); }
    int64_t iterations() const { return iterations_; }

private:
    int64_t iterations_;
    std::vector<int64_t> args_;
    std::chrono::steady_clock::time_point start_, end_;
};

namespace internal {
struct Benchmark {
    std::string name;
    std::function<void(State&)> fn;
    std::vector<std::vector<int64_t>> args;
    TimeUnit unit = kNanosecond;
    Benchmark* Arg(int64_t a) {
        args.push_back({a});
        return this;
    }
    Benchmark* Unit(TimeUnit u) {
        unit = u;
        return this;
    }
};
inline std::vector<Benchmark*>& All() {
    static std::vector<Benchmark*> all;
    return all;
}
inline Benchmark* Register(const char* name, void (*fn)(State&)) {
    auto* b = new Benchmark{name, fn, {}, kNanosecond};
    All().push_back(b);
    return b;
}

inline int RunAll(int argc, char** argv) {
    std::string filter = argc > 1 ? argv[1] : "";
    for (Benchmark* b : All()) {
        auto args = b->args.empty() ? std::vector<std::vector<int64_t>>{{}} : b->args;
        for (const auto& a : args) {
            std::string name = b->name;
            for (int64_t v : a) name += "/" + std::to_string(v);
            if (!filter.empty() && name.find(filter) == std::string::npos) continue;
            // Grows the iteration count until a run lasts about a second (the library's rule).
            int64_t n = 1;
            double secs = 0;
            std::map<std::string, Counter> counters;
            for (;;) {
                State s(n, a);
                b->fn(s);
                secs = s.seconds();
                counters = s.counters;
                if (secs >= 1.0 || n >= (int64_t{1} << 30)) break;
                const double grow = secs > 0 ? 1.4 / secs : 10.0;
                n = static_cast<int64_t>(static_cast<double>(n) * (grow > 10 ? 10 : grow)) + 1;
            }
            const double scale = b->unit == kNanosecond ? 1e9 : b->unit == kMicrosecond ? 1e6 : b->unit == kMillisecond ? 1e3 : 1;
            const char* unit = b->unit == kNanosecond ? "ns" : b->unit == kMicrosecond ? "us" : b->unit == kMillisecond ? "ms" : "s";
            std::printf("{\"name\": \"%s\", \"iterations\": %lld, \"real_time\": %.4f, \"time_unit\": \"%s\"", name.c_str(),
                        static_cast<long long>(n), secs / static_cast<double>(n) * scale, unit);
            for (const auto& [k, c] : counters)
                std::printf(", \"%s\": %.4f", k.c_str(), c.flags == Counter::kIsRate && secs > 0 ? c.value / secs : c.value);
            std::printf("}\n");
        }
    }
    return 0;
}
}  // namespace internal

}  // namespace benchmark

#define VORLAND_BENCH_CONCAT2(a, b) a##b
#define VORLAND_BENCH_CONCAT(a, b) VORLAND_BENCH_CONCAT2(a, b)
#define BENCHMARK(fn) \
    [[maybe_unused]] static ::benchmark::internal::Benchmark* VORLAND_BENCH_CONCAT(vorland_bench_, __LINE__) = ::benchmark::internal::Register(#fn, fn)
#define BENCHMARK_MAIN() \
    int main(int argc, char** argv) { return ::benchmark::internal::RunAll(argc, argv); }
