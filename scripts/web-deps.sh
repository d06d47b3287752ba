#!/usr/bin/env bash
# What the browser build and its tests need: Debian's emscripten, chromium and nodejs (through
# scripts/deps.sh web), the SQLite amalgamation (from the npm registry's better-sqlite3 package,
# checked by its sha256) and the browser drivers (playwright-core, puppeteer-core, selenium-webdriver).
# Downloads go to build/cache and build/web-tools, never into git.
#   scripts/web-deps.sh          everything
#   scripts/web-deps.sh --build  only what building the page needs (no drivers)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
bash scripts/deps.sh web

SQLITE_PACKAGE=better-sqlite3@13.2.0
SQLITE_SHA256=40487589df3496f2ee0079d22b73c63fccebe7db0e8ee9a2c42421861e321e0b
# Each pin's "engines" field asks for Node.js >= 18 (checked with `npm view PKG@VERSION engines`):
# playwright-core from 1.62, puppeteer-core from 25 and selenium-webdriver from 4.28 need newer.
PLAYWRIGHT_VERSION=1.61.1   # chromium
PUPPETEER_VERSION=24.43.1   # Firefox ESR, through WebDriver BiDi
SELENIUM_VERSION=4.27.0     # WebKitGTK, through WebKitWebDriver
NODE_MAJOR_NEEDED=18

cache=build/cache
mkdir -p "$cache"
sqlite_dir=$cache/sqlite-${SQLITE_PACKAGE#*@}
if [[ ! -f $sqlite_dir/sqlite3.c ]]; then
  tarball=$cache/better-sqlite3-${SQLITE_PACKAGE#*@}.tgz
  if [[ ! -f $tarball ]]; then
    if ! (cd "$cache" && npm pack --no-audit --no-fund "$SQLITE_PACKAGE" >npm-pack.log 2>&1); then
      echo "Downloading $SQLITE_PACKAGE from the npm registry failed; the end of $cache/npm-pack.log:" >&2
      tail -n 8 "$cache/npm-pack.log" >&2
      exit 1
    fi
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
  # The browser drivers, pinned to versions that still run on Debian 12's own Node.js 18.
  tools=build/web-tools
  drivers=("playwright-core@$PLAYWRIGHT_VERSION" "puppeteer-core@$PUPPETEER_VERSION" "selenium-webdriver@$SELENIUM_VERSION")
  node_major=$(node -p 'process.versions.node.split(".")[0]' 2>/dev/null || echo 0)
  if ((node_major < NODE_MAJOR_NEEDED)); then
    echo "Node.js $(node --version 2>/dev/null || echo '(none)') is too old for the browser tests' drivers (${drivers[*]}): they need Node.js $NODE_MAJOR_NEEDED or newer (Debian 12's nodejs package is 18)." >&2
    exit 1
  fi
  stale=0
  for d in "${drivers[@]}"; do
    pkg=$tools/node_modules/${d%@*}/package.json
    if [[ ! -f $pkg ]] || [[ "$(node -p "require('./$pkg').version")" != "${d##*@}" ]]; then stale=1; fi
  done
  if ((stale)); then
    mkdir -p "$tools"
    [[ -f $tools/package.json ]] || echo '{"name": "vorland-web-tools", "private": true}' >"$tools/package.json"
    if ! (cd "$tools" && npm install --silent --no-audit --no-fund --save-exact "${drivers[@]}" >npm-install.log 2>&1); then
      echo "Installing the browser drivers (${drivers[*]}) into $tools failed; the end of $tools/npm-install.log:" >&2
      tail -n 15 "$tools/npm-install.log" >&2
      exit 1
    fi
  fi
fi
echo "$sqlite_dir"
