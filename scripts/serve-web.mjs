// A small static file server for the page (build/web/site, or a published folder): GET and HEAD of
// the files in that folder only (no listing, nothing outside it), with the types and headers the
// page needs. Where a file has a precompressed copy beside it (NAME.br, NAME.gz) and the client
// accepts that encoding, the copy is sent, brotli first, then gzip.
//   node scripts/serve-web.mjs [--root DIR] [--host 127.0.0.1] [--port 8080]
// Prints the page's address on a line of its own once it listens (port 0 picks a free one).
import { createServer } from 'node:http';
import { createReadStream, promises as fs } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const options = { root: path.join(here, '..', 'build', 'web', 'site'), host: '127.0.0.1', port: 8080 };
const argv = process.argv.slice(2);
for (let i = 0; i < argv.length; i += 2) {
  const name = argv[i].replace(/^--/, '');
  if (!(name in options) || argv[i + 1] === undefined) {
    console.error(`serve-web: unknown option ${argv[i]} (known: --root DIR, --host ADDRESS, --port N)`);
    process.exit(2);
  }
  options[name] = argv[i + 1];
}
const port = Number(options.port);
if (!Number.isInteger(port) || port < 0 || port > 65535) {
  console.error(`serve-web: --port must be a whole number from 0 to 65535, not ${options.port}`);
  process.exit(2);
}
const root = path.resolve(options.root);

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.json': 'application/json',
  '.webmanifest': 'application/manifest+json', '.png': 'image/png', '.css': 'text/css; charset=utf-8',
};

// The encodings the client accepts, from its Accept-Encoding header ("br;q=0" refuses brotli).
function accepted(header) {
  const ok = new Set();
  for (const part of String(header || '').split(',')) {
    const [name, ...params] = part.trim().toLowerCase().split(';');
    const q = params.map((p) => /^\s*q=([0-9.]+)\s*$/.exec(p)).find(Boolean);
    if (name && !(q && Number(q[1]) === 0)) ok.add(name);
  }
  return ok;
}

async function fileStat(file) {
  try {
    const stat = await fs.stat(file);
    return stat.isFile() ? stat : null;
  } catch {
    return null;
  }
}

const server = createServer(async (req, res) => {
  const send = (code, text) => { res.writeHead(code, { 'Content-Type': 'text/plain; charset=utf-8' }); res.end(text); };
  if (req.method !== 'GET' && req.method !== 'HEAD') return send(405, 'Only GET and HEAD.');
  let rel;
  try {
    rel = decodeURIComponent(new URL(req.url, 'http://x').pathname);
  } catch {
    return send(400, 'Bad address.');
  }
  if (rel.endsWith('/')) rel += 'index.html';
  const file = path.resolve(root, '.' + rel);
  if (file !== root && !file.startsWith(root + path.sep)) return send(403, 'Outside the page.');
  const stat = await fileStat(file);
  if (!stat) return send(404, 'Not found.');
  let body = file, size = stat.size, encoding = null;
  const accepts = accepted(req.headers['accept-encoding']);
  for (const [name, ext] of [['br', '.br'], ['gzip', '.gz']]) {
    if (!accepts.has(name)) continue;
    const copy = await fileStat(file + ext);
    // A copy older than its file is left over from an earlier build: not sent.
    if (copy && copy.mtimeMs >= stat.mtimeMs) {
      body = file + ext; size = copy.size; encoding = name;
      break;
    }
  }
  // The HTTP cache always asks again (the service worker decides what is kept for offline use);
  // the tag lets an unchanged file be answered with 304.
  const etag = `"${stat.size.toString(16)}-${Math.floor(stat.mtimeMs).toString(16)}${encoding ? '-' + encoding : ''}"`;
  const headers = {
    'Content-Type': types[path.extname(file)] || 'application/octet-stream',
    'Cache-Control': 'no-cache',
    'ETag': etag,
    'Vary': 'Accept-Encoding',
    'X-Content-Type-Options': 'nosniff',
  };
  if (encoding) headers['Content-Encoding'] = encoding;
  if (String(req.headers['if-none-match'] || '').split(',').some((t) => t.trim() === etag)) {
    res.writeHead(304, headers);
    return res.end();
  }
  headers['Content-Length'] = size;
  res.writeHead(200, headers);
  if (req.method === 'HEAD') return res.end();
  createReadStream(body).pipe(res);
});
server.on('error', (e) => {
  console.error(`serve-web: cannot listen on ${options.host}:${port}: ${e.message}`);
  process.exit(1);
});
server.listen(port, options.host, () => {
  const a = server.address();
  const host = a.family === 'IPv6' ? `[${a.address}]` : a.address;
  console.log(`http://${host}:${a.port}/`);
});
for (const signal of ['SIGINT', 'SIGTERM']) process.on(signal, () => server.close(() => process.exit(0)));
