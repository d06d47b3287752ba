// The published page (scripts/publish-web.mjs): served from a sub-path by a plain static server,
// under its Content-Security-Policy; a new release reaching a returning player; the local server's
// precompressed copies. The tests publish build/web/site into folders of their own.
import { spawn, spawnSync } from 'node:child_process';
import { cpSync, existsSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync, appendFileSync } from 'node:fs';
import { get } from 'node:http';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { brotliDecompressSync, gunzipSync } from 'node:zlib';
import * as h from './harness.mjs';

function check(cond, what) { if (!cond) throw new Error(what); }
const noProblems = (problems) => check(problems.length === 0, problems.join('\n'));
const site = path.join(h.repo, 'build', 'web', 'site');

// Runs publish-web.mjs; returns its exit status and output.
function publish(out, from = site, extra = []) {
  const r = spawnSync(process.execPath, [path.join(h.repo, 'scripts', 'publish-web.mjs'), '--site', from, '--out', out, ...extra], { encoding: 'utf8' });
  return { status: r.status, output: r.stdout + r.stderr };
}
function publishOrFail(out, from, extra) {
  const r = publish(out, from, extra);
  check(r.status === 0, 'publish-web failed:\n' + r.output);
  return r.output;
}
const releaseOf = (dir) => /const RELEASE = '([0-9a-f]+)';/.exec(readFileSync(path.join(dir, 'sw.js'), 'utf8'))[1];

// Python's own file server: it knows nothing of the page's names or precompressed copies.
function plainServer(root) {
  return new Promise((resolve, reject) => {
    const child = spawn('python3', ['-u', '-m', 'http.server', '--bind', '127.0.0.1', '--directory', root, '0'], { stdio: ['ignore', 'pipe', 'pipe'] });
    let out = '';
    const seen = (d) => {
      out += d;
      const m = /Serving HTTP on 127\.0\.0\.1 port (\d+)/.exec(out);
      if (m) resolve({ url: `http://127.0.0.1:${m[1]}/`, stop: () => child.kill('SIGTERM') });
    };
    child.stdout.on('data', seen);
    child.stderr.on('data', () => {});
    child.on('exit', (code) => reject(new Error('python3 -m http.server stopped with ' + code + ': ' + out)));
  });
}

// Security-policy violations as the page reports them, recorded from before the page's own script.
async function recordViolations(ctx) {
  await ctx.addInitScript(() => {
    window.__violations = [];
    document.addEventListener('securitypolicyviolation', (e) => window.__violations.push(`${e.violatedDirective} blocked ${e.blockedURI || 'inline'}`));
  });
}

function fetchRaw(url, headers = {}) {
  return new Promise((resolve, reject) => {
    get(url, { headers }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks) }));
    }).on('error', reject);
  });
}

