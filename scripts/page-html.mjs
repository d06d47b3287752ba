// Completes the page's index.html: the Content-Security-Policy's STYLE-HASHES become the sha256 of
// each of its inline style blocks, so the policy allows that CSS and no other inline style. Refuses
// a page with inline script or an inline event handler, which the policy would block in a browser.
//   node scripts/page-html.mjs IN OUT
import { createHash } from 'node:crypto';
import { readFileSync, writeFileSync } from 'node:fs';

const [input, output] = process.argv.slice(2);
if (!input || !output) {
  console.error('usage: node scripts/page-html.mjs IN OUT');
  process.exit(2);
}
const fail = (why) => { console.error(`page-html: ${input}: ${why}`); process.exit(1); };
let html = readFileSync(input, 'utf8');
const policy = /<meta http-equiv="Content-Security-Policy" content="[^"]*STYLE-HASHES[^"]*">/.exec(html);
if (!policy) fail('no Content-Security-Policy meta tag with STYLE-HASHES');
for (const m of html.matchAll(/<script\b([^>]*)>([\s\S]*?)<\/script>/gi)) {
  if (!/\bsrc\s*=/.test(m[1]) || m[2].trim()) fail('inline script (put it in a file of its own)');
}
const handler = /<[a-z][^>]*\son[a-z]+\s*=/i.exec(html);
if (handler) fail(`inline event handler in ${handler[0]}`);
const hashes = [...html.matchAll(/<style>([\s\S]*?)<\/style>/g)]
  .map((m) => `'sha256-${createHash('sha256').update(m[1], 'utf8').digest('base64')}'`);
if (/<style\s[^>]*>/.test(html)) fail('a style tag with attributes (write it as <style>)');
html = html.replace(policy[0], policy[0].replace(' STYLE-HASHES', hashes.map((x) => ' ' + x).join('')));
writeFileSync(output, html);
