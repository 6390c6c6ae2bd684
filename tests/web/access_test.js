// The page with the keyboard alone and with assistive tools: every control reached with Tab and
// used with Enter, the screen taking the keys when it gets the focus and giving them back with
// F6, Esc closing Help, the controls' names, the icons, and no sound made by a click.
// Run by ctest as `node --test access_test.js` with MURALO_WEB_DIR (the page's build folder).
'use strict';

const { test } = require('node:test');
const assert = require('node:assert/strict');

const web = require('./web_support');

let site, browser;
web.aroundTests((s, b) => { site = s; browser = b; });
const withPage = (fn, options) => web.withPage(browser, site.url, fn, options);

// The colour the palette marker (a colour-15 outline) is on.
async function markedColour(page) {
  const screen = await web.framebuffer(page);
  for (let c = 0; c < 256; ++c) {
    const [x, y] = web.paletteCell(c).map((v) => v - 2);
    if (screen[y * 320 + x] === 15 && screen[(y + 5) * 320 + x + 5] === 15) return c;
  }
  return -1;
}

const focused = (page) => page.evaluate(() => document.activeElement.id || document.activeElement.tagName);

test('Tab reaches every control and the screen; Enter uses them; Esc closes Help', () => withPage(async (page) => {
  const order = [];
  for (let i = 0; i < 9; ++i) {
    await page.keyboard.press('Tab');
    order.push(await focused(page));
  }
  assert.deepEqual(order, ['upload', 'files', 'download', 'record', 'replay', 'fullscreen', 'help-toggle',
                           'game', 'CANVAS']);

  await page.focus('#help-toggle');
  await page.keyboard.press('Enter');
  assert.equal(await page.isVisible('#help'), true);
  assert.equal(await page.getAttribute('#help-toggle', 'aria-expanded'), 'true');
  await page.keyboard.press('Escape');
  assert.equal(await page.isVisible('#help'), false);
  assert.equal(await page.getAttribute('#help-toggle', 'aria-expanded'), 'false');
  assert.equal(await focused(page), 'help-toggle');

  await page.focus('#upload');
  const chooser = await web.fileChooser(page, () => page.keyboard.press('Enter'));
  assert.equal(chooser.isMultiple(), true);

  // The download of a file chosen with the keys.
  await chooser.setFiles({ name: 'DOT.PIC', mimeType: 'application/octet-stream', buffer: Buffer.from([1, 1, 7]) });
  await page.waitForFunction(() => document.querySelector('#files option[value="DOT.PIC"]'));
  await page.focus('#download');
  const [download] = await Promise.all([page.waitForEvent('download'), page.keyboard.press('Enter')]);
  assert.equal(download.suggestedFilename(), 'DOT.PIC');
}));

test('the screen takes the keys when Tab reaches it, shows it, and F6 gives them back', () => withPage(async (page) => {
  const hint = () => page.isVisible('#keys-hint');
  await page.focus('#game');
  assert.equal(await hint(), false);
  await page.keyboard.press('Tab');
  assert.equal(await focused(page), 'CANVAS');
  assert.equal(await hint(), true, 'the page shows that the screen has the keys');
  await web.pressKey(page, 'ArrowRight');
  assert.equal(await markedColour(page), 16, 'a key reached the editor without a click');
  // Tab is the editor's own key there: it takes the colour under the pointer (the empty
  // grid's 0), and the focus stays.
  await web.pressKey(page, 'Tab');
  assert.equal(await focused(page), 'CANVAS');
  assert.equal(await markedColour(page), 0);

  await web.pressKey(page, 'F6');
  assert.equal(await focused(page), 'upload');
  assert.equal(await hint(), false);
  await web.pressKey(page, 'ArrowRight');
  assert.equal(await markedColour(page), 0, 'keys stay with the page');

  // A click gives the keys to the screen as well.
  await web.clickScreen(page, 210, 150);
  assert.equal(await focused(page), 'CANVAS');
  await web.pressKey(page, 'ArrowRight');
  assert.equal(await markedColour(page), 1);
}));

test('controls have names, the status line is live, the icons and the manifest are there', () => withPage(async (page) => {
  const unnamed = await page.evaluate(() => [...document.querySelectorAll('button, select, canvas, input:not([type=file])')]
    .filter((e) => !(e.getAttribute('aria-label') || e.textContent.trim())).map((e) => e.outerHTML));
  assert.deepEqual(unnamed, []);
  assert.equal(await page.getAttribute('#status', 'aria-live'), 'polite');

  // Each icon is a PNG of the size it claims (the width and height in its header).
  const pngSize = (bytes) => [bytes.readUInt32BE(16), bytes.readUInt32BE(20)];
  const base = site.url.replace(/muralo\.html$/, '');
  for (const href of await page.$$eval('link[rel~=icon]', (ls) => ls.map((l) => [l.getAttribute('href'), l.sizes.value]))) {
    const r = await page.request.get(base + href[0]);
    assert.equal(r.headers()['content-type'], 'image/png', href[0]);
    assert.deepEqual(pngSize(await r.body()), href[1].split('x').map(Number), href[0]);
  }
  const manifest = await (await page.request.get(base + await page.getAttribute('link[rel=manifest]', 'href'))).json();
  assert.equal(manifest.display, 'standalone');
  const sizes = [];
  for (const icon of manifest.icons) {
    const body = await (await page.request.get(base + icon.src)).body();
    assert.deepEqual(pngSize(body), icon.sizes.split('x').map(Number), icon.src);
    sizes.push(icon.sizes);
  }
  assert.deepEqual(sizes, ['192x192', '512x512'], 'the sizes an installable page needs');
}));

test('clicks and keys make no audio context: it waits for the program to sound the speaker', () => withPage(async (page) => {
  await web.clickScreen(page, ...web.paletteCell(9));
  await web.clickScreen(page, ...web.gridCell(2, 2));
  await web.pressKey(page, 'ArrowRight');
  assert.equal(await page.evaluate(() => window.audioContextsMade), 0);
}, {
  init: () => {
  window.audioContextsMade = 0;
  const Real = window.AudioContext;
  window.AudioContext = class extends Real {
    constructor(...args) {
      super(...args);
      window.audioContextsMade++;
    }
  };
  },
}));
