// The browser tests: the page in Debian's chromium, as a phone (360x640, DPR 2, touch), on loopback.
//   node tests/web/run.mjs [NAME...]     runs every test, or the named ones
// Each test gets a fresh browser profile (its own IndexedDB); a failure prints the reason and the
// run exits non-zero after the rest have run.
import * as h from './harness.mjs';
import { pictureStats } from './png.mjs';
import { tests as screenTests } from './screen.mjs';
import { tests as phoneTests } from './phone.mjs';
import { tests as publishTests } from './publish.mjs';

function check(cond, what) { if (!cond) throw new Error(what); }

// The same judgement as the desktop pixel test: a real scene has many colours spread over the
// frame, not one clear colour, and is not black.
function checkScene(png, what, fewestColours = 40) {
  const { width, height, colours: colourCount, lit, samples } = pictureStats(png);
  check(width === 720 && height === 1280, `${what}: the page is ${width}x${height} device pixels, expected 720x1280`);
  check(colourCount >= fewestColours, `${what}: only ${colourCount} distinct colours; the scene is not drawn`);
  check(lit > samples * 0.5, `${what}: mostly dark (${lit} of ${samples} samples lit)`);
}

async function openPage(ctx, url) {
  const page = ctx.pages()[0] || (await ctx.newPage());
  const problems = h.watch(page);
  await page.goto(url);
  return { page, problems };
}

const noProblems = (problems) => check(problems.length === 0, problems.join('\n'));

