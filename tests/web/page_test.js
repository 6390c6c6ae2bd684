// The browser build in Debian's chromium through Playwright, served on 127.0.0.1: the start-up
// screen against the desktop's, drawing, menus, files kept across a reload, upload and download.
// Run by ctest as `node --test page_test.js` with MURALO_WEB_DIR (the page's build folder) and
// MURALO (the desktop program, for its start-up frame).
'use strict';

const { describe, test } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');

const web = require('./web_support');

let site;     // { server, url }
let browser;
web.aroundTests((s, b) => { site = s; browser = b; });

// The desktop program's screen and colour registers once it has started, through its script
// host ("dump FILE").
let startup = null;
function desktopStartup() {
  if (startup) return startup;
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'muralo-web-'));
  const script = path.join(dir, 'start.txt'), dump = path.join(dir, 'start.bin');
  fs.writeFileSync(script, `dump ${dump}\n`);
  execFileSync(web.desktopProgram(), ['--script', script], { cwd: dir, stdio: 'inherit' });
  const bytes = fs.readFileSync(dump);
  fs.rmSync(dir, { recursive: true, force: true });
  startup = { screen: bytes.subarray(0, 64000), dac: bytes.subarray(64000) };
  return startup;
}

// Colour register c of the desktop's start-up palette, widened to 8 bits as a screen shows it.
function shownColour(c) {
  const dac = desktopStartup().dac;
  return [0, 1, 2].map((k) => (dac[c * 3 + k] << 2) | (dac[c * 3 + k] >> 4));
}

describe('start-up', () => {
  test('the first screen is the desktop\'s, byte for byte, and the canvas shows it', async () => {
    const want = desktopStartup();
    const { page, requests } = await web.openPage(browser, site.url);
    try {
      assert.deepEqual(await web.framebuffer(page), want.screen);
      // Every canvas pixel is its colour register widened to 8 bits, except under the pointer.
      const shown = await web.canvasPixels(page);
      const pointer = await web.pointer(page);
      let wrong = 0, first = '';
      for (let y = 0; y < 200; ++y) {
        for (let x = 0; x < 320; ++x) {
          if (pointer.visible && x >= pointer.x && x < pointer.x + 8 && y >= pointer.y && y < pointer.y + 11) continue;
          const c = want.screen[y * 320 + x], rgb = shownColour(c);
          const at = (y * 320 + x) * 4;
          if (rgb.some((v, k) => shown[at + k] !== v) && !wrong++) first = `(${x}, ${y}) colour ${c}`;
        }
      }
      assert.equal(wrong, 0, `${wrong} canvas pixels differ from the colour registers, first at ${first}`);
      // The page fetched its own files only.
      for (const r of requests) assert.ok(r.startsWith(site.url.replace(/muralo\.html$/, '')), r);
    } finally {
      await page.close();
    }
  });

  test('the canvas fills its box at a whole scale, centred', async () => {
    const { page } = await web.openPage(browser, site.url, { width: 1100, height: 700 });
    try {
      const fit = await page.evaluate(() => {
        const c = document.querySelector('canvas').getBoundingClientRect();
        const b = document.getElementById('screen').getBoundingClientRect();
        return { c: [c.left, c.top, c.width, c.height], b: [b.left, b.top, b.width, b.height],
                 rendering: getComputedStyle(document.querySelector('canvas')).imageRendering };
      });
      const [cl, ct, cw, ch] = fit.c, [bl, bt, bw, bh] = fit.b;
      const scale = Math.floor(Math.min(bw / 320, bh / 200));
      assert.equal(cw, 320 * scale);
      assert.equal(ch, 200 * scale);
      assert.ok(Math.abs(cl - bl - (bw - cw) / 2) <= 1 && Math.abs(ct - bt - (bh - ch) / 2) <= 1,
                `canvas at ${fit.c} in box ${fit.b}`);
      assert.equal(fit.rendering, 'pixelated');
    } finally {
      await page.close();
    }
  });
});

