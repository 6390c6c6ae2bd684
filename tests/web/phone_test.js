// The page on a phone, through the browser's touch input at 390 x 844: the screen across the
// whole width with the controls under it, a finger held still (or two fingers) as the right
// button, and the screen's keyboard typing a name into a box.
// Run by ctest as `node --test phone_test.js` with MURALO_WEB_DIR (the page's build folder).
'use strict';

const { describe, test } = require('node:test');
const assert = require('node:assert/strict');

const web = require('./web_support');

let site, browser;
web.aroundTests((s, b) => { site = s; browser = b; });

const portrait = { width: 390, height: 844 }, landscape = { width: 844, height: 390 };

// A phone of 390 x 844 CSS pixels, at three device pixels each, held either way up.
const onPhone = (viewport, fn) => web.withPage(browser, site.url, fn,
                                               { viewport, deviceScaleFactor: 3, isMobile: true, hasTouch: true });

const tap = (page, x, y) => web.touchScreen(page, [[[x, y]]]);

describe('layout', () => {
  for (const [name, viewport, want] of [['portrait', portrait, { width: 390, height: 243.75 }],
                                        ['landscape', landscape, { width: 624, height: 390 }]]) {
    test(`${name}: the screen as large as the phone allows, the controls under it`, () => onPhone(viewport, async (page) => {
      const got = await page.evaluate(() => {
        const c = document.querySelector('canvas').getBoundingClientRect();
        return { width: c.width, height: c.height, left: c.left, bottom: c.bottom,
                 bar: document.getElementById('bar').getBoundingClientRect().top,
                 rendering: getComputedStyle(document.querySelector('canvas')).imageRendering };
      });
      assert.ok(Math.abs(got.width - want.width) < 0.5 && Math.abs(got.height - want.height) < 0.5,
                `canvas ${got.width} x ${got.height}`);
      assert.ok(got.left >= -0.5 && got.left + got.width <= viewport.width + 0.5, 'inside the width');
      assert.ok(got.bar >= got.bottom - 0.5, 'the controls fold under the screen');
      assert.equal(got.rendering, 'pixelated');
    }));
  }
});

describe('touch', () => {
  // Each way of erasing a dot that a tap drew: the right button draws with colour 0.
  const erasers = [
    ['a finger held still for half a second', (page, cell) => web.touchScreen(page, [[cell]], 800)],
    ['a tap of two fingers', (page, cell) => web.touchScreen(page, [[cell], [web.gridCell(20, 10)]])],
  ];
  for (const [name, erase] of erasers) {
    for (const [view, viewport] of [['portrait', portrait], ['landscape', landscape]]) {
      test(`${view}: ${name} erases`, () => onPhone(viewport, async (page) => {
        await tap(page, ...web.paletteCell(9));
        await tap(page, ...web.gridCell(3, 3));
        assert.equal(web.picturePixel(await web.framebuffer(page), 3, 3), 9, 'the tap drew');
        await erase(page, web.gridCell(3, 3));
        const screen = await web.framebuffer(page);
        assert.equal(web.picturePixel(screen, 3, 3), 0, 'erased');
        assert.equal(web.picturePixel(screen, 20, 10), 0, 'the second finger drew nothing');
      }));
    }
  }

  test('the screen\'s keyboard types a name into "Save as..."', () => onPhone(portrait, async (page, context) => {
    await tap(page, ...web.paletteCell(40));
    await tap(page, ...web.gridCell(0, 0));
    await tap(page, ...web.gridCell(1, 1));
    const writes = await page.evaluate(() => muraloPage.files.writes);
    const file = web.menuTitles().find((t) => t.items.includes('Save as...'));
    await tap(page, file.x + 3, 3);
    await tap(page, file.x + 5, 6 + 3 + file.items.indexOf('Save as...') * 6 + 2);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'typing',
                 'the field that opens the screen\'s keyboard has the focus');
    // A screen keyboard sends text, not keys; its Enter names no key position.
    await page.keyboard.insertText('PH');
    await page.keyboard.insertText('ONE.PIC');
    const cdp = await context.newCDPSession(page);
    for (const type of ['keyDown', 'keyUp'])
      await cdp.send('Input.dispatchKeyEvent', { type, key: 'Enter', code: '', windowsVirtualKeyCode: 13 });
    await page.waitForFunction((n) => muraloPage.files.writes > n, writes, { timeout: 5000 });
    assert.deepEqual(await web.listedFiles(page), ['PHONE.PIC']);
    assert.deepEqual(await page.evaluate(() => Array.from(muraloPage.files.readFile('PHONE.PIC'))),
                     [2, 2, 40, 0, 0, 40]);
    assert.equal(await page.evaluate(() => document.activeElement.tagName), 'CANVAS',
                 'the box closed: the screen has the keys again');
  }));
});
