// Recording and replaying on the page: Record starts muralo again and records the session into a
// file of the folder, Stop recording downloads it; Replay shows a recording from the list at its
// pace, the user's clicks and keys never reaching it, and ends on the screen the session left.
// The desktop's script host replays the page's recording to the same screen.
// Run by ctest as `node --test record_test.js` with MURALO_WEB_DIR and MURALO.
'use strict';

const { describe, test } = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

const web = require('./web_support');

let site, browser;
web.aroundTests((s, b) => { site = s; browser = b; });
const withPage = (fn) => web.withPage(browser, site.url, fn, { acceptDownloads: true });

// A recorded session: a colour, two dots and a stroke; resolves with the recording's name and
// text and the screen it ended on.
async function recordSession(page) {
  await web.startedBy(page, () => page.click('#record'));
  assert.equal(await page.textContent('#record'), 'Stop recording');
  await web.clickScreen(page, ...web.paletteCell(40));
  await web.clickScreen(page, ...web.gridCell(1, 1));
  await web.dragScreen(page, web.gridCell(3, 2), web.gridCell(9, 6));
  await web.moveScreen(page, 210, 150);
  const screen = await web.framebuffer(page);
  const downloading = page.waitForEvent('download');
  await page.click('#record');
  const download = await downloading;
  const file = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'muralo-web-')), download.suggestedFilename());
  await download.saveAs(file);
  return { name: download.suggestedFilename(), text: fs.readFileSync(file, 'utf8'), file, screen };
}

describe('recording on the page', () => {
  test('Record starts a recorded session; Stop recording puts it in the folder and downloads it', () => withPage(async (page) => {
    const { name, text, file, screen } = await recordSession(page);
    assert.match(name, /^session-\d{4}-\d\d-\d\d-\d{6}\.rec$/);
    assert.match(text, /^# muralo recording.*\nrecording 1\n/);
    assert.match(text, /\nbuttons 1\n/);
    assert.match(text, /\nexpect-screen [0-9a-f]{8}\n/);
    assert.equal(await page.textContent('#record'), 'Record');
    assert.ok((await web.listedFiles(page)).includes(name));

    // The desktop replays the page's recording exactly: every screen the page showed, and the
    // last one.
    const dump = file + '.end';
    fs.appendFileSync(file, 'at end\ndump ' + dump + '\n');
    execFileSync(process.env.MURALO || 'muralo', ['--script', file], { cwd: path.dirname(file) });
    assert.deepEqual(fs.readFileSync(dump).subarray(0, 64000), screen);
  }));

  test('Replay shows a recording at its pace, the user\'s input ignored, to its last screen', () => withPage(async (page) => {
    const { name, screen } = await recordSession(page);
    await page.selectOption('#files', name);
    await web.startedBy(page, () => page.click('#replay'));
    assert.match(await page.textContent('#status'), /Replaying/);
    // Clicks and keys of the user's own, meanwhile.
    const p = await web.screenToPage(page, ...web.gridCell(15, 12));
    await page.mouse.click(p.x, p.y);
    await page.keyboard.type('xyz');
    await page.waitForSelector('#ended', { state: 'visible', timeout: 30000 });
    assert.deepEqual(await web.framebuffer(page), screen, 'the screen the session left');
    assert.doesNotMatch(await page.textContent('#status'), /not the one recorded/);
  }));

  test('Space holds a replay and Esc ends it', () => withPage(async (page) => {
    const { name } = await recordSession(page);
    await page.selectOption('#files', name);
    await web.startedBy(page, () => page.click('#replay'));
    await page.keyboard.press('Space');
    await page.waitForFunction(() => /held/.test(document.getElementById('status').textContent));
    await new Promise((r) => setTimeout(r, 1500));
    assert.equal(await page.isVisible('#ended'), false, 'held, it does not end');
    await page.keyboard.press('Escape');
    await page.waitForSelector('#ended', { state: 'visible', timeout: 10000 });
  }));
});
