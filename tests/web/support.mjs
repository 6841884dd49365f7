// What the browser tests share: the built page served on 127.0.0.1, Debian's chromium,
// the program's page driven key by key, and native headless runs to compare with.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, readdirSync, writeFileSync, existsSync, createReadStream }
  from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { deflateSync } from 'node:zlib';
import { join, resolve, extname, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const here = dirname(fileURLToPath(import.meta.url));
const top = resolve(here, '../..');
export const siteDir = process.env.VELDAN_WEB_SITE ?? join(top, 'build-web/site');
export const fileSiteDir = join(siteDir, '../site-file');
export const nativeBin = process.env.VELDAN_NATIVE_BIN ?? join(top, 'build-release');
const browserPath = process.env.VELDAN_CHROMIUM ?? '/usr/bin/chromium';

// The free space both sides report, so that their menus show the same text.
export const kFreeBytes = 104857600;

const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css',
                '.wasm': 'application/wasm' };

// A static file server of the built page on a free port of 127.0.0.1.
export async function serveSite() {
  if (!existsSync(join(siteDir, 'veldan.wasm'))) {
    throw new Error(`no web build in ${siteDir} (cmake --preset web && cmake --build build-web)`);
  }
  const server = createServer((request, response) => {
    const path = new URL(request.url, 'http://x').pathname;
    const file = join(siteDir, path === '/' ? 'index.html' : path);
    if (!file.startsWith(siteDir) || !existsSync(file)) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { 'Content-Type': types[extname(file)] ?? 'application/octet-stream' });
    createReadStream(file).pipe(response);
  });
  await new Promise(done => server.listen(0, '127.0.0.1', done));
  return { url: `http://127.0.0.1:${server.address().port}/`, close: () => server.close() };
}

export function launchBrowser() {
  return chromium.launch({ executablePath: browserPath });
}

// One visit of the page, in a browser context of its own (its own storage).
export class ProgramPage {
  static async open(context, url, settings = {}) {
    const page = await context.newPage();
    const problems = [];
    page.on('pageerror', error => problems.push(error.message));
    const query = new URLSearchParams({ free: String(kFreeBytes), ...settings });
    const visit = new ProgramPage(page, problems, `${url.split('?')[0]}?${query}`);
    await visit.load();
    return visit;
  }

  constructor(page, problems, address) {
    this.page = page;
    this.problems = problems;
    this.address = address;
  }

  async load() {
    await this.page.goto(this.address);
    await this.settled(1);
  }

  async reload() {
    await this.page.reload();
    await this.settled(1);
  }

  state() {
    return this.page.evaluate(() => ({ ...veldanPage.state }));
  }

  // Waits until the program has come to its `waits`-th key wait, or has ended.
  async settled(waits, timeout = 60000) {
    await this.page.waitForFunction(
      n => ['waiting', 'ended', 'crashed'].includes(veldanPage.state.phase) &&
           (veldanPage.state.waits >= n || veldanPage.state.phase !== 'waiting'),
      waits, { timeout });
  }

  // Presses each key (Playwright names: 'x', 'Enter', 'Escape', 'Control+Pause') and
  // waits for the program to take it and wait again.
  async press(...keys) {
    for (const key of keys) {
      const { waits } = await this.state();
      await this.page.keyboard.press(key);
      await this.settled(waits + 1);
    }
  }

  // Types text key by key (a file name at a prompt, say), then Enter.
  async typeLine(text) {
    await this.press(...text.split(''), 'Enter');
  }

  // Compares the canvas with a PNG (decoded by the browser, without colour
  // conversion): their sizes and how many pixels differ.
  compareCanvas(png) {
    return this.page.evaluate(async base64 => {
      const bytes = Uint8Array.from(atob(base64), c => c.charCodeAt(0));
      const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }),
                                             { colorSpaceConversion: 'none' });
      const canvas = document.getElementById('screen');
      const shown = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
      const result = { shown: `${canvas.width}x${canvas.height}`,
                       expected: `${bitmap.width}x${bitmap.height}`, differing: 0 };
      if (result.shown !== result.expected) return result;
      const decoded = new OffscreenCanvas(bitmap.width, bitmap.height).getContext('2d');
      decoded.drawImage(bitmap, 0, 0);
      const expected = decoded.getImageData(0, 0, bitmap.width, bitmap.height).data;
      for (let i = 0; i < shown.length; i += 4) {
        if (shown[i] !== expected[i] || shown[i + 1] !== expected[i + 1] ||
            shown[i + 2] !== expected[i + 2]) {
          result.differing += 1;
        }
      }
      return result;
    }, png.toString('base64'));
  }

  // Waits until the program waits for a key on the screen the key help calls `id`.
  async onScreen(id, timeout = 60000) {
    await this.page.waitForFunction(
      want => veldanPage.state.phase === 'waiting' && veldanPage.state.screen === want,
      id, { timeout });
  }

  // Taps (a finger, no keys) what `selector` names, and waits for the program to
  // take the key it gives and wait again.
  async tap(selector) {
    const { waits } = await this.state();
    await this.page.tap(selector);
    await this.settled(waits + 1);
  }

  // Taps the text screen's cell at `column`, `row` (counted from 0).
  async tapCell(column, row) {
    const box = await this.page.locator('#screen').boundingBox();
    const { waits } = await this.state();
    await this.page.touchscreen.tap(box.x + (column + 0.5) * box.width / 80,
                                    box.y + (row + 0.5) * box.height / 25);
    await this.settled(waits + 1);
  }

  // Taps the key bar's button for `key` ("H", "3", "Enter").
  keyBar(key) {
    return this.tap(`#key-bar button[data-key="${key}"]`);
  }

  fileNames() {
    return this.page.$$eval('#file-list a', links => links.map(a => a.textContent));
  }

  // Downloads a file through its link in the file panel (clicked, or tapped with
  // a finger); returns its bytes.
  async download(name, { tap = false } = {}) {
    const link = `#file-list a[download="${name}"]`;
    const [download] = await Promise.all([
      this.page.waitForEvent('download'),
      tap ? this.page.tap(link) : this.page.click(link),
    ]);
    return readFileSync(await download.path());
  }

  // Uploads files ({ name, bytes }) through the panel's file input.
  async upload(...files) {
    await this.page.setInputFiles('#upload', files.map(f => ({
      name: f.name, mimeType: 'application/octet-stream', buffer: f.bytes })));
  }
}

