// The studio page: pictures from a shape, a depth PNG and a photo pattern, made by the
// renderer compiled to WebAssembly and equal to veldan-render's; its address, its
// download, its reveal, its speed while a slider moves, and its accessibility.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { launchBrowser, nativeBin, pngFile, serveSite } from './support.mjs';

const axeSource = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'),
                               'utf8');
const desktop = { viewport: { width: 1366, height: 768 } };
const phone = { viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true };

let site;
let browser;
const folder = mkdtempSync(join(tmpdir(), 'veldan-studio-'));
const depthPng = pngFile(320, 200, (x, y) => {
  const v = (x - 160) ** 2 + (y - 100) ** 2 < 70 ** 2 ? 200 : 40;
  return [v, v, v];
});
const photoPng = pngFile(90, 60, (x, y) => [(x * 7) & 255, (y * 11) & 255, (x * y) & 255]);
writeFileSync(join(folder, 'depth.png'), depthPng);
writeFileSync(join(folder, 'photo.png'), photoPng);
// A tetrahedron, for a 3D model's depth.
writeFileSync(join(folder, 'depth.obj'),
              'v 0 0 0\nv 1 0 0\nv 0 1 0\nv 0 0 1\nf 1 2 3\nf 1 2 4\nf 1 3 4\nf 2 3 4\n');
// The names the page keeps its files under, for the native runs.
writeFileSync(join(folder, 'pattern.png'), photoPng);

before(async () => {
  site = await serveSite();
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
  site?.close();
});

async function open(device, query = '') {
  const context = await browser.newContext({ ...device, acceptDownloads: true });
  const page = await context.newPage();
  const problems = [];
  page.on('pageerror', error => problems.push(error.message));
  await page.goto(`${site.url}studio.html${query}`);
  await page.waitForSelector('body[data-ready="1"]');
  return { page, problems, context };
}

const status = page => page.textContent('#status');

// The picture on the page's canvas as RGB bytes.
function canvasRgb(page, selector = '#picture') {
  return page.evaluate(sel => {
    const c = document.querySelector(sel);
    const rgba = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    const rgb = new Uint8Array(c.width * c.height * 3);
    for (let i = 0, o = 0; i < rgba.length; i += 4, o += 3) rgb.set(rgba.subarray(i, i + 3), o);
    let s = '';
    for (let i = 0; i < rgb.length; i += 32768) s += String.fromCharCode(...rgb.subarray(i, i + 32768));
    return { width: c.width, height: c.height, rgb: btoa(s) };
  }, selector).then(p => ({ ...p, rgb: Buffer.from(p.rgb, 'base64') }));
}

// A downloaded PNG decoded by the browser into RGB bytes.
async function pngRgb(page, bytes) {
  return page.evaluate(async b64 => {
    const bytes = Uint8Array.from(atob(b64), ch => ch.charCodeAt(0));
    const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
    const c = new OffscreenCanvas(bitmap.width, bitmap.height);
    const g = c.getContext('2d');
    g.drawImage(bitmap, 0, 0);
    const rgba = g.getImageData(0, 0, c.width, c.height).data;
    const rgb = new Uint8Array(c.width * c.height * 3);
    for (let i = 0, o = 0; i < rgba.length; i += 4, o += 3) rgb.set(rgba.subarray(i, i + 3), o);
    let s = '';
    for (let i = 0; i < rgb.length; i += 32768) s += String.fromCharCode(...rgb.subarray(i, i + 32768));
    return { width: c.width, height: c.height, rgb: btoa(s) };
  }, bytes.toString('base64')).then(p => ({ ...p, rgb: Buffer.from(p.rgb, 'base64') }));
}

