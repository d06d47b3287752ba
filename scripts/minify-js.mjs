// Shortens the page's JavaScript in place with Debian's terser (node-terser): local names mangled
// and the code compressed; property names, which the runtime looks up by their strings, are kept.
//   node scripts/minify-js.mjs FILE...
import { existsSync, readFileSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';

const require = createRequire(import.meta.url);
const folders = [...(process.env.NODE_PATH || '').split(':').filter(Boolean), '/usr/share/nodejs', '/usr/lib/nodejs'];
const found = folders.map((d) => path.join(d, 'terser')).find((d) => existsSync(path.join(d, 'package.json')));
if (!found) {
  console.error('minify-js: no terser in ' + folders.join(', ') + ': run scripts/deps.sh web (node-terser)');
  process.exit(1);
}
const terser = require(found);
for (const file of process.argv.slice(2)) {
  const code = readFileSync(file, 'utf8');
  const result = await terser.minify(code, { compress: { passes: 2 }, mangle: true, format: { comments: false } });
  if (!result.code) {
    console.error(`minify-js: ${file}: terser gave nothing back`);
    process.exit(1);
  }
  writeFileSync(file, result.code);
}
