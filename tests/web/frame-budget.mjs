// Figures of the page in a player's hand (for the README, not a test: nothing here passes or fails):
//  - the page's own work per frame (window.vorland.frameTimes: the game's part of each animation
//    frame) while autoplay plays level 1 and level 20, with the CPU slowed 1x, 4x and 6x
//    (CDP Emulation.setCPUThrottlingRate), in one browser sitting;
//  - the CPU a paused page costs against a playing one: the page's main thread (CDP
//    Performance.getMetrics TaskDuration) and the whole browser's processes (user + system time
//    from /proc), over the same span.
// Headless chromium draws with software GL here, which says little about a phone's graphics: the
// work per frame leaves the drawing's GPU side out, the process CPU takes it in.
//   node tests/web/frame-budget.mjs [SECONDS] [SITE]   SITE: another build's site folder (an earlier
//                                                       page beside this one, in the same sitting)
import { readFileSync, readdirSync } from 'node:fs';
import * as h from './harness.mjs';

const seconds = Number(process.argv[2] || 4);
const sorted = (xs) => [...xs].sort((a, b) => a - b);
const quantile = (xs, q) => { const s = sorted(xs); return s.length ? s[Math.min(s.length - 1, Math.floor(q * s.length))] : NaN; };

// The browser's processes: the one started on this profile and everything below it.
function browserCpuSeconds(profile) {
  const procs = [];
  for (const d of readdirSync('/proc')) {
    if (!/^\d+$/.test(d)) continue;
    try {
      const stat = readFileSync(`/proc/${d}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      const cmd = readFileSync(`/proc/${d}/cmdline`, 'utf8');
      procs.push({ pid: Number(d), ppid: Number(fields[1]), cpu: (Number(fields[11]) + Number(fields[12])) / 100, root: cmd.includes(profile) });
    } catch { /* gone meanwhile */ }
  }
  const ours = new Set(procs.filter((p) => p.root).map((p) => p.pid));
  for (let grew = true; grew;) {
    grew = false;
    for (const p of procs) if (!ours.has(p.pid) && ours.has(p.ppid)) { ours.add(p.pid); grew = true; }
  }
  return procs.filter((p) => ours.has(p.pid)).reduce((sum, p) => sum + p.cpu, 0);
}

const server = await h.serve(process.argv[3]);
const profile = h.profileDir();
const ctx = await h.launch(profile);
try {
  const page = ctx.pages()[0] || (await ctx.newPage());
  const cdp = await ctx.newCDPSession(page);
  await cdp.send('Performance.enable');
  const taskSeconds = async () => (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;

  console.log(`work per frame under autoplay (ms; median / 90th percentile over ${seconds} s, frames counted):`);
  for (const level of [1, 20]) {
    await page.goto(server.url + `?nosw&autoplay&level=${level}&seed=5`);
    await h.waitReady(page);
    await page.waitForTimeout(1500);
    for (const rate of [1, 4, 6]) {
      await cdp.send('Emulation.setCPUThrottlingRate', { rate });
      await page.waitForTimeout(500);
      const start = await page.evaluate(() => window.vorland.frameCount());
      await page.waitForTimeout(seconds * 1000);
      const ms = await page.evaluate((from) => window.vorland.frameTimes(window.vorland.frameCount() - from), start);
      console.log(`  level ${level}, CPU ${rate}x: ${quantile(ms, 0.5).toFixed(2)} / ${quantile(ms, 0.9).toFixed(2)} ms (${ms.length} frames)`);
    }
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });
  }

  // Playing, then paused, the same level in the same sitting.
  await page.goto(server.url + '?nosw&autoplay&level=1&seed=5');
  await h.waitReady(page);
  await page.waitForTimeout(2000);
  const span = async () => {
    const t0 = await taskSeconds(), c0 = browserCpuSeconds(profile), w0 = Date.now();
    await page.waitForTimeout(seconds * 1000);
    const wall = (Date.now() - w0) / 1000;
    return { main: (await taskSeconds() - t0) / wall, all: (browserCpuSeconds(profile) - c0) / wall };
  };
  const playing = await span();
  await page.keyboard.press('Escape');
  await h.waitFor(page, () => window.vorland.state().paused === true, undefined, 5000);
  await page.waitForTimeout(1000);  // the frames after the key run in full
  const paused = await span();
  const pct = (x) => (100 * x).toFixed(1) + '%';
  console.log(`CPU playing: page main thread ${pct(playing.main)}, all browser processes ${pct(playing.all)} of one core`);
  console.log(`CPU paused:  page main thread ${pct(paused.main)}, all browser processes ${pct(paused.all)} of one core`);
  console.log(`paused / playing: main thread ${(paused.main / playing.main).toFixed(3)}, all processes ${(paused.all / playing.all).toFixed(3)}`);
} finally {
  await ctx.close();
  server.stop();
  h.removeProfile(profile);
}