const tests = {
  async 'loads: splash, then level 1 drawn, no errors'({ url, profile }) {
    const ctx = await h.launch(profile);
    try {
      const { page, problems } = await openPage(ctx, url + '?nosw');
      // The splash scene comes first: no level is loaded while it shows.
      await h.waitFor(page, () => window.vorland.drawing === true);
      const early = await h.state(page);
      check(early.loader.currentLevelIndex === -1, 'the splash did not come first: level ' + early.loader.currentLevelIndex + ' at once');
      await page.waitForTimeout(200);
      checkScene(await page.screenshot({ path: process.env.VORLAND_WEB_SHOTS ? process.env.VORLAND_WEB_SHOTS + '/splash.png' : undefined }), 'the splash', 8);
      await h.waitReady(page);
      const s = await h.state(page);
      check(s.loader.currentLevelIndex === 0 && !s.loader.isLoading, 'level 1 is not the level shown: ' + JSON.stringify(s.loader));
      check(Array.isArray(s.player.position) && s.player.position.length === 3, 'no player.position in the hook');
      await page.waitForTimeout(300);
      checkScene(await page.screenshot({ path: process.env.VORLAND_WEB_SHOTS ? process.env.VORLAND_WEB_SHOTS + '/level1.png' : undefined }), 'level 1');
      const info = await page.evaluate(() => ({ w: document.getElementById('canvas').width, h: document.getElementById('canvas').height }));
      check(info.w === 720 && info.h === 1280, `the canvas has ${info.w}x${info.h} pixels, expected its CSS size x DPR 2 (720x1280)`);
      noProblems(problems);
    } finally {
      await ctx.close();
    }
  },

  async 'a tap starts the level and a drag moves the character'({ url, profile }) {
    const ctx = await h.launch(profile);
    try {
      const { page, problems } = await openPage(ctx, url + '?nosw');
      await h.waitReady(page);
      const t = await h.touch(page);
      const before = (await h.state(page)).player.position;
      await t.tap(180, 500);
      await page.waitForTimeout(300);
      await t.drag([180, 520], [180, 420], 1500);  // drag up: the character walks up the field
      const after = (await h.state(page)).player.position;
      const moved = Math.hypot(after[0] - before[0], after[2] - before[2]);
      check(moved > 0.5, `the character moved ${moved.toFixed(2)} units for a 1.5 s drag (from ${before} to ${after})`);
      noProblems(problems);
    } finally {
      await ctx.close();
    }
  },

  async '?autoplay wins levels 1 and 2'({ url, profile }) {
    const ctx = await h.launch(profile);
    try {
      const { page, problems } = await openPage(ctx, url + '?nosw&autoplay&speed=8&levels=2&seed=7');
      await h.waitFor(page, () => window.vorland.finished === true, undefined, 480000);
      const s = await h.state(page);
      check(s.levelsWon === 2, 'levels won: ' + s.levelsWon);
      check(s.levels.slice(0, 2).every((l) => l.won), 'levels 1 and 2 not both won: ' + JSON.stringify(s.levels));
      check(s.coins > 0, 'no coins after two won levels');
      noProblems(problems);
    } finally {
      await ctx.close();
    }
  },

  async 'saved progress survives a reload, a browser restart and a tab closed right after a win'({ url, profile }) {
    let ctx = await h.launch(profile);
    let won;
    try {
      const { page, problems } = await openPage(ctx, url + '?nosw&autoplay&speed=8&levels=1');
      await h.waitFor(page, () => window.vorland.finished === true, undefined, 360000);
      won = await h.state(page);
      check(won.levelsWon === 1 && won.coins > 0, 'level 1 not won with coins: ' + JSON.stringify(won.prefs));
      await h.waitSaved(page);
      // A reload without autoplay: the same coins, and the next level.
      await page.goto(url + '?nosw');
      await h.waitReady(page);
      const reloaded = await h.state(page);
      // The level after a recorded win starts from 0 coins, as the win menu's NEXT starts it.
      check(reloaded.coins === 0, `after a reload ${reloaded.coins} coins, expected 0 (the level after a win starts from 0)`);
      check(reloaded.loader.currentLevelIndex === 1, 'after a reload level ' + (reloaded.loader.currentLevelIndex + 1) + ', expected 2');
      noProblems(problems);
    } finally {
      await ctx.close();
    }
    // A browser restart on the same profile.
    ctx = await h.launch(profile);
    try {
      const { page, problems } = await openPage(ctx, url + '?nosw');
      await h.waitReady(page);
      const restarted = await h.state(page);
      check(restarted.coins === 0 && restarted.loader.currentLevelIndex === 1,
        `after a restart ${restarted.coins} coins at level ${restarted.loader.currentLevelIndex + 1}, expected 0 at 2`);
      // Level 2 won by autoplay, and the tab closed as soon as the win shows.
      await page.goto(url + '?nosw&autoplay&speed=8&levels=1');
      await h.waitFor(page, () => { const s = window.vorland.state(); return s && s.levelsWon >= 1; }, undefined, 360000);
      const second = await h.state(page);
      await page.close({ runBeforeUnload: true });
      const next = await ctx.newPage();
      const p2 = h.watch(next);
      await next.goto(url + '?nosw');
      await h.waitReady(next);
      const after = await h.state(next);
      check(after.loader.currentLevelIndex === 2, 'the win closed with its tab was lost: level ' + (after.loader.currentLevelIndex + 1) + ', expected 3');
      check(second.coins > 0 && after.coins === 0, `coins ${after.coins} after closing the tab (${second.coins} at the win), expected 0 at the next level`);
      noProblems(problems);
      noProblems(p2);
    } finally {
      await ctx.close();
    }
  },

  async 'a damaged store in IndexedDB gives the message and a playable level'({ url, profile }) {
    const ctx = await h.launch(profile);
    try {
      const { page, problems } = await openPage(ctx, url + '?nosw');
      await h.waitReady(page);
      await h.waitSaved(page);
      // The store's file in IndexedDB is overwritten with bytes that are no database.
      await page.goto(url + 'manifest.webmanifest');
      await page.evaluate(() => new Promise((resolve, reject) => {
        const open = indexedDB.open('/data');
        open.onerror = () => reject(new Error('cannot open the saved progress database'));
        open.onsuccess = () => {
          const db = open.result;
          const tx = db.transaction(['FILE_DATA'], 'readwrite');
          const files = tx.objectStore('FILE_DATA');
          const junk = new Uint8Array(8192);
          for (let i = 0; i < junk.length; ++i) junk[i] = (i * 7919) & 255;
          files.put({ timestamp: new Date(), mode: 33188, contents: junk }, '/data/vorland/prefs.sqlite3');
          tx.oncomplete = () => { db.close(); resolve(); };
          tx.onerror = () => reject(tx.error);
        };
      }));
      await page.goto(url + '?nosw');
      await h.waitReady(page);
      check(await page.evaluate(() => window.vorland.storeUnreadable), 'the page did not notice the damaged store');
      const notice = await page.locator('#notice').innerText();
      check(/saved progress could not be read/i.test(notice), 'no message about the saved progress: "' + notice + '"');
      check(await h.tapAndDragUp(page) > 0.5, 'the level is not playable after the damaged store');
      // The damaged file is kept beside the fresh one.
      await h.waitSaved(page);
      const keys = await page.evaluate(() => new Promise((resolve) => {
        const open = indexedDB.open('/data');
        open.onsuccess = () => {
          const req = open.result.transaction(['FILE_DATA']).objectStore('FILE_DATA').getAllKeys();
          req.onsuccess = () => { open.result.close(); resolve(req.result); };
        };
      }));
      check(keys.includes('/data/vorland/prefs.sqlite3.unreadable-1'), 'the damaged store was not kept aside: ' + keys.join(', '));
      noProblems(problems);
    } finally {
      await ctx.close();
    }
  },

  async 'a lost graphics context is reported on the page'({ url, profile }) {
    const ctx = await h.launch(profile);
    try {
      const { page, problems } = await openPage(ctx, url + '?nosw');
      await h.waitReady(page);
      await page.evaluate(() => document.getElementById('canvas').getContext('webgl2').getExtension('WEBGL_lose_context').loseContext());
      await page.locator('#message').waitFor({ state: 'visible', timeout: 10000 });
      const text = await page.locator('#message-text').innerText();
      check(/graphics/i.test(text) && /progress is saved/i.test(text), 'no clear message for the lost context: "' + text + '"');
      noProblems(problems);
    } finally {
      await ctx.close();
    }
  },

  async 'a browser without WebGL 2 gets a clear message'({ url, profile }) {
    const ctx = await h.launch(profile, ['--disable-webgl2']);
    try {
      const { page, problems } = await openPage(ctx, url + '?nosw');
      await page.locator('#message').waitFor({ state: 'visible', timeout: 10000 });
      const text = await page.locator('#message-text').innerText();
      check(/needs WebGL 2/.test(text), 'no clear message without WebGL 2: "' + text + '"');
      noProblems(problems);
    } finally {
      await ctx.close();
    }
  },

  async 'a second visit starts with no network (service worker)'({ profile }) {
    const own = await h.serve();  // this test's own server, stopped half-way
    const ctx = await h.launch(profile);
    try {
      const { page, problems } = await openPage(ctx, own.url);
      await h.waitReady(page);
      await page.evaluate(async () => { await navigator.serviceWorker.ready; });
      await h.waitFor(page, async () => (await (await caches.open('vorland-dev')).keys()).length >= 9, undefined, 20000);
      own.stop();
      await page.reload();
      await h.waitReady(page);
      const s = await h.state(page);
      check(s.loader.currentLevelIndex === 0, 'offline: level ' + (s.loader.currentLevelIndex + 1));
      noProblems(problems.filter((p) => !/ERR_CONNECTION_REFUSED|Failed to load resource/.test(p)));
    } finally {
      await ctx.close();
      own.stop();
    }
  },
};

Object.assign(tests, screenTests, phoneTests, publishTests);

const wanted = process.argv.slice(2);
const server = await h.serve();
let failed = 0;
let passed = 0;
for (const [name, test] of Object.entries(tests)) {
  if (wanted.length && !wanted.some((w) => name.includes(w))) continue;
  const profile = h.profileDir();
  const start = Date.now();
  try {
    await test({ url: server.url, profile });
    ++passed;
    console.log(`ok    ${name} (${((Date.now() - start) / 1000).toFixed(1)} s)`);
  } catch (e) {
    ++failed;
    console.log(`FAIL  ${name} (${((Date.now() - start) / 1000).toFixed(1)} s)\n      ${String(e && e.stack || e).split('\n').join('\n      ')}`);
  } finally {
    h.removeProfile(profile);
  }
}
server.stop();
console.log(`chromium: ${passed} passed, ${failed} failed`);
process.exit(failed || !passed ? 1 : 0);
