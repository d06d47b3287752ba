// The autoplayer's navigation: a path across the largest shipped field (34 x 48 m, a maze of walls
// with spurs, 0.5 m cells), kept or searched anew, and the straight-line check it makes every frame.
#include <benchmark/benchmark.h>
#include <vector>
#include "game/autoplay/NavGrid.hpp"

namespace {

using Vorland::Engine::Bounds;
using Vorland::Engine::Vector3;
using Vorland::Game::NavGrid;

NavGrid Maze() {
    const float w = 34, d = 48;
    std::vector<Bounds> walls = {{{-w / 2 - 0.5f, 0.6f, d / 2 - 3}, {1, 1.2f, d + 2}}, {{w / 2 + 0.5f, 0.6f, d / 2 - 3}, {1, 1.2f, d + 2}},
                                 {{0, 0.6f, -3.5f}, {w + 2, 1.2f, 1}}, {{0, 0.6f, d - 2.5f}, {w + 2, 1.2f, 1}}};
    for (int i = 0; i < 5; ++i) {
        const float z = 4 + (i + 1) * (d - 8) / 6.0f, span = w - 4.5f;
        const float cx = i % 2 == 0 ? w / 2 - span / 2 : -w / 2 + span / 2;
        walls.push_back({{cx, 0.5f, z}, {span, 1, 0.8f}});
    }
    NavGrid g;
    g.Build(Bounds{{0, 0, d / 2 - 3}, {w + 2, 2, d + 2}}, walls, 0.8f);
    return g;
}

void BM_NavFindPath(benchmark::State& state) {
    NavGrid g = Maze();
    size_t waypoints = 0;
    for (auto _ : state) {
        auto path = g.FindPath({0, 0, 0}, {2, 0, 42});  // from the start through every lane
        waypoints = path.size();
        benchmark::DoNotOptimize(path.data());
    }
    state.counters["waypoints"] = static_cast<double>(waypoints);
}
BENCHMARK(BM_NavFindPath)->Unit(benchmark::kMicrosecond);

// The same walk, searched anew each time: the start moves by a cell, as the walker's does between
// two plans, so no kept search answers (the search itself: open list, neighbours, heuristic).
void BM_NavSearchAnew(benchmark::State& state) {
    NavGrid g = Maze();
    float x = 0;
    for (auto _ : state) {
        x = x > 3 ? 0 : x + 0.5f;
        auto path = g.FindPath({x, 0, 0}, {2, 0, 42});
        benchmark::DoNotOptimize(path.data());
    }
}
BENCHMARK(BM_NavSearchAnew)->Unit(benchmark::kMicrosecond);

void BM_NavLineClear(benchmark::State& state) {
    NavGrid g = Maze();
    for (auto _ : state) benchmark::DoNotOptimize(g.LineClear({-10, 0, 0.5f}, {12, 0, 6}));  // 22.7 m in the open
}
BENCHMARK(BM_NavLineClear);

}  // namespace

BENCHMARK_MAIN();
