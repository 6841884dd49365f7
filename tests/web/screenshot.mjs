// A picture of the page in headless chromium after the title screen, for the README:
//   node screenshot.mjs URL OUT.png
import { ProgramPage, launchBrowser } from './support.mjs';

const [url, out] = process.argv.slice(2);
const browser = await launchBrowser();
const context = await browser.newContext({ viewport: { width: 1000, height: 520 } });
const program = await ProgramPage.open(context, url);
await program.press('x');
await program.page.screenshot({ path: out });
await browser.close();
