// The page in a player's hand: sound after the first tap, one tab at a time, a page at rest.
// Imported by run.mjs; each test gets the server's url and a fresh profile folder.
import * as h from './harness.mjs';
import { pictureStats } from './png.mjs';

function check(cond, what) { if (!cond) throw new Error(what); }
const noProblems = (problems) => check(problems.length === 0, problems.join('\n'));

// A picture on the canvas, not a cleared or black one: many colours, mostly lit.
function checkLit(png, what) {
  const { colours: colourCount, lit, samples } = pictureStats(png);
  check(colourCount >= 20 && lit > samples / 2, `${what}: ${colourCount} colours, ${lit} of ${samples} samples lit: nothing is drawn`);
}

// Chromium's default autoplay policy, said out loud: an audio context runs only after a user
// activation of the document.
const autoplayPolicy = ['--autoplay-policy=document-user-activation-required'];

// Every audio context the page makes is recorded before any page script runs, by the test and
// independently of the page's own bookkeeping.
const recordAudioContexts = () => {
  window.__testAudioContexts = [];
  for (const name of ['AudioContext', 'webkitAudioContext']) {
    const Original = window[name];
    if (typeof Original !== 'function') continue;
    window[name] = class extends Original {
      constructor(...args) { super(...args); window.__testAudioContexts.push(this); }
    };
  }
};

// A driver call that is not a user gesture: Runtime.evaluate with userGesture false (playwright's
// own evaluate counts as one in Chromium and would start the sound by itself).
async function quietEval(cdp, expression) {
  const r = await cdp.send('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true, userGesture: false });
  if (r.exceptionDetails) throw new Error('page script failed: ' + JSON.stringify(r.exceptionDetails));
  return r.result.value;
}

async function quietWait(cdp, expression, timeout = 60000) {
  const end = Date.now() + timeout;
  for (;;) {
    if (await quietEval(cdp, expression)) return;
    if (Date.now() > end) throw new Error('timed out waiting for ' + expression);
    await new Promise((r) => setTimeout(r, 100));
  }
}

async function tapWithTouch(cdp, x, y) {
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y, id: 1 }] });
  await new Promise((r) => setTimeout(r, 60));
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}

// Waits for the page's first won level; a timeout says where the game stood.
async function waitWon(page) {
  try {
    await h.waitFor(page, () => { const s = window.vorland.state(); return s && s.levelsWon === 1; }, undefined, 360000);
  } catch (e) {
    const s = await page.evaluate(() => { const s = window.vorland.state(); return s && { tab: window.vorland.tab, frames: s.frames, time: s.gameTime, paused: s.paused, need: s.frameNeed, level: s.loader }; });
    throw new Error('no level won: ' + JSON.stringify(s));
  }
}

const contextStates = 'JSON.stringify((window.__testAudioContexts || []).map((c) => c.state))';

