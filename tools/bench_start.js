#!/usr/bin/env node
// bench_start: the page's start-up beside the floor, a minimal emscripten page that draws one
// 320 x 200 frame (tools/bench_floor/, built here with the page's emcc -O3), measured in one
// run with loads of the two taken in turn. For each it prints navigation to the first frame
// (median, min, max) and the transfer size gzipped (for the page, what it fetched before its
// first frame and after it); for the page also where the time went: when each file was
// fetched, when the code was compiled and instantiated, and when the folder's database was
// open. Each load is a first visit (a browser context of its own), or with --returning a visit
// to a folder that holds a file (one context throughout). Nothing is asserted.
// Usage: node tools/bench_start.js [--returning] [BUILD-WEB-DIR] [LOADS] (default build-web,
// 11); needs the tests' packages (scripts/setup_web.sh --test).
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const { execFileSync } = require('child_process');

const args = process.argv.slice(2);
const returning = args[0] === '--returning';
if (returning) args.shift();
process.env.MURALO_WEB_DIR = path.resolve(args[0] || path.join(__dirname, '..', 'build-web'));
const loads = Number(args[1] || 11);
const web = require('../tests/web/web_support');
const { serve } = require('./serve_web');

function median(values) {
  const v = [...values].sort((a, b) => a - b);
  return v[Math.floor(v.length / 2)];
}
function figure(values) {
  return `${median(values).toFixed(1)} ms (${Math.min(...values).toFixed(1)}-${Math.max(...values).toFixed(1)})`;
}

function gzipped(dir, names) {
  return names.filter((n) => fs.existsSync(path.join(dir, n)))
    .reduce((t, n) => t + zlib.gzipSync(fs.readFileSync(path.join(dir, n)), { level: 9 }).length, 0);
}

function buildFloor() {
  const out = fs.mkdtempSync(path.join(os.tmpdir(), 'muralo-floor-'));
  const src = path.join(__dirname, 'bench_floor');
  execFileSync('emcc', ['-O3', '-sENVIRONMENT=web', '-sMINIFY_HTML=0', '--shell-file',
    path.join(src, 'floor.html'), path.join(src, 'floor.c'), '-o', path.join(out, 'muralo.html')],
  { stdio: 'inherit', env: { ...process.env, NODE_PATH: '/usr/share/nodejs' } });
  return out;
}

// Marks set before the page's scripts run: the database's opening, the code compiled and
// instantiated.
function markStart() {
  const open = indexedDB.open.bind(indexedDB);
  indexedDB.open = (...args) => {
    const request = open(...args);
    request.addEventListener('success', () => { window.benchFolderOpen = performance.now(); });
    return request;
  };
  for (const name of ['instantiate', 'instantiateStreaming']) {
    const original = WebAssembly[name];
    WebAssembly[name] = (...args) => original(...args).then((result) => {
      window.benchInstantiated = performance.now();
      return result;
    });
  }
}

// The first frame, for the page and the floor alike: the first putImageData on a canvas. It is
// told on the console, because waiting for it with waitForFunction would have Playwright run
// its own script in the page while the page starts, on the same thread.
function markFirstFrame() {
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (...args) {
    put.apply(this, args);
    if (window.benchFirstFrame) return;
    window.benchFirstFrame = performance.now();
    console.debug('bench: first frame');
  };
}

async function load(owner, url, isPage) {
  const page = await owner.newPage();
  page.on('pageerror', (e) => console.log('page error:', e.message));
  await page.addInitScript(markFirstFrame);
  if (isPage) await page.addInitScript(markStart);
  const shown = page.waitForEvent('console', { predicate: (m) => m.text() === 'bench: first frame',
                                              timeout: 30000 });
  await page.goto(url);
  await shown;
  // What the page fetches once it shows its first frame (zlib.js) is counted apart.
  await page.waitForTimeout(300);
  const result = await page.evaluate(() => {
    const r = { first: window.benchFirstFrame };
    for (const e of performance.getEntriesByType('resource')) {
      const name = new URL(e.name).pathname.slice(1);
      r[name] = [e.startTime, e.responseEnd];
    }
    r.folderOpen = window.benchFolderOpen;
    r.instantiated = window.benchInstantiated;
    return r;
  });
  await page.close();
  return result;
}

