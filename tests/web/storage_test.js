// The page's folder in the browser's storage, one file at a time: tabs that save keep each
// other's files, a page without IndexedDB still starts and says how long files last, and the
// page reloads without the network and shows a new build at the next load.
// Run by ctest as `node --test storage_test.js` with MURALO_WEB_DIR (the page's build folder).
'use strict';

const { describe, test } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { serve } = require('../../tools/serve_web.js');

const web = require('./web_support');

let site, browser;
web.aroundTests((s, b) => { site = s; browser = b; });
const withPage = (fn, options) => web.withPage(browser, site.url, fn, options);

// A dot of colour c at grid cell (i, 0), so that pictures saved by different tabs differ.
async function drawDot(page, c, i) {
  await web.clickScreen(page, ...web.paletteCell(c));
  await web.clickScreen(page, ...web.gridCell(i, 0));
}

async function stored(page, name) {
  return page.evaluate((n) => Array.from(muraloPage.files.readFile(n)), name);
}

describe('tabs', () => {
  test('tabs that save different names keep both; the same name keeps the later save', () => withPage(async (a, context) => {
    const tab = async () => (await web.openPage(context, site.url)).page;
    const b = await tab();
    await drawDot(a, 9, 0);
    await web.saveAs(a, 'ONE.PIC');
    await drawDot(b, 12, 1);
    await web.saveAs(b, 'TWO.PIC');
    const c = await tab();
    assert.deepEqual(await web.listedFiles(c), ['ONE.PIC', 'TWO.PIC'], 'a new tab lists both');

    // A's next save brings nothing back and takes nothing away.
    await web.saveAs(a, 'THREE.PIC');
    await c.reload();
    await web.waitForStart(c);
    assert.deepEqual(await web.listedFiles(c), ['ONE.PIC', 'THREE.PIC', 'TWO.PIC']);

    // Both save SAME.PIC: every tab ends with the later one, B's.
    await web.saveAs(a, 'SAME.PIC');
    await web.saveAs(b, 'SAME.PIC');
    const later = await stored(b, 'SAME.PIC');
    assert.notDeepEqual(await stored(b, 'ONE.PIC'), later, 'the two pictures differ');
    await a.bringToFront();
    await a.waitForFunction((want) => muraloPage.files.readFile('SAME.PIC').join() === want, later.join(),
                            { timeout: 5000 });
    const d = await tab();
    assert.deepEqual(await stored(d, 'SAME.PIC'), later);
    for (const p of [b, c, d]) web.assertNoErrors(p);
  }));
});

describe('a new database', () => {
  // The page's first load in the tab is told the store is open only when the test says so:
  // the database is made all the same, so other tabs use it meanwhile.
  const holdTheStore = () => {
    if (sessionStorage.getItem('held') || !location.search.includes('hold')) return;
    sessionStorage.setItem('held', '1');
    let held = [];
    window.releaseStore = () => { for (const f of held) f(); held = null; };
    const open = indexedDB.open.bind(indexedDB);
    indexedDB.open = (...args) => {
      const r = open(...args);
      let handler = null;
      Object.defineProperty(r, 'onsuccess', { get: () => handler, set: (f) => { handler = f; } });
      r.addEventListener('success', (e) => (held ? held.push(() => handler(e)) : handler(e)));
      return r;
    };
  };
  const dotIn = async (page, name) => (await stored(page, name)).slice(0, 3);

  test('the editor starts before it is open; a file saved meanwhile is kept, and beats the stored one', async () => {
    const context = await browser.newContext();
    try {
      await context.addInitScript(holdTheStore);
      const { page: a } = await web.openPage(context, site.url + '?hold');
      assert.equal(await a.evaluate(() => muraloPage.files.hasStorage()), false, 'not open yet');
      await drawDot(a, 9, 0);
      await web.chooseItem(a, 'Save as...');
      await web.typeText(a, 'SAME.PIC');
      await web.pressKey(a, 'Enter');
      assert.deepEqual(await dotIn(a, 'SAME.PIC'), [1, 1, 9]);

      // Another tab opens the store A is not told of, and saves the same name and another.
      const { page: b } = await web.openPage(context, site.url);
      await drawDot(b, 12, 0);
      await web.saveAs(b, 'SAME.PIC');
      await web.saveAs(b, 'OTHER.PIC');

      await a.evaluate(() => window.releaseStore());
      await a.waitForFunction(() => muraloPage.files.writes > 0, null, { timeout: 5000 });
      await web.settle(a);
      assert.deepEqual(await web.listedFiles(a), ['OTHER.PIC', 'SAME.PIC'], 'the other tab\'s file came in');
      assert.deepEqual(await dotIn(a, 'SAME.PIC'), [1, 1, 9], 'A\'s own save was not replaced');
      await b.bringToFront();
      await b.waitForFunction(() => muraloPage.files.readFile('SAME.PIC')[2] === 9, null, { timeout: 5000 });

      await a.reload();
      await web.waitForStart(a);
      assert.deepEqual(await web.listedFiles(a), ['OTHER.PIC', 'SAME.PIC']);
      assert.deepEqual(await dotIn(a, 'SAME.PIC'), [1, 1, 9]);
      for (const p of [a, b]) web.assertNoErrors(p);
    } finally {
      await context.close();
    }
  });
});

