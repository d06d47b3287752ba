#!/usr/bin/env bash
# Builds the page and runs the browser tests (tests/web) in Debian's chromium on loopback.
# Extra arguments pick tests by name.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
bash scripts/build-web.sh
node tests/web/run.mjs "$@"
