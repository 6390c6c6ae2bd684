// The page on a touch screen: taps and drags with no pointer hovering before them. A touch
// lands where the pointer never was, so the press comes together with its new position: the
// program must see the pointer there before it sees the press, or a tool starts where the
// last touch ended. Run by ctest as `node --test touch_test.js` with MURALO_WEB_DIR.
'use strict';

const { test } = require('node:test');
const assert = require('node:assert/strict');

const web = require('./web_support');

let site;
let browser;
web.aroundTests((s, b) => { site = s; browser = b; });

async function tap(page, x, y) {
  const p = await web.screenToPage(page, x, y);
  await page.touchscreen.tap(p.x, p.y);
  await web.settle(page);
}

// One finger down on (x0, y0), slid to (x1, y1) in a few moves, lifted there; the program
// answers each step before the next.
async function touchDrag(page, [x0, y0], [x1, y1]) {
  const cdp = await page.context().newCDPSession(page);
  const a = await web.screenToPage(page, x0, y0), b = await web.screenToPage(page, x1, y1);
  const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
  await touch('touchStart', [{ x: a.x, y: a.y }]);
  await web.settle(page);
  const steps = 8;
  for (let s = 1; s <= steps; ++s) {
    await touch('touchMove', [{ x: a.x + (b.x - a.x) * s / steps, y: a.y + (b.y - a.y) * s / steps }]);
    await web.settle(page);
  }
  await touch('touchEnd', []);
  await web.settle(page);
  await cdp.detach();
}

function cells(i0, j0, i1, j1) {
  const all = [];
  for (let j = j0; j <= j1; ++j) for (let i = i0; i <= i1; ++i) all.push(`${i},${j}`);
  return all;
}

// Each gesture starts far from the last touch (the menu item that chose the tool), and
// paints exactly its own cells in colour 9.
const cases = [
  { name: 'a Line dragged from cell (0, 6) to (10, 6) paints exactly those 11 cells',
    tool: 'Line', from: [0, 6], to: [10, 6], painted: cells(0, 6, 10, 6) },
  { name: 'a Full Box dragged from cell (12, 10) to (14, 12) fills exactly its 9 cells',
    tool: 'Full Box', from: [12, 10], to: [14, 12], painted: cells(12, 10, 14, 12) },
  { name: 'one tap with the Pencil on cell (20, 15) paints that cell alone',
    tool: 'Pencil', from: [20, 15], painted: ['20,15'] },
];

for (const c of cases) {
  test(c.name, async () => {
    const context = await browser.newContext({ hasTouch: true, viewport: { width: 1280, height: 720 } });
    const { page } = await web.openPage(context, site.url);
    try {
      await tap(page, ...web.paletteCell(9));
      await web.chooseItem(page, c.tool, tap);
      const before = await web.framebuffer(page);
      if (c.to) await touchDrag(page, web.gridCell(...c.from), web.gridCell(...c.to));
      else await tap(page, ...web.gridCell(...c.from));
      assert.deepEqual(web.pictureDifferences(before, await web.framebuffer(page), c.painted, 9), []);
      assert.deepEqual(page.errors, []);
    } finally {
      await context.close();
    }
  });
}
