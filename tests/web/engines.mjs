// The browser tests' core set in the two engines besides chromium: Debian's Firefox ESR (driven by
// puppeteer-core through WebDriver BiDi) and WebKitGTK (MiniBrowser, driven by selenium-webdriver
// through WebKitWebDriver). Both run in a private virtual X display (Xvfb: Firefox draws WebGL 2
// only with a display, even headless) with a private null sound device (pulseaudio), so that the
// page's AudioContext runs. WebKitGTK has no touch events: input there, and in Firefox, is the mouse.
//   node tests/web/engines.mjs [NAME...]   every test in both engines, or those whose
//                                          "engine: test" name contains a NAME
// Prints one closing line per engine; exits non-zero when a test failed.
import { spawn } from 'node:child_process';
import { existsSync, mkdirSync, writeFileSync } from 'node:fs';
import http from 'node:http';
import net from 'node:net';
import path from 'node:path';
import { createRequire } from 'node:module';
import * as h from './harness.mjs';
import { pictureStats } from './png.mjs';

const require = createRequire(path.join(h.repo, 'build', 'web-tools', 'package.json'));

function check(cond, what) { if (!cond) throw new Error(what); }
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

function findProgram(names, envName) {
  if (process.env[envName]) return process.env[envName];
  for (const name of names) {
    if (name.startsWith('/')) { if (existsSync(name)) return name; continue; }
    for (const dir of (process.env.PATH || '').split(':')) {
      const p = path.join(dir, name);
      if (existsSync(p)) return p;
    }
  }
  throw new Error(`none of ${names.join(', ')} found: install Debian's package (scripts/deps.sh web) or set ${envName}`);
}

// A child process that must stay up for the run; stopped by its own id.
function daemon(program, args, env) {
  const child = spawn(program, args, { stdio: ['ignore', 'ignore', 'pipe', 'pipe'], env });
  let err = '';
  child.stderr.on('data', (d) => { err = (err + d).slice(-2000); });
  return { child, err: () => err, stop: () => { if (child.exitCode === null) child.kill('SIGTERM'); } };
}

// Xvfb picks a free display and writes its number to fd 3.
function startDisplay() {
  return new Promise((resolve, reject) => {
    const x = daemon(findProgram(['Xvfb'], 'VORLAND_XVFB'), ['-displayfd', '3', '-screen', '0', '1280x1024x24', '-nolisten', 'tcp', '-noreset']);
    let out = '';
    x.child.stdio[3].on('data', (d) => {
      out += d;
      const m = /^(\d+)\n/.exec(out);
      if (m) resolve({ display: ':' + m[1], stop: x.stop });
    });
    x.child.on('exit', (code) => reject(new Error(`Xvfb stopped with ${code}: ${x.err()}`)));
  });
}

// A pulseaudio of our own with one null sink, reached through a socket in the run's folder.
async function startSound(dir) {
  mkdirSync(dir, { recursive: true });
  const socket = path.join(dir, 'native');
  const pa = daemon(findProgram(['pulseaudio'], 'VORLAND_PULSEAUDIO'),
    ['-n', '--daemonize=no', '--exit-idle-time=-1', '--use-pid-file=no', '--disable-shm=yes', '--log-target=stderr',
      '--load=module-null-sink', `--load=module-native-protocol-unix socket=${socket} auth-anonymous=1`],
    { ...process.env, PULSE_RUNTIME_PATH: dir, HOME: dir });
  for (let i = 0; i < 100 && !existsSync(socket); ++i) {
    if (pa.child.exitCode !== null) break;
    await sleep(50);
  }
  check(existsSync(socket), 'pulseaudio did not start: ' + pa.err());
  return { server: 'unix:' + socket, stop: pa.stop };
}

function freePort() {
  return new Promise((resolve, reject) => {
    const s = net.createServer();
    s.once('error', reject);
    s.listen(0, '127.0.0.1', () => { const { port } = s.address(); s.close(() => resolve(port)); });
  });
}