export const tests = {
  async 'published: a plain static server on a sub-path serves it, it plays under its CSP with no violation'({ profile }) {
    const root = mkdtempSync(path.join(tmpdir(), 'vorland-host-'));
    const dist = path.join(root, 'games', 'vorland');
    let server = null, ctx = null;
    try {
      const out = publishOrFail(dist);
      check(/Content-Security-Policy: default-src 'self'/.test(out), 'publish-web did not print the policy to send:\n' + out);
      // The portal's zip: the folder's files, without the precompressed copies.
      const listing = spawnSync('python3', ['-m', 'zipfile', '-l', dist + '.zip'], { encoding: 'utf8' }).stdout;
      check(/\bindex\.html\b/.test(listing) && /vorland\.[0-9a-f]{12}\.wasm\b/.test(listing) && !/\.(br|gz)\s/.test(listing), 'the zip is not the folder:\n' + listing);
      server = await plainServer(root);
      ctx = await h.launch(profile);
      await recordViolations(ctx);
      const page = ctx.pages()[0] || (await ctx.newPage());
      const problems = h.watch(page);
      page.on('console', (m) => { if (/Content Security Policy/i.test(m.text())) problems.push('console: ' + m.text()); });
      const base = server.url + 'games/vorland/';
      await page.goto(base);
      await h.waitReady(page);
      check(await h.tapAndDragUp(page) > 0.5, 'the published page does not play: the character did not move');
      // Everything came from the sub-path, the code and data under their hashed names.
      const loaded = await page.evaluate(() => performance.getEntriesByType('resource').map((e) => e.name));
      check(loaded.every((u) => u.startsWith(base)), 'loaded from outside the page\'s folder: ' + loaded.filter((u) => !u.startsWith(base)).join(', '));
      for (const f of ['vorland-page', 'vorland']) {
        check(loaded.some((u) => new RegExp(`/${f}\\.[0-9a-f]{12}\\.js$`).test(u)), `${f}.js was not loaded under a hashed name: ${loaded.join(', ')}`);
      }
      check(loaded.some((u) => /\/vorland\.[0-9a-f]{12}\.wasm$/.test(u)) && loaded.some((u) => /\/vorland\.[0-9a-f]{12}\.data$/.test(u)),
        'the wasm and data were not loaded under hashed names: ' + loaded.join(', '));
      await page.evaluate(async () => { await navigator.serviceWorker.ready; });
      const release = releaseOf(dist);
      await h.waitFor(page, async (name) => (await caches.keys()).includes(name), 'vorland-' + release, 20000);
      const violations = await page.evaluate(() => window.__violations);
      check(violations.length === 0, 'the policy was violated: ' + violations.join('; '));
      noProblems(problems);
    } finally {
      if (ctx) await ctx.close();
      if (server) server.stop();
      rmSync(root, { recursive: true, force: true });
      rmSync(dist + '.zip', { force: true });
    }
  },

  async 'published: a new release reaches a returning player and the progress carries over'({ profile }) {
    const work = mkdtempSync(path.join(tmpdir(), 'vorland-releases-'));
    const dist = path.join(work, 'dist');
    let server = null;
    try {
      publishOrFail(dist, site, ['--no-zip']);
      const first = releaseOf(dist);
      server = await h.serve(dist);
      let ctx = await h.launch(profile);
      let won;
      try {
        const page = ctx.pages()[0] || (await ctx.newPage());
        const problems = h.watch(page);
        await page.goto(server.url + '?autoplay&speed=8&levels=1');
        await h.waitFor(page, () => window.vorland.finished === true, undefined, 360000);
        won = await h.state(page);
        check(won.levelsWon === 1 && won.coins > 0, 'level 1 not won with coins: ' + JSON.stringify(won.levels));
        await h.waitSaved(page);
        await page.evaluate(async () => { await navigator.serviceWorker.ready; });
        await h.waitFor(page, async (name) => (await caches.keys()).includes(name), 'vorland-' + first, 20000);
        noProblems(problems);
      } finally {
        await ctx.close();
      }

      // A changed build (its page script does one thing more) published over the first.
      const changed = path.join(work, 'site');
      cpSync(site, changed, { recursive: true });
      appendFileSync(path.join(changed, 'vorland-page.js'), '\nwindow.vorlandSecondRelease = true;\n');
      publishOrFail(dist, changed, ['--no-zip']);
      const second = releaseOf(dist);
      check(second !== first, 'a changed build kept the release ' + first);
      const newScript = readdirSync(dist).find((f) => /^vorland-page\.[0-9a-f]{12}\.js$/.test(f));

      ctx = await h.launch(profile);
      try {
        const page = ctx.pages()[0] || (await ctx.newPage());
        const problems = h.watch(page);
        await page.goto(server.url);
        await h.waitReady(page);
        const script = await page.evaluate(() => document.querySelector('script[data-files]').getAttribute('src'));
        check(script === newScript && (await page.evaluate(() => window.vorlandSecondRelease === true)),
          `the second visit ran ${script}, not the new release's ${newScript}`);
        const s = await h.state(page);
        // The progress is the won level; the level after it starts from 0 coins, as NEXT starts it.
        check(s.coins === 0 && s.loader.currentLevelIndex === 1,
          `after the update ${s.coins} coins at level ${s.loader.currentLevelIndex + 1}, expected 0 at level 2`);
        // The new release's worker takes over and the old release's copy goes.
        await h.waitFor(page, async (name) => { const k = (await caches.keys()).filter((x) => x.startsWith('vorland-')); return k.length === 1 && k[0] === name; },
          'vorland-' + second, 30000);
        // The visit after that is answered by the new worker, from its own copy, with no network.
        server.stop();
        await page.reload();
        await h.waitReady(page);
        const offline = await page.evaluate(() => document.querySelector('script[data-files]').getAttribute('src'));
        check(offline === newScript, 'offline the page ran ' + offline);
        noProblems(problems.filter((p) => !/ERR_CONNECTION_REFUSED|Failed to load resource/.test(p)));
      } finally {
        await ctx.close();
      }
    } finally {
      if (server) server.stop();
      rmSync(work, { recursive: true, force: true, maxRetries: 20, retryDelay: 100 });
    }
  },

  async 'a host that sends the module as application/octet-stream still runs the page'({ url, profile }) {
    const ctx = await h.launch(profile);
    try {
      const page = ctx.pages()[0] || (await ctx.newPage());
      await page.route(/\.wasm$/, async (route) => {
        const r = await route.fetch();
        await route.fulfill({ response: r, headers: { ...r.headers(), 'content-type': 'application/octet-stream' } });
      });
      const problems = h.watch(page);
      await page.goto(url + '?nosw');
      await h.waitReady(page);
      noProblems(problems);
    } finally {
      await ctx.close();
    }
  },

  async 'published: the local server sends brotli, then gzip, with the right types; a foreign folder is left alone'() {
    const work = mkdtempSync(path.join(tmpdir(), 'vorland-serve-'));
    const dist = path.join(work, 'dist');
    // A folder that holds something else is never replaced.
    mkdirSync(dist);
    writeFileSync(path.join(dist, 'notes.txt'), 'mine');
    const refused = publish(dist, site, ['--no-zip']);
    check(refused.status === 1 && /not empty/.test(refused.output), 'publishing over a foreign folder was not refused: ' + refused.output);
    check(readFileSync(path.join(dist, 'notes.txt'), 'utf8') === 'mine' && readdirSync(dist).length === 1, 'the foreign folder was changed');
    rmSync(dist, { recursive: true });
    publishOrFail(dist, site, ['--no-zip']);
    const wasm = readdirSync(dist).find((f) => /^vorland\.[0-9a-f]{12}\.wasm$/.test(f));
    const original = readFileSync(path.join(dist, wasm));
    const server = await h.serve(dist);
    try {
      const cases = [
        ['gzip, deflate, br', 'br'],
        ['br;q=0, gzip', 'gzip'],
        ['gzip;q=0.5', 'gzip'],
        ['identity', undefined],
        [undefined, undefined],
      ];
      for (const [accept, expected] of cases) {
        const r = await fetchRaw(server.url + wasm, accept ? { 'Accept-Encoding': accept } : {});
        check(r.status === 200 && r.headers['content-type'] === 'application/wasm', `${accept}: ${r.status} ${r.headers['content-type']}`);
        check(r.headers['content-encoding'] === expected, `Accept-Encoding ${accept}: sent ${r.headers['content-encoding']}, expected ${expected}`);
        check(/accept-encoding/i.test(r.headers.vary || ''), 'no Vary: Accept-Encoding');
        const body = expected === 'br' ? brotliDecompressSync(r.body) : expected === 'gzip' ? gunzipSync(r.body) : r.body;
        check(body.equals(original), `Accept-Encoding ${accept}: the body is not the file`);
        const again = await fetchRaw(server.url + wasm, { ...(accept ? { 'Accept-Encoding': accept } : {}), 'If-None-Match': r.headers.etag });
        check(again.status === 304 && again.body.length === 0, `Accept-Encoding ${accept}: an unchanged file was sent again (${again.status})`);
      }
      const html = await fetchRaw(server.url, { 'Accept-Encoding': 'br' });
      check(html.headers['content-type'] === 'text/html; charset=utf-8' && html.headers['content-encoding'] === 'br', 'index.html: ' + JSON.stringify(html.headers));
      // A file without copies (the icons) goes out as it is.
      const icon = await fetchRaw(server.url + 'icon-192.png', { 'Accept-Encoding': 'br, gzip' });
      check(icon.headers['content-type'] === 'image/png' && !icon.headers['content-encoding'], 'icon: ' + JSON.stringify(icon.headers));
      check(existsSync(path.join(dist, wasm + '.br')) && existsSync(path.join(dist, wasm + '.gz')), 'no .br and .gz beside the wasm');
    } finally {
      server.stop();
      rmSync(work, { recursive: true, force: true, maxRetries: 20, retryDelay: 100 });
    }
  },
};
