#!/usr/bin/env bash
# Installs this build's Vorland package into a folder of the build tree, builds the drag demo
# against it as an outside project would, and steers its runner headless: half an inch of drag moves
# it 2.75 units right, three inches stop it at the track's edge (4.5).
#   tests/package/drag_demo.sh BUILD_DIR EXAMPLE_DIR BUILD_TYPE
set -euo pipefail
bin=$(realpath "$1") src=$(realpath "$2") type=$3
prefix=$bin/package-prefix-drag_demo  # its own: the other package tests may install at the same time
out=$bin/drag_demo
rm -rf "$prefix"
cmake --install "$bin" --prefix "$prefix" >/dev/null
cmake -S "$src" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE="$type" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$out" -j 2

"$out/drag_demo" --headless --drag 0.5 | tee "$out/half.txt"
grep -q "the runner is at x = 2.75 (target 2.75)" "$out/half.txt"
"$out/drag_demo" --headless --drag 3 | tee "$out/far.txt"
grep -q "the runner is at x = 4.50 (target 4.50)" "$out/far.txt"

# The renderer from the package: the scene drawn offscreen to a PNG.
if grep -q "Vorland_HAS_RENDER ON" "$prefix/lib/cmake/Vorland/VorlandConfig.cmake"; then
  rm -f "$out/shot.png"
  "$out/drag_demo" --headless --drag 0.5 --screenshot "$out/shot.png" --at 2.5
  test -s "$out/shot.png" || { echo "no screenshot was written" >&2; exit 1; }
fi
