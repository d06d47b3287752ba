#!/usr/bin/env bash
# Builds the page into build/web/site with Debian's emscripten (through CMake's emcmake), its sources
# compiled as unity batches like the native trees (about half the CPU time of one file at a time).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
sqlite_dir=$(bash scripts/web-deps.sh "$@" | tail -n 1)
# Emscripten's own tools are node programs that need the modules Debian's nodejs packages keep.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs:/usr/lib/nodejs}
emcmake cmake -S . -B build/web -G Ninja -DCMAKE_BUILD_TYPE=Release -DVORLAND_BUILD_TESTS=OFF -DVORLAND_BUILD_BENCH=OFF \
  -DVORLAND_SQLITE_DIR="$PWD/$sqlite_dir" -DCMAKE_UNITY_BUILD=ON >/dev/null
cmake --build build/web -j "${VORLAND_JOBS:-$(nproc)}" --target vorland
