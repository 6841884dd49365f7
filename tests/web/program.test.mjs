// The browser build in Debian's chromium: what it shows, the files it makes, the
// files it is given, and how it ends; each checked against a native headless run.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';

import { pathToFileURL } from 'node:url';

import { ProgramPage, fileSiteDir, launchBrowser, nativeRun, serveSite } from './support.mjs';

let site;
let browser;
before(async () => {
  site = await serveSite();
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
  site?.close();
});

async function visit(settings, url = site.url) {
  const context = await browser.newContext({ acceptDownloads: true,
                                             viewport: { width: 1200, height: 800 } });
  return ProgramPage.open(context, url, settings);
}

async function assertCanvasShows(program, png, what) {
  const { shown, expected, differing } = await program.compareCanvas(png);
  assert.equal(shown, expected, `${what}: size`);
  assert.equal(differing, 0, `${what}: pixels differ from the native picture`);
}

describe('the page', () => {
  test('shows the title screen, then the menu, pixel for pixel as the program draws them', async () => {
    const native = nativeRun('x');
    const program = await visit();
    await assertCanvasShows(program, native.texts[0], 'title screen');
    await program.press('x');
    await assertCanvasShows(program, native.texts[1], 'main menu');
    assert.deepEqual(program.problems, []);
  });

  test('the single-file build opens from file:// and reaches the menu', async () => {
    const native = nativeRun('x');
    const program = await visit({}, pathToFileURL(join(fileSiteDir, 'index.html')).href);
    await program.press('x');
    await assertCanvasShows(program, native.texts[1], 'main menu');
  });

  test('H with a palette key makes the HIDDEN.BMP of a native run, and it survives a reload',
    async () => {
      const keys = ['x', 'h', '2', '3', 'x'];
      const native = nativeRun(`${keys.join('')}Q`);
      const program = await visit({ seed: '1' });
      await program.press(...keys);
      assert.ok((await program.fileNames()).includes('HIDDEN.BMP'));
      const made = await program.download('HIDDEN.BMP');
      assert.ok(made.equals(native.file('HIDDEN.BMP')), 'HIDDEN.BMP differs from the native one');

      await program.reload();
      assert.deepEqual(await program.fileNames(),
                       ['HIDDEN.BMP', 'PT1.BMP', 'SVGA256.BGI', 'TORUS.BMP', 'VEL1.MAP', 'VELDAN.DOC']);
      assert.ok((await program.download('HIDDEN.BMP')).equals(made), 'HIDDEN.BMP changed on reload');
    });

  test('a drawing painted row by row as it goes ends as the native picture, pixel for pixel',
    async () => {
      // The tab is given back and the canvas painted at every row: each paint takes
      // only the rows drawn since the one before.
      const native = nativeRun('xh2');
      const program = await visit({ seed: '1', yield: '0', repaint: '0' });
      await program.press('x', 'h', '2');
      assert.ok((await program.state()).yields > 400, 'the drawing was not painted row by row');
      await assertCanvasShows(program, native.graphics.at(-1), 'the hidden image at the palette keys');
      // A palette key changes every colour: the whole screen is painted again.
      await program.press('3');
      const again = nativeRun('xh23');
      await assertCanvasShows(program, again.graphics.at(-1), 'the hidden image in a new palette');
    });

  test('an uploaded depth map, renamed to 8.3, is the one used', async () => {
    // A depth map of another shape, made by the native program.
    const maker = nativeRun('xGI2DxQ');
    const depth = maker.file('VELDAN.BMP');
    const keys = 'xCIMYDEPTH.BMP\nH2Ox';
    const native = nativeRun(`${keys}Q`, { extraFiles: { 'MYDEPTH.BMP': depth } });

    const program = await visit({ seed: '1' });
    await program.upload({ name: 'my depth.bmp', bytes: depth });
    const offered = program.page.locator('#rename-name');
    await offered.waitFor();
    assert.equal(await offered.inputValue(), 'MYDEPTH.BMP');
    await program.page.click('#rename button[type=submit]');
    await program.page.waitForSelector('#file-list a[download="MYDEPTH.BMP"]');
    await program.press('x', 'c', 'i');
    await program.typeLine('MYDEPTH.BMP');
    await program.press('h', '2', 'o', 'x');
    const made = await program.download('HIDDEN.BMP');
    assert.ok(made.equals(native.file('HIDDEN.BMP')), 'HIDDEN.BMP differs from the native one');
  });

  test('a damaged BMP gives the program\'s own error screen, and the page starts again',
    async () => {
      const bad = readFileSync(join(nativeRun('Q').folder, 'TORUS.BMP')).subarray(0, 40);
      const native = nativeRun('xCIBAD.BMP\nH2', { extraFiles: { 'BAD.BMP': bad } });
      const program = await visit();
      await program.upload({ name: 'BAD.BMP', bytes: bad });
      await program.page.waitForSelector('#file-list a[download="BAD.BMP"]');
      await program.press('x', 'c', 'i');
      await program.typeLine('BAD.BMP');
      await program.press('h', '2');
      const state = await program.state();
      assert.equal(state.phase, 'ended');
      assert.equal(state.exitCode, 100);
      await assertCanvasShows(program, native.texts.at(-1), 'error screen');
      assert.match(await program.page.textContent('#ended-text'), /exit code 100/);

      await program.page.click('#restart');
      await program.settled(state.waits + 1);
      await assertCanvasShows(program, nativeRun('').texts[0], 'title screen again');
      await program.press('x');
      assert.equal((await program.state()).phase, 'waiting');
    });

  test('Esc stops a 1280x1024 drawing where it was pressed, and the tab answers meanwhile',
    async t => {
      // The tab is given back at every row, so that Esc can come at a row of our choice.
      const program = await visit({ seed: '1', yield: '0' });
      // The program's own 1280x1024 depth map and pattern become input and pattern.
      await program.press(...'xgi6dxgp6x'.split(''), 'h', '6');
      const full = (await program.state()).busySpans.at(-1);
      await program.press('o', 'x');
      const whole = await program.download('HIDDEN.BMP');
      await program.press('h');
      const { waits } = await program.state();
      // H checks for a key at each of the depth map's 1024 rows as it shows it, then at
      // each row of the hidden image: Esc comes in the hidden image's rows.
      await program.page.evaluate(() => {
        let sent = false;
        veldanPage.state.onYield = checks => {
          if (sent || checks < 1500) return;
          sent = true;
          document.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', code: 'Escape' }));
        };
      });
      await program.page.keyboard.press('6');
      await program.settled(waits + 1);
      const stopped = await program.state();
      const check = stopped.keysSeenAtCheck.at(-1);
      assert.equal(check, 1501, 'Esc was not seen at the next check');
      await program.press('o', 'x');
      t.diagnostic(`1280x1024 hidden image: ${full.toFixed(1)} ms busy in the browser (giving the tab back at every row)`);

      // The same keys natively, with Esc seen at the same check, stop at the same row.
      const native = nativeRun(`xGI6DxGP6xH6OxH6{poll ${check - 1}}{Esc}OxQ`);
      const stoppedFile = await program.download('HIDDEN.BMP');
      assert.ok(!stoppedFile.equals(whole), 'Esc did not stop the hidden image');
      assert.ok(stoppedFile.equals(native.file('HIDDEN.BMP')),
                'the stopped HIDDEN.BMP differs from the native one');
    });

  test('Ctrl+Pause ends the program as Ctrl-Break does', async () => {
    const program = await visit();
    await program.press('x', 'Control+Pause');
    const state = await program.state();
    assert.equal(state.phase, 'ended');
    assert.equal(state.exitCode, 255);
  });
});
