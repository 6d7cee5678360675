// The title, a half-cut stage and the results drawn in the browser (WebGL on SwiftShader) look like the native
// executable's `--render` pictures of the same moments (Mesa's llvmpipe): the same script, seed and frame size on
// both, compared cell by cell within a tolerance for the two rasterisers. The comparison is shown to fail on the
// browser's own pictures of the title with one layer missing and with one layer out of place.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { paths, startSession, workFolder } from './lib/harness.mjs';
import { nativeAvailable, runNative } from './lib/native.mjs';
import { compare, readPng, writePng } from './lib/pictures.mjs';
import { runScenarioPage } from './lib/scenario-page.mjs';

const SCRIPT = 'screens-pixels.txt';
const PICTURES = ['title.png', 'midcut.png', 'results.png'];
// The title at the same moment with one layer wrong (tests/web/scenarios/screens-faults.txt): each must fail.
const FAULTS_SCRIPT = 'screens-faults.txt';
const FAULTS = {
  'title-without-settings.png': 'the settings button left out',
  'title-caption-moved.png': 'the caption 10 points to the right',
};
// A cell is 20 × 20 design points of the picture, and no cell's mean colour may move more than `tolerance` (of 255)
// in any channel. Measured between the rasterisers on these three pictures: at most 0.2 on the title, 3.6 mid-cut
// and 4.8 on the results (edges of rotated sprites and particles landing on other pixels); the faults above move
// 30 and 49 cells by more than 8. The tolerance of 24 with 2 % of the cells free, used before, passed both faults.
const TOLERANCE = { columns: 36, rows: 64, tolerance: 8 };
const MAX_CELLS = 0;

let session;
let work;
const native = {};
const web = {};
const faults = {};

before(async () => {
  if (!nativeAvailable()) return;
  session = await startSession();
  work = workFolder('pictures');
  const nativeRun = runNative({ scriptFile: path.join(paths.scenarios, SCRIPT), args: ['--seed', '1'], render: true, dataDir: path.join(work, 'native-data'), cwd: work });
  assert.equal(nativeRun.status, 0, `the native run failed:\n${nativeRun.stderr}`);
  const webRun = await runScenarioPage(session, SCRIPT, { args: ['--seed', '1', '--render'] });
  assert.equal(webRun.status, 0, `the browser's run failed:\n${webRun.stderr.join('\n')}`);
  // The pictures are named relative to the working folder, as natively: the page gets each one's bytes.
  const picture = (run, name) => {
    const shot = Object.entries(run.screenshots).find(([file]) => path.basename(file) === name);
    assert.ok(shot, `the browser took no ${name} (it took ${Object.keys(run.screenshots)})`);
    assert.ok(shot[1].length > 0, `the page got no bytes of ${name}`);
    fs.writeFileSync(path.join(work, `web-${name}`), shot[1]);
    return readPng(shot[1]);
  };
  for (const name of PICTURES) {
    native[name] = readPng(path.join(work, name));
    web[name] = picture(webRun, name);
  }
  const faultsRun = await runScenarioPage(session, FAULTS_SCRIPT, { args: ['--seed', '1', '--render'] });
  assert.equal(faultsRun.status, 0, `the browser's run of ${FAULTS_SCRIPT} failed:\n${faultsRun.stderr.join('\n')}`);
  for (const name of Object.keys(FAULTS)) faults[name] = picture(faultsRun, name);
});
after(async () => {
  await session?.close();
});

describe('pictures of the browser against the native ones', { skip: !nativeAvailable() && `no native executable at ${paths.native}` }, () => {
  for (const name of PICTURES) {
    it(`${name} matches within the rasterisers' tolerance`, () => {
      assert.deepEqual([web[name].width, web[name].height], [native[name].width, native[name].height], 'picture size');
      const result = compare(web[name], native[name], TOLERANCE);
      assert.ok(
        result.differing <= MAX_CELLS,
        `${name}: ${result.differing} of ${result.columns * result.rows} cells differ (worst ${result.worst.toFixed(0)}); ` +
          `pictures in ${work}; differing cells:\n${result.map}`,
      );
    });
  }

  // The comparison on the browser's own drawing of the title with one layer wrong.
  for (const [name, fault] of Object.entries(FAULTS)) {
    it(`fails on the title with ${fault}`, () => {
      const result = compare(faults[name], native['title.png'], TOLERANCE);
      assert.ok(result.differing > MAX_CELLS, `the title with ${fault} passed (worst cell ${result.worst.toFixed(1)})`);
    });
  }

  // The comparison itself: it must tell the screens apart, and notice a layer that is missing or moved.
  it('fails on another screen, a missing layer and a moved layer', () => {
    const title = web['title.png'];
    assert.ok(compare(title, native['results.png'], TOLERANCE).differing > MAX_CELLS, 'the title passed for the results');
    // The customer's face left out: a block in the middle of the title painted with one colour of the wall.
    const missing = { ...title, data: Buffer.from(title.data) };
    const { width, height } = title;
    const at = (fx, fy) => (Math.round(fy * height) * width + Math.round(fx * width)) * 4;
    const fill = [...title.data.subarray(at(0.05, 0.3), at(0.05, 0.3) + 4)];
    for (let y = Math.round(0.4 * height); y < Math.round(0.7 * height); y++) {
      for (let x = Math.round(0.3 * width); x < Math.round(0.7 * width); x++) missing.data.set(fill, (y * width + x) * 4);
    }
    assert.ok(compare(missing, native['title.png'], TOLERANCE).differing > MAX_CELLS, 'a picture without the customer passed');
    // Everything drawn 30 design points to the right.
    const shift = Math.round((30 * width) / 720);
    const moved = { ...title, data: Buffer.alloc(title.data.length) };
    for (let y = 0; y < height; y++) {
      title.data.copy(moved.data, (y * width + shift) * 4, y * width * 4, (y * width + width - shift) * 4);
    }
    assert.ok(compare(moved, native['title.png'], TOLERANCE).differing > MAX_CELLS, 'a picture moved sideways passed');
    writePng(path.join(work, 'fault-missing-layer.png'), missing);
  });
});