(async () => {
  const dir = web.webDir();
  const floorDir = buildFloor();

  const site = await serve(dir);
  const floor = await serve(floorDir);
  const browser = await web.launchBrowser();
  const pageRuns = [], floorRuns = [];
  try {
    const owner = returning ? await browser.newContext() : browser;
    if (returning) {
      const page = await owner.newPage();
      await page.goto(site.url);
      await web.waitForStart(page);
      const chooser = await web.fileChooser(page, () => page.click('#upload'));
      await chooser.setFiles({ name: 'KEPT.PIC', mimeType: 'application/octet-stream',
                               buffer: Buffer.from([1, 1, 0]) });
      await page.waitForFunction(() => [...document.querySelectorAll('#files option')]
        .some((o) => o.value === 'KEPT.PIC'));
      await page.waitForTimeout(500);
      await page.close();
    }
    await load(owner, site.url, true); // a warm-up of each: the browser's own start
    await load(browser, floor.url, false);
    for (let i = 0; i < loads; ++i) {
      pageRuns.push(await load(owner, site.url, true));
      floorRuns.push((await load(browser, floor.url, false)).first);
    }
  } finally {
    await browser.close();
    site.server.close();
    floor.server.close();
  }
  // What each fetched, by when: the files named in its resource timings, each through gzip -9
  // (the server sends them plain), the page itself included.
  const transfer = (dir, run, before) => {
    const names = Object.keys(run).filter((n) => Array.isArray(run[n]) &&
                                              (run[n][0] < run.first) === before);
    return { names, bytes: gzipped(dir, before ? ['muralo.html', ...names] : names) };
  };
  const last = pageRuns[pageRuns.length - 1];
  const early = transfer(dir, last, true), late = transfer(dir, last, false);
  console.log(`transfer, gzip -9: page ${(early.bytes / 1000).toFixed(1)} KB before its first frame ` +
              `(${['muralo.html', ...early.names].join(', ')}), ${(late.bytes / 1000).toFixed(1)} KB after it` +
              (late.names.length ? ` (${late.names.join(', ')})` : '') + `; floor ` +
              `${(gzipped(floorDir, ['muralo.html', 'muralo.js', 'muralo.wasm']) / 1000).toFixed(1)} KB`);
  const first = pageRuns.map((r) => r.first);
  console.log(`navigation to first frame, ${loads} loads each in turn` +
              (returning ? ', the page\'s to a folder that holds a file:' : ', first visits:'));
  console.log(`  page  ${figure(first)}`);
  console.log(`  floor ${figure(floorRuns)}`);
  console.log(`  ratio of medians ${(median(first) / median(floorRuns)).toFixed(2)}`);
  console.log('the page, medians (ms after navigation):');
  for (const name of Object.keys(last).filter((n) => Array.isArray(last[n]))) {
    const runs = pageRuns.filter((r) => r[name]);
    if (runs.length === 0) continue;
    console.log(`  ${name.padEnd(12)} fetched ${median(runs.map((r) => r[name][0])).toFixed(1)}` +
                ` to ${median(runs.map((r) => r[name][1])).toFixed(1)}`);
  }
  console.log(`  code compiled and instantiated ${median(pageRuns.map((r) => r.instantiated)).toFixed(1)}, ` +
              `folder's database open ${median(pageRuns.map((r) => r.folderOpen)).toFixed(1)}`);
  console.log(`  first frame ${median(first).toFixed(1)}`);
  fs.rmSync(floorDir, { recursive: true, force: true });
})();
