// The page on the screen shapes phones have: a tall phone filled edge to edge, and a phone held
// sideways, which holds the game behind a turn-your-phone screen until it is upright again.
import * as h from './harness.mjs';
import { decodePng } from './png.mjs';

function check(cond, what) { if (!cond) throw new Error(what); }

const tallPhone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const shots = process.env.VORLAND_WEB_SHOTS;

async function open(ctx, url) {
  const page = ctx.pages()[0] || (await ctx.newPage());
  const problems = h.watch(page);
  await page.goto(url);
  return { page, problems };
}

// The share of pure black pixels (the bars of a letterboxed view) in rows [from, to) of a shot.
function blackShare(png, from, to) {
  const { width, height, pixels } = decodePng(png);
  const ch = pixels.length / (width * height);
  let black = 0, all = 0;
  for (let y = Math.floor(from * height); y < Math.floor(to * height); y += 2) {
    for (let x = 0; x < width; x += 2) {
      const i = (y * width + x) * ch;
      if (pixels[i] + pixels[i + 1] + pixels[i + 2] < 12) ++black;
      ++all;
    }
  }
  return black / Math.max(1, all);
}

const turnShown = (page) => page.evaluate(() => getComputedStyle(document.getElementById('turn')).display !== 'none');

// The pause card's RESUME button in CSS pixels: 330 canvas units below the middle of a canvas
// scaled to the screen's width (the logical screen is 1080 wide).
async function resumeButton(page) {
  const s = await h.state(page);
  const vp = page.viewportSize();
  const perLogical = vp.width / s.screen.width;
  return [vp.width / 2, vp.height / 2 + 330 * perLogical];
}

export const tests = {
  async 'a tall phone (390x844, DPR 3) is filled edge to edge, no bars'({ url, profile }) {
    const ctx = await h.launch(profile, [], tallPhone);
    try {
      const { page, problems } = await open(ctx, url + '?nosw');
      await h.waitReady(page);
      await page.waitForTimeout(300);
      const box = await page.evaluate(() => {
        const r = document.getElementById('canvas').getBoundingClientRect();
        return { x: r.x, y: r.y, w: r.width, h: r.height, vw: innerWidth, vh: innerHeight };
      });
      check(box.x === 0 && box.y === 0 && box.w === box.vw && box.h === box.vh, 'the canvas does not cover the viewport: ' + JSON.stringify(box));
      const s = await h.state(page);
      check(s.screen.width === 1080 && Math.abs(s.screen.height - Math.round(1080 * 844 / 390)) <= 1,
        `the logical screen is ${s.screen.width}x${s.screen.height}, not the phone's shape`);
      check(s.screen.touch === true, 'a phone\'s screen is not taken for a touch screen');
      // The page hands the browser's safe-area insets (here those of a notched phone: 47 CSS px
      // on top, 34 below) to the game, in its logical pixels.
      await page.evaluate(() => { Module.vorlandSafeArea = { top: 47, right: 0, bottom: 34, left: 0 }; });
      // The next frames take it up (a loaded machine may run few of them in a moment).
      await h.waitFor(page, () => { const st = window.vorland.state(); return st && st.screen.safeArea[1] > 0; }, undefined, 5000).catch(() => {});
      const perCss = s.screen.width / 390;
      const safe = (await h.state(page)).screen.safeArea;
      check(Math.abs(safe[1] - 34 * perCss) < 1 && Math.abs(safe[3] - (s.screen.height - 81 * perCss)) < 1,
        `the safe area ${JSON.stringify(safe)} does not leave out a 47 px notch and a 34 px home bar`);
      const shot = await page.screenshot({ path: shots ? shots + '/tall-phone.png' : undefined });
      for (const [from, to, where] of [[0, 0.08, 'top'], [0.92, 1, 'bottom']]) {
        const share = blackShare(shot, from, to);
        check(share < 0.02, `the ${where} of the screen is ${(share * 100).toFixed(0)}% black: bars`);
      }
      check(problems.length === 0, problems.join('\n'));
    } finally {
      await ctx.close();
    }
  },

  async 'a phone turned sideways (844x390) holds the game until upright, and loses nothing'({ url, profile }) {
    const ctx = await h.launch(profile, [], tallPhone);
    try {
      const { page, problems } = await open(ctx, url + '?nosw');
      await h.waitReady(page);
      check(!(await turnShown(page)), 'the turn screen shows on an upright phone');
      const t = await h.touch(page);
      await t.tap(195, 600);
      await page.waitForTimeout(300);
      await t.drag([195, 620], [195, 520], 1000);
      const before = await h.state(page);
      check(!before.paused, 'the game is paused before the turn');

      // Sideways: the turn screen covers the game, which pauses and takes no drag.
      await page.setViewportSize({ width: 844, height: 390 });
      await h.waitFor(page, () => window.vorland.turned === true, undefined, 5000);
      check(await turnShown(page), 'no turn screen on a phone held sideways');
      const text = await page.evaluate(() => document.getElementById('turn').textContent);
      check(/Turn your phone upright/.test(text), 'the turn screen says: ' + text);
      await page.waitForTimeout(300);
      const held = await h.state(page);
      check(held.paused === true, 'the game plays on behind the turn screen');
      if (shots) await page.screenshot({ path: shots + '/landscape.png' });
      await t.tap(422, 195);
      await t.drag([422, 250], [422, 100], 1000);
      const during = await h.state(page);
      const moved = Math.hypot(during.player.position[0] - held.player.position[0], during.player.position[2] - held.player.position[2]);
      check(moved < 1e-4, `the character moved ${moved} units behind the turn screen`);
      check(during.paused === true, 'a tap on the turn screen resumed the game');

      // Upright again: the level is where it was, paused until the player resumes.
      await page.setViewportSize({ width: 390, height: 844 });
      await h.waitFor(page, () => window.vorland.turned === false, undefined, 5000);
      await page.waitForTimeout(300);
      check(!(await turnShown(page)), 'the turn screen stays on an upright phone');
      const upright = await h.state(page);
      check(upright.paused === true, 'the game resumed by itself when the phone was turned back');
      check(upright.loader.currentLevelIndex === before.loader.currentLevelIndex, 'the level changed across the turn');
      const drift = Math.hypot(upright.player.position[0] - before.player.position[0], upright.player.position[2] - before.player.position[2]);
      check(drift < 0.05, `the character is ${drift.toFixed(3)} units from where it stood before the turn`);
      const [rx, ry] = await resumeButton(page);
      await t.tap(rx, ry);
      await h.waitFor(page, () => window.vorland.state().paused === false, undefined, 5000);
      const start = (await h.state(page)).player.position;
      await t.drag([195, 520], [195, 620], 1000);  // back down the field (the first drag reached its far end)
      const after = (await h.state(page)).player.position;
      check(Math.hypot(after[0] - start[0], after[2] - start[2]) > 0.3, 'the character does not move after resuming upright');
      check(problems.length === 0, problems.join('\n'));
    } finally {
      await ctx.close();
    }
  },
};
