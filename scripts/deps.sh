#!/usr/bin/env bash
# Makes sure the Debian packages the build needs are installed: installs them when missing and
# running as root, otherwise prints the exact apt-get line and fails. `deps.sh fuzz` adds what the
# fuzz targets need, `deps.sh web` what the browser build and its tests need. An entry written
# package:program counts as present when that program is on PATH (installed another way).
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config git
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  nlohmann-json3-dev libsqlite3-dev libglm-dev libfmt-dev libcli11-dev
  libsdl2-dev libgles-dev libegl-dev libgl1-mesa-dri libegl-mesa0
  libstb-dev fonts-dejavu-core libopenal-dev
  python3-jsonschema doxygen python3
)
# ./test --fuzz: libFuzzer comes with clang and its runtime libraries.
case "${1:-}" in
  fuzz) packages+=(clang libclang-rt-14-dev) ;;
  # The browser tests run in three engines: chromium, Firefox ESR and WebKitGTK (through its
  # WebDriver), the last two in a virtual X display with a null sound device; publishing the page
  # takes wasm-opt, the font subsetter, terser and zopfli.
  web) packages+=(emscripten:emcc nodejs:node npm:npm chromium:chromium firefox-esr webkit2gtk-driver xvfb xauth pulseaudio
    binaryen:wasm-opt python3-fonttools node-terser zopfli) ;;
  "") ;;
  *) echo "deps.sh: unknown set '$1' (fuzz, web)" >&2; exit 2 ;;
esac

missing=()
for entry in "${packages[@]}"; do
  p=${entry%%:*}
  if [[ $entry == *:* ]] && command -v "${entry#*:}" >/dev/null 2>&1; then
    continue
  fi
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]} == 0)); then
  exit 0
fi

line="apt-get install -y --no-install-recommends ${missing[*]}"
if [[ "$(id -u)" == "0" ]]; then
  # apt's and dpkg's progress goes to a log; its tail is shown only when the install fails.
  log="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/build/apt.log"
  mkdir -p "$(dirname "$log")"
  echo "Installing missing packages (${#missing[@]}, progress in ${log#"$PWD/"}): ${missing[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  if ! { echo "== $(date -u) apt-get install ${missing[*]}"; apt-get update && apt-get install -y --no-install-recommends "${missing[@]}"; } >>"$log" 2>&1; then
    echo "Installing the packages failed; the end of $log:" >&2
    tail -n 25 "$log" >&2
    exit 1
  fi
  echo "Installed ${#missing[@]} packages." >&2
else
  echo "Missing Debian packages. Install them with:" >&2
  echo "  sudo $line" >&2
  exit 1
fi
