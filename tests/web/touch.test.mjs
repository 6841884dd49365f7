// The page on a phone and by touch, its key help, its screen's scale, and the files
// given to it: pictures converted for the program, files it cannot read refused.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { mkdirSync, readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join } from 'node:path';

import { ProgramPage, bmp24File, bmpFields, launchBrowser, nativeRun, pngFile, serveSite }
  from './support.mjs';

const axeSource = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'),
                               'utf8');
// Where the pictures of the page go, to be looked at (none when not set).
const shotsDir = process.env.VELDAN_WEB_SCREENSHOTS;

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

const phone = { viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true,
                deviceScaleFactor: 3 };

async function visit(options = {}, settings = {}) {
  const context = await browser.newContext({ acceptDownloads: true,
                                             viewport: { width: 1200, height: 800 },
                                             ...options });
  // Counts the key events the page sees: a test by touch sends none.
  await context.addInitScript(() => {
    window.keyEventsSeen = 0;
    document.addEventListener('keydown', () => { window.keyEventsSeen += 1; }, true);
  });
  return ProgramPage.open(context, site.url, settings);
}

async function screenshot(program, name) {
  if (!shotsDir) return;
  mkdirSync(shotsDir, { recursive: true });
  await program.page.screenshot({ path: join(shotsDir, name), fullPage: true });
}

function box(program, selector) {
  return program.page.locator(selector).boundingBox();
}

// The key help: its title and its keys, as the dialog shows them.
function helpShown(program) {
  return program.page.evaluate(() => {
    const help = document.getElementById('help');
    return { open: help.open, title: document.getElementById('help-title').textContent,
             keys: [...help.querySelectorAll('dt')].map(term => term.textContent) };
  });
}

async function accessibilityProblems(program) {
  await program.page.evaluate(axeSource);
  return program.page.evaluate(async () => {
    const result = await axe.run(document, { resultTypes: ['violations'] });
    return result.violations.map(v => `${v.id}: ${v.nodes.map(n => n.target).join(', ')}`);
  });
}

