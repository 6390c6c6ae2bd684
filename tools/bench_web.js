#!/usr/bin/env node
// bench_web: measures the browser build (nothing is asserted): the page's transfer size
// gzipped, the time from navigation to the first frame, the renderer's CPU use while idle, the
// time from an input event to the frame that answers it, and what the first click costs the
// page's listeners against later ones.
// Usage: node tools/bench_web.js [BUILD-WEB-DIR] (default build-web); needs the tests' packages
// (scripts/setup_web.sh --test).
'use strict';

const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

process.env.MURALO_WEB_DIR = path.resolve(process.argv[2] || path.join(__dirname, '..', 'build-web'));
const web = require('../tests/web/web_support');

function median(values) {
  const v = [...values].sort((a, b) => a - b);
  return v[Math.floor(v.length / 2)];
}

function transferSizes(dir) {
  const rows = [];
  // The page's start (the data files are embedded in the code), then its codecs, which it
  // loads after its first frame (zlib.js) and with the first GIF (gif_codec.js).
  for (const name of ['muralo.html', 'muralo.js', 'muralo.wasm', 'zlib.js', 'gif_codec.js']) {
    const bytes = fs.readFileSync(path.join(dir, name));
    rows.push({ name, raw: bytes.length, gzip: zlib.gzipSync(bytes, { level: 9 }).length });
  }
  return rows;
}

async function firstFrame(browser, url, runs) {
  const times = [];
  for (let i = 0; i < runs; ++i) {
    const page = await browser.newPage();
    await page.goto(url);
    await page.waitForFunction(() => muraloPage.frames > 0);
    times.push(await page.evaluate(() => muraloPage.firstFrame));
    await page.close();
  }
  return times;
}

// CPU time of the page's renderer process over `seconds` of an idle editor, from the browser's
// own process list.
async function idleCpu(browser, url, seconds) {
  const page = await browser.newPage();
  await page.goto(url);
  await web.waitForStart(page);
  const cdp = await browser.newBrowserCDPSession();
  const renderer = async () => {
    const { processInfo } = await cdp.send('SystemInfo.getProcessInfo');
    return processInfo.filter((p) => p.type === 'renderer').reduce((t, p) => t + p.cpuTime, 0);
  };
  await page.waitForTimeout(1000);
  const before = await renderer();
  const t0 = Date.now();
  await page.waitForTimeout(seconds * 1000);
  const used = (await renderer()) - before;
  const elapsed = (Date.now() - t0) / 1000;
  await page.close();
  return 100 * used / elapsed;
}

// From a click's pointerdown (the event's own time stamp) to the first frame the program puts
// on the canvas after it (the page's present, watched), and to the browser's next animation
// frame after that, when it paints.
async function inputLatency(browser, url, runs) {
  const page = await browser.newPage();
  await page.goto(url);
  await web.waitForStart(page);
  await page.evaluate(() => {
    window.latency = [];
    let pressed = null;
    const present = muraloPage.present;
    muraloPage.present = (...args) => {
      present(...args);
      if (pressed === null) return;
      const start = pressed, shown = performance.now();
      pressed = null;
      requestAnimationFrame(() => window.latency.push([shown - start, performance.now() - start]));
    };
    document.querySelector('canvas').addEventListener('pointerdown', (e) => {
      pressed = e.timeStamp;
    }, true);
  });
  for (let i = 0; i < runs; ++i) await web.clickScreen(page, ...web.paletteCell(i % 2 ? 20 : 21));
  await page.waitForTimeout(100);
  const results = await page.evaluate(() => window.latency);
  await page.close();
  return results;
}

// The page's own work in a click's pointerdown (from the first listener, on the window in the
// capture phase, to the last, on the window in the bubble phase): the first click of a fresh
// page against the four after it, over a number of loads.
async function clickCost(browser, url, loads) {
  const first = [], later = [];
  for (let i = 0; i < loads; ++i) {
    const page = await browser.newPage();
    await page.addInitScript(() => {
      window.clickCosts = [];
      let start = 0;
      window.addEventListener('pointerdown', () => { start = performance.now(); }, true);
      window.addEventListener('pointerdown', () => window.clickCosts.push(performance.now() - start));
    });
    await page.goto(url);
    await web.waitForStart(page);
    for (let c = 0; c < 5; ++c) await web.clickScreen(page, ...web.paletteCell(c % 2 ? 20 : 21));
    const costs = await page.evaluate(() => window.clickCosts);
    first.push(costs[0]);
    later.push(...costs.slice(1));
    await page.close();
  }
  return { first, later };
}

(async () => {
  const dir = web.webDir();
  const sizes = transferSizes(dir);
  console.log('file            bytes   gzip -9');
  for (const r of sizes) console.log(`${r.name.padEnd(14)} ${String(r.raw).padStart(7)} ${String(r.gzip).padStart(9)}`);
  const code = sizes.slice(0, 3);
  console.log(`html + js + wasm, gzipped: ${code.reduce((t, r) => t + r.gzip, 0)} bytes`);

  const site = await web.serveBuild();
  const browser = await web.launchBrowser();
  try {
    const ff = await firstFrame(browser, site.url, 10);
    console.log(`first frame after navigation: median ${median(ff).toFixed(1)} ms ` +
                `(min ${Math.min(...ff).toFixed(1)}, max ${Math.max(...ff).toFixed(1)}, 10 loads)`);
    console.log(`idle renderer CPU: ${(await idleCpu(browser, site.url, 10)).toFixed(2)} % of a core (10 s)`);
    const lat = await inputLatency(browser, site.url, 20);
    console.log(`click to frame on the canvas: median ${median(lat.map((l) => l[0])).toFixed(1)} ms, ` +
                `to the paint after it: median ${median(lat.map((l) => l[1])).toFixed(1)} ms ` +
                `(max ${Math.max(...lat.map((l) => l[1])).toFixed(1)}, ${lat.length} clicks)`);
    const cost = await clickCost(browser, site.url, 11);
    console.log(`pointerdown's listeners: first click median ${median(cost.first).toFixed(1)} ms ` +
                `(max ${Math.max(...cost.first).toFixed(1)}), later clicks median ${median(cost.later).toFixed(1)} ms ` +
                `(${cost.first.length} loads)`);
  } finally {
    await browser.close();
    site.server.close();
  }
})();
