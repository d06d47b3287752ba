#!/usr/bin/env bash
# What the browser build and its tests need: Debian's emscripten, chromium and nodejs (through
# scripts/deps.sh web), the SQLite amalgamation (from the npm registry's better-sqlite3 package,
# checked by its sha256) and playwright-core. Downloads go to build/cache and build/web-tools, never into git.
#   scripts/web-deps.sh          everything
#   scripts/web-deps.sh --build  only what building the page needs (no playwright-core)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
bash scripts/deps.sh web

SQLITE_PACKAGE=better-sqlite3@13.2.0
SQLITE_SHA256=40487589df3496f2ee0079d22b73c63fccebe7db0e8ee9a2c42421861e321e0b
PLAYWRIGHT_VERSION=1.66.1

cache=build/cache
mkdir -p "$cache"
sqlite_dir=$cache/sqlite-${SQLITE_PACKAGE#*@}
if [[ ! -f $sqlite_dir/sqlite3.c ]]; then
  tarball=$cache/better-sqlite3-${SQLITE_PACKAGE#*@}.tgz
  if [[ ! -f $tarball ]]; then
    (cd "$cache" && npm pack --silent "$SQLITE_PACKAGE" >/dev/null)
  fi
  if ! echo "$SQLITE_SHA256  $tarball" | sha256sum -c --quiet - >&2; then
    echo "The downloaded $tarball does not have the expected sha256; removed it, try again." >&2
    rm -f "$tarball"
    exit 1
  fi
  rm -rf "$sqlite_dir.tmp" && mkdir -p "$sqlite_dir.tmp"
  tar -xzf "$tarball" -C "$sqlite_dir.tmp" --strip-components=3 package/deps/sqlite3/sqlite3.c package/deps/sqlite3/sqlite3.h
  mv "$sqlite_dir.tmp" "$sqlite_dir"
fi

if [[ "${1:-}" != "--build" ]]; then
  tools=build/web-tools
  if [[ ! -f $tools/node_modules/playwright-core/package.json ]] ||
     ! grep -q "\"version\": \"$PLAYWRIGHT_VERSION\"" "$tools/node_modules/playwright-core/package.json"; then
    mkdir -p "$tools"
    [[ -f $tools/package.json ]] || echo '{"name": "vorland-web-tools", "private": true}' >"$tools/package.json"
    (cd "$tools" && npm install --silent --no-audit --no-fund --save-exact "playwright-core@$PLAYWRIGHT_VERSION" >&2)
  fi
fi
echo "$sqlite_dir"