// A script that runs before the page's own: it records page errors, failed loads and console
// errors in window.vorlandTestProblems (WebKitWebDriver reports no console messages), and the
// page's AudioContexts in window.vorlandTestAudio. Firefox gets it as a preload script; for
// WebKitGTK a loopback proxy in front of the page's server adds it, as a same-origin file, to
// each HTML document.
const watcher = `'use strict';
(() => {
  const list = window.vorlandTestProblems = [];
  window.addEventListener('error', (e) => {
    if (e.target && e.target !== window) list.push('failed to load ' + (e.target.src || e.target.href || e.target.tagName));
    else list.push('page error: ' + e.message + ' at ' + e.filename + ':' + e.lineno);
  }, true);
  window.addEventListener('unhandledrejection', (e) => list.push('page error: unhandled rejection: ' + (e.reason && e.reason.message || e.reason)));
  const original = console.error;
  console.error = function (...args) { list.push('console error: ' + args.join(' ')); return original.apply(this, args); };
  // Every AudioContext the page makes, so that a test can see whether its sound runs.
  const Audio = window.AudioContext || window.webkitAudioContext;
  const made = window.vorlandTestAudio = [];
  if (Audio) window.AudioContext = class extends Audio { constructor(...args) { super(...args); made.push(this); } };
})();
`;
const watcherName = 'vorland-test-watch.js';

function watchingProxy(upstream) {
  const target = new URL(upstream);
  const server = http.createServer((req, res) => {
    if (req.url.split('?')[0].endsWith('/' + watcherName)) {
      res.writeHead(200, { 'content-type': 'text/javascript', 'cache-control': 'no-store' });
      res.end(watcher);
      return;
    }
    const headers = { ...req.headers, host: target.host };
    delete headers['accept-encoding'];  // plain bodies, so that a document can be edited
    const up = http.request({ host: target.hostname, port: target.port, path: req.url, method: req.method, headers }, (r) => {
      if (!/^text\/html/.test(r.headers['content-type'] || '')) {
        res.writeHead(r.statusCode, r.headers);
        r.pipe(res);
        return;
      }
      const parts = [];
      r.on('data', (d) => parts.push(d));
      r.on('end', () => {
        const html = Buffer.concat(parts).toString('utf8').replace(/<head([^>]*)>/i, `<head$1><script src="${watcherName}"></script>`);
        const out = { ...r.headers };
        delete out['content-length'];
        res.writeHead(r.statusCode, out);
        res.end(html);
      });
    });
    up.on('error', () => { res.writeHead(502); res.end(); });
    req.pipe(up);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve({
    url: `http://127.0.0.1:${server.address().port}/`,
    stop: () => { server.closeAllConnections?.(); server.close(); },
  })));
}

// What the tests see of a browser: one tab, navigation, script, screenshots, the mouse.
async function openFirefox(env, profile) {
  const puppeteer = require('puppeteer-core');
  const browser = await puppeteer.launch({
    browser: 'firefox', protocol: 'webDriverBiDi', headless: true, userDataDir: profile,
    executablePath: findProgram(['firefox-esr', 'firefox'], 'VORLAND_FIREFOX'),
    env: { ...process.env, DISPLAY: env.display, PULSE_SERVER: env.sound, MOZ_DISABLE_CONTENT_SANDBOX: '1' },
    extraPrefsFirefox: {
      'webgl.force-enabled': true, 'media.autoplay.default': 0, 'media.autoplay.blocking_policy': 0,
      'browser.shell.checkDefaultBrowser': false, 'app.update.enabled': false, 'datareporting.policy.dataSubmissionEnabled': false,
      'toolkit.telemetry.enabled': false, 'network.captive-portal-service.enabled': false, 'network.connectivity-service.enabled': false,
    },
  });
  const page = (await browser.pages())[0] || (await browser.newPage());
  await page.setViewport({ width: 360, height: 640, deviceScaleFactor: 2 });
  await page.evaluateOnNewDocument(watcher);
  const problems = [];
  page.on('pageerror', (e) => problems.push('page error: ' + (e && e.message || e)));
  page.on('console', (m) => { if (m.type() === 'error' && !/favicon\.ico/.test(m.location()?.url || '')) problems.push('console error: ' + m.text()); });
  return {
    goto: (url) => page.goto(url),
    reload: () => page.reload(),
    eval: (fn, arg) => page.evaluate(fn, arg),
    screenshot: async () => Buffer.from(await page.screenshot({ type: 'png' })),
    async drag(from, to, ms, steps = 30) {
      await page.mouse.move(from[0], from[1]);
      await page.mouse.down();
      for (let i = 1; i <= steps; ++i) {
        await page.mouse.move(from[0] + (to[0] - from[0]) * i / steps, from[1] + (to[1] - from[1]) * i / steps);
        await sleep(ms / steps);
      }
      await sleep(300);
      await page.mouse.up();
    },
    async tap(x, y) { await page.mouse.move(x, y); await page.mouse.down(); await sleep(60); await page.mouse.up(); },
    problems: async () => problems.splice(0),
    close: () => browser.close(),
  };
}

