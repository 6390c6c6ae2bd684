// The page's PNG codec in the page itself (pako's zlib in Debian's chromium): a picture the
// page saves as PNG is byte for byte the PNG the desktop's libpng writes of the same picture,
// and the page reads back what the desktop writes. Run by ctest as `node --test png_test.js`
// with MURALO_WEB_DIR (the page's build folder) and MURALO (the desktop program, beside which
// muralo-convert is built).
'use strict';

const { test } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');

const web = require('./web_support');

let site;
let browser;
web.aroundTests((s, b) => { site = s; browser = b; });

const convert = path.join(path.dirname(web.desktopProgram()), 'muralo-convert');

test('a saved PNG is the desktop\'s byte for byte, and the desktop\'s loads', async () => {
  await web.withPage(browser, site.url, async (page) => {
    // A picture with some runs in it, in the standard colours the desktop's converter uses.
    await web.clickScreen(page, ...web.paletteCell(40));
    for (const [i, j] of [[0, 0], [1, 0], [2, 0], [1, 1], [3, 2]])
      await web.clickScreen(page, ...web.gridCell(i, j));
    await web.clickScreen(page, ...web.paletteCell(201));
    await web.clickScreen(page, ...web.gridCell(2, 3));
    await web.saveAs(page, 'SAME.PIC');
    await web.saveAs(page, 'SAME.PNG');
    const files = await page.evaluate(() => ['SAME.PIC', 'SAME.PNG'].map(
      (n) => Array.from(muraloPage.files.readFile(n))));
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'muralo-png-'));
    fs.writeFileSync(path.join(dir, 'same.pic'), Buffer.from(files[0]));
    execFileSync(convert, ['pic2png', path.join(dir, 'same.pic'), path.join(dir, 'desktop.png')]);
    const desktop = fs.readFileSync(path.join(dir, 'desktop.png'));
    assert.ok(Buffer.from(files[1]).equals(desktop), 'the page\'s PNG and libpng\'s');

    // The desktop's PNG of a changed picture, loaded into the page, shows that picture.
    const changed = Buffer.from(files[0]);
    changed[2] = 9;
    fs.writeFileSync(path.join(dir, 'changed.pic'), changed);
    execFileSync(convert, ['pic2png', path.join(dir, 'changed.pic'), path.join(dir, 'changed.png')]);
    const png = fs.readFileSync(path.join(dir, 'changed.png'));
    await page.evaluate((bytes) => muraloPage.files.writeFile('CHANGED.PNG', new Uint8Array(bytes)),
                        Array.from(png));
    await web.chooseItem(page, 'Load');
    await web.typeText(page, 'CHANGED.PNG');
    await web.pressKey(page, 'Enter');
    await web.saveAs(page, 'AGAIN.PIC');
    const again = await page.evaluate(() => Array.from(muraloPage.files.readFile('AGAIN.PIC')));
    assert.deepEqual(again, Array.from(changed));
  });
});
