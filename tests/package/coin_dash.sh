#!/usr/bin/env bash
# Installs this build's Vorland package into a folder of the build tree, builds the Coin Dash example
# against it as an outside project would, and wins its two levels headless; then twice more with a
# stored total, which must carry over from the first run to the second.
#   tests/package/coin_dash.sh BUILD_DIR EXAMPLE_DIR BUILD_TYPE
set -euo pipefail
bin=$(realpath "$1") src=$(realpath "$2") type=$3
prefix=$bin/package-prefix
out=$bin/coin_dash
rm -rf "$prefix"
cmake --install "$bin" --prefix "$prefix" >/dev/null
cmake -S "$src" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE="$type" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$out" -j 2

"$out/coin_dash" --headless --autoplay --levels 2 --memory-store

data=$out/data
rm -rf "$data"
"$out/coin_dash" --headless --autoplay --levels 1 --data-dir "$data" | tee "$out/first.txt"
"$out/coin_dash" --headless --autoplay --levels 1 --data-dir "$data" | tee "$out/second.txt"
grep -q "(total 10)" "$out/first.txt"
grep -q "(total 20)" "$out/second.txt" || { echo "the stored total did not carry over to the second run" >&2; exit 1; }

# The renderer from the package: a frame drawn offscreen to a PNG.
if grep -q "Vorland_HAS_RENDER ON" "$prefix/lib/cmake/Vorland/VorlandConfig.cmake"; then
  rm -f "$out/shot.png"
  "$out/coin_dash" --headless --autoplay --levels 1 --memory-store --screenshot "$out/shot.png" --at 1
  test -s "$out/shot.png" || { echo "no screenshot was written" >&2; exit 1; }
fi

# Coin Dash keeps the framework's level progress under its own keys, beside its total.
"$out/coin_dash" --headless --seconds 1 --quiet --data-dir "$data" --report "$out/report.json" >/dev/null
python3 - "$out/report.json" <<'PY'
import json, sys
prefs = json.load(open(sys.argv[1]))["prefs"]
assert prefs.get("CoinDash__LastSuccessfulLevelIndex") == 1, prefs
assert prefs.get("CoinDash.TotalCoins") == 20, prefs
assert not any(k.startswith("Vorland.") for k in prefs), prefs
PY
