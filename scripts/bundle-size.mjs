#!/usr/bin/env node
// The size of the built page: every file in the build folder (each of them is
// embedded in the shell) with its raw and gzip size, and the totals. The
// JavaScript total is what the page's scripts cost to download, each file
// compressed on its own as a web server would send it.
//
// Usage: node scripts/bundle-size.mjs <dist-dir>            the table and the totals
//        node scripts/bundle-size.mjs --js-gzip <dist-dir>  only the JavaScript gzip total, in bytes
import { readdirSync, readFileSync } from 'node:fs';
import { join, relative } from 'node:path';
import { gzipSync } from 'node:zlib';

const args = process.argv.slice(2);
const jsGzipOnly = args[0] === '--js-gzip';
const dist = jsGzipOnly ? args[1] : args[0];
if (!dist || args.length > (jsGzipOnly ? 2 : 1)) {
  console.error('usage: bundle-size.mjs [--js-gzip] <dist-dir>');
  process.exit(2);
}

function filesUnder(dir) {
  return readdirSync(dir, { withFileTypes: true }).flatMap((entry) => {
    const path = join(dir, entry.name);
    return entry.isDirectory() ? filesUnder(path) : [path];
  });
}

const files = filesUnder(dist)
  .map((path) => {
    const bytes = readFileSync(path);
    return { name: relative(dist, path), raw: bytes.length, gzip: gzipSync(bytes, { level: 9 }).length };
  })
  .sort((a, b) => a.name.localeCompare(b.name));

const sum = (list, field) => list.reduce((total, file) => total + file[field], 0);
const scripts = files.filter((file) => /\.m?js$/.test(file.name));

if (jsGzipOnly) {
  console.log(sum(scripts, 'gzip'));
  process.exit(0);
}

const kB = (bytes) => `${(bytes / 1000).toFixed(2)} kB`;
const width = Math.max(...files.map((file) => file.name.length), 'JavaScript'.length);
const row = (name, raw, gzip) => `  ${name.padEnd(width)}  ${raw.padStart(11)}  ${gzip.padStart(11)}`;

console.log(row('file', 'raw', 'gzip'));
for (const file of files) console.log(row(file.name, kB(file.raw), kB(file.gzip)));
console.log(row(`all ${files.length} files`, kB(sum(files, 'raw')), kB(sum(files, 'gzip'))));
console.log(row('JavaScript', kB(sum(scripts, 'raw')), kB(sum(scripts, 'gzip'))));