// veldan-render run natively with the flags the page's address stands for; the
// page's memory files (/in/...) are this test's folder.
function nativeRender(flags) {
  const out = join(folder, `native-${Date.now()}.ppm`);
  const args = flags.map(f => (f === 'OUT' ? out : f.replace(/^\/in\//, folder + '/')));
  execFileSync(join(nativeBin, 'veldan-render'), args, { stdio: ['ignore', 'ignore', 'pipe'] });
  const bytes = readFileSync(out);
  const header = bytes.toString('latin1', 0, 40).match(/^P6\s+(\d+)\s+(\d+)\s+255\s/);
  return { width: Number(header[1]), height: Number(header[2]),
           rgb: bytes.subarray(header[0].length) };
}

const pageFlags = page => page.evaluate(() => JSON.parse(
  document.getElementById('picture').dataset.flags));

// A picture that is no flat colour: many different pixels.
function looksMade(picture) {
  const seen = new Set();
  for (let i = 0; i < picture.rgb.length; i += 3 * 97) seen.add(picture.rgb.readUIntBE(i, 3));
  return seen.size > 20;
}

describe('the studio', () => {
  for (const [name, device] of [['at 1366x768', desktop], ['at 390x844 by touch', phone]]) {
    test(`${name}: a shape, a depth PNG and a photo pattern each give veldan-render's picture`,
         async () => {
      const { page, problems, context } = await open(device);
      assert.match(await status(page), /^Ready: 1280 x 720/);
      const shape = await canvasRgb(page);
      assert.ok(looksMade(shape));
      assert.deepEqual(shape, nativeRender(await pageFlags(page)));

      await page.setInputFiles('#depth-file', join(folder, 'depth.png'));
      await page.waitForFunction(() => document.getElementById('shape').value === '');
      await page.waitForFunction(() => /depth\.png/.test(
        document.getElementById('picture').dataset.flags));
      const fromPng = await canvasRgb(page);
      assert.notDeepEqual(fromPng.rgb, shape.rgb);
      assert.deepEqual(fromPng, nativeRender(await pageFlags(page)));

      await page.setInputFiles('#pattern-file', join(folder, 'photo.png'));
      await page.waitForFunction(() => /pattern\.png/.test(
        document.getElementById('picture').dataset.flags));
      const withPhoto = await canvasRgb(page);
      assert.notDeepEqual(withPhoto.rgb, fromPng.rgb);
      assert.deepEqual(withPhoto, nativeRender(await pageFlags(page)));
      assert.deepEqual(problems, []);
      await context.close();
    });
  }

  test('typed text and a 3D model each give veldan-render\'s picture', async () => {
    const { page, problems, context } = await open(desktop);
    await page.fill('#text', 'HI');
    await page.waitForFunction(() => /text\.pgm/.test(
      document.getElementById('picture').dataset.flags));
    const text = await page.evaluate(() => veldanStudio.file('/in/text.pgm'));
    writeFileSync(join(folder, 'text.pgm'), Buffer.from(text));
    const fromText = await canvasRgb(page);
    assert.ok(looksMade(fromText));
    assert.deepEqual(fromText, nativeRender(await pageFlags(page)));
    await page.selectOption('#profile', 'round');
    await page.waitForFunction(() => /"--text-profile","round"/.test(
      document.getElementById('picture').dataset.flags));
    const rounded = await canvasRgb(page);
    assert.notDeepEqual(rounded.rgb, fromText.rgb);
    assert.deepEqual(rounded, nativeRender(await pageFlags(page)));
    await page.selectOption('#profile', 'flat');

    await page.setInputFiles('#depth-file', join(folder, 'depth.obj'));
    await page.waitForFunction(() => /depth\.obj/.test(
      document.getElementById('picture').dataset.flags));
    const fromModel = await canvasRgb(page);
    assert.notDeepEqual(fromModel.rgb, fromText.rgb);
    assert.deepEqual(fromModel, nativeRender(await pageFlags(page)));
    assert.deepEqual(problems, []);
    await context.close();
  });

  test('a slider redraws; the address reproduces the picture after a reload; the download ' +
       'is the renderer\'s picture and its reveal shows the shape', async () => {
    const { page, context } = await open(desktop);
    const before = await canvasRgb(page);
    await page.focus('#repeat');
    await page.keyboard.press('ArrowLeft');
    await page.keyboard.press('ArrowLeft');
    await page.waitForFunction(() => location.search.includes('repeat=98'));
    const after = await canvasRgb(page);
    assert.notDeepEqual(after.rgb, before.rgb);
    await page.selectOption('#symmetry', 'ltr');
    await page.check('#marks');
    const address = page.url();
    const shown = await canvasRgb(page);

    await page.reload();
    await page.waitForSelector('body[data-ready="1"]');
    assert.equal(page.url(), address);
    assert.deepEqual(await canvasRgb(page), shown);

    const [download] = await Promise.all([page.waitForEvent('download'), page.click('#download')]);
    const png = readFileSync(await download.path());
    const decoded = await pngRgb(page, png);
    assert.deepEqual(decoded, nativeRender(await pageFlags(page)));

    // The reveal of the downloaded picture: the sphere is nearer (brighter) in the middle
    // than at the picture's far corners.
    writeFileSync(join(folder, 'downloaded.png'), png);
    await page.setInputFiles('#reveal-file', join(folder, 'downloaded.png'));
    await page.waitForFunction(() => !document.getElementById('revealed').hidden);
    const depth = await canvasRgb(page, '#revealed');
    const at = (x, y) => depth.rgb[(y * depth.width + x) * 3];
    const mean = (x0, y0, n) => {
      let sum = 0;
      for (let y = y0; y < y0 + n; y++) for (let x = x0; x < x0 + n; x++) sum += at(x, y);
      return sum / (n * n);
    };
    const centre = mean(depth.width / 2 - 20, depth.height / 2 - 20, 40);
    const corner = mean(200, depth.height - 80, 40);
    assert.ok(centre > corner + 40, `centre ${centre}, corner ${corner}`);
    await context.close();
  });

  test('hsr, oversampling and the views: half size while a slider moves, then the whole ' +
       'picture veldan-render makes', async () => {
    for (const query of ['?algorithm=hsr', '?oversample=4', '?view=anaglyph', '?view=pair']) {
      const { page, problems, context } = await open(desktop, query);
      assert.deepEqual(await canvasRgb(page), nativeRender(await pageFlags(page)), query);
      await page.evaluate(() => {
        const slider = document.getElementById('repeat');
        slider.value = '80';
        slider.dispatchEvent(new Event('input', { bubbles: true }));
      });
      assert.equal(await status(page), 'Preview at half size…', query);
      await page.evaluate(() => document.getElementById('repeat')
        .dispatchEvent(new Event('change', { bubbles: true })));
      assert.match(await status(page), /^Ready/, query);
      const flags = await pageFlags(page);
      assert.ok(flags.includes('80'), query);
      assert.deepEqual(await canvasRgb(page), nativeRender(flags), query);
      assert.deepEqual(problems, []);
      await context.close();
    }
  });

  test('the preview redraws within 33 ms median over 30 slider moves at 1280x720', async () => {
    const { page, context } = await open(desktop);
    // From the input event to the frame painted after it.
    const times = await page.evaluate(async () => {
      const slider = document.getElementById('fraction');
      const out = [];
      for (let i = 0; i < 30; i++) {
        slider.value = String(0.3 + (i % 14) * 0.05);
        const start = performance.now();
        slider.dispatchEvent(new Event('input', { bubbles: true }));
        await new Promise(done => requestAnimationFrame(() => setTimeout(done, 0)));
        out.push(performance.now() - start);
      }
      return out;
    });
    const sorted = [...times].sort((a, b) => a - b);
    const median = (sorted[14] + sorted[15]) / 2;
    console.log(`studio preview at 1280x720: median ${median.toFixed(1)} ms, ` +
                `range ${sorted[0].toFixed(1)}-${sorted[29].toFixed(1)} ms`);
    assert.ok(median <= 33, `median ${median} ms`);
    await context.close();
  });

  test('the controls show and answer before the WebAssembly has come, and the source and ' +
       'licence are linked', async () => {
    const context = await browser.newContext(desktop);
    const page = await context.newPage();
    let release;
    const held = new Promise(done => { release = done; });
    await page.route('**/studio.wasm', async route => { await held; await route.continue(); });
    await page.goto(`${site.url}studio.html`);
    assert.equal(await status(page), 'Loading the renderer…');
    assert.ok(await page.isVisible('#fraction'));
    await page.selectOption('#symmetry', 'rtl');
    release();
    await page.waitForSelector('body[data-ready="1"]');
    assert.ok((await pageFlags(page)).includes('rtl'));
    for (const name of ['veldan-source.tar.gz', 'LICENSE.txt']) {
      const response = await page.request.get(`${site.url}${name}`);
      assert.equal(response.status(), 200, name);
    }
    await context.close();
  });

  test('axe finds no serious or critical fault, and a phone has one column and no sideways ' +
       'scrolling', async () => {
    for (const device of [desktop, phone]) {
      const { page, context } = await open(device);
      await page.evaluate(axeSource);
      const faults = await page.evaluate(async () => {
        const result = await axe.run(document, { resultTypes: ['violations'] });
        return result.violations.filter(v => v.impact === 'serious' || v.impact === 'critical')
          .map(v => `${v.id}: ${v.nodes.map(n => n.target).join(', ')}`);
      });
      assert.deepEqual(faults, []);
      const widths = await page.evaluate(() => ({
        page: document.documentElement.scrollWidth, view: window.innerWidth,
        form: document.getElementById('controls').getBoundingClientRect(),
        picture: document.getElementById('picture').getBoundingClientRect() }));
      assert.ok(widths.page <= widths.view, JSON.stringify(widths));
      if (device === phone) assert.ok(widths.picture.top >= widths.form.bottom);
      await context.close();
    }
  });
});
