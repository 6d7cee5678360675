// Playing the release page as a person would, and watching it from outside the game: the design points of the
// game's frame mapped to the page's CSS pixels, the finger paths along a stage's line (taken from the native
// executable's run of the same stage), and what the game wrote to its writable folder (the analytics log and the
// store) read from the program's file system.
import fs from 'node:fs';
import path from 'node:path';
import { observe } from './harness.mjs';
import { dumpsOf, runNative } from './native.mjs';

export const DESIGN = { width: 720, height: 1280 };

// Where the game's frame lies, in CSS pixels of the viewport: the canvas, whose width is the design's 720 points
// (a taller canvas shows more design height: `designHeight`).
export async function frameRect(page) {
  const box = await observe(
    page,
    "(() => { const r = document.getElementById('canvas').getBoundingClientRect(); return { x: r.x, y: r.y, width: r.width, height: r.height }; })()",
  );
  const scale = Math.min(box.width / DESIGN.width, box.height / DESIGN.height);
  const width = DESIGN.width * scale;
  return { x: box.x + (box.width - width) / 2, y: box.y, width, height: box.height, scale, designHeight: box.height / scale };
}

// A design point (origin at the lower left of the visible area) as CSS pixels of the viewport.
export const toCss = (rect, x, y) => ({ x: rect.x + x * rect.scale, y: rect.y + (rect.designHeight - y) * rect.scale });

// The path a finger takes along stage `stage`'s line, in design points: the native run plays the stages before it
// with `trace`, then follows the line's first remaining point until every point is cut, and each step's finger
// position is one waypoint.
export function linePath(stage, work) {
  const lines = ['startgame', 'wait 1.3'];
  for (let s = 1; s < stage; s++) lines.push('trace', 'wait 2.2', 'tap 360 205', 'wait 2');
  lines.push('wait 0.2', 'press @game.nextPoint.0 @game.nextPoint.1', 'frames 1', 'dump');
  lines.push('move @game.nextPoint.0+1 @game.nextPoint.1', 'frames 1', 'dump');
  for (let i = 0; i < 80; i++) lines.push('move @game.nextPoint.0 @game.nextPoint.1', 'frames 1', 'dump');
  const run = runNative({ script: lines.join('\n') + '\n', args: ['--seed', '1'], dataDir: path.join(work, `line-${stage}`) });
  const dumps = dumpsOf(run.stdout);
  const cleared = dumps.findIndex((d) => d.game && d.game.progress === 100);
  if (cleared < 0) throw new Error(`the native run did not clear stage ${stage}:\n${run.stderr}`);
  if (dumps[0].game.stage !== stage) throw new Error(`the native run reached stage ${dumps[0].game.stage}, not ${stage}`);
  const points = dumps.slice(0, cleared + 1).map((d) => [d.fingers[0].x, d.fingers[0].y]);
  return { stage, points, hairBox: dumps[0].game.hairBox, limit: dumps[0].game.timer.limit };
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Finger `finger` goes down at the path's start and moves along it at `speed` design points a second, one move
// every 16 ms; `during(fraction)` runs between moves (a second finger's business) and lifts the finger at the end.
export async function tracePath(touch, rect, points, { finger = 0, speed = 450, during = null, lift = true } = {}) {
  const start = toCss(rect, ...points[0]);
  await touch.down(finger, start.x, start.y);
  await sleep(16);
  let travelled = 0;
  let total = 0;
  for (let i = 1; i < points.length; i++) total += Math.hypot(points[i][0] - points[i - 1][0], points[i][1] - points[i - 1][1]);
  for (let i = 1; i < points.length; i++) {
    const [x0, y0] = points[i - 1];
    const [x1, y1] = points[i];
    const length = Math.hypot(x1 - x0, y1 - y0);
    const steps = Math.max(1, Math.ceil(length / (speed * 0.016)));
    for (let s = 1; s <= steps; s++) {
      const at = toCss(rect, x0 + ((x1 - x0) * s) / steps, y0 + ((y1 - y0) * s) / steps);
      await touch.move(finger, at.x, at.y);
      await sleep(16);
    }
    travelled += length;
    if (during) await during(travelled / total);
  }
  if (lift) await touch.up(finger);
}

// Touches at design points.
export async function tapAt(touch, rect, x, y, finger = 0) {
  const at = toCss(rect, x, y);
  await touch.tap(at.x, at.y, finger);
}

// The lines of the analytics log the game keeps in its writable folder ([] before the first).
export async function analytics(page) {
  const text = await observe(
    page,
    "(window.Module && Module.FS && Module.FS.analyzePath('/data/analytics.jsonl').exists) ? Module.FS.readFile('/data/analytics.jsonl', { encoding: 'utf8' }) : ''",
  );
  return text
    .split('\n')
    .filter(Boolean)
    .map((line) => JSON.parse(line));
}

// Waits until the analytics log has `count` lines matching `match` ({ screen } or { event, params }).
export async function waitAnalytics(page, match, { count = 1, timeout = 20000 } = {}) {
  const deadline = Date.now() + timeout;
  const matches = (line) =>
    Object.entries(match).every(([key, value]) =>
      typeof value === 'object' ? Object.entries(value).every(([k, v]) => line[key] && line[key][k] === v) : line[key] === value,
    );
  for (;;) {
    const lines = await analytics(page);
    if (lines.filter(matches).length >= count) return lines;
    if (Date.now() > deadline) {
      throw new Error(`the analytics log never had ${count} × ${JSON.stringify(match)}; it holds:\n${lines.map((l) => JSON.stringify(l)).join('\n')}`);
    }
    await sleep(100);
  }
}

// The store's values: the web build's SQLite file read by the native executable (the same format and code), so
// the test sees what a relaunch would load. Keys the native launch itself writes (run counts, dates) are dropped.
// The database's journal files (a write-ahead log holds the latest writes until a checkpoint) travel with it.
export async function storeValues(page, work) {
  const files = await observe(
    page,
    "Object.fromEntries(Module.FS.readdir('/data').filter((n) => n.startsWith('settings.sqlite')).map((n) => [n, Array.from(Module.FS.readFile('/data/' + n))]))",
  );
  if (!files['settings.sqlite']) return null;
  const dir = path.join(work, `store-${Date.now()}`);
  fs.mkdirSync(dir, { recursive: true });
  for (const [name, bytes] of Object.entries(files)) fs.writeFileSync(path.join(dir, name), Buffer.from(bytes));
  const run = runNative({ script: 'dump\n', dataDir: dir, keepData: true });
  const [state] = dumpsOf(run.stdout);
  return state.store;
}

// Taps a button until the analytics log shows what it leads to: a button that is still sliding in, or a screen
// that still holds touches (the game's clock follows the browser's frames, which a loaded machine delays), takes
// the tap without acting, so one tap at a fixed moment would make the test depend on the machine's speed.
export async function tapUntil(page, touch, rect, [x, y], match, { count = 1, tries = 8, every = 1000 } = {}) {
  for (let attempt = 0; attempt < tries; attempt++) {
    await tapAt(touch, rect, x, y);
    try {
      return await waitAnalytics(page, match, { count, timeout: every });
    } catch {
      // not yet: tap again
    }
  }
  return waitAnalytics(page, match, { count, timeout: every });
}
