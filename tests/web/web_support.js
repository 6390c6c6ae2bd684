// Helpers for the browser tests and measurements: the server, chromium, and the editor's screen
// read back through the page (the frame buffer's bytes, the canvas) and driven by real mouse
// and key events at screen-pixel positions.
'use strict';

const assert = require('node:assert/strict');
const fs = require('fs');
const path = require('path');
const { before, after } = require('node:test');
const { chromium } = require('playwright-core');
const { serve } = require('../../tools/serve_web.js');

const sourceDir = path.resolve(__dirname, '..', '..');

function webDir() {
  const dir = process.env.MURALO_WEB_DIR || path.join(sourceDir, 'build-web');
  if (!fs.existsSync(path.join(dir, 'muralo.html')))
    throw new Error(`no muralo.html in ${dir}: build the page first (scripts/setup_web.sh)`);
  return dir;
}

function desktopProgram() {
  return process.env.MURALO || path.join(sourceDir, 'build', 'muralo');
}

function serveBuild() {
  return serve(webDir());
}

function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  // Debian's /usr/bin/chromium is a wrapper script; the browser itself lives here.
  for (const p of ['/usr/lib/chromium/chromium', '/usr/bin/chromium']) if (fs.existsSync(p)) return p;
  throw new Error('chromium is not installed (./test.sh installs it)');
}

function launchBrowser() {
  const args = ['--disable-gpu', '--disable-background-networking', '--disable-component-update',
                '--disable-sync', '--no-first-run'];
  // The sandbox needs user namespaces that root does not get; as any other user it stays on.
  if (process.getuid && process.getuid() === 0) args.unshift('--no-sandbox');
  return chromium.launch({ executablePath: chromiumPath(), args });
}

// For a file of tests: serves the build and starts chromium before its tests, hands both to
// started(site, browser), and closes them after the tests.
function aroundTests(started) {
  let site = null, browser = null;
  before(async () => {
    site = await serveBuild();
    browser = await launchBrowser();
    started(site, browser);
  });
  after(async () => {
    if (browser) await browser.close();
    if (site) site.server.close();
  });
}

// Waits until the program has drawn its first frame and gone idle.
async function waitForStart(page) {
  await page.waitForFunction(() => typeof muraloPage === 'object' && muraloPage.frames > 0,
                             null, { timeout: 30000 });
  await settle(page);
}

// The program has answered everything sent so far: it sleeps with nothing queued, its frame
// on the canvas.
async function settle(page) {
  await page.evaluate(() => muraloPage.whenIdle());
}

// A page of `owner` (a browser or a context) with the editor started; requests lists every
// address it fetched.
async function openPage(owner, url, viewport = { width: 1280, height: 720 }) {
  const page = await owner.newPage({ viewport });
  const requests = [];
  const errors = [];
  page.on('request', (r) => requests.push(r.url()));
  page.on('pageerror', (e) => errors.push(e.message));
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  page.errors = errors;
  await page.goto(url);
  await waitForStart(page);
  return { page, requests };
}

// A page of a context of its own (its own storage), the editor started: fn(page, context) runs
// on it, nothing may have gone to the console as an error, and the context goes. options are
// the context's, with init, a script run before the page's own.
async function withPage(browser, url, fn, options = {}) {
  const { init, ...contextOptions } = options;
  const context = await browser.newContext(contextOptions);
  try {
    if (init) await context.addInitScript(init);
    const { page } = await openPage(context, url);
    await fn(page, context);
    assertNoErrors(page);
  } finally {
    await context.close();
  }
}

// Does what starts the program anew in the page (Start again, opening a recovered picture)
// and waits until that start is up.
async function startedBy(page, action) {
  const starts = await page.evaluate(() => muraloPage.starts);
  await action();
  await page.waitForFunction((n) => muraloPage.starts > n, starts, { timeout: 10000 });
  await waitForStart(page);
}

async function framebuffer(page) {
  const b64 = await page.evaluate(() => {
    const bytes = muraloPage.program().heapU8().subarray(muraloPage.framebuffer, muraloPage.framebuffer + 64000);
    let s = '';
    for (let i = 0; i < bytes.length; i += 0x8000)
      s += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(s);
  });
  return Buffer.from(b64, 'base64');
}

async function canvasPixels(page) {
  const b64 = await page.evaluate(() => {
    const data = document.querySelector('canvas').getContext('2d').getImageData(0, 0, 320, 200).data;
    let s = '';
    for (let i = 0; i < data.length; i += 0x8000)
      s += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
    return btoa(s);
  });
  return Buffer.from(b64, 'base64');
}

async function canvasColourAt(page, x, y) {
  const px = await canvasPixels(page);
  const i = (y * 320 + x) * 4;
  return [px[i], px[i + 1], px[i + 2]];
}

async function pointer(page) {
  return page.evaluate(() => muraloPage.pointer);
}

// ---- Driving the editor ------------------------------------------------------------------

async function screenToPage(page, x, y) {
  const r = await page.evaluate(() => {
    const b = document.querySelector('canvas').getBoundingClientRect();
    return { left: b.left, top: b.top, scale: b.width / 320 };
  });
  return { x: r.left + (x + 0.5) * r.scale, y: r.top + (y + 0.5) * r.scale };
}

async function clickScreen(page, x, y) {
  const p = await screenToPage(page, x, y);
  await page.mouse.click(p.x, p.y);
  await settle(page);
}

async function moveScreen(page, x, y) {
  const p = await screenToPage(page, x, y);
  await page.mouse.move(p.x, p.y);
  await settle(page);
}

