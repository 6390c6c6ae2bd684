// The example game's page beside the editor's, in Debian's chromium through Playwright: the
// editor's page links to it, the game starts on its night sky with the status bar, turns and
// fires with real keys, and Esc ends it. Run by ctest as `node --test game_test.js` with
// MURALO_WEB_DIR (the page's build folder).
'use strict';

const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');

const web = require('./web_support');

let site;
let browser;

before(async () => {
  site = await web.serveBuild();
  browser = await web.launchBrowser();
});
after(async () => {
  if (browser) await browser.close();
  if (site) site.server.close();
});

test('the editor\'s page links to the game, which plays and ends with Esc', async () => {
  const { page } = await web.openPage(browser, site.url);
  const link = page.locator('a[href="muralo-game.html"]');
  assert.equal(await link.count(), 1);
  await link.click();
  await web.waitForStart(page);
  assert.match(page.url(), /muralo-game\.html$/);

  // The status bar in blue over the top ten rows; under it the sky tile from the editor's
  // stars.pic, its white star of pixel (3, 2) at screen (3, 22).
  const fb = await web.framebuffer(page);
  assert.equal(fb[0], 1);
  assert.equal(fb[9 * 320 + 319], 1);
  assert.equal(fb[22 * 320 + 3], 15);

  // The game runs on the page's clock: the rocks drift and a shot flies, so the field under
  // the bar changes from one look to the next.
  await page.locator('canvas').click();
  await web.pressKey(page, 'Space');
  const fieldSum = `(() => {
    const b = muraloPage.program().heapU8().subarray(muraloPage.framebuffer + 3200, muraloPage.framebuffer + 64000);
    let sum = 0;
    for (let i = 0; i < b.length; ++i) sum = (sum * 31 + b[i]) | 0;
    return sum;
  })()`;
  const first = await page.evaluate(fieldSum);
  await page.waitForFunction(`${fieldSum} !== ${first}`);

  await page.keyboard.press('Escape');
  await page.waitForFunction(() => /has ended/.test(document.getElementById('status').textContent));
  assert.deepEqual(page.errors, []);
});
