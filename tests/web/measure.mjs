// Figures of the page (for the README): file sizes raw and gzip, the time from navigation to the
// first level frame, and the work per frame while autoplay plays level 1, in headless chromium
// with software GL (which says little about a phone's GPU). Several page loads; medians.
//   node tests/web/measure.mjs [LOADS]
import { readFileSync } from 'node:fs';
import { gzipSync } from 'node:zlib';
import path from 'node:path';
import * as h from './harness.mjs';

const site = path.join(h.repo, 'build', 'web', 'site');
const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s.length ? s[Math.floor(s.length / 2)] : NaN; };
let rawTotal = 0, gzTotal = 0;
for (const f of ['vorland.wasm', 'vorland.js', 'vorland.data', 'vorland-page.js', 'index.html']) {
  const bytes = readFileSync(path.join(site, f));
  const gz = gzipSync(bytes, { level: 9 }).length;
  rawTotal += bytes.length; gzTotal += gz;
  console.log(`${f}: ${(bytes.length / 1024).toFixed(0)} KiB raw, ${(gz / 1024).toFixed(0)} KiB gzip`);
}
console.log(`all: ${(rawTotal / 1048576).toFixed(2)} MiB raw, ${(gzTotal / 1048576).toFixed(2)} MiB gzip`);

const loads = Number(process.argv[2] || 5);
const server = await h.serve();
const firstFrame = [], levelFrame = [], frameMs = [];
for (let i = 0; i < loads; ++i) {
  const profile = h.profileDir();
  const ctx = await h.launch(profile);
  const page = ctx.pages()[0] || (await ctx.newPage());
  await page.goto(server.url + '?nosw&autoplay&levels=1');
  await h.waitReady(page);
  const t = await page.evaluate(() => ({ first: window.vorland.firstFrameAt, ready: window.vorland.readyAt, splash: null }));
  firstFrame.push(t.first);
  levelFrame.push(t.ready);
  await page.waitForTimeout(4000);
  frameMs.push(median(await page.evaluate(() => window.vorland.frameTimes().slice(-200))));
  await ctx.close();
  h.removeProfile(profile);
}
server.stop();
console.log(`navigation to the first frame drawn (the splash): median ${median(firstFrame).toFixed(0)} ms (${firstFrame.map((x) => x.toFixed(0)).join(', ')})`);
console.log(`navigation to level 1's first frame (after the splash's own display time): median ${median(levelFrame).toFixed(0)} ms (${levelFrame.map((x) => x.toFixed(0)).join(', ')})`);
console.log(`work per frame in level 1 under autoplay: median ${median(frameMs).toFixed(2)} ms (${frameMs.map((x) => x.toFixed(2)).join(', ')})`);
