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
const native = [];
const web = [];
for (let i = 0; i < Number(options.runs); i++) {
  native.push(parse(run(options.native, []), 'bench_game'));
  // Node 20 would take the browser's fetch for the wasm file without --no-experimental-fetch.
  web.push(parse(run(process.execPath, ['--no-experimental-fetch', options.web]), 'bench_game_web'));
  console.log(
    `run ${i + 1}: native median ${native[i].median} us (p99 ${native[i].p99}), web median ${web[i].median} us (p99 ${web[i].p99})`,
  );
}
const n = median(native.map((r) => r.median));
const w = median(web.map((r) => r.median));
console.log(`median of ${native.length}: native ${n.toFixed(1)} us, web (node ${process.version}) ${w.toFixed(1)} us, ratio ${(w / n).toFixed(2)} (goal <= 1.5)`);
const worst = (list) => Math.max(...list.map((r) => r.maxAllocations));
console.log(`heap allocations per steady frame: native at most ${worst(native)}, web at most ${worst(web)} (goal 0)`);
