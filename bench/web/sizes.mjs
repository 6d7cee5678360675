// Download sizes of the web release: what a browser fetches before the game's first frame, and everything it fetches
// in a session, in bytes on the wire (the pre-compressed copies the server sends), for each language. Measured by
// starting the release page in headless Chromium and counting what the server sent, and checked against the goals:
// the program, its JavaScript and the first screens' data at most 3 MB; everything at most 8 MB. The packages the
// page mounts behind the game are held back until the first frame is drawn (on 127.0.0.1 they would otherwise
// arrive before it and be counted, though the first frame does not wait for them): the first frame drawn without
// them is the proof that the first screens do not need them.
//
//   node bench/web/sizes.mjs [--release DIR]
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { launchBrowser } from '../../tests/web/lib/browser.mjs';
import { startServer } from '../../tests/web/lib/server.mjs';
import { FIRST_FRAME_INIT_SCRIPT, waitFirstFrame } from '../../tests/web/lib/first-frame.mjs';
import { formatBytes, parseArgs } from './stats.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const options = parseArgs(process.argv.slice(2), { release: path.resolve(here, '../../build-web/release') });
const FIRST_GOAL = 3e6;
const ALL_GOAL = 8e6;

const kind = (file) => {
  if (file.endsWith('.wasm')) return 'wasm';
  if (file.endsWith('.data')) return 'data';
  if (file.endsWith('.js')) return 'js';
  return 'page';
};

const html = fs.readFileSync(path.join(options.release, 'index.html'), 'utf8');
const manifest = JSON.parse(/<script type="application\/json" id="manifest">(.*?)<\/script>/s.exec(html)[1]);
const everyPackage = manifest.packages.map((p) => p.data);

const server = await startServer({ mounts: { '/': options.release } });
const browser = await launchBrowser();
let failed = false;
try {
  for (const lang of ['en', 'ko']) {
    const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 3 });
    const page = await context.newPage();
    await page.addInitScript(FIRST_FRAME_INIT_SCRIPT);
    let release;
    const held = new Promise((resolve) => (release = resolve));
    const later = manifest.packages.filter((p) => !p.before).map((p) => p.data);
    await page.route(
      (url) => later.includes(path.basename(url.pathname)),
      async (route) => {
        await held;
        await route.continue();
      },
    );
    const start = server.requests.length;
    await page.goto(`${server.url}?lang=${lang}`);
    await waitFirstFrame(page, 'draw');
    const atFirstFrame = server.requests.slice(start);
    release();
    // Then everything the page goes on to fetch: the packages it leaves for later.
    const wanted = manifest.packages.filter((p) => !p.lang || p.lang === lang).map((p) => p.data);
    const deadline = Date.now() + 60000;
    while (!wanted.every((d) => server.requests.slice(start).some((r) => r.path.endsWith('/' + d) && r.status === 200))) {
      if (Date.now() > deadline) throw new Error(`the page never fetched ${wanted.join(', ')}`);
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
    await page.waitForTimeout(500);
    const all = server.requests.slice(start);
    await context.close();

    const sum = (requests) => {
      const by = { wasm: 0, js: 0, data: 0, page: 0 };
      for (const r of requests) by[kind(r.path)] += r.bytes;
      return { ...by, total: by.wasm + by.js + by.data + by.page };
    };
    const first = sum(atFirstFrame);
    const whole = sum(all);
    const firstGoal = first.total <= FIRST_GOAL;
    const allGoal = whole.total <= ALL_GOAL;
    failed ||= !firstGoal || !allGoal;
    console.log(`language ${lang}:`);
    console.log(
      `  until the first frame: ${formatBytes(first.total)} (wasm ${formatBytes(first.wasm)}, JavaScript ${formatBytes(first.js)}, ` +
        `data ${formatBytes(first.data)}, page ${formatBytes(first.page)}) — goal <= 3 MB: ${firstGoal ? 'met' : 'MISSED'}`,
    );
    console.log(
      `  the whole session:     ${formatBytes(whole.total)} (wasm ${formatBytes(whole.wasm)}, JavaScript ${formatBytes(whole.js)}, ` +
        `data ${formatBytes(whole.data)}, page ${formatBytes(whole.page)}) — goal <= 8 MB: ${allGoal ? 'met' : 'MISSED'}`,
    );
    for (const r of all) {
      console.log(`    ${r.path.padEnd(28)} ${String(r.bytes).padStart(9)} bytes ${r.encoding || 'identity'}${atFirstFrame.includes(r) ? '' : ' (after the first frame)'}`);
    }
  }
  const unfetched = everyPackage.filter((d) => !server.requests.some((r) => r.path.endsWith('/' + d)));
  if (unfetched.length) console.log(`packages no language fetched: ${unfetched.join(', ')}`);
} finally {
  await browser.close();
  await server.close();
}
process.exit(failed ? 1 : 0);
