// A long session in headless Chromium: the scenario driver's `soak` plays the content round and round on the test
// page (WebGL drawing every frame), while this watches the console for errors and samples, every 30 s, the page's
// JavaScript heap (after a garbage collection) and the wasm heap (its size and the bytes in use). Prints each
// sample, the growth of both heaps from the first minute to the end, and fails on a console error.
//
//   node bench/web/soak.mjs [--minutes 30] [--test DIR]      (bench/web/run.sh soak)
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { launchBrowser } from '../../tests/web/lib/browser.mjs';
import { startServer } from '../../tests/web/lib/server.mjs';
import { WASM_MEMORY_PROBE } from '../../tests/web/lib/probes.mjs';
import { formatBytes, parseArgs } from './stats.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const options = parseArgs(process.argv.slice(2), { minutes: 30, test: path.resolve(here, '../../build-web/test') });
const minutes = Number(options.minutes);
const script = { 30: 'soak-30.txt', 2: 'soak-2.txt' }[minutes];
if (!script) throw new Error('--minutes is 30 (the soak) or 2 (a short try): bench/web/scenarios/ has those scripts');

const server = await startServer({ mounts: { '/': options.test } });
const browser = await launchBrowser();
const errors = [];
let failed = false;
try {
  const context = await browser.newContext({ viewport: { width: 540, height: 960 } });
  const page = await context.newPage();
  page.on('console', (m) => m.type() === 'error' && errors.push(m.text()));
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.addInitScript(WASM_MEMORY_PROBE);
  const cdp = await context.newCDPSession(page);
  await cdp.send('HeapProfiler.enable');
  const read = async (expression) => (await cdp.send('Runtime.evaluate', { expression, returnByValue: true })).result.value;
  await page.goto(`${server.url}?script=${script}&args=${encodeURIComponent('--seed 1 --render')}`);
  const started = Date.now();
  const samples = [];
  const sample = async () => {
    // The DevTools session attached to watch the console keeps every console message the game printed, in the
    // page's heap; a player's browser keeps none. Without dropping them the heap grew by them (about 1.5 MB an hour).
    await cdp.send('Runtime.discardConsoleEntries');
    await cdp.send('HeapProfiler.collectGarbage');
    const js = await cdp.send('Runtime.getHeapUsage');
    // The program's own figures where it exports them (the game's program does), else the memory's size.
    const wasm = await read(
      "typeof Module !== 'undefined' && Module._tressmoor_heap_size ? [Module._tressmoor_heap_size(), Module._tressmoor_heap_used()] : [window.__wasmMemoryBytes(), null]",
    );
    const s = { minute: (Date.now() - started) / 60000, js: js.usedSize, wasmSize: wasm[0], wasmUsed: wasm[1] };
    samples.push(s);
    console.log(
      `${s.minute.toFixed(1).padStart(5)} min: JS heap ${formatBytes(s.js)}, wasm heap ${s.wasmSize ? formatBytes(s.wasmSize) : '?'}` +
        `${s.wasmUsed ? ` (in use ${formatBytes(s.wasmUsed)})` : ''}, console errors ${errors.length}`,
    );
  };
  for (;;) {
    await new Promise((resolve) => setTimeout(resolve, 30000));
    const exit = await read('window.tressmoorExit');
    if (exit !== undefined) {
      console.log(`the soak ended with status ${exit}`);
      failed ||= exit !== 0;
      break;
    }
    await sample();
    if (Date.now() - started > (minutes + 5) * 60000) {
      console.log('the soak did not end 5 minutes after its time');
      failed = true;
      break;
    }
  }
  const first = samples.find((s) => s.minute >= 1) || samples[0];
  const last = samples[samples.length - 1];
  if (first && last && first !== last) {
    const hours = (last.minute - first.minute) / 60;
    console.log(
      `from minute ${first.minute.toFixed(1)} to ${last.minute.toFixed(1)}: JS heap ${formatBytes(first.js)} -> ${formatBytes(last.js)}` +
        ` (${formatBytes((last.js - first.js) / hours)} per hour), wasm heap ${formatBytes(first.wasmSize || 0)} -> ` +
        `${formatBytes(last.wasmSize || 0)}${first.wasmUsed ? `, in use ${formatBytes(first.wasmUsed)} -> ${formatBytes(last.wasmUsed)}` : ''}`,
    );
  }
  console.log(`console errors: ${errors.length}${errors.length ? '\n  ' + errors.slice(0, 10).join('\n  ') : ''}`);
  failed ||= errors.length > 0;
  await context.close();
} finally {
  await browser.close();
  await server.close();
}
process.exit(failed ? 1 : 0);
