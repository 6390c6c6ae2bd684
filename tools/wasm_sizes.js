#!/usr/bin/env node
// wasm_sizes: where the bytes of a page's code go. Reads a .wasm linked with --profiling-funcs
// (its functions' names kept) and prints the size of each section, the code's bytes by the
// namespace that owns each function (the C library and the run-time where there is none), and
// the largest functions. Given two builds (say with and without Asyncify) it prints them side
// by side. Asserts nothing.
// Usage: node tools/wasm_sizes.js [--top N] A.wasm [B.wasm]
'use strict';

const fs = require('fs');
const zlib = require('zlib');

const sectionNames = ['custom', 'type', 'import', 'function', 'table', 'memory', 'global',
                      'export', 'start', 'element', 'code', 'data', 'data count'];
const owners = ['muralo', 'host_web', 'host_script', 'host_title', 'host_pick', 'pc', 'std'];

function u32(b, at) {
  let value = 0, scale = 1, byte;
  do {
    byte = b[at.p++];
    value += (byte & 0x7f) * scale;
    scale *= 128;
  } while (byte & 0x80);
  return value;
}

function read(file) {
  const b = fs.readFileSync(file);
  const at = { p: 8 };
  const sections = new Map(), bodies = [], names = new Map();
  let imported = 0;
  while (at.p < b.length) {
    const id = b[at.p++];
    const size = u32(b, at);
    const end = at.p + size;
    const label = id === 0 ? 'custom ' + b.toString('utf8', at.p + 1, at.p + 1 + b[at.p]) : sectionNames[id];
    sections.set(label, (sections.get(label) || 0) + size);
    if (id === 2) {
      for (let n = u32(b, at); n > 0; --n) {
        for (let k = 0; k < 2; ++k) {
          const length = u32(b, at);   // the module's name, then the field's
          at.p += length;
        }
        const kind = b[at.p++];
        if (kind === 0) { u32(b, at); ++imported; }
        else if (kind === 1) { at.p++; if (b[at.p++] & 1) u32(b, at); u32(b, at); }
        else if (kind === 2) { if (b[at.p++] & 1) u32(b, at); u32(b, at); }
        else at.p += 2;
      }
    } else if (id === 10) {
      for (let n = u32(b, at); n > 0; --n) {
        const len = u32(b, at);
        bodies.push(len);
        at.p += len;
      }
    } else if (id === 0 && b.toString('utf8', at.p + 1, at.p + 1 + b[at.p]) === 'name') {
      at.p += 1 + b[at.p];
      while (at.p < end) {
        const sub = b[at.p++];
        const len = u32(b, at);
        const subEnd = at.p + len;
        if (sub === 1) {
          for (let n = u32(b, at); n > 0; --n) {
            const index = u32(b, at);
            const l = u32(b, at);
            names.set(index, b.toString('utf8', at.p, at.p + l));
            at.p += l;
          }
        }
        at.p = subEnd;
      }
    }
    at.p = end;
  }
  if (names.size === 0) throw new Error(`${file} has no function names: link it with --profiling-funcs`);
  const functions = bodies.map((size, k) => ({ name: names.get(imported + k) || '?', size }));
  return { file, bytes: b.length, gzipped: zlib.gzipSync(b, { level: 9 }).length, sections, functions };
}

// The namespace a function belongs to: the first owner named in it (a template's return type
// comes first), main the program's.
function owner(name) {
  let best = null, bestAt = Infinity;
  for (const o of owners) {
    const at = name.search(new RegExp(`(^|[\\s<(*&,])${o}::`));
    if (at >= 0 && at < bestAt) { best = o; bestAt = at; }
  }
  if (name === 'main') return 'muralo';
  if (best === 'std') return 'libc++';
  return best || 'C library, run-time';
}

function byOwner(m) {
  const totals = new Map();
  for (const f of m.functions) totals.set(owner(f.name), (totals.get(owner(f.name)) || 0) + f.size);
  return totals;
}

const args = process.argv.slice(2);
let top = 25;
if (args[0] === '--top') { top = Number(args[1]); args.splice(0, 2); }
if (args.length < 1 || args.length > 2) {
  console.error('usage: wasm_sizes.js [--top N] A.wasm [B.wasm]');
  process.exit(2);
}
const builds = args.map(read);
const col = (v) => String(v).padStart(10);
console.log(''.padEnd(28) + builds.map((m) => col(m.file.split('/').pop())).join(''));
console.log('file'.padEnd(28) + builds.map((m) => col(m.bytes)).join(''));
console.log('file, gzip -9'.padEnd(28) + builds.map((m) => col(m.gzipped)).join(''));
const labels = [...new Set(builds.flatMap((m) => [...m.sections.keys()]))];
for (const l of labels) console.log(`section ${l}`.padEnd(28) + builds.map((m) => col(m.sections.get(l) || 0)).join(''));
const owned = builds.map(byOwner);
const keys = [...new Set(owned.flatMap((t) => [...t.keys()]))].sort((a, b) => owned[0].get(b) - owned[0].get(a));
console.log('code by owner:');
for (const k of keys) console.log(`  ${k}`.padEnd(28) + owned.map((t) => col(t.get(k) || 0)).join(''));
console.log(`the largest functions of ${builds[0].file.split('/').pop()}:`);
for (const f of [...builds[0].functions].sort((a, b) => b.size - a.size).slice(0, top))
  console.log(col(f.size) + '  ' + (f.name.length > 110 ? f.name.slice(0, 107) + '...' : f.name));
