// The program's end on the page and what lasts beyond it: the last screen kept and a new start
// without a reload, a picture not saved kept and offered at the next start, and the browser's
// "leave page?" question only while a picture holds unsaved changes.
// Run by ctest as `node --test session_test.js` with MURALO_WEB_DIR (the page's build folder).
'use strict';

const { describe, test } = require('node:test');
const assert = require('node:assert/strict');

const web = require('./web_support');

let site, browser;
web.aroundTests((s, b) => { site = s; browser = b; });
const withPage = (fn) => web.withPage(browser, site.url, fn);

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

const startAgain = (page) => web.startedBy(page, () => page.click('#restart'));
const reload = (page) => page.reload().then(() => web.waitForStart(page));

// Opens the recovered picture on offer: its picture area is what was drawn, and it is one of the
// folder's files, under its own name, offered no more.
async function openOffered(page, drawn) {
  await page.waitForSelector('#offer', { state: 'visible' });
  assert.match(await page.textContent('#offer'), /A picture was recovered: open it\?/);
  const name = await page.textContent('#offer-name');
  assert.deepEqual(await page.$$eval('#files optgroup option', (os) => os.map((o) => o.textContent)), [name],
                   'listed as recovered');
  await web.startedBy(page, () => page.click('#offer-open'));
  assert.deepEqual(web.pictureArea(await web.framebuffer(page)), web.pictureArea(drawn));
  assert.equal(await page.isVisible('#offer'), false);
  assert.deepEqual(await web.listedFiles(page), [name]);
  await reload(page);
  assert.equal(await page.isVisible('#offer'), false);
}

describe('the end of the program', () => {
  test('Esc ends it: the last screen stays, and Start again starts it anew without a reload', () => withPage(async (page) => {
    const fresh = await web.framebuffer(page);
    await page.evaluate(() => { window.sameDocument = true; });
    await drawDots(page);
    const shown = await endWithEsc(page);
    assert.match(await page.textContent('#status'), /muralo has ended/);
    assert.deepEqual(await web.canvasPixels(page), shown, 'the last screen stays');
    // The focus is on Start again.
    await web.startedBy(page, () => page.keyboard.press('Enter'));
    assert.equal(await page.evaluate(() => window.sameDocument), true, 'no reload');
    assert.equal(await page.isVisible('#ended'), false);
    assert.deepEqual(await web.framebuffer(page), fresh, 'a fresh start');
    assert.equal(await page.evaluate(() => document.activeElement.tagName), 'CANVAS');
    await web.pressKey(page, 'ArrowRight');
    assert.notDeepEqual(await web.framebuffer(page), fresh, 'and it takes the keys');
  }));
});

describe('recovered pictures', () => {
  for (const [how, nextStart] of [['a reload', reload], ['Start again', startAgain]]) {
    test(`a picture ended unsaved is offered after ${how}; Open loads it`, () => withPage(async (page) => {
      const drawn = await drawDots(page);
      await endWithEsc(page);
      assert.match(await page.textContent('#status'), /kept/);
      await nextStart(page);
      await openOffered(page, drawn);
    }));
  }

  test('Discard removes the recovered picture; an unchanged picture leaves none', () => withPage(async (page) => {
    await drawDots(page);
    await endWithEsc(page);
    await startAgain(page);
    await page.click('#offer-discard');
    await page.waitForSelector('#offer', { state: 'hidden' });
    assert.deepEqual(await page.$$eval('#files option', (os) => os.length), 0);
    await endWithEsc(page);
    await reload(page);
    assert.equal(await page.isVisible('#offer'), false);
  }));
});

describe('leaving the page', () => {
  // Reloads, answering a "leave page?" question if one comes (leave: yes); true when one came.
  async function reloadAsked(page, leave) {
    let asked = false;
    const answer = async (d) => {
      asked = d.type() === 'beforeunload';
      if (leave) await d.accept();
      else await d.dismiss();
    };
    page.once('dialog', answer);
    if (leave) await reload(page);
    else await page.reload({ timeout: 2000 }).catch(() => {});
    page.off('dialog', answer);
    return asked;
  }

  test('the browser asks before leaving only while the picture holds unsaved changes', () => withPage(async (page) => {
    await web.clickScreen(page, 210, 150);
    assert.equal(await reloadAsked(page, true), false, 'unchanged: no question');
    await drawDots(page);
    assert.equal(await page.title(), '*Untitled - muralo');
    assert.equal(await reloadAsked(page, false), true, 'changed: the question');
    assert.equal(await page.title(), '*Untitled - muralo', 'staying keeps the picture');
    await web.saveAs(page, 'SAVED.PIC');
    assert.equal(await page.title(), 'SAVED.PIC - muralo');
    assert.equal(await reloadAsked(page, true), false, 'saved: no question');
  }));

  test('leaving all the same keeps the picture: the next start offers it', () => withPage(async (page) => {
    const drawn = await drawDots(page);
    assert.equal(await reloadAsked(page, true), true);
    await openOffered(page, drawn);
  }));
});