describe('editing', () => {
  test('pick a colour, draw with the pencil, draw a line', async () => {
    const { page } = await web.openPage(browser, site.url);
    try {
      const before = await web.framebuffer(page);
      await web.clickScreen(page, ...web.paletteCell(9));
      await web.clickScreen(page, ...web.gridCell(1, 1));
      let screen = await web.framebuffer(page);
      assert.equal(web.picturePixel(screen, 1, 1), 9, 'pencil dot in the picture');
      // The cell's top-left corner: the pointer's hot spot is in the middle.
      const [cx, cy] = web.gridCell(1, 1);
      assert.deepEqual(await web.canvasColourAt(page, cx - 3, cy - 3), shownColour(9),
                       'the dot on the canvas');

      await web.chooseItem(page, 'Line');
      await web.dragScreen(page, web.gridCell(3, 4), web.gridCell(10, 4));
      await web.dragScreen(page, web.gridCell(3, 6), web.gridCell(7, 10));
      screen = await web.framebuffer(page);
      const painted = ['1,1'];
      for (let i = 3; i <= 10; ++i) painted.push(`${i},4`);
      for (let k = 0; k <= 4; ++k) painted.push(`${3 + k},${6 + k}`);
      assert.deepEqual(web.pictureDifferences(before, screen, painted, 9), []);
    } finally {
      await page.close();
    }
  });

  test('keys reach the machine by position: arrows move the palette marker, Tab takes a colour', async () => {
    const { page } = await web.openPage(browser, site.url);
    try {
      // The marker is a colour-15 outline around a palette cell; the others are framed in 8.
      const marker = (screen, c) => {
        const [x, y] = web.paletteCell(c).map((v) => v - 2);
        return [screen[y * 320 + x], screen[(y + 5) * 320 + x + 5]];
      };
      await web.clickScreen(page, 210, 150); // the canvas takes the keys
      assert.deepEqual(marker(await web.framebuffer(page), 15), [15, 15]);
      await web.pressKey(page, 'ArrowRight');
      let screen = await web.framebuffer(page);
      assert.deepEqual(marker(screen, 16), [15, 15], 'Right: the marker on 16');
      assert.equal(screen[5 * 320 + 295], 8, 'the old marker framed in 8 again');
      await web.pressKey(page, 'ArrowDown');
      assert.deepEqual(marker(await web.framebuffer(page), 32), [15, 15], 'Down: a row on');

      await web.clickScreen(page, ...web.paletteCell(9));
      await web.clickScreen(page, ...web.gridCell(4, 2));
      await web.clickScreen(page, ...web.paletteCell(3));
      await web.moveScreen(page, ...web.gridCell(4, 2));
      await web.pressKey(page, 'Tab');
      assert.deepEqual(marker(await web.framebuffer(page), 9), [15, 15], 'Tab over the dot: colour 9');
    } finally {
      await page.close();
    }
  });

  test('a key held down repeats at the machine\'s own rate; the browser\'s repeats type nothing', async () => {
    const { page } = await web.openPage(browser, site.url);
    try {
      // The colour the palette marker (a colour-15 outline) is on.
      const markedColour = async () => {
        const screen = await web.framebuffer(page);
        for (let c = 0; c < 256; ++c) {
          const [x, y] = web.paletteCell(c).map((v) => v - 2);
          if (screen[y * 320 + x] === 15 && screen[(y + 5) * 320 + x + 5] === 15) return c;
        }
        return -1;
      };
      await web.clickScreen(page, 210, 150);
      assert.equal(await markedColour(), 15);
      // A second keydown before the keyup comes with repeat set, as the browser's own do.
      await page.keyboard.down('ArrowRight');
      await page.keyboard.down('ArrowRight');
      await page.keyboard.up('ArrowRight');
      await web.settle(page);
      assert.equal(await markedColour(), 16, 'the browser\'s repeat moved nothing');
      // Held for 1.5 s, the browser sending nothing more: the machine repeats it after 500 ms.
      await page.keyboard.down('ArrowRight');
      await page.waitForTimeout(1500);
      await page.keyboard.up('ArrowRight');
      await web.settle(page);
      const now = await markedColour();
      assert.ok(now >= 16 + 3, `held 1.5 s, Right moved the marker from 16 to ${now}`);
      assert.deepEqual(page.errors, []);
    } finally {
      await page.close();
    }
  });

  test('Esc ends the editor, as on the desktop, and the page says so', async () => {
    const { page } = await web.openPage(browser, site.url);
    try {
      await web.clickScreen(page, 210, 150);
      await page.keyboard.press('Escape');
      await page.waitForFunction(() => /has ended/.test(document.getElementById('status').textContent));
      assert.deepEqual(page.errors, []);
    } finally {
      await page.close();
    }
  });

  test('a menu opens over the screen and closing it restores what was under it', async () => {
    const { page } = await web.openPage(browser, site.url);
    try {
      const before = await web.framebuffer(page);
      const titles = web.menuTitles();
      await web.clickScreen(page, titles[1].x + 3, 3);
      const open = await web.framebuffer(page);
      const changed = web.changedRows(before, open);
      assert.ok(changed.length > 6 * titles[1].items.length,
                `the Tools menu changed rows ${changed[0]}..${changed[changed.length - 1]}`);
      await web.clickScreen(page, 210, 150);
      assert.deepEqual(await web.framebuffer(page), before);
    } finally {
      await page.close();
    }
  });
});