describe('the page by touch', () => {
  test('at 390x844 the screen takes the width, the files go below, and taps alone make ' +
       'a hidden image', async () => {
    const program = await visit(phone, { seed: '1' });
    const screen = await box(program, '#screen');
    const files = await box(program, '#files');
    assert.ok(screen.width >= 370, `the screen is ${screen.width} pixels wide`);
    assert.ok(Math.abs(screen.height / screen.width - 400 / 640) < 0.01, 'the aspect is lost');
    assert.ok(files.y >= screen.y + screen.height, 'the file panel is not below the screen');
    assert.ok(await program.page.isVisible('#key-bar'), 'no key bar on a phone');

    await program.tapCell(40, 12);  // the title screen: any key
    await program.onScreen('main-menu');
    await screenshot(program, 'phone-menu.png');
    await program.keyBar('C');
    await program.tapCell(2, 6);    // "(O)utput"
    await program.onScreen('file-name');
    await program.page.fill('#type-text', 'HIDDEN.BMP');
    await program.page.tap('#type-form button[type=submit]');
    await program.onScreen('main-menu');
    await program.keyBar('H');
    await program.onScreen('video-mode');
    await program.tapCell(1, 7);    // "(2)   640x480x256"
    await program.onScreen('graphics');
    await program.keyBar('3');
    await screenshot(program, 'phone-picture.png');
    await program.keyBar('Enter');
    await program.onScreen('main-menu');
    const made = await program.download('HIDDEN.BMP', { tap: true });
    const native = nativeRun('xCOHIDDEN.BMP\nH23\nQ');
    assert.ok(made.equals(native.file('HIDDEN.BMP')), 'the hidden image differs from the native one');

    await program.page.tap('#key-help');
    const help = await helpShown(program);
    assert.equal(help.open, true);
    assert.equal(help.title, 'Keys: Main menu');
    assert.ok(help.keys.includes('H') && help.keys.includes('Q or Esc'), help.keys.join(' '));
    await screenshot(program, 'phone-keys.png');
    assert.deepEqual(await accessibilityProblems(program), []);
    await program.page.tap('#help-close');
    assert.equal((await helpShown(program)).open, false);
    assert.equal(await program.page.evaluate(() => window.keyEventsSeen), 0);
    assert.deepEqual(program.problems, []);
  });

  test('the text field types a message longer than the program\'s key buffer', async () => {
    const message = 'A message typed on a phone, longer than the thirty-two keys held';
    const program = await visit(phone, { seed: '1' });
    await program.tapCell(0, 0);
    await program.keyBar('G');
    await program.keyBar('I');
    await program.tapCell(1, 5);  // "(0)   320x200x256"
    await program.onScreen('graphics');
    await program.keyBar('M');
    await program.page.fill('#type-text', message);
    await program.page.tap('#type-form button[type=submit]');
    await program.keyBar('Enter');  // the warning that the message is cut
    await program.keyBar('Enter');  // leaves the palette keys
    await program.onScreen('main-menu');
    const made = await program.download('VELDAN.BMP', { tap: true });
    const native = nativeRun(`xGI0M${message}\n\n\nQ`);
    assert.ok(made.equals(native.file('VELDAN.BMP')), 'the message\'s depth map differs');
    assert.equal(await program.page.evaluate(() => window.keyEventsSeen), 0);
  });

  test('Keys and F1 tell the keys of the screen shown, and keep their keys from the program',
    async () => {
      const program = await visit();
      // [keys that lead to the screen, the help's title, a key it must tell]
      const screens = [
        [[], 'Keys: Title screen', 'any key'],
        [['x'], 'Keys: Main menu', 'G'],
        [['c'], 'Keys: Which file', 'P'],
        [['i'], 'Keys: File name', 'Enter alone'],
        [[...'TORUS.BMP', 'Enter', 'z'], 'Keys: Z-scale', 'a number'],
        [['1', 'Enter', 'r'], 'Keys: Repeat scale', 'a whole number'],
        [['5', '0', 'Enter', 's'], 'Keys: Symmetry', 'L'],
        [['s', 't'], 'Keys: Type of hide', 'I'],
        [['n', 'i', 'o'], 'Keys: A key to go on', 'any key'],
        [['Enter', 'h'], 'Keys: Video mode', '0 … 6'],
        [['0'], 'Keys: Pictures', 'M'],
      ];
      for (const [keys, title, key] of screens) {
        await program.press(...keys);
        const { waits } = await program.state();
        await program.page.keyboard.press('F1');
        let help = await helpShown(program);
        assert.equal(help.title, title, `after ${keys.join(' ')}`);
        assert.ok(help.keys.includes(key), `${title} tells no ${key}: ${help.keys.join(' | ')}`);
        // F1 closes it again; neither press reached the program.
        await program.page.keyboard.press('F1');
        assert.equal((await helpShown(program)).open, false, `${title} stays open`);
        await program.page.click('#key-help');
        help = await helpShown(program);
        assert.equal(help.open, true);
        // Esc closes the help and does not reach the program (which would leave the menu).
        await program.page.keyboard.press('Escape');
        assert.equal((await helpShown(program)).open, false);
        const now = await program.state();
        assert.equal(now.waits, waits, `a help key reached the program on ${title}`);
        assert.equal(now.phase, 'waiting');
      }
    });

  test('the text screen fills its box: a whole scale where twice fits, else 1.5x or more ' +
       'at 1366x768, with unsmoothed pixels', async () => {
    for (const [width, height, check] of [
      [1366, 768, scale => scale >= 1.5 && scale < 2],
      [1700, 1000, scale => scale === 2],
    ]) {
      const program = await visit({ viewport: { width, height } });
      await program.press('x');
      const screen = await box(program, '#screen');
      const area = await box(program, '#screen-box');
      const files = await box(program, '#files');
      const scale = screen.width / 640;
      assert.ok(check(scale), `${width}x${height}: the text screen is drawn at ${scale}x`);
      assert.ok(Math.abs(screen.height / 400 - scale) < 0.01, 'the aspect is lost');
      assert.ok(screen.width <= area.width && screen.height <= area.height, 'it overflows');
      assert.ok(files.x >= screen.x + screen.width, 'the file panel is not beside the screen');
      assert.equal(await program.page.$eval('#screen', c => getComputedStyle(c).imageRendering),
                   'pixelated');
      assert.equal(await program.page.isVisible('#key-bar'), false);
      if (width === 1366) {
        await screenshot(program, 'desktop-menu.png');
        assert.deepEqual(await accessibilityProblems(program), []);
      }
    }
  });
});