async function openWebKit(env) {
  const { Builder, Origin } = require('selenium-webdriver');
  const port = await freePort();
  const driverEnv = { ...process.env, DISPLAY: env.display, PULSE_SERVER: env.sound, LIBGL_ALWAYS_SOFTWARE: '1' };
  const wd = daemon(findProgram(['WebKitWebDriver'], 'VORLAND_WEBKIT_DRIVER'), [`--port=${port}`, '--host=127.0.0.1'], driverEnv);
  let driver;
  try {
    for (let i = 0; i < 100; ++i) {
      const up = await new Promise((r) => { const s = net.connect(port, '127.0.0.1', () => { s.end(); r(true); }); s.on('error', () => r(false)); });
      if (up) break;
      check(wd.child.exitCode === null, 'WebKitWebDriver stopped: ' + wd.err());
      await sleep(50);
    }
    const binary = findProgram(['/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser', '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.0/MiniBrowser', 'MiniBrowser'], 'VORLAND_MINIBROWSER');
    driver = await new Builder().usingServer(`http://127.0.0.1:${port}`)
      .withCapabilities({ browserName: 'MiniBrowser', 'webkitgtk:browserOptions': { binary, args: ['--automation'] } }).build();
    // The window's rect includes MiniBrowser's own bars: grown by their size, the page gets 640 CSS
    // pixels of height (and the window's narrowest width, about 450, where that is more than 360).
    const win = driver.manage().window();
    await win.setRect({ width: 360, height: 640 });
    const inner = await driver.executeScript('return [window.innerWidth, window.innerHeight]');
    await win.setRect({ width: 360 + (360 - inner[0]), height: 640 + (640 - inner[1]) });
  } catch (e) {
    wd.stop();
    throw e;
  }
  const run = (fn, arg) => driver.executeScript(`return (${fn}).apply(null, arguments)`, arg === undefined ? null : arg);
  const move = (x, y, duration = 0) => ({ x: Math.round(x), y: Math.round(y), origin: Origin.VIEWPORT, duration });
  return {
    goto: (url) => driver.get(url),
    reload: () => driver.navigate().refresh(),
    eval: run,
    screenshot: async () => Buffer.from(await driver.takeScreenshot(), 'base64'),
    async drag(from, to, ms, steps = 30) {
      let a = driver.actions({ async: true }).move(move(from[0], from[1])).press();
      for (let i = 1; i <= steps; ++i) a = a.move(move(from[0] + (to[0] - from[0]) * i / steps, from[1] + (to[1] - from[1]) * i / steps, Math.round(ms / steps)));
      await a.pause(300).release().perform();
    },
    async tap(x, y) { await driver.actions({ async: true }).move(move(x, y)).press().pause(60).release().perform(); },
    problems: () => run(() => (window.vorlandTestProblems || ['the page has no problem watcher']).splice(0)),
    async close() { try { await driver.quit(); } finally { wd.stop(); } },
  };
}

