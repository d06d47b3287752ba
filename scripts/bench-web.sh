#!/usr/bin/env bash
# BM_GameFrame as WebAssembly under node beside the native program, in one sitting, alternating
# ROUNDS times (default 3). The WebAssembly build is in build/web-bench, in unity batches like the page;
# the native one in build/release.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
rounds=${1:-3}
sqlite_dir=$(bash scripts/web-deps.sh --build | tail -n 1)
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs:/usr/lib/nodejs}
emcmake cmake -S . -B build/web-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DVORLAND_BUILD_TESTS=OFF -DVORLAND_BUILD_BENCH=ON \
  -DVORLAND_BUILD_RENDER=OFF -DVORLAND_SQLITE_DIR="$PWD/$sqlite_dir" -DCMAKE_UNITY_BUILD=ON >/dev/null
cmake --build build/web-bench -j "${VORLAND_JOBS:-$(nproc)}" --target bench_game >&2
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release -j "${VORLAND_JOBS:-$(nproc)}" --target bench_game >&2
# The page's module gets binaryen's -Oz once more after the link (cmake/WebPage.cmake); so does
# the benchmark's copy here, so that it measures what the page runs.
opt=build/web-bench/bench-opt
mkdir -p "$opt"
cp build/web-bench/bench/bench_game.js build/web-bench/bench/bench_game.data "$opt/"
wasm-opt -Oz build/web-bench/bench/bench_game.wasm -o "$opt/bench_game.wasm"
for ((i = 1; i <= rounds; ++i)); do
  echo "round $i: native"
  build/release/bench/bench_game --benchmark_filter='BM_GameFrame' --benchmark_repetitions=3 --benchmark_report_aggregates_only=true |
    grep -E 'median' || true
  echo "round $i: wasm under node $(node --version)"
  # This emscripten reads its wasm with fetch() when there is one, which node 18+ offers for URLs only.
  (cd "$opt" && node --no-experimental-fetch bench_game.js BM_GameFrame)
done
