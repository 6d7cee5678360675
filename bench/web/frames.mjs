// The game's CPU per frame while tracing, built for the web against the native executable's: the same benchmark
// source (bench/GameBench.cpp: 1200 frames of a finger walking the stage-1 line, null renderer, fixed 1/60 s
// frames) as build/bench/bench_game and as build-web/bench-web/bench_game_web.js run under node (V8, the browser's
// engine), side by side --runs times (default 9), alternating. Prints each run, the medians of the per-run medians
// and their ratio (goal: at most 1.5), and the heap allocations per steady frame of both (goal: 0).
//
//   node bench/web/frames.mjs [--runs 9] [--native FILE] [--web FILE]      (bench/web/run.sh frames)
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { median, parseArgs } from './stats.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '../..');
const options = parseArgs(process.argv.slice(2), {
  runs: 9,
  native: path.join(root, 'build/bench/bench_game'),
  web: path.join(root, 'build-web/bench-web/bench_game_web.js'),
});

function parse(output, who) {
  const frame = /frame CPU: median ([\d.]+) us, p99 ([\d.]+) us/.exec(output);
  const heap = /heap allocations per steady frame: mean ([\d.]+), max (\d+)/.exec(output);
  if (!frame || !heap || !/still cutting: yes/.test(output)) throw new Error(`${who} printed no result:\n${output}`);
  return { median: Number(frame[1]), p99: Number(frame[2]), allocations: Number(heap[1]), maxAllocations: Number(heap[2]) };
}

const run = (command, args) => execFileSync(command, args, { encoding: 'utf8', env: { ...process.env, LP_NUM_THREADS: '2' } });
// The web build twice: as V8 runs it at first (a baseline compile, hot functions optimised as they get hot; the
// whole run is a few tens of milliseconds, as a page's first seconds are), and optimised from the start
// (--no-liftoff), as a page that has played for a while runs. Node 20 would take the browser's fetch for the wasm
// file without --no-experimental-fetch.
const WEB_KINDS = [
  { name: 'web', flags: [] },
  { name: 'web optimised', flags: ['--no-liftoff'] },
];
const native = [];
const web = Object.fromEntries(WEB_KINDS.map((k) => [k.name, []]));
for (let i = 0; i < Number(options.runs); i++) {
  native.push(parse(run(options.native, []), 'bench_game'));
  let line = `run ${i + 1}: native median ${native[i].median} us (p99 ${native[i].p99})`;
  for (const kind of WEB_KINDS) {
    const result = parse(run(process.execPath, ['--no-experimental-fetch', ...kind.flags, options.web]), 'bench_game_web');
    web[kind.name].push(result);
    line += `, ${kind.name} ${result.median} us (p99 ${result.p99})`;
  }
  console.log(line);
}
const n = median(native.map((r) => r.median));
console.log(`median of ${native.length} (node ${process.version}): native ${n.toFixed(1)} us`);
for (const kind of WEB_KINDS) {
  const w = median(web[kind.name].map((r) => r.median));
  console.log(`  ${kind.name}: ${w.toFixed(1)} us, ratio ${(w / n).toFixed(2)} (goal <= 1.5)`);
}
const worst = (list) => Math.max(...list.map((r) => r.maxAllocations));
console.log(
  `heap allocations per steady frame: native at most ${worst(native)}, web at most ${worst(Object.values(web).flat())} (goal 0)`,
);