describe('files', () => {
  // The raw format, and PNG (an indexed PNG with the colours) for a name that ends in .png.
  for (const [name, magic] of [['KEPT.PIC', [2, 2]], ['KEPT.PNG', [0x89, 0x50, 0x4E, 0x47]]]) {
    test(`"Save as..." ${name} keeps the picture across a reload; "Load" brings it back`, async () => {
      const context = await browser.newContext();
      const { page } = await web.openPage(context, site.url);
      try {
        // Once loaded the page needs no network: drawing and saving work offline.
        await context.setOffline(true);
        await web.clickScreen(page, ...web.paletteCell(40));
        await web.clickScreen(page, ...web.gridCell(0, 0));
        await web.clickScreen(page, ...web.gridCell(1, 1));
        const drawn = await web.framebuffer(page);
        const writes = await page.evaluate(() => muraloPage.files.writes);
        await web.chooseItem(page, 'Save as...');
        await web.typeText(page, name);
        await web.pressKey(page, 'Enter');
        await page.waitForFunction((n) => muraloPage.files.writes > n, writes, { timeout: 5000 });
        const head = await page.evaluate((n) => Array.from(muraloPage.files.readFile(n).subarray(0, 4)), name);
        assert.deepEqual(head.slice(0, magic.length), magic, 'the file\'s first bytes');

        await context.setOffline(false);
        await page.reload();
        await web.waitForStart(page);
        assert.notDeepEqual(web.pictureArea(await web.framebuffer(page)), web.pictureArea(drawn));
        await web.chooseItem(page, 'Load');
        await web.typeText(page, name);
        await web.pressKey(page, 'Enter');
        assert.deepEqual(web.pictureArea(await web.framebuffer(page)), web.pictureArea(drawn));
      } finally {
        await context.close();
      }
    });
  }

  // Frames in a GIF: written by the page's codec, read by Python's PIL as other programs read it,
  // and loaded back frame by frame. The codec is no part of the page's start: it loads while the
  // program waits in its first GIF save.
  test('"Save as..." WALK.GIF writes the frames as an animated GIF; "Load" gives them back', async () => {
    const { page } = await web.openPage(browser, site.url);
    try {
      assert.equal(await page.evaluate(() => typeof muraloGif), 'undefined', 'the codec at the start');
      await web.clickScreen(page, ...web.paletteCell(40));
      await web.clickScreen(page, ...web.gridCell(0, 0));
      const first = web.pictureArea(await web.framebuffer(page));
      await web.pressKey(page, 'Insert');
      await web.clickScreen(page, ...web.gridCell(1, 0));
      const second = web.pictureArea(await web.framebuffer(page));
      // NAME saved through "Save as...", as PIL reads it: what the lines of Python after the
      // opening of the GIF (as `im`, its frames kept as indices) print.
      const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'muralo-gif-'));
      async function saveAndRead(name, python) {
        const writes = await page.evaluate(() => muraloPage.files.writes);
        await web.chooseItem(page, 'Save as...');
        await web.typeText(page, name);
        await web.pressKey(page, 'Enter');
        await page.waitForFunction((n) => muraloPage.files.writes > n, writes, { timeout: 5000 });
        const gif = await page.evaluate((n) => Array.from(muraloPage.files.readFile(n)), name);
        const file = path.join(dir, name);
        fs.writeFileSync(file, Buffer.from(gif));
        return execFileSync('/usr/bin/python3', ['-c',
          'import sys\nfrom PIL import Image, GifImagePlugin\n' +
          'GifImagePlugin.LOADING_STRATEGY = GifImagePlugin.LoadingStrategy.RGB_AFTER_DIFFERENT_PALETTE_ONLY\n' +
          'im = Image.open(sys.argv[1])\n' + python, file]).toString();
      }
      // The save crops both frames to the box of their pixels: 2 x 1.
      assert.equal(await saveAndRead('WALK.GIF', 'print(im.n_frames, im.size, im.info.get("loop"))\n' +
        'for n in range(im.n_frames):\n    im.seek(n)\n    print(list(im.getdata()))\n'),
      '2 (2, 1) 0\n[40, 0]\n[40, 40]\n');
      // With "Transparent GIF" on, colour 0 is see-through in every frame.
      await web.chooseItem(page, 'Transparent GIF');
      assert.equal(await saveAndRead('CLEAR.GIF',
        'for n in range(im.n_frames):\n    im.seek(n)\n    print(im.info.get("transparency"))\n'),
      '0\n0\n');

      await web.chooseItem(page, 'New');
      await web.chooseItem(page, 'Load');
      await web.typeText(page, 'WALK.GIF');
      await web.pressKey(page, 'Enter');
      assert.deepEqual(web.pictureArea(await web.framebuffer(page)), first);
      await web.pressKey(page, 'PageDown');
      assert.deepEqual(web.pictureArea(await web.framebuffer(page)), second);
    } finally {
      await page.close();
    }
  });

  // 3 x 2 pixels: the width and height bytes, then the rows.
  const tiny = Buffer.from([3, 2, 1, 2, 3, 4, 5, 6]);
  async function upload(page, name, bytes) {
    const chooser = await web.fileChooser(page, () => page.click('#upload'));
    await chooser.setFiles({ name, mimeType: 'application/octet-stream', buffer: bytes });
    await page.waitForFunction((n) => [...document.querySelectorAll('#files option')]
      .some((o) => o.value === n), name);
  }
  async function download(page, name) {
    await page.selectOption('#files', name);
    const [file] = await Promise.all([page.waitForEvent('download'), page.click('#download')]);
    assert.equal(file.suggestedFilename(), name);
    return fs.readFileSync(await file.path());
  }

  test('an uploaded file stays in the folder across a reload and downloads unchanged', async () => {
    const context = await browser.newContext({ acceptDownloads: true });
    const { page } = await web.openPage(context, site.url);
    try {
      const writes = await page.evaluate(() => muraloPage.files.writes);
      await upload(page, 'TINY.PIC', tiny);
      await page.waitForFunction((n) => muraloPage.files.writes > n, writes, { timeout: 5000 });
      await page.reload();
      await web.waitForStart(page);
      assert.deepEqual(await download(page, 'TINY.PIC'), tiny);
    } finally {
      await context.close();
    }
  });

  test('an uploaded picture loads into the editor; what it saves downloads', async () => {
    const context = await browser.newContext({ acceptDownloads: true });
    const { page } = await web.openPage(context, site.url);
    try {
      await upload(page, 'TINY.PIC', tiny);
      await web.chooseItem(page, 'Load');
      await web.typeText(page, 'TINY.PIC');
      await web.pressKey(page, 'Enter');
      const screen = await web.framebuffer(page);
      assert.deepEqual([0, 1, 2].map((i) => web.picturePixel(screen, i, 0)), [1, 2, 3]);
      assert.deepEqual([0, 1, 2].map((i) => web.picturePixel(screen, i, 1)), [4, 5, 6]);

      const writes = await page.evaluate(() => muraloPage.files.writes);
      await web.chooseItem(page, 'Save as...');
      await web.typeText(page, 'BACK.PIC');
      await web.pressKey(page, 'Enter');
      await page.waitForFunction((n) => muraloPage.files.writes > n, writes, { timeout: 5000 });
      assert.deepEqual(await download(page, 'BACK.PIC'), tiny);
    } finally {
      await context.close();
    }
  });
});