async function waitFor(b, predicate, what, timeout = 60000) {
  const end = Date.now() + timeout;
  for (;;) {
    let v = false;
    try { v = await b.eval(predicate); } catch { v = false; }  // a navigation in flight
    if (v) return;
    if (Date.now() > end) throw new Error(`timed out after ${timeout / 1000} s waiting for ${what}`);
    await sleep(100);
  }
}
const ready = (b, timeout) => waitFor(b, () => !!(window.vorland && window.vorland.ready === true), 'the page to be ready', timeout);
const state = (b) => b.eval(() => window.vorland.state());
const saved = (b) => waitFor(b, () => !window.vorland.pendingWrites(), 'the progress to be saved', 10000);
async function noProblems(b, ignore) {
  const list = (await b.problems()).filter((p) => !(ignore && ignore.test(p)));
  check(list.length === 0, list.join('\n'));
}

// A drawn scene: many colours over the frame, mostly lit (the same judgement as chromium's tests,
// at whatever size the engine's screenshot has).
function checkScene(png, what, fewestColours) {
  if (process.env.VORLAND_WEB_SHOTS) writeFileSync(path.join(process.env.VORLAND_WEB_SHOTS, what.replace(/\W+/g, '-') + '.png'), png);
  const { width, height, colours: colourCount, lit, samples } = pictureStats(png);
  check(colourCount >= fewestColours, `${what}: only ${colourCount} distinct colours in ${width}x${height}; the scene is not drawn`);
  check(lit > samples * 0.5, `${what}: mostly dark (${lit} of ${samples} samples lit)`);
}

const tests = {
  async 'loads: splash, then level 1 drawn, no errors'(b, { url }) {
    await b.goto(url + '?nosw');
    await waitFor(b, () => !!(window.vorland && window.vorland.drawing === true), 'the first drawn frame', 180000);
    const early = await state(b);
    check(early && early.loader.currentLevelIndex === -1, 'the splash did not come first: ' + JSON.stringify(early && early.loader));
    await sleep(200);
    checkScene(await b.screenshot(), 'the splash', 8);
    await ready(b);
    const s = await state(b);
    check(s.loader.currentLevelIndex === 0 && !s.loader.isLoading, 'level 1 is not the level shown: ' + JSON.stringify(s.loader));
    await sleep(300);
    checkScene(await b.screenshot(), 'level 1', 40);
    const gl = await b.eval(() => !!document.getElementById('canvas').getContext('webgl2'));
    check(gl, 'the canvas has no WebGL 2 context');
    await noProblems(b);
    // The check above sees a console error when there is one.
    await b.eval(() => console.error('the error watch works'));
    await sleep(300);
    const seen = await b.problems();
    check(seen.some((p) => p.includes('the error watch works')), 'a console error went unseen: ' + JSON.stringify(seen));
  },

  async 'a tap starts the level and its sound, a mouse drag moves the character'(b, { url }) {
    await b.goto(url + '?nosw');
    await ready(b);
    const before = (await state(b)).player.position;
    await b.tap(180, 500);
    await sleep(300);
    await b.drag([180, 520], [180, 420], 1500);
    const after = (await state(b)).player.position;
    const moved = Math.hypot(after[0] - before[0], after[2] - before[2]);
    check(moved > 0.5, `the character moved ${moved.toFixed(2)} units for a 1.5 s drag (from ${before} to ${after})`);
    const audio = await b.eval(() => window.vorlandTestAudio.map((c) => c.state));
    check(audio.length > 0 && audio.every((st) => st === 'running'), 'the page\'s sound does not run after a tap: ' + JSON.stringify(audio));
    await noProblems(b);
  },

  async '?autoplay&levels=1 wins, and a reload keeps the progress'(b, { url }) {
    await b.goto(url + '?nosw&autoplay&speed=8&levels=1');
    await waitFor(b, () => !!(window.vorland && window.vorland.finished === true), 'the autoplayed win', 360000);
    const won = await state(b);
    check(won.levelsWon === 1 && won.coins > 0, 'level 1 not won with coins: ' + JSON.stringify({ levelsWon: won.levelsWon, coins: won.coins }));
    await saved(b);
    await b.goto(url + '?nosw');
    await ready(b);
    const reloaded = await state(b);
    // The level after a recorded win starts from 0 coins, as the win menu's NEXT starts it.
    check(reloaded.coins === 0, `after a reload ${reloaded.coins} coins, expected 0 (the level after a win starts from 0)`);
    check(reloaded.loader.currentLevelIndex > won.levels[0].index,
      `after a reload level ${reloaded.loader.currentLevelIndex + 1}, expected the one after the won level ${won.levels[0].index + 1}`);
    await noProblems(b);
  },

  async 'a second visit starts with no network (service worker)'(b, { serveOwn }) {
    const own = await serveOwn();  // this test's own server, stopped half-way
    try {
      await b.goto(own.url);
      await ready(b);
      // ready resolves once a worker is active, that is after its install kept the page's files.
      await waitFor(b, () => navigator.serviceWorker.ready.then((r) => !!r.active), 'an active service worker', 30000);
      // One more visit under the worker's control, so that what this page fetched at run time is
      // kept too (the problem watcher that the proxy adds).
      await b.goto(own.url);
      await ready(b);
      await noProblems(b);
      own.stop();
      await b.goto(own.url);
      await ready(b);
      const s = await state(b);
      check(s.loader.currentLevelIndex === 0, 'offline: level ' + (s.loader.currentLevelIndex + 1));
      await noProblems(b, /ERR_CONNECTION_REFUSED|Failed to load resource|NetworkError|failed to load/i);
    } finally {
      own.stop();
    }
  },
};

