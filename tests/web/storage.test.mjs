// The page's folder in the browser's storage: a storage that refuses, files left
// half-made by a reload, uploads over names the folder holds, names the program
// cannot type, and files deleted from the panel.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import { ProgramPage, launchBrowser, nativeRun, serveSite } from './support.mjs';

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

// A storage that refuses, as Chromium does a value too large: the put succeeds, then
// the transaction is aborted with no error on any request. `veldanRefuse` (set by
// the test) names the files refused.
function refusingStorage() {
  window.veldanRefuse = null;
  const put = IDBObjectStore.prototype.put;
  IDBObjectStore.prototype.put = function (value, key) {
    const request = put.call(this, value, key);
    if (window.veldanRefuse && window.veldanRefuse.test(String(key))) {
      const transaction = this.transaction;
      request.addEventListener('success', () => transaction.abort());
    }
    return request;
  };
}

async function visit(settings = {}, { refusing = false } = {}) {
  const context = await browser.newContext({ acceptDownloads: true,
                                             viewport: { width: 1200, height: 800 } });
  if (refusing) await context.addInitScript(refusingStorage);
  return ProgramPage.open(context, site.url, settings);
}

// The names the browser's storage holds for the folder, and those in the folder.
function storedNames(program) {
  return program.page.evaluate(() => new Promise((resolve, reject) => {
    const open = indexedDB.open('/veldan');
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const keys = open.result.transaction('FILE_DATA').objectStore('FILE_DATA').getAllKeys();
      keys.onsuccess = () => resolve(keys.result.map(String));
      keys.onerror = () => reject(keys.error);
    };
  }));
}
async function folderFile(program, name) {
  return Buffer.from(await program.page.evaluate(
    file => Array.from(veldanPage.fileSystem().readFile(`/veldan/${file}`)), name));
}
function folderNames(program) {
  return program.page.evaluate(() => veldanPage.fileSystem().readdir('/veldan'));
}

const isTemporary = name => /(^|\/)\.(veldan|upload)-/.test(name);

async function noteShown(program, text) {
  await program.page.waitForFunction(
    want => document.querySelector('#upload-notes li')?.textContent.includes(want), text);
}