async function dragScreen(page, [x0, y0], [x1, y1]) {
  const a = await screenToPage(page, x0, y0), b = await screenToPage(page, x1, y1);
  await page.mouse.move(a.x, a.y);
  await page.mouse.down();
  await settle(page);
  await page.mouse.move(b.x, b.y, { steps: 8 });
  await settle(page);
  await page.mouse.up();
  await settle(page);
}

async function typeText(page, text) {
  for (const ch of text) {
    await page.keyboard.press(ch);
    await settle(page);
  }
}

async function pressKey(page, key) {
  await page.keyboard.press(key);
  await settle(page);
}

// "Save as..." NAME, Enter, and the file written to the browser's storage.
async function saveAs(page, name) {
  const writes = await page.evaluate(() => muraloPage.files.writes);
  await chooseItem(page, 'Save as...');
  await typeText(page, name);
  await pressKey(page, 'Enter');
  await page.waitForFunction((n) => muraloPage.files.writes > n, writes, { timeout: 5000 });
}

// The file chooser that action (a click or a key on Upload) opens. The browser catches it only
// once it has been asked to, so a round trip to the page comes first.
async function fileChooser(page, action) {
  const choosing = page.waitForEvent('filechooser');
  await page.evaluate(() => 0);
  await action();
  return choosing;
}

// The files in the page's list, by their names in the folder.
async function listedFiles(page) {
  return page.evaluate(() => [...document.querySelectorAll('#files option')].map((o) => o.value));
}

// Nothing went to the console as an error and nothing was thrown, all the page's life.
function assertNoErrors(page) {
  assert.deepEqual(page.errors, [], 'console errors');
}

// ---- Touch ----------------------------------------------------------------------------

// Fingers on the screen, through the browser's touch input: each a list of screen positions it
// goes through, all of them down together; holdMs between the touch and the first move.
async function touchScreen(page, fingers, holdMs = 0) {
  const cdp = await page.context().newCDPSession(page);
  const at = async (i) => Promise.all(fingers.map(async (f, id) => {
    const p = await screenToPage(page, ...f[Math.min(i, f.length - 1)]);
    return { x: p.x, y: p.y, id };
  }));
  const steps = Math.max(...fingers.map((f) => f.length));
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: await at(0) });
  if (holdMs) await new Promise((r) => setTimeout(r, holdMs));
  for (let i = 1; i < steps; ++i)
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: await at(i) });
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await cdp.detach();
  await settle(page);
}

// The editor's layout: the grid's corner and cell size, the palette panel, the picture area.
const grid = { x: 5, y: 15, cell: 8 };
function gridCell(i, j) {
  return [grid.x + i * grid.cell + grid.cell / 2, grid.y + j * grid.cell + grid.cell / 2];
}
function paletteCell(c) {
  return [220 + 5 * (c % 16) + 2, 5 + 5 * Math.floor(c / 16) + 2];
}
function picturePixel(screen, i, j) {
  return screen[(95 + j) * 320 + 220 + i];
}
function pictureArea(screen) {
  const rows = [];
  for (let y = 95; y < 195; ++y) rows.push(screen.subarray(y * 320 + 220, y * 320 + 320));
  return Buffer.concat(rows);
}
// What differs in the picture of a 24 x 20 grid from `before`, except that the cells named
// in `painted` ("i,j") must now be `colour`: one line for each pixel that is wrong.
function pictureDifferences(before, screen, painted, colour) {
  const want = new Set(painted);
  const wrong = [];
  for (let j = 0; j < 20; ++j) {
    for (let i = 0; i < 24; ++i) {
      const got = picturePixel(screen, i, j);
      const expect = want.has(`${i},${j}`) ? colour : picturePixel(before, i, j);
      if (got !== expect) wrong.push(`(${i}, ${j}) is ${got}, expected ${expect}`);
    }
  }
  return wrong;
}
function changedRows(a, b) {
  const rows = [];
  for (let y = 0; y < 200; ++y)
    if (Buffer.compare(a.subarray(y * 320, y * 320 + 320), b.subarray(y * 320, y * 320 + 320)) !== 0)
      rows.push(y);
  return rows;
}

// The menu bar from the menu file the page was built with: each title's x (its text starts at
// 3 plus 6 pixels for every character and line end of the titles before it) and its items.
function menuTitles() {
  const lines = fs.readFileSync(path.join(webDir(), 'MURALO.MNU'), 'latin1').split(/\r?\n/);
  const count = Number(lines[0]);
  const titles = [];
  let at = 1, x = 3;
  for (let n = 0; n < count; ++n) {
    const title = lines[at++];
    const items = lines.slice(at + 1, at + 1 + Number(lines[at]));
    at += 1 + items.length;
    titles.push({ title, x, items });
    x += 6 * (title.length + 1);
  }
  return titles;
}

// Presses the item's title on the bar, then the item in the menu that opened (item k's text
// starts at row 6 + 3 + 6 (k - 1)); press(page, x, y) is a click unless told otherwise.
async function chooseItem(page, label, press = clickScreen) {
  for (const t of menuTitles()) {
    const k = t.items.indexOf(label);
    if (k < 0) continue;
    await press(page, t.x + 3, 3);
    await press(page, t.x + 5, 6 + 3 + k * 6 + 2);
    return;
  }
  throw new Error(`"${label}" is not in the menu file`);
}

module.exports = {
  webDir, desktopProgram, serveBuild, launchBrowser, aroundTests, openPage, withPage, startedBy,
  waitForStart, settle,
  framebuffer, canvasPixels, canvasColourAt, pointer, screenToPage,
  clickScreen, moveScreen, dragScreen, typeText, pressKey, saveAs, fileChooser, listedFiles,
  assertNoErrors, touchScreen,
  gridCell, paletteCell, picturePixel, pictureArea, pictureDifferences, changedRows, menuTitles,
  chooseItem,
};
