// Figures of the page's start (for the README, not a test: nothing here passes or fails): the time
// from navigation to the first frame drawn (the splash) in headless chromium, each load in a fresh
// profile, with the stages on the way (the game's script run, the runtime ready, main's start
// done) where the page reports them. With several site folders the loads alternate between them,
// so an earlier build and this one are compared in one sitting.
//   node tests/web/first-frame.mjs [LOADS] [SITE...]      (default: 7 loads of build/web/site)
//   VORLAND_CPU_PROFILE=DIR  also writes each load's main-thread profile (DIR/SITE-N.cpuprofile)
import { mkdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import * as h from './harness.mjs';

const loads = Number(process.argv[2] || 7);
const sites = process.argv.length > 3 ? process.argv.slice(3).map((s) => path.resolve(s)) : [path.join(h.repo, 'build', 'web', 'site')];
const profileOut = process.env.VORLAND_CPU_PROFILE;
if (profileOut) mkdirSync(profileOut, { recursive: true });
const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s.length ? s[Math.floor(s.length / 2)] : NaN; };

const servers = [];
for (const site of sites) servers.push(await h.serve(site));
const results = sites.map(() => ({ first: [], stages: {} }));
try {
  for (let i = 0; i < loads; ++i) {
    for (let s = 0; s < sites.length; ++s) {
      const profile = h.profileDir();
      const ctx = await h.launch(profile);
      try {
        const page = ctx.pages()[0] || (await ctx.newPage());
        let cdp = null;
        if (profileOut) {
          cdp = await ctx.newCDPSession(page);
          await cdp.send('Profiler.enable');
          await cdp.send('Profiler.setSamplingInterval', { interval: 200 });
          await cdp.send('Profiler.start');
        }
        await page.goto(servers[s].url + '?nosw');
        await h.waitFor(page, () => window.vorland && window.vorland.drawing === true);
        const t = await page.evaluate(() => ({ first: window.vorland.firstFrameAt, stages: window.vorland.startStages || {} }));
        results[s].first.push(t.first);
        for (const [name, at] of Object.entries(t.stages)) (results[s].stages[name] ||= []).push(at);
        if (cdp) {
          const { profile: cpu } = await cdp.send('Profiler.stop');
          writeFileSync(path.join(profileOut, `${path.basename(path.dirname(sites[s]))}-${s}-${i}.cpuprofile`), JSON.stringify(cpu));
        }
      } finally {
        await ctx.close();
        h.removeProfile(profile);
      }
    }
  }
} finally {
  for (const server of servers) server.stop();
}
for (let s = 0; s < sites.length; ++s) {
  const r = results[s];
  console.log(`${sites[s]}: navigation to the first frame drawn: median ${median(r.first).toFixed(0)} ms (${r.first.map((x) => x.toFixed(0)).join(', ')})`);
  for (const [name, ats] of Object.entries(r.stages)) console.log(`  ${name}: median ${median(ats).toFixed(0)} ms`);
}
