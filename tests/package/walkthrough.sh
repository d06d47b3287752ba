#!/usr/bin/env bash
# Follows docs/getting-started.md as a newcomer would: runs the shell commands of its first section
# (the package-only build, the install, the game's configure and build, the headless run), word for
# word, from the repository's root. Only the folders move: the guide's build/ folders go under
# WORK_DIR and its $HOME is WORK_DIR/home, so the run leaves the tree and the user's home alone.
#   tests/package/walkthrough.sh SOURCE_DIR WORK_DIR
set -euo pipefail
src=$(realpath "$1")
mkdir -p "$2"
work=$(realpath "$2")
guide=$src/docs/getting-started.md
# The indented command lines of section 1, in their order.
mapfile -t commands < <(awk '/^## 1\./ {on=1; next} /^## / {on=0} on && /^    [^ ]/ {sub(/^    /, ""); print}' "$guide")
((${#commands[@]} >= 6)) || { echo "the guide's first section has ${#commands[@]} commands; expected the install and the game's build and run" >&2; exit 1; }
rm -rf "$work/build" "$work/home"
mkdir -p "$work/home"
export HOME=$work/home
export CMAKE_BUILD_PARALLEL_LEVEL=${VORLAND_JOBS:-2}
cd "$src"
for command in "${commands[@]}"; do
  moved=${command//build\//$work/build/}
  echo "+ $command"
  bash -c "$moved"
done
