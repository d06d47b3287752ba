// What the browser tests share: the page's server, Debian's chromium driven by playwright-core in
// a phone's shape (360x640 CSS pixels, 2 device pixels each, touch), and waits on the page's hook.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync, existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { createRequire } from 'node:module';

const here = path.dirname(fileURLToPath(import.meta.url));
export const repo = path.resolve(here, '..', '..');
const require = createRequire(path.join(repo, 'build', 'web-tools', 'package.json'));
const { chromium } = require('playwright-core');

export const phone = { viewport: { width: 360, height: 640 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true };

// Software WebGL, and nothing that reaches out of the machine.
const flags = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist', '--disable-background-networking',
  '--disable-component-update', '--disable-sync', '--no-first-run', '--no-default-browser-check', '--disable-default-apps',
  '--disable-extensions', '--metrics-recording-only', '--disable-features=Translate,OptimizationHints,MediaRouter',
  '--no-sandbox', '--disable-dev-shm-usage'];

export function chromiumPath() {
  const fromEnv = process.env.VORLAND_CHROMIUM;
  if (fromEnv) return fromEnv;
  for (const dir of (process.env.PATH || '').split(':')) {
    for (const name of ['chromium', 'chromium-browser']) {
      const p = path.join(dir, name);
      if (existsSync(p)) return p;
    }
  }
  throw new Error('No chromium on PATH: install Debian\'s chromium or set VORLAND_CHROMIUM');
}

// Serves build/web/site on a free loopback port; resolves to { url, stop }.
export function serve(root = path.join(repo, 'build', 'web', 'site')) {
  return new Promise((resolve, reject) => {
    const child = spawn(process.execPath, [path.join(repo, 'scripts', 'serve-web.mjs'), '--root', root, '--host', '127.0.0.1', '--port', '0'],
      { stdio: ['ignore', 'pipe', 'inherit'] });
    let out = '';
    child.stdout.on('data', (d) => {
      out += d;
      const m = /^(http:\/\/127\.0\.0\.1:\d+\/)$/m.exec(out);
      if (m) resolve({ url: m[1], stop: () => child.kill('SIGTERM') });
    });
    child.on('exit', (code) => reject(new Error('the page server stopped with ' + code)));
  });
}

// A browser with its own profile folder: closing and launching it again on the same folder is a
// browser restart that keeps IndexedDB. `device` is the page's shape (the phone above by default).
export async function launch(profile, extraFlags = [], device = phone) {
  return chromium.launchPersistentContext(profile, { executablePath: chromiumPath(), headless: true, args: [...flags, ...extraFlags], ...device });
}

// A browser whose tabs really hide: chromium started on its own and attached over CDP without
// playwright's default overrides, whose focus emulation keeps every page visible (a background
// tab, a minimised window). No device emulation either: the window is the phone's size, input is
// the mouse and the keys. Resolves to { context, browser, close }.
export async function launchHideable(profile, size = phone.viewport) {
  const child = spawn(chromiumPath(), [...flags, '--headless', '--remote-debugging-port=0', '--user-data-dir=' + profile,
    `--window-size=${size.width},${size.height}`, 'about:blank'], { stdio: ['ignore', 'ignore', 'pipe'], detached: true });
  // The browser and its helper processes are one process group: all of them go, so none is left
  // writing to the profile after the test.
  const signalGroup = (signal) => {
    try { process.kill(-child.pid, signal); } catch { /* already gone */ }
  };
  const stop = async () => {
    if (child.exitCode === null && child.signalCode === null) {
      const gone = new Promise((r) => child.once('exit', r));
      signalGroup('SIGTERM');
      await gone;
    }
    signalGroup('SIGKILL');
  };
  let browser;
  try {
    const endpoint = await new Promise((resolve, reject) => {
      let err = '';
      child.stderr.on('data', (d) => {
        err = (err + d).slice(-4000);
        const m = /DevTools listening on (ws:\/\/\S+)/.exec(err);
        if (m) resolve(m[1]);
      });
      child.on('exit', (code) => reject(new Error(`chromium stopped with ${code}: ${err}`)));
    });
    browser = await chromium.connectOverCDP(endpoint, { noDefaults: true });
  } catch (e) {
    await stop();
    throw e;
  }
  const close = async () => {
    await browser.close().catch(() => {});
    await stop();
  };
  return { browser, context: browser.contexts()[0], close };
}

export function profileDir() { return mkdtempSync(path.join(tmpdir(), 'vorland-web-')); }
// A browser's helper processes may still write to its profile for a moment after it exits: the
// removal tries again for a while, and a profile left behind in the temporary folder fails no test.
export function removeProfile(dir) {
  try {
    rmSync(dir, { recursive: true, force: true, maxRetries: 20, retryDelay: 100 });
  } catch (e) {
    console.log(`      (the profile ${dir} was not removed: ${e.code || e.message})`);
  }
}

// Records page errors and console errors; `problems` lists them.
export function watch(page) {
  const problems = [];
  page.on('pageerror', (e) => problems.push('page error: ' + e.message));
  page.on('console', (m) => {
    // A browser asks every plain document (the tests open the manifest as one) for /favicon.ico.
    if (m.type() === 'error' && !m.location().url.endsWith('/favicon.ico')) problems.push('console error: ' + m.text() + ' at ' + m.location().url);
  });
  return problems;
}

export async function waitFor(page, predicate, arg, timeout = 60000) {
  await page.waitForFunction(predicate, arg, { timeout, polling: 50 });
}

export const waitReady = (page, timeout) => waitFor(page, () => window.vorland && window.vorland.ready === true, undefined, timeout);
export const state = (page) => page.evaluate(() => window.vorland.state());
// Waits until the page has copied every write to IndexedDB.
export const waitSaved = (page) => waitFor(page, () => !window.vorland.pendingWrites(), undefined, 10000);

// Touches through the browser's own input pipeline (touchstart/move/end with ids).
export async function touch(page) {
  const cdp = await page.context().newCDPSession(page);
  const send = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
  return {
    async tap(x, y) {
      await send('touchStart', [{ x, y, id: 1 }]);
      await page.waitForTimeout(60);
      await send('touchEnd', []);
    },
    async drag(from, to, ms = 1500, steps = 30) {
      await send('touchStart', [{ x: from[0], y: from[1], id: 2 }]);
      for (let i = 1; i <= steps; ++i) {
        const t = i / steps;
        await send('touchMove', [{ x: from[0] + (to[0] - from[0]) * t, y: from[1] + (to[1] - from[1]) * t, id: 2 }]);
        await page.waitForTimeout(ms / steps);
      }
      await page.waitForTimeout(300);
      await send('touchEnd', []);
    },
  };
}

// A player's first moves on a ready level: a tap on the start menu, then a drag up the field.
// Returns how far the character went on the ground (world units).
export async function tapAndDragUp(page) {
  const t = await touch(page);
  const before = (await state(page)).player.position;
  await t.tap(180, 500);
  await page.waitForTimeout(300);
  await t.drag([180, 520], [180, 420], 1200);
  const after = (await state(page)).player.position;
  return Math.hypot(after[0] - before[0], after[2] - before[2]);
}
