// Runs a scenario script on the test variant of the page (build-web/test/index.html?script=NAME) and collects what
// the native run would print: standard output (one console.log per line), standard error, the exit status
// (window.tressmoorExit) and the screenshots the script took.
import { openPage } from './harness.mjs';

// A frame of the device's size laid out in a desktop-sized viewport; the drawing buffer is the device's frame
// whatever the viewport, so the viewport only changes what a person watching would see.
const CONTEXT = { viewport: { width: 540, height: 960 }, deviceScaleFactor: 1 };

export async function runScenarioPage(session, name, { args = [], timeout = 240000, data = null, contextOptions = CONTEXT } = {}) {
  const handle = await openPage(session, contextOptions);
  try {
    if (data) await handle.page.addInitScript((files) => (window.tressmoorSeedData = files), data);
    const query = new URLSearchParams({ script: name });
    if (args.length) query.set('args', args.join(' '));
    await handle.page.goto(session.url(`test/?${query}`));
    await handle.page.waitForFunction(() => window.tressmoorExit !== undefined, null, { timeout, polling: 100 });
    const status = await handle.page.evaluate(() => window.tressmoorExit);
    const screenshots = await handle.page.evaluate(() =>
      Object.fromEntries(Object.entries(window.tressmoorScreenshots || {}).map(([p, bytes]) => [p, Array.from(bytes)])),
    );
    const files = await handle.page.evaluate(() => (window.tressmoorDataFiles ? window.tressmoorDataFiles() : null));
    return {
      status,
      stdout: handle.log.filter((m) => m.type === 'log').map((m) => m.text),
      stderr: handle.log.filter((m) => m.type !== 'log').map((m) => m.text),
      pageErrors: handle.log.filter((m) => m.type === 'pageerror').map((m) => m.text),
      screenshots: Object.fromEntries(Object.entries(screenshots).map(([p, bytes]) => [p, Buffer.from(bytes)])),
      files,
    };
  } finally {
    await handle.context.close();
  }
}
