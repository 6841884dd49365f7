// A picture of the page in headless chromium after the title screen, for the README:
//   node screenshot.mjs URL OUT.png           a desktop tab (1000x520)
//   node screenshot.mjs URL OUT.png phone     a phone held upright (390x844), by touch
import { ProgramPage, launchBrowser } from './support.mjs';

const [url, out, kind] = process.argv.slice(2);
const browser = await launchBrowser();
const phone = kind === 'phone';
const context = await browser.newContext(phone
  ? { viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true, deviceScaleFactor: 2 }
  : { viewport: { width: 1000, height: 520 } });
const program = await ProgramPage.open(context, url);
if (phone) await program.tapCell(40, 12);
else await program.press('x');
await program.page.screenshot({ path: out });
await browser.close();
