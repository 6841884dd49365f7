// The browser's time for a 1280x1024 hidden image against the native program's,
// in alternating pairs so that both see the same load on the machine:
//   node speed.mjs [PAIRS]     (9 unless given; the web build and build-release first)
// Each pair: the page's own figure (the busy span from the mode key to the palette
// wait, pauses left out, median of 3 images in one visit) and the native benchmark of
// the same span (veldan_bench, median of its 11 runs).
import { execFileSync } from 'node:child_process';
import { join } from 'node:path';

import { ProgramPage, launchBrowser, nativeBin, serveSite } from './support.mjs';

const pairs = Number(process.argv[2] ?? 9);

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

function nativeMs() {
  const out = execFileSync(join(nativeBin, 'veldan_bench'),
                           ['--benchmark_filter=HiddenImage', '--benchmark_format=json',
                            '--benchmark_enable_random_interleaving=false'],
                           { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] });
  const [run] = JSON.parse(out).benchmarks;
  return run.real_time;
}

const site = await serveSite();
const browser = await launchBrowser();
try {
  const context = await browser.newContext({ viewport: { width: 1200, height: 800 } });
  const program = await ProgramPage.open(context, site.url, { seed: '1' });
  // The program's own 1280x1024 depth map and pattern become input and pattern.
  await program.press(...'xgi6dxgp6x'.split(''));
  const browserImage = async () => {
    await program.press('h');
    // At a person's pace: the screen is painted again at the first row.
    await program.page.waitForTimeout(200);
    await program.press('6');
    const span = (await program.state()).busySpans.at(-1);
    await program.press('o', 'x');
    return span;
  };
  await browserImage();  // the first run warms the page up
  const results = [];
  for (let i = 0; i < pairs; i += 1) {
    const web = median([await browserImage(), await browserImage(), await browserImage()]);
    const native = nativeMs();
    results.push({ web, native, ratio: web / native });
    console.log(`pair ${i + 1}: browser ${web.toFixed(2)} ms, native ${native.toFixed(2)} ms, ` +
                `${(web / native).toFixed(2)}x`);
  }
  for (const key of ['web', 'native', 'ratio']) {
    const values = results.map(r => r[key]);
    console.log(`${key}: median ${median(values).toFixed(2)}, range ` +
                `${Math.min(...values).toFixed(2)}..${Math.max(...values).toFixed(2)}`);
  }
} finally {
  await browser.close();
  site.close();
}
