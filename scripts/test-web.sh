#!/usr/bin/env bash
# Builds the page and runs the browser tests (tests/web) on loopback: the whole set in Debian's
# chromium (run.mjs), then the core set in Firefox ESR and WebKitGTK (engines.mjs). Each engine
# ends with one closing line ("firefox: 4 passed, 0 failed").
#   scripts/test-web.sh [NAME...]   only the named tests: a NAME that starts with "firefox" or
#                                   "webkit" picks from those engines' set (e.g. "webkit: loads"),
#                                   any other NAME picks chromium tests by name
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
bash scripts/build-web.sh
chromium=()
others=()
for name in "$@"; do
  case "$name" in
    firefox*|webkit*) others+=("$name") ;;
    *) chromium+=("$name") ;;
  esac
done
status=0
if (($# == 0 || ${#chromium[@]} > 0)); then
  node tests/web/run.mjs "${chromium[@]}" || status=1
fi
if (($# == 0 || ${#others[@]} > 0)); then
  node tests/web/engines.mjs "${others[@]}" || status=1
fi
exit $status