const engines = {
  firefox: { open: openFirefox, proxy: false },
  webkit: { open: openWebKit, proxy: true },
};

const wanted = process.argv.slice(2);
const runDir = h.profileDir();
const server = await h.serve();
const started = [];
let failedAny = false;
try {
  const display = await startDisplay();
  started.push(display);
  const sound = await startSound(path.join(runDir, 'pulse'));
  started.push(sound);
  const env = { display: display.display, sound: sound.server };
  for (const [engine, how] of Object.entries(engines)) {
    const chosen = Object.keys(tests).filter((name) => !wanted.length || wanted.some((w) => `${engine}: ${name}`.includes(w)));
    if (!chosen.length) continue;
    let passed = 0, failed = 0;
    const front = how.proxy ? await watchingProxy(server.url) : server;
    // Each test's own server, stopped by the test; behind a watching proxy where the engine needs one.
    const serveOwn = async () => {
      const s = await h.serve();
      if (!how.proxy) return s;
      const p = await watchingProxy(s.url);
      return { url: p.url, stop: () => { p.stop(); s.stop(); } };
    };
    const profile = h.profileDir();
    let b;
    try {
      b = await how.open(env, profile);
      for (const name of chosen) {
        const start = Date.now();
        try {
          await tests[name](b, { url: front.url, serveOwn });
          ++passed;
          console.log(`ok    ${engine}: ${name} (${((Date.now() - start) / 1000).toFixed(1)} s)`);
        } catch (e) {
          ++failed;
          console.log(`FAIL  ${engine}: ${name} (${((Date.now() - start) / 1000).toFixed(1)} s)\n      ${String(e && e.stack || e).split('\n').join('\n      ')}`);
        }
      }
    } catch (e) {
      failed = chosen.length - passed;
      console.log(`FAIL  ${engine}: the browser did not start\n      ${String(e && e.stack || e).split('\n').join('\n      ')}`);
    } finally {
      if (b) await b.close().catch(() => {});
      if (front !== server) front.stop();
      h.removeProfile(profile);
    }
    console.log(`${engine}: ${passed} passed, ${failed} failed`);
    if (failed) failedAny = true;
  }
} catch (e) {
  console.log('FAIL  the engines\' display or sound did not start\n      ' + String(e && e.stack || e));
  failedAny = true;
} finally {
  for (const s of started.reverse()) s.stop();
  server.stop();
  h.removeProfile(runDir);
}
process.exit(failedAny ? 1 : 0);
