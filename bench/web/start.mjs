// Start-up of the web build: navigation to the first drawn frame of the release page against the bare page (one
// Emscripten program that makes the same WebGL context and clears it once), side by side in one browser, each run
// in a fresh browser context (an empty profile: no cache, no saved store), alternating the two pages so both see
// the same machine load. Prints every run, the medians and their ratio (goal: at most 2).
//
//   node bench/web/start.mjs [--runs N] [--release DIR] [--bare DIR]
// (bash bench/web/run.sh start builds what is missing first.)
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { launchBrowser } from '../../tests/web/lib/browser.mjs';
import { startServer } from '../../tests/web/lib/server.mjs';
import { FIRST_FRAME_INIT_SCRIPT, waitFirstFrame } from '../../tests/web/lib/first-frame.mjs';
import { median, parseArgs } from './stats.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '../..');
const options = parseArgs(process.argv.slice(2), {
  runs: 9,
  release: path.join(root, 'build-web/release'),
  bare: path.join(root, 'build-web/bench-web/bare'),
});
const runs = Number(options.runs);
if (!Number.isInteger(runs) || runs < 1) throw new Error('--runs needs a whole number of at least 1');

// A phone's viewport: the players the web build is for.
const CONTEXT = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

async function timeOnce(browser, url, kind) {
  const context = await browser.newContext(CONTEXT);
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  page.on('console', (message) => message.type() === 'error' && errors.push(message.text()));
  await page.addInitScript(FIRST_FRAME_INIT_SCRIPT);
  try {
    await page.goto(url, { waitUntil: 'commit' });
    const ms = await waitFirstFrame(page, kind);
    return { ms, errors };
  } finally {
    await context.close();
  }
}

const server = await startServer({ mounts: { '/game/': options.release, '/bare/': options.bare } });
const browser = await launchBrowser();
try {
  // One unmeasured run of each warms the browser's own start (its GPU process, the compiler's caches are per
  // context and not kept).
  await timeOnce(browser, server.url + 'bare/', 'clear');
  await timeOnce(browser, server.url + 'game/', 'draw');
  const game = [];
  const bare = [];
  for (let i = 0; i < runs; i++) {
    const b = await timeOnce(browser, server.url + 'bare/', 'clear');
    const g = await timeOnce(browser, server.url + 'game/', 'draw');
    for (const error of [...b.errors, ...g.errors]) console.log(`console error: ${error}`);
    bare.push(b.ms);
    game.push(g.ms);
    console.log(`run ${i + 1}: game ${g.ms.toFixed(1)} ms, bare ${b.ms.toFixed(1)} ms`);
  }
  const g = median(game);
  const b = median(bare);
  console.log(`median of ${runs}: game ${g.toFixed(1)} ms, bare page ${b.toFixed(1)} ms, ratio ${(g / b).toFixed(2)} (goal <= 2)`);
} finally {
  await browser.close();
  await server.close();
}
