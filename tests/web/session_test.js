// The program's end on the page and what lasts beyond it: the last screen kept and a new start
// without a reload, a picture not saved kept and offered at the next start, and the browser's
// "leave page?" question only while a picture holds unsaved changes.
// Run by ctest as `node --test session_test.js` with MURALO_WEB_DIR (the page's build folder).
'use strict';

const { describe, test, before, after } = require('node:test');
const assert = require('node:assert/strict');

const web = require('./web_support');

let site, browser;
before(async () => {
  site = await web.serveBuild();
  browser = await web.launchBrowser();
});
after(async () => {
  if (browser) await browser.close();
  if (site) site.server.close();
});

async function drawDots(page) {
  await web.clickScreen(page, ...web.paletteCell(40));
  await web.clickScreen(page, ...web.gridCell(0, 0));
  await web.clickScreen(page, ...web.gridCell(2, 1));
  return web.framebuffer(page);
}

// Esc in the main loop; resolves with the canvas as it was just before.
async function endWithEsc(page) {
  await web.clickScreen(page, 210, 150);
  const shown = await web.canvasPixels(page);
  await web.pressKey(page, 'Escape');
  await page.waitForSelector('#ended', { state: 'visible' });
  return shown;
}

describe('the end of the program', () => {
  test('Esc ends it: the last screen stays, and Start again starts it anew without a reload', async () => {
    const { page } = await web.openPage(browser, site.url);
    try {
      const fresh = await web.framebuffer(page);
      await page.evaluate(() => { window.sameDocument = true; });
      await drawDots(page);
      const shown = await endWithEsc(page);
      assert.match(await page.textContent('#status'), /muralo has ended/);
      assert.deepEqual(await web.canvasPixels(page), shown, 'the last screen stays');
      await page.keyboard.press('Enter'); // the focus is on Start again
      await web.waitForStart(page);
      assert.equal(await page.evaluate(() => window.sameDocument), true, 'no reload');
      assert.equal(await page.isVisible('#ended'), false);
      assert.deepEqual(await web.framebuffer(page), fresh, 'a fresh start');
      assert.equal(await page.evaluate(() => document.activeElement.tagName), 'CANVAS');
      await web.pressKey(page, 'ArrowRight');
      assert.notDeepEqual(await web.framebuffer(page), fresh, 'and it takes the keys');
      web.assertNoErrors(page);
    } finally {
      await page.close();
    }
  });
});

describe('recovered pictures', () => {
  const nextStarts = [
    ['a reload', (page) => page.reload().then(() => web.waitForStart(page))],
    ['Start again', (page) => page.click('#restart').then(() => web.waitForStart(page))],
  ];
  for (const [how, nextStart] of nextStarts) {
    test(`a picture ended unsaved is offered after ${how}; Open loads it`, async () => {
      const context = await browser.newContext();
      try {
        const { page } = await web.openPage(context, site.url);
        const drawn = await drawDots(page);
        await endWithEsc(page);
        assert.match(await page.textContent('#status'), /kept/);
        await nextStart(page);
        await page.waitForSelector('#offer', { state: 'visible' });
        assert.match(await page.textContent('#offer'), /A picture was recovered: open it\?/);
        const recovered = await page.$$eval('#files optgroup option', (os) => os.map((o) => o.textContent));
        assert.equal(recovered.length, 1);
        assert.equal(await page.textContent('#offer-name'), recovered[0]);

        await page.click('#offer-open');
        await page.waitForFunction(() => document.title !== 'muralo');
        await web.waitForStart(page);
        assert.deepEqual(web.pictureArea(await web.framebuffer(page)), web.pictureArea(drawn));
        assert.equal(await page.isVisible('#offer'), false);
        // It is one of the folder's files now, under its own name, and offered no more.
        assert.deepEqual(await web.listedFiles(page), [recovered[0]]);
        await page.reload();
        await web.waitForStart(page);
        assert.equal(await page.isVisible('#offer'), false);
        web.assertNoErrors(page);
      } finally {
        await context.close();
      }
    });
  }

  test('Discard removes the recovered picture; an unchanged picture leaves none', async () => {
    const context = await browser.newContext();
    try {
      const { page } = await web.openPage(context, site.url);
      await drawDots(page);
      await endWithEsc(page);
      await page.click('#restart');
      await web.waitForStart(page);
      await page.click('#offer-discard');
      await page.waitForSelector('#offer', { state: 'hidden' });
      assert.deepEqual(await page.$$eval('#files option', (os) => os.length), 0);
      await endWithEsc(page);
      await page.reload();
      await web.waitForStart(page);
      assert.equal(await page.isVisible('#offer'), false);
      web.assertNoErrors(page);
    } finally {
      await context.close();
    }
  });
});

describe('leaving the page', () => {
  // Reloads, answering a "leave page?" question if one comes; true when one came.
  async function reloadAsked(page, leave) {
    let asked = false;
    const answer = async (d) => {
      asked = d.type() === 'beforeunload';
      if (leave) await d.accept();
      else await d.dismiss();
    };
    page.once('dialog', answer);
    if (leave) {
      await page.reload();
      await web.waitForStart(page);
    } else {
      await page.reload({ timeout: 2000 }).catch(() => {});
    }
    page.off('dialog', answer);
    return asked;
  }

  test('the browser asks before leaving only while the picture holds unsaved changes', async () => {
    const context = await browser.newContext();
    try {
      const { page } = await web.openPage(context, site.url);
      await web.clickScreen(page, 210, 150);
      assert.equal(await reloadAsked(page, true), false, 'unchanged: no question');
      await drawDots(page);
      assert.equal(await page.title(), '• Untitled — muralo');
      assert.equal(await reloadAsked(page, false), true, 'changed: the question');
      assert.equal(await page.title(), '• Untitled — muralo', 'staying keeps the picture');
      await web.saveAs(page, 'SAVED.PIC');
      assert.equal(await page.title(), 'SAVED.PIC — muralo');
      assert.equal(await reloadAsked(page, true), false, 'saved: no question');
      web.assertNoErrors(page);
    } finally {
      await context.close();
    }
  });

  test('leaving all the same keeps the picture: the next start offers it', async () => {
    const context = await browser.newContext();
    try {
      const { page } = await web.openPage(context, site.url);
      const drawn = await drawDots(page);
      assert.equal(await reloadAsked(page, true), true);
      await page.waitForSelector('#offer', { state: 'visible' });
      await page.click('#offer-open');
      await page.waitForFunction(() => document.title !== 'muralo');
      await web.waitForStart(page);
      assert.deepEqual(web.pictureArea(await web.framebuffer(page)), web.pictureArea(drawn));
      web.assertNoErrors(page);
    } finally {
      await context.close();
    }
  });
});
