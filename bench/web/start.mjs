// Start-up of the web build: navigation to the first drawn frame of the release page against the bare page (one
// Emscripten program that makes the same WebGL context and clears it once), side by side in one browser, each run
// in a fresh browser context (an empty profile: no cache, no saved store), alternating the two pages so both see
// the same machine load. Prints every run, the medians and their ratio (goal: at most 2).
//
//   node bench/web/start.mjs [--runs N] [--release DIR] [--bare DIR] [--other DIR] [--breakdown yes]
// (bash bench/web/run.sh start builds what is missing first.) --other times a second release folder (an earlier
// build kept aside) in the same alternation, so a change is measured before and after under the same load.
// --breakdown yes also prints, per page, the medians of the start's stages (start-marks.mjs: downloads, compile,
// instantiation, the WebGL context, IndexedDB, the WebGL calls before the first draw); its wrappers cost a little
// themselves, so the ratio is best taken from a run without it.
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { launchBrowser } from '../../tests/web/lib/browser.mjs';
import { startServer } from '../../tests/web/lib/server.mjs';
import { FIRST_FRAME_INIT_SCRIPT, waitFirstFrame } from '../../tests/web/lib/first-frame.mjs';
import { median, parseArgs } from './stats.mjs';
import { START_MARKS_INIT_SCRIPT, readStartMarks } from './start-marks.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '../..');
const options = parseArgs(process.argv.slice(2), {
  runs: 9,
  release: path.join(root, 'build-web/release'),
  bare: path.join(root, 'build-web/bench-web/bare'),
  other: '',
  breakdown: 'no',
});
const breakdown = options.breakdown === 'yes';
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
  if (breakdown) await page.addInitScript(START_MARKS_INIT_SCRIPT);
  try {
    await page.goto(url, { waitUntil: 'commit' });
    const ms = await waitFirstFrame(page, kind);
    const marks = breakdown ? await readStartMarks(page) : null;
    if (marks) {
      const first = await page.evaluate(() => window.__tressmoorFirstFrame);
      marks.at['first draw call'] = kind === 'clear' ? first.firstClear : first.firstDraw;
      marks.at['first frame'] = ms;
    }
    return { ms, errors, marks };
  } finally {
    await context.close();
  }
}

// The medians of each stage's time over the runs that reached it, in the order of those times; then the WebGL calls
// made before the first draw.
function printBreakdown(p) {
  console.log(`breakdown of ${p.name} (median ms since navigation, of the runs that reached the stage):`);
  const names = [...new Set(p.marks.flatMap((m) => Object.keys(m.at)))];
  const stages = names.map((name) => {
    const times = p.marks.map((m) => m.at[name]).filter((t) => typeof t === 'number');
    return { name, ms: median(times), runs: times.length };
  });
  for (const s of stages.sort((a, b) => a.ms - b.ms)) {
    const of = s.runs === p.marks.length ? '' : ` (${s.runs} of ${p.marks.length} runs)`;
    console.log(`  ${s.ms.toFixed(1).padStart(7)}  ${s.name}${of}`);
  }
  // The game's own launch, from its saved files loaded to its first draw call, taken per run: the stages before it
  // (downloads, compile) vary with the machine's load and would hide a change of a few milliseconds in it.
  const launch = p.marks
    .map((m) => m.at['first draw call'] - m.at['saved files loaded'])
    .filter((t) => Number.isFinite(t));
  if (launch.length) console.log(`  ${median(launch).toFixed(1).padStart(7)}  launch: saved files loaded to first draw call`);
  const calls = [...new Set(p.marks.flatMap((m) => Object.keys(m.gl)))];
  for (const call of calls) {
    const of = (key) => median(p.marks.map((m) => (m.gl[call] ? m.gl[call][key] : 0)));
    console.log(`  before the first draw: ${call} ${of('calls')} calls, ${of('ms').toFixed(1)} ms`);
  }
}

const mounts = { '/game/': options.release, '/bare/': options.bare };
if (options.other) mounts['/other/'] = path.resolve(options.other);
const server = await startServer({ mounts });
const browser = await launchBrowser();
const pages = [
  { name: 'bare', url: server.url + 'bare/', kind: 'clear', times: [] },
  { name: 'game', url: server.url + 'game/', kind: 'draw', times: [] },
];
if (options.other) pages.push({ name: `other (${options.other})`, url: server.url + 'other/', kind: 'draw', times: [] });
try {
  // One unmeasured run of each warms the browser's own start (its GPU process, the compiler's caches are per
  // context and not kept).
  for (const p of pages) await timeOnce(browser, p.url, p.kind);
  for (let i = 0; i < runs; i++) {
    const line = [];
    for (const p of pages) {
      const result = await timeOnce(browser, p.url, p.kind);
      for (const error of result.errors) console.log(`console error (${p.name}): ${error}`);
      p.times.push(result.ms);
      if (result.marks) (p.marks ||= []).push(result.marks);
      line.push(`${p.name} ${result.ms.toFixed(1)} ms`);
    }
    console.log(`run ${i + 1}: ${line.join(', ')}`);
  }
  const b = median(pages[0].times);
  console.log(`median of ${runs}: bare page ${b.toFixed(1)} ms`);
  for (const p of pages.slice(1)) {
    const m = median(p.times);
    console.log(`  ${p.name}: ${m.toFixed(1)} ms, ratio ${(m / b).toFixed(2)} (goal <= 2)`);
  }
  if (breakdown) for (const p of pages) printBreakdown(p);
} finally {
  await browser.close();
  await server.close();
}
