// Figures of the published page (for the README), as a first visit gets it from the local server
// with brotli: the bytes of the page's own downloads as they came over the wire (the service
// worker's install afterwards gets the same files from the HTTP cache or as 304s), and the time from
// navigation to the first frame drawn. Fresh profiles, medians.
//   node tests/web/measure-published.mjs [LOADS]
import { spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import * as h from './harness.mjs';

const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s.length ? s[Math.floor(s.length / 2)] : NaN; };
const work = mkdtempSync(path.join(tmpdir(), 'vorland-measure-'));
const dist = path.join(work, 'dist');
const published = spawnSync(process.execPath, [path.join(h.repo, 'scripts', 'publish-web.mjs'), '--out', dist, '--no-zip'], { encoding: 'utf8' });
if (published.status !== 0) throw new Error(published.stdout + published.stderr);
console.log(published.stdout.trim());

const loads = Number(process.argv[2] || 5);
const server = await h.serve(dist);
const firstFrame = [], wire = [];
try {
  for (let i = 0; i < loads; ++i) {
    const profile = h.profileDir();
    const ctx = await h.launch(profile);
    try {
      const page = ctx.pages()[0] || (await ctx.newPage());
      let bytes = 0;
      const cdp = await ctx.newCDPSession(page);
      await cdp.send('Network.enable');
      cdp.on('Network.loadingFinished', (e) => { bytes += e.encodedDataLength; });
      await page.goto(server.url);
      await h.waitFor(page, () => window.vorland.drawing === true);
      firstFrame.push(await page.evaluate(() => window.vorland.firstFrameAt));
      await page.evaluate(async () => { await navigator.serviceWorker.ready; });
      await page.waitForTimeout(1500);
      wire.push(bytes);
    } finally {
      await ctx.close();
      h.removeProfile(profile);
    }
  }
} finally {
  server.stop();
  rmSync(work, { recursive: true, force: true });
}
console.log(`navigation to the first frame drawn (the splash): median ${median(firstFrame).toFixed(0)} ms (${firstFrame.map((x) => x.toFixed(0)).join(', ')})`);
console.log(`bytes over the wire for the page itself (brotli): median ${(median(wire) / 1000).toFixed(1)} kB (${wire.map((x) => (x / 1000).toFixed(1)).join(', ')})`);