// A native headless run in a fresh folder made by veldan-init (plus `extraFiles`):
// its folder, transcript, text snapshots and graphics snapshots.
export function nativeRun(keys, { seed = 1, extraFiles = {} } = {}) {
  const folder = mkdtempSync(join(tmpdir(), 'veldan-web-native-'));
  execFileSync(join(nativeBin, 'veldan-init'), [folder], { stdio: 'ignore' });
  for (const [name, bytes] of Object.entries(extraFiles)) writeFileSync(join(folder, name), bytes);
  const snapshots = join(folder, '.text-snapshots');
  const graphicsSnapshots = join(folder, '.snapshots');
  let transcript;
  try {
    transcript = execFileSync(join(nativeBin, 'veldan'), [], {
      cwd: folder, input: keys, encoding: 'latin1', stdio: ['pipe', 'pipe', 'ignore'],
      env: { ...process.env, VELDAN_DISPLAY: 'headless', VELDAN_SEED: String(seed),
             VELDAN_FREE_BYTES: String(kFreeBytes), VELDAN_TEXT_SNAPSHOTS: snapshots,
             VELDAN_SNAPSHOTS: graphicsSnapshots },
    });
  } catch (error) {
    transcript = error.stdout;  // an exit code of its own is the program's answer
  }
  const pictures = dir => (existsSync(dir)
    ? readdirSync(dir).sort().map(name => readFileSync(join(dir, name))) : []);
  return { folder, transcript, texts: pictures(snapshots), graphics: pictures(graphicsSnapshots),
           file: name => readFileSync(join(folder, name)) };
}

// ---- pictures made by the tests

// CRC-32 as PNG chunks need it.
const crcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k += 1) c = c & 1 ? 0xEDB88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(bytes) {
  let c = 0xFFFFFFFF;
  for (const b of bytes) c = crcTable[(c ^ b) & 0xFF] ^ (c >>> 8);
  return (c ^ 0xFFFFFFFF) >>> 0;
}

// A true-colour PNG of width x height; rgbAt(x, y) gives [r, g, b], y from the top.
export function pngFile(width, height, rgbAt) {
  const chunk = (type, data) => {
    const body = Buffer.concat([Buffer.from(type, 'latin1'), data]);
    const length = Buffer.alloc(4);
    length.writeUInt32BE(data.length);
    const crc = Buffer.alloc(4);
    crc.writeUInt32BE(crc32(body));
    return Buffer.concat([length, body, crc]);
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header.set([8, 2, 0, 0, 0], 8);  // 8 bits, RGB, deflate, no filter, no interlace
  const rows = Buffer.alloc(height * (1 + width * 3));
  for (let y = 0; y < height; y += 1) {
    for (let x = 0; x < width; x += 1) rows.set(rgbAt(x, y), y * (1 + width * 3) + 1 + x * 3);
  }
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A]),
                        chunk('IHDR', header), chunk('IDAT', deflateSync(rows)),
                        chunk('IEND', Buffer.alloc(0))]);
}

// A 24-bit BMP (bottom-up) of width x height, rgbAt as for pngFile.
export function bmp24File(width, height, rgbAt) {
  const rowBytes = Math.ceil(width * 3 / 4) * 4;
  const file = Buffer.alloc(54 + rowBytes * height);
  file.write('BM', 0, 'latin1');
  file.writeUInt32LE(file.length, 2);
  file.writeUInt32LE(54, 10);
  file.writeUInt32LE(40, 14);
  file.writeInt32LE(width, 18);
  file.writeInt32LE(height, 22);
  file.writeUInt16LE(1, 26);
  file.writeUInt16LE(24, 28);
  for (let y = 0; y < height; y += 1) {
    for (let x = 0; x < width; x += 1) {
      const [r, g, b] = rgbAt(x, height - 1 - y);
      file.set([b, g, r], 54 + y * rowBytes + x * 3);
    }
  }
  return file;
}

// The fields of a BMP the tests look at, and its pixel (x, y from the top).
export function bmpFields(bytes) {
  const width = bytes.readInt32LE(18);
  const height = bytes.readInt32LE(22);
  const offset = bytes.readUInt32LE(10);
  const rowBytes = Math.ceil(width / 4) * 4;
  return {
    width, height, bits: bytes.readUInt16LE(28), compression: bytes.readUInt32LE(30),
    size: bytes.readUInt32LE(2), offset,
    pixel: (x, y) => bytes[offset + (height - 1 - y) * rowBytes + x],
    color: index => [bytes[54 + index * 4 + 2], bytes[54 + index * 4 + 1], bytes[54 + index * 4]],
  };
}