describe('the page\'s storage', () => {
  test('a storage that refuses is told on the page and is the program\'s disk error; keys ' +
       'are still taken, and a refused upload leaves the folder as it was', async () => {
    const program = await visit({ seed: '1' }, { refusing: true });
    await program.page.evaluate(() => { window.veldanRefuse = /HIDDEN\.BMP$/; });
    await program.press('x', 'h', '2', '3', 'x');
    let state = await program.state();
    assert.equal(state.phase, 'ended');
    assert.equal(state.exitCode, 101);
    assert.match(await program.page.textContent('#ended-text'), /exit code 101/);
    assert.match(await program.page.textContent('#status'), /storage refused .*HIDDEN\.BMP/);
    // The file is still in the page, to be downloaded.
    assert.ok((await program.fileNames()).includes('HIDDEN.BMP'));

    // Started again, with the storage still refusing: the program takes its keys.
    await program.page.click('#restart');
    await program.settled(state.waits + 1);
    await program.press('x');
    state = await program.state();
    assert.equal(state.phase, 'waiting');
    assert.equal(state.screen, 'main-menu');

    // An upload the storage refuses is not left in the folder, and the file it
    // would have replaced is as it was.
    const torus = await folderFile(program, 'TORUS.BMP');
    await program.page.evaluate(() => { window.veldanRefuse = /TORUS\.BMP$/; });
    await program.upload({ name: 'TORUS.BMP', bytes: Buffer.from('BM short') });
    await program.page.click('#replace button[type=submit]');
    await noteShown(program, 'TORUS.BMP was not uploaded: this browser\'s storage refused it');
    assert.ok((await folderFile(program, 'TORUS.BMP')).equals(torus), 'TORUS.BMP changed');
    await program.press('c');
    assert.equal((await program.state()).phase, 'waiting');
  });

  test('reloads while H waits at its palette keys leave no temporary listed or stored', async () => {
    const program = await visit({ seed: '1' });
    for (let reload = 0; reload < 3; reload += 1) {
      await program.press('x', 'h', '2');
      // The picture being made is in the folder under a temporary name, stored too.
      assert.ok((await folderNames(program)).some(isTemporary), 'no temporary while H waits');
      await program.reload();
      assert.deepEqual((await folderNames(program)).filter(isTemporary), [], 'in the folder');
      assert.deepEqual((await storedNames(program)).filter(isTemporary), [], 'in the storage');
      assert.deepEqual((await program.fileNames()).filter(isTemporary), [], 'listed');
    }
    // H still makes its picture.
    await program.press('x', 'h', '2', '3', 'x');
    assert.ok((await program.fileNames()).includes('HIDDEN.BMP'));
  });

  test('an upload under a name the folder holds, given or offered, asks before it replaces',
    async () => {
      const torus = nativeRun('Q').file('TORUS.BMP');
      const cases = [
        // uploaded as, offered as (rename form), the file it would replace, the answer
        { name: 'hidden .bmp', offered: 'HIDDEN.BMP', earlier: 'HIDDEN.BMP', answer: 'skip' },
        { name: 'hidden .bmp', offered: 'HIDDEN.BMP', earlier: 'HIDDEN.BMP', answer: 'replace' },
        { name: 'TORUS.BMP', earlier: 'TORUS.BMP', answer: 'skip' },
        { name: 'torus.bmp', earlier: 'TORUS.BMP', answer: 'replace' },
      ];
      const program = await visit();
      await program.upload({ name: 'HIDDEN.BMP', bytes: torus });
      await program.page.waitForSelector('#file-list a[download="HIDDEN.BMP"]');
      const upload = Buffer.from('BM 7 by');
      for (const c of cases) {
        const what = `${c.name} over ${c.earlier}, ${c.answer}`;
        await program.upload({ name: c.name, bytes: upload });
        if (c.offered) {
          await program.page.locator('#rename-name').waitFor();
          assert.equal(await program.page.inputValue('#rename-name'), c.offered, what);
          await program.page.click('#rename button[type=submit]');
        }
        await program.page.locator('#replace').waitFor();
        assert.equal(await program.page.textContent('#replace-name'), c.earlier, what);
        assert.equal(await program.page.textContent('#replace-size'),
                     torus.length.toLocaleString('en'), what);
        assert.ok((await program.download(c.earlier)).equals(torus), `${what}: replaced unasked`);
        if (c.answer === 'skip') {
          await program.page.click('#replace-cancel');
          await noteShown(program, `${c.name} was not uploaded.`);
          assert.ok((await program.download(c.earlier)).equals(torus), `${what}: replaced`);
        } else {
          await program.page.click('#replace button[type=submit]');
          const stored = c.offered ?? c.name;
          await program.page.waitForFunction(
            name => veldanPage.fileNamed(name)?.stat.size === 7, stored);
          // One file of the name, in the letter case uploaded.
          const names = (await program.fileNames()).filter(n => n.toUpperCase() === c.earlier);
          assert.deepEqual(names, [stored], what);
          assert.ok((await program.download(stored)).equals(upload), what);
        }
      }
      // "Another name" asks for one and keeps both files.
      await program.upload({ name: 'PT1.BMP', bytes: upload });
      await program.page.click('#replace-other');
      await program.page.fill('#rename-name', 'PT9.BMP');
      await program.page.click('#rename button[type=submit]');
      await program.page.waitForSelector('#file-list a[download="PT9.BMP"]');
      assert.ok((await program.download('PT1.BMP')).length > 7, 'PT1.BMP was replaced');
    });

  test('a name of letters the keyboard cannot type gets the rename offer, and cannot be chosen',
    async () => {
      const cases = [
        { name: 'é.BMP', offered: 'FILE.BMP' },
        { name: '日本.BMP', offered: 'FILE.BMP' },
        { name: 'café.bmp', offered: 'CAF.BMP' },
      ];
      const program = await visit();
      for (const c of cases) {
        await program.upload({ name: c.name, bytes: Buffer.from('BM short') });
        await program.page.locator('#rename-name').waitFor();
        assert.equal(await program.page.textContent('#rename-original'), c.name);
        assert.equal(await program.page.inputValue('#rename-name'), c.offered, c.name);
        // The name as uploaded is refused in the form too.
        await program.page.fill('#rename-name', c.name);
        await program.page.click('#rename button[type=submit]');
        assert.match(await program.page.textContent('#rename-problem'), /is not a DOS name/);
        await program.page.click('#rename-cancel');
      }
      assert.deepEqual((await program.fileNames()).filter(n => /[^ -~]/.test(n)), []);
      assert.deepEqual((await storedNames(program)).filter(n => /[^ -~]/.test(n)), []);
    });

  test('a file is deleted from the panel, asked first, and stays deleted after a reload',
    async () => {
      const program = await visit();
      await program.upload({ name: 'MINE.BMP', bytes: Buffer.from('BM short') });
      await program.page.waitForSelector('#file-list a[download="MINE.BMP"]');
      const remove = '#file-list button[data-name="MINE.BMP"]';
      await program.page.click(remove);
      assert.equal(await program.page.textContent('#delete-name'), 'MINE.BMP');
      await program.page.click('#delete-cancel');
      assert.ok((await program.fileNames()).includes('MINE.BMP'), 'deleted on "Keep it"');

      await program.page.click(remove);
      await program.page.click('#delete button[type=submit]');
      await noteShown(program, 'MINE.BMP was deleted.');
      assert.ok(!(await program.fileNames()).includes('MINE.BMP'));
      assert.ok(!(await storedNames(program)).some(n => n.endsWith('/MINE.BMP')));
      await program.reload();
      assert.ok(!(await program.fileNames()).includes('MINE.BMP'), 'back after a reload');
      // The program takes its keys, the panel's buttons left aside.
      await program.press('x');
      assert.equal((await program.state()).screen, 'main-menu');
    });
});