describe('files given to the page', () => {
  // A gradient with colour: depths that differ along both axes.
  const rose = (x, y) => [(x * 3) % 256, (y * 5) % 256, (x + y) % 256];
  const luma = ([r, g, b]) => Math.floor((299 * r + 587 * g + 114 * b + 500) / 1000);

  async function uploadAndConvert(program, name, bytes, use, expectedName) {
    await program.upload({ name, bytes });
    await program.page.waitForSelector('#convert:not([hidden])');
    const why = await program.page.textContent('#convert-why');
    await program.page.check(`#convert input[value=${use}]`);
    assert.equal(await program.page.inputValue('#convert-name'), expectedName);
    await program.page.click('#convert button[type=submit]');
    await program.page.waitForSelector(`#file-list a[download="${expectedName}"]`);
    return { why, note: await program.page.textContent('#upload-notes li:first-child'),
             bmp: await program.download(expectedName) };
  }

  test('a PNG depth map is converted to grey levels and used by H', async () => {
    const program = await visit({}, { seed: '1' });
    const { why, note, bmp } =
      await uploadAndConvert(program, 'rose.png', pngFile(160, 100, rose), 'depth', 'ROSE.BMP');
    assert.match(why, /^rose\.png is a PNG picture: VELDAN reads BMP files only\. It is 160 x 100/);
    assert.equal(note, 'ROSE.BMP: rose.png as a depth map, 160 x 100 pixels in grey levels.');
    const fields = bmpFields(bmp);
    assert.deepEqual([fields.width, fields.height, fields.bits, fields.compression],
                     [160, 100, 8, 0]);
    for (const [x, y] of [[0, 0], [159, 0], [37, 61], [159, 99]]) {
      assert.equal(fields.pixel(x, y), luma(rose(x, y)), `pixel ${x}, ${y}`);
    }
    assert.deepEqual(fields.color(200), [200, 200, 200]);

    const keys = 'xCIROSE.BMP\nH0x';
    await program.press(...'xci'.split(''));
    await program.typeLine('ROSE.BMP');
    await program.press('h', '0', 'x');
    const made = await program.download('HIDDEN.BMP');
    const native = nativeRun(`${keys}Q`, { extraFiles: { 'ROSE.BMP': bmp } });
    assert.ok(made.equals(native.file('HIDDEN.BMP')), 'HIDDEN.BMP differs from the native one');
    assert.equal(bmpFields(made).width, 160);
  });

  test('pictures too wide for their use are scaled down, and the page says so', async () => {
    const program = await visit();
    // [file, bytes, use, name offered, width and height made, what the note says]
    const cases = [
      ['wide.png', pngFile(2100, 30, rose), 'depth', 'WIDE.BMP', [2048, 29],
       'WIDE.BMP: wide.png as a depth map, 2048 x 29 pixels in grey levels, scaled down from ' +
       '2100 x 30: VELDAN takes a depth map at most 2048 pixels wide.'],
      ['tile.png', pngFile(600, 40, rose), 'pattern', 'PTTILE.BMP', [511, 34],
       'PTTILE.BMP: tile.png as a pattern, 511 x 34 pixels in 256 colours, scaled down from ' +
       '600 x 40: VELDAN takes a pattern at most 511 pixels wide.'],
      ['dots.bmp', bmp24File(64, 8, (x, y) => [255 * (x % 2), 255 * (y % 2), 0]), 'pattern',
       'PTDOTS.BMP', [64, 8], 'PTDOTS.BMP: dots.bmp as a pattern, 64 x 8 pixels in 256 colours.'],
    ];
    for (const [name, bytes, use, offered, size, said] of cases) {
      const { why, note, bmp } = await uploadAndConvert(program, name, bytes, use, offered);
      assert.equal(note, said);
      const fields = bmpFields(bmp);
      assert.deepEqual([fields.width, fields.height, fields.bits], [...size, 8], name);
      if (name === 'dots.bmp') {
        // The program's own reason, without a tool the page has not got.
        assert.match(why, /^dots\.bmp has 24 bits per pixel: VELDAN reads 1, 4 and 8\. It is/);
        assert.deepEqual(fields.color(fields.pixel(1, 0)), [255, 0, 0]);
        assert.deepEqual(fields.color(fields.pixel(0, 1)), [0, 255, 0]);
      }
    }
  });

  test('VELDAN.DOC is in the page\'s folder as veldan-init writes it', async () => {
    const program = await visit();
    assert.ok((await program.fileNames()).includes('VELDAN.DOC'));
    const doc = await program.download('VELDAN.DOC');
    assert.ok(doc.equals(nativeRun('Q').file('VELDAN.DOC')), 'VELDAN.DOC differs');
  });

  test('a file the program cannot read is refused at once, in words', async () => {
    const program = await visit();
    const before = await program.fileNames();
    const cases = [
      ['notes.txt', Buffer.from('some notes\n'),
       'notes.txt was not uploaded: VELDAN reads BMP pictures, colour maps (.MAP) and its ' +
       'driver file, and this is none of them.'],
      ['broken.png', Buffer.concat([pngFile(4, 4, rose).subarray(0, 16), Buffer.alloc(40)]),
       'broken.png is a PNG picture: VELDAN reads BMP files only. The browser cannot read it ' +
       'as a picture either, so it was not uploaded.'],
      ['WARM.MAP', Buffer.from([0x30, 0, 0x31]),
       'WARM.MAP was not uploaded: it is not a colour map, which is text, one line of red, ' +
       'green and blue for each of 256 colours.'],
    ];
    for (const [name, bytes, said] of cases) {
      await program.upload({ name, bytes });
      await program.page.waitForFunction(
        text => document.querySelector('#upload-notes li')?.textContent === text, said);
      assert.equal(await program.page.isVisible('#convert'), false);
      assert.equal(await program.page.isVisible('#rename'), false);
    }
    assert.deepEqual(await program.fileNames(), before);
    assert.deepEqual(program.problems, []);
  });
});