describe('no IndexedDB', () => {
  const noIndexedDB = () => Object.defineProperty(window, 'indexedDB', { value: undefined, configurable: true });
  test('the editor starts, the status says files last until the page closes, and they do', () => withPage(async (page) => {
    assert.match(await page.textContent('#status'), /Files last until the page closes/);
    await drawDot(page, 9, 0);
    await web.saveAs(page, 'KEPT.PIC');
    // Ended and started again in the same page, the folder still holds it.
    await web.pressKey(page, 'Escape');
    await web.startedBy(page, () => page.click('#restart'));
    assert.deepEqual(await web.listedFiles(page), ['KEPT.PIC']);
    assert.deepEqual((await stored(page, 'KEPT.PIC')).slice(0, 3), [1, 1, 9]);
    assert.match(await page.textContent('#status'), /Files last until the page closes/);
  }, { init: noIndexedDB }));
});

describe('offline', () => {
  test('once loaded, the page reloads without the network, with its saved files', () => withPage(async (page, context) => {
    await page.evaluate(() => muraloPage.offline);
    const startScreen = await web.framebuffer(page);
    await drawDot(page, 9, 0);
    await web.saveAs(page, 'AWAY.PIC');
    await context.setOffline(true);
    await page.reload();
    await web.waitForStart(page);
    assert.deepEqual(await web.listedFiles(page), ['AWAY.PIC']);
    assert.deepEqual(await web.framebuffer(page), startScreen, 'the editor\'s first screen');
  }));

  test('a new build is what the next load shows, and then what an offline reload shows', async () => {
    // A copy of the build, served on its own, whose page then changes as a new build's would.
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'muralo-web-build-'));
    fs.cpSync(web.webDir(), dir, { recursive: true, filter: (f) => !/CMake|native|\.a$/.test(f) });
    const own = await serve(dir);
    try {
      await web.withPage(browser, own.url, async (page, context) => {
        await page.evaluate(() => muraloPage.offline);
        const html = path.join(dir, 'muralo.html');
        fs.writeFileSync(html, fs.readFileSync(html, 'utf8').replace('<title>muralo</title>',
                                                                   '<title>muralo</title><meta name="build" content="new">'));
        const build = () => page.evaluate(() => {
          const m = document.querySelector('meta[name=build]');
          return m ? m.content : 'old';
        });
        await page.reload();
        await web.waitForStart(page);
        assert.equal(await build(), 'new', 'the first load after the change');
        await context.setOffline(true);
        await page.reload();
        await web.waitForStart(page);
        assert.equal(await build(), 'new', 'offline, the copy is the new build');
      });
    } finally {
      own.server.close();
      fs.rmSync(dir, { recursive: true, force: true });
    }
  });
});
