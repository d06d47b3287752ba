// Turns the built page (build/web/site) into a folder to upload to any static host, from any
// sub-path: the code and data under names that carry a hash of their content (a new release never
// mixes with an old one in a browser's cache), index.html pointing at them, the service worker's
// cache named by the release, and beside each large file its .br and .gz for hosts that send
// precompressed files. Also writes DIR.zip (the folder without the compressed copies) for portals
// that take one, and prints the sizes. The JavaScript is shortened with terser (scripts/minify-js.mjs)
// and the .gz copies are written by zopfli, whose gzip streams are some 4% smaller than zlib's.
// docs/publishing.md says how to serve the folder.
//   node scripts/publish-web.mjs --out DIR [--site build/web/site] [--no-zip]
// DIR must be missing, empty, or a folder this script wrote before (it is then replaced).
import { createHash } from 'node:crypto';
import { execFile, spawnSync } from 'node:child_process';
import { copyFileSync, existsSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, renameSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';
import { brotliCompress, constants as zc, gzip } from 'node:zlib';

const here = path.dirname(fileURLToPath(import.meta.url));
const options = { site: path.join(here, '..', 'build', 'web', 'site'), out: null, zip: true };
const argv = process.argv.slice(2);
const usage = 'usage: node scripts/publish-web.mjs --out DIR [--site DIR] [--no-zip]';
for (let i = 0; i < argv.length; ++i) {
  if (argv[i] === '--no-zip') options.zip = false;
  else if ((argv[i] === '--out' || argv[i] === '--site') && argv[i + 1] !== undefined && argv[i + 1] !== '') options[argv[i++].slice(2)] = argv[i];
  else { console.error(`publish-web: unknown option or missing value: ${argv[i]}\n${usage}`); process.exit(2); }
}
if (!options.out) { console.error(`publish-web: --out DIR is needed\n${usage}`); process.exit(2); }
const fail = (why) => { console.error('publish-web: ' + why); process.exit(1); };

const site = path.resolve(options.site);
const out = path.resolve(options.out);
if (out === path.parse(out).root) fail('--out must not be a file system root');
if (out === site || site.startsWith(out + path.sep) || out.startsWith(site + path.sep)) fail('--out must be a folder apart from the built page ' + site);

// The files named by their content, and those whose names others know (the address of the page,
// the manifest a browser installs from, the service worker a browser checks for updates).
const HASHED = ['vorland-page.js', 'vorland.js', 'vorland.wasm', 'vorland.data'];
const PLAIN = ['index.html', 'manifest.webmanifest', 'icon-192.png', 'icon-512.png', 'sw.js'];
for (const f of [...HASHED, ...PLAIN]) {
  if (!existsSync(path.join(site, f))) fail(`${path.join(site, f)} is missing: build the page first (scripts/build-web.sh)`);
}

// A folder of ours is recognised by its service worker; anything else is left alone.
const isOurs = (dir) => {
  try {
    return readFileSync(path.join(dir, 'sw.js'), 'utf8').includes('// release:begin') && existsSync(path.join(dir, 'index.html'));
  } catch {
    return false;
  }
};
if (existsSync(out)) {
  if (!statSync(out).isDirectory()) fail(`${out} exists and is not a folder`);
  if (readdirSync(out).length && !isOurs(out)) fail(`${out} is not empty and is not a published page: give a new or empty folder`);
}

// The JavaScript shortened in a scratch folder (the built page stays readable for debugging).
const scratch = mkdtempSync(path.join(tmpdir(), 'vorland-publish-'));
const scripts = HASHED.filter((f) => f.endsWith('.js'));
for (const f of scripts) copyFileSync(path.join(site, f), path.join(scratch, f));
const nodePath = [process.env.NODE_PATH, '/usr/share/nodejs', '/usr/lib/nodejs'].filter(Boolean).join(':');
const minified = spawnSync(process.execPath, [path.join(here, 'minify-js.mjs'), ...scripts.map((f) => path.join(scratch, f))],
  { encoding: 'utf8', env: { ...process.env, NODE_PATH: nodePath } });
if (minified.status !== 0) { rmSync(scratch, { recursive: true, force: true }); fail('shortening the JavaScript failed: ' + (minified.stderr || '').trim()); }

const sha = (bytes) => createHash('sha256').update(bytes).digest('hex');
const files = new Map();  // name in the folder -> bytes
const names = {};         // built name -> published name
for (const f of HASHED) {
  const bytes = readFileSync(path.join(scripts.includes(f) ? scratch : site, f));
  const ext = path.extname(f);
  names[f] = `${f.slice(0, -ext.length)}.${sha(bytes).slice(0, 12)}${ext}`;
  files.set(names[f], bytes);
}

// index.html loads the page's script under its new name and hands it the others' on its tag.
let html = readFileSync(path.join(site, 'index.html'), 'utf8');
const tag = '<script src="vorland-page.js"></script>';
if (html.split(tag).length !== 2) fail(`${site}/index.html must load the page's script exactly once as ${tag}`);
const map = JSON.stringify({ 'vorland.js': names['vorland.js'], 'vorland.wasm': names['vorland.wasm'], 'vorland.data': names['vorland.data'] });
html = html.replace(tag, `<script src="${names['vorland-page.js']}" data-files="${map.replace(/&/g, '&amp;').replace(/"/g, '&quot;')}"></script>`);
files.set('index.html', Buffer.from(html));
for (const f of ['manifest.webmanifest', 'icon-192.png', 'icon-512.png']) files.set(f, readFileSync(path.join(site, f)));
rmSync(scratch, { recursive: true, force: true });

// The release: a hash of every file and of the service worker's own code, so any change to the
// page makes a new one.
const sw = readFileSync(path.join(site, 'sw.js'), 'utf8');
const release = sha([...files, ['sw.js', Buffer.from(sw)]].sort(([a], [b]) => (a < b ? -1 : 1)).map(([n, b]) => n + '\0' + sha(b)).join('\n')).slice(0, 12);
const block = /\/\/ release:begin\n[\s\S]*?\/\/ release:end\n/;
if (!block.test(sw)) fail(`${site}/sw.js has no release:begin ... release:end block`);
const list = (xs) => '[' + xs.map((x) => `'${x}'`).join(', ') + ']';
const hashedNames = HASHED.map((f) => names[f]);
files.set('sw.js', Buffer.from(sw.replace(block, () => '// release:begin\n' +
  `const RELEASE = '${release}';\n` +
  `const FILES = ${list(['./', 'index.html', 'manifest.webmanifest', 'icon-192.png', 'icon-512.png', ...hashedNames])};\n` +
  `const HASHED = ${list(hashedNames)};\n` +
  '// release:end\n')));

const compressible = (name) => !name.endsWith('.png');

// The same release already in place (./play --web on an unchanged build): kept as it is.
const sizeOf = (f) => statSync(f).size;
const hasCopies = (name) => !compressible(name) || files.get(name).length < 1024 ||
  (existsSync(path.join(out, name + '.gz')) && existsSync(path.join(out, name + '.br')));
const same = existsSync(out) && isOurs(out) && [...files].every(([name, bytes]) => {
  const f = path.join(out, name);
  return existsSync(f) && sizeOf(f) === bytes.length && readFileSync(f).equals(bytes) && hasCopies(name);
});
let rows;
if (same) {
  const copy = (name, ext) => (existsSync(path.join(out, name + ext)) ? sizeOf(path.join(out, name + ext)) : files.get(name).length);
  rows = [...files].map(([name, bytes]) => ({ name, raw: bytes.length, gz: copy(name, '.gz'), br: copy(name, '.br') }));
} else {
  // Written beside the target and moved into place at the end: a failure leaves the old folder whole.
  const staging = `${out}.publishing-${process.pid}`;
  rmSync(staging, { recursive: true, force: true });
  mkdirSync(staging, { recursive: true });
  const zopfli = spawnSync('zopfli', ['-h'], { encoding: 'utf8' }).error ? null : 'zopfli';
  if (!zopfli) console.error('publish-web: no zopfli on PATH (scripts/deps.sh web installs it): the .gz copies come from zlib, some 4% larger');
  const run = promisify(execFile);
  async function compress(name, bytes) {
    const file = path.join(staging, name);
    writeFileSync(file, bytes);
    const row = { name, raw: bytes.length, gz: bytes.length, br: bytes.length };
    if (!compressible(name) || bytes.length < 1024) return row;
    const [, br] = await Promise.all([
      zopfli ? run(zopfli, ['--i5', file]) : promisify(gzip)(bytes, { level: 9 }).then((gz) => writeFileSync(file + '.gz', gz)),
      promisify(brotliCompress)(bytes, {
        params: {
          [zc.BROTLI_PARAM_QUALITY]: 11,
          [zc.BROTLI_PARAM_SIZE_HINT]: bytes.length,
          [zc.BROTLI_PARAM_MODE]: /\.(js|html)$/.test(name) ? zc.BROTLI_MODE_TEXT : zc.BROTLI_MODE_GENERIC,
        },
      }),
    ]);
    writeFileSync(file + '.br', br);
    row.gz = statSync(file + '.gz').size;
    row.br = br.length;
    return row;
  }
  try {
    rows = await Promise.all([...files].map(([name, bytes]) => compress(name, bytes)));
  } catch (e) {
    rmSync(staging, { recursive: true, force: true });
    fail('compressing failed: ' + e.message);
  }

  rmSync(out, { recursive: true, force: true });
  mkdirSync(path.dirname(out), { recursive: true });
  renameSync(staging, out);
}

const zipPath = out + '.zip';
if (options.zip) {
  rmSync(zipPath, { force: true });
  const r = spawnSync('python3', ['-m', 'zipfile', '-c', zipPath, ...[...files.keys()].sort()], { cwd: out, encoding: 'utf8' });
  if (r.error || r.status !== 0) fail(`could not write ${zipPath}: ${r.error ? r.error.message : r.stderr.trim()}`);
}

const kb = (n) => (n / 1000).toFixed(1).padStart(8);
rows.sort((a, b) => b.raw - a.raw);
const total = rows.reduce((t, r) => ({ raw: t.raw + r.raw, gz: t.gz + r.gz, br: t.br + r.br }), { raw: 0, gz: 0, br: 0 });
console.log(`${same ? 'Unchanged' : 'Published'} release ${release} in ${out}` + (options.zip ? ` (and ${zipPath})` : ''));
console.log(`${'file'.padEnd(30)}${'raw kB'.padStart(8)}${'gzip kB'.padStart(9)}${'br kB'.padStart(8)}`);
for (const r of [...rows, { name: 'all (a first visit)', ...total }]) console.log(`${r.name.padEnd(30)}${kb(r.raw)} ${kb(r.gz)}${kb(r.br)}`);
const policy = /<meta http-equiv="Content-Security-Policy" content="([^"]*)">/.exec(html);
if (policy) console.log(`Content-Security-Policy: ${policy[1]}`);
