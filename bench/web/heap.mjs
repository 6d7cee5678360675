// The wasm heap after 1 and after 64 autoplayed stages, each from a fresh page of the test variant (the scenario
// driver's `autoplay` plays them as a player would, WebGL drawing every frame), read when the run has ended; the
// goal is at most 1.25 × from 1 stage to 64. Medians of --runs runs (default 3).
//
//   node bench/web/heap.mjs [--runs 3] [--test DIR]      (bench/web/run.sh heap)
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { launchBrowser } from '../../tests/web/lib/browser.mjs';
import { startServer } from '../../tests/web/lib/server.mjs';
import { WASM_MEMORY_PROBE } from '../../tests/web/lib/probes.mjs';
import { formatBytes, median, parseArgs } from './stats.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const options = parseArgs(process.argv.slice(2), { runs: 3, test: path.resolve(here, '../../build-web/test') });
const runs = Number(options.runs);

const server = await startServer({ mounts: { '/': options.test } });
const browser = await launchBrowser();
let failed = false;
try {
  const result = {};
  for (const stages of [1, 64]) {
    result[stages] = [];
    for (let run = 0; run < runs; run++) {
      const context = await browser.newContext({ viewport: { width: 540, height: 960 } });
      const page = await context.newPage();
      await page.addInitScript(WASM_MEMORY_PROBE);
      const errors = [];
      page.on('console', (m) => m.type() === 'error' && errors.push(m.text()));
      const started = Date.now();
      await page.goto(`${server.url}?script=autoplay-${stages}.txt&args=${encodeURIComponent('--seed 1 --render')}`);
      await page.waitForFunction(() => window.tressmoorExit !== undefined, null, { timeout: 900000, polling: 500 });
      const [status, bytes] = await page.evaluate(() => [window.tressmoorExit, window.__wasmMemoryBytes()]);
      await context.close();
      failed ||= status !== 0 || errors.length > 0;
      result[stages].push(bytes);
      console.log(`${String(stages).padStart(2)} stages, run ${run + 1}: wasm heap ${formatBytes(bytes)} (status ${status}, ${((Date.now() - started) / 1000).toFixed(0)} s, console errors ${errors.length})`);
    }
  }
  const one = median(result[1]);
  const many = median(result[64]);
  console.log(`median wasm heap: ${formatBytes(one)} after 1 stage, ${formatBytes(many)} after 64; ratio ${(many / one).toFixed(2)} (goal <= 1.25)`);
} finally {
  await browser.close();
  await server.close();
}
process.exit(failed ? 1 : 0);