export const tests = {
  async 'sound starts on the first touch tap'({ url, profile }) {
    const ctx = await h.launch(profile, autoplayPolicy);
    try {
      await ctx.addInitScript(recordAudioContexts);
      const page = ctx.pages()[0] || (await ctx.newPage());
      const problems = h.watch(page);
      const cdp = await ctx.newCDPSession(page);
      await page.goto(url + '?nosw');
      await quietWait(cdp, 'window.vorland && window.vorland.ready === true');
      const before = JSON.parse(await quietEval(cdp, contextStates));
      check(before.length > 0, 'the page made no audio context');
      check(before.every((s) => s === 'suspended'), 'sound ran before any tap (so this test cannot tell): ' + before.join(', '));
      await tapWithTouch(cdp, 180, 500);
      await quietWait(cdp, `JSON.parse(${contextStates}).every((s) => s === 'running')`, 5000)
        .catch(() => null);
      const after = JSON.parse(await quietEval(cdp, contextStates));
      check(after.every((s) => s === 'running'), 'after one touch tap the audio contexts are ' + after.join(', '));
      // The OS takes the sound away (a call, a lock): the next tap brings it back.
      await quietEval(cdp, 'Promise.all(window.__testAudioContexts.map((c) => c.suspend())).then(() => true)');
      await tapWithTouch(cdp, 180, 500);
      await quietWait(cdp, `JSON.parse(${contextStates}).every((s) => s === 'running')`, 5000).catch(() => null);
      const again = JSON.parse(await quietEval(cdp, contextStates));
      check(again.every((s) => s === 'running'), 'after a suspension and another tap the audio contexts are ' + again.join(', '));
      noProblems(problems);
    } finally {
      await ctx.close();
    }
  },

  async 'one tab plays at a time, and a takeover loses no win'({ url, profile }) {
    const ctx = await h.launch(profile);
    try {
      const a = ctx.pages()[0] || (await ctx.newPage());
      const pa = h.watch(a);
      await a.goto(url + '?nosw&autoplay&speed=8&levels=1&seed=3');
      // The second tab opens right as the first wins, before that win is surely on IndexedDB.
      await waitWon(a);
      const wonA = await h.state(a);
      const b = await ctx.newPage();
      const pb = h.watch(b);
      await b.goto(url + '?nosw&autoplay&speed=8&levels=1&seed=3');
      await b.locator('#message').waitFor({ state: 'visible', timeout: 10000 });
      check((await b.locator('#message-text').innerText()) === 'Vorland is open in another tab', 'the second tab says: ' + await b.locator('#message-text').innerText());
      check(await b.evaluate(() => window.vorland.tab === 'waiting' && window.vorland.state() === null), 'the second tab started a game beside the first');
      if (process.env.VORLAND_WEB_SHOTS) await b.screenshot({ path: process.env.VORLAND_WEB_SHOTS + '/second-tab.png' });
      await b.locator('#message-button').click();
      // The first tab stops and says so; the second starts from the first's last win.
      await h.waitFor(a, () => window.vorland.tab === 'stopped' && window.vorland.released === true, undefined, 10000);
      check(/playing in another tab/.test(await a.locator('#message-text').innerText()), 'the first tab does not say why it stopped');
      if (process.env.VORLAND_WEB_SHOTS) await a.screenshot({ path: process.env.VORLAND_WEB_SHOTS + '/taken-over.png' });
      await h.waitReady(b);
      const startB = await h.state(b);
      // A level entered after a recorded win starts with the balance NEXT gives: none.
      check(wonA.levelsWon === 1 && startB.loader.currentLevelIndex === 1 && startB.coins === 0,
        `the second tab starts at level ${startB.loader.currentLevelIndex + 1} with ${startB.coins} coins, expected 2 with 0`);
      // The second wins level 2; the first takes the game back and finds that win.
      await waitWon(b);
      const wonB = await h.state(b);
      await a.locator('#message-button').click();
      await h.waitFor(b, () => window.vorland.tab === 'stopped' && window.vorland.released === true, undefined, 10000);
      await h.waitReady(a);
      const back = await h.state(a);
      check(wonB.levelsWon === 1 && back.loader.currentLevelIndex === 2 && back.coins === 0,
        `back in the first tab: level ${back.loader.currentLevelIndex + 1} with ${back.coins} coins, expected 3 with 0`);
      noProblems(pa);
      noProblems(pb);
    } finally {
      await ctx.close();
    }
  },

  async 'a hidden page stops the clock and comes back paused; a paused page rests until touched'({ url, profile }) {
    // A real hidden state: another tab brought to the front in the same window, then the window
    // minimised (a browser whose tabs can hide: see launchHideable).
    const { browser, context, close } = await h.launchHideable(profile);
    try {
      const page = context.pages()[0] || (await context.newPage());
      const problems = h.watch(page);
      await page.goto(url + '?nosw');
      await h.waitReady(page);
      await page.mouse.click(180, 500);
      await page.waitForTimeout(1000);
      const cdp = await browser.newBrowserCDPSession();
      const self = (await cdp.send('Target.getTargets')).targetInfos.find((t) => t.type === 'page' && t.url === page.url());
      check(self, 'the game tab is not among the browser\'s targets');
      const visibility = () => page.evaluate(() => document.visibilityState);
      const hidden = [
        ['another tab in front', async () => {
          const other = (await cdp.send('Target.createTarget', { url: 'about:blank', newWindow: false })).targetId;
          await cdp.send('Target.activateTarget', { targetId: other });
          return async () => {
            await cdp.send('Target.activateTarget', { targetId: self.targetId });
            await cdp.send('Target.closeTarget', { targetId: other });
          };
        }],
        ['the window minimised', async () => {
          const { windowId } = await cdp.send('Browser.getWindowForTarget', { targetId: self.targetId });
          await cdp.send('Browser.setWindowBounds', { windowId, bounds: { windowState: 'minimized' } });
          return () => cdp.send('Browser.setWindowBounds', { windowId, bounds: { windowState: 'normal' } });
        }],
      ];
      for (const [how, hide] of hidden) {
        const before = await h.state(page);
        check(!before.paused && before.gameTime > 0.5, `${how}: the level does not play before: ` + JSON.stringify({ paused: before.paused, time: before.gameTime }));
        const show = await hide();
        await h.waitFor(page, () => document.visibilityState === 'hidden', undefined, 5000)
          .catch(async () => { throw new Error(`${how}: the page stays ${await visibility()}`); });
        const f0 = await page.evaluate(() => window.vorland.frameCount());
        await page.waitForTimeout(3000);
        const f1 = await page.evaluate(() => window.vorland.frameCount());
        check(f1 - f0 <= 1, `${how}: the hidden page ran ${f1 - f0} frames in 3 s`);
        await show();
        await h.waitFor(page, () => document.visibilityState === 'visible', undefined, 5000);
        await h.waitFor(page, () => window.vorland.state().paused === true, undefined, 5000)
          .catch(() => { throw new Error(`${how}: back from hiding, the game is not paused`); });
        const back = await h.state(page);
        check(back.gameTime - before.gameTime < 0.5, `${how}: the game clock ran ${(back.gameTime - before.gameTime).toFixed(2)} s over 3 s hidden`);
        // Play on for the next way of hiding.
        await page.keyboard.press('Escape');
        await h.waitFor(page, () => window.vorland.state().paused === false, undefined, 5000);
        await page.waitForTimeout(1000);
      }
      await page.keyboard.press('Escape');
      await h.waitFor(page, () => window.vorland.state().paused === true, undefined, 5000);
      // Paused and untouched, the page runs no frames at all.
      await page.waitForTimeout(1000);
      const f0 = (await h.state(page)).frames;
      const g0 = (await h.state(page)).gameTime;
      await page.waitForTimeout(2000);
      const rested = await h.state(page);
      check(rested.frames - f0 <= 1, `the paused page ran ${rested.frames - f0} frames in 2 s untouched`);
      check(rested.gameTime === g0, 'the paused game clock moved');
      checkLit(await page.screenshot({ path: process.env.VORLAND_WEB_SHOTS ? process.env.VORLAND_WEB_SHOTS + '/paused-at-rest.png' : undefined }), 'the paused page at rest');
      // A key plays on, and the frames run again.
      await page.keyboard.press('Escape');
      await h.waitFor(page, () => window.vorland.state().paused === false, undefined, 5000);
      const f2 = (await h.state(page)).frames;
      // Frames run again (a loaded machine may draw only a few a second, so no rate is asked).
      await h.waitFor(page, (from) => window.vorland.state().frames - from > 5, f2, 15000).catch(() => {});
      const resumed = await h.state(page);
      check(resumed.frames - f2 > 5, `the resumed level ran ${resumed.frames - f2} frames in 15 s (${resumed.frameNeed})`);
      noProblems(problems);
    } finally {
      await close();
    }
  },

  async 'the win menu at rest keeps its picture and its frames draw nothing'({ url, profile }) {
    const ctx = await h.launch(profile);
    try {
      const page = ctx.pages()[0] || (await ctx.newPage());
      const problems = h.watch(page);
      await page.goto(url + '?nosw');
      await h.waitReady(page);
      await (await h.touch(page)).tap(180, 500);
      await page.waitForTimeout(500);
      const shown = await page.screenshot();
      await page.keyboard.press('KeyW');  // the win menu, with its confetti
      await h.waitFor(page, () => window.vorland.state().frameNeed === 'OnChange', undefined, 120000);
      const atRest = await h.state(page);
      check(!atRest.paused, 'the win menu paused the game');
      // Its frames still run (the music plays on) but draw nothing: the canvas keeps the menu.
      const f0 = atRest.frames;
      await page.waitForTimeout(1000);
      check((await h.state(page)).frames > f0, 'the win menu at rest runs no frames (its music would stop)');
      const still = await page.screenshot({ path: process.env.VORLAND_WEB_SHOTS ? process.env.VORLAND_WEB_SHOTS + '/win-at-rest.png' : undefined });
      check(!still.equals(shown), 'the win menu is not on the screen');
      checkLit(still, 'the win menu at rest');
      noProblems(problems);
    } finally {
      await ctx.close();
    }
  },
};
