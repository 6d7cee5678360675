// Every scenario script of tests/scenarios/ that the web build can run gives the same output in the browser (the
// test variant of the page) as the native executable's headless run: the same dump lines, autoplay lines and exit
// status, and for a failing script the same failure message. Only the renderer's own figures are left out.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { paths, startSession, workFolder } from './lib/harness.mjs';
import { nativeAvailable, runNative } from './lib/native.mjs';
import { runScenarioPage } from './lib/scenario-page.mjs';

// The options each script runs with natively (tests/scenarios/scenarios.cmake); the same go to the page.
const OPTIONS = {
  'game-gift-balloon.txt': ['--show', 'gift_box'],
  'around-gift-video.txt': ['--show', 'gift'],
};
// Scripts that run as a second launch on the first one's saved data.
const RELAUNCHES = {
  'shell-startup.txt': 'shell-relaunch.txt',
  'around-settings.txt': 'around-settings-relaunch.txt',
};
// Not run here, with the reason.
const LEFT_OUT = {
  'around-full.txt': 'plays on an asset tree of three stages made for it; the page serves the shipped assets',
  'around-full-analytics.txt': 'the analytics lines around-full.txt must write, not a script',
  'screens-pixels.txt': 'its pictures are compared by pictures.test.mjs',
};

// The renderer's figures differ between WebGL and the native GL driver by design; the store's run times and date are
// the wall clock's at launch (two native runs differ in them too), so only their presence is compared.
const RENDERER_FIELDS = ['render'];
const WALL_CLOCK_KEYS = ['QUELMAR_FIRST_RUN_TIME', 'QUELMAR_LAST_RUN_TIME', 'QUELMAR_TODAY_DATE'];

function comparable(lines) {
  return lines.map((line) => {
    if (!line.startsWith('{')) return line;
    const value = JSON.parse(line);
    for (const field of RENDERER_FIELDS) delete value[field];
    for (const key of WALL_CLOCK_KEYS) {
      if (value.store && key in value.store) value.store[key] = '(wall clock)';
    }
    return JSON.stringify(value);
  });
}

// The paths where two values differ, for a failure message that can be read.
function differences(a, b, at = '', out = []) {
  if (out.length >= 12) return out;
  if (a && b && typeof a === 'object' && typeof b === 'object') {
    for (const key of new Set([...Object.keys(a), ...Object.keys(b)])) differences(a[key], b[key], at ? `${at}.${key}` : key, out);
  } else if (JSON.stringify(a) !== JSON.stringify(b)) {
    out.push(`${at}: browser ${JSON.stringify(a)}, native ${JSON.stringify(b)}`);
  }
  return out;
}

function assertSameOutput(web, native, label) {
  const w = comparable(web);
  const n = comparable(native);
  for (let i = 0; i < Math.max(w.length, n.length); i++) {
    if (w[i] === n[i]) continue;
    const detail =
      w[i] && n[i] && w[i].startsWith('{') && n[i].startsWith('{')
        ? differences(JSON.parse(w[i]), JSON.parse(n[i])).join('\n  ')
        : `browser: ${w[i]}\n  native:  ${n[i]}`;
    assert.fail(`${label}: line ${i + 1} of standard output differs (${w.length} lines in the browser, ${n.length} natively):\n  ${detail}`);
  }
}

// A failure line names the script by the path it was given: only its name is compared.
const failureLines = (text) =>
  text
    .split('\n')
    .filter((line) => /\.txt:\d+: /.test(line))
    .map((line) => line.replace(/^.*?([^/\s]+\.txt:\d+: )/, '$1'));

// TRESSMOOR_SCENARIOS=a.txt,b.txt runs only those (ctest runs each script as a test of its own, side by side).
const only = (process.env.TRESSMOOR_SCENARIOS || '').split(',').filter(Boolean);
const scripts = fs
  .readdirSync(paths.scenarios)
  .filter((name) => name.endsWith('.txt') && !Object.hasOwn(LEFT_OUT, name) && !Object.values(RELAUNCHES).includes(name))
  .filter((name) => only.length === 0 || only.includes(name))
  .sort();
for (const name of only) {
  if (!scripts.includes(name)) throw new Error(`TRESSMOOR_SCENARIOS names ${name}, which is no runnable script here`);
}

let session;
before(async () => {
  session = await startSession();
});
after(async () => {
  await session?.close();
});

describe('scenario scripts: the browser prints what the native executable prints', { skip: !nativeAvailable() && `no native executable at ${paths.native}` }, () => {
  for (const name of scripts) {
    it(name, async () => {
      const args = ['--seed', '1', ...(OPTIONS[name] || [])];
      const work = workFolder(`scenario-${name}`);
      const runs = [name, ...(RELAUNCHES[name] ? [RELAUNCHES[name]] : [])];
      let data = null;
      for (const [index, script] of runs.entries()) {
        const native = runNative({
          scriptFile: path.join(paths.scenarios, script),
          args,
          dataDir: path.join(work, 'native-data'),
          cwd: work,
          keepData: index > 0,
        });
        const web = await runScenarioPage(session, script, { args, data });
        data = web.files;
        const label = `${script}${index > 0 ? ' (the second launch)' : ''}`;
        assert.deepEqual(web.pageErrors, [], `${label}: the page threw`);
        assert.equal(web.status, native.status, `${label}: exit status; browser's standard error:\n${web.stderr.join('\n')}`);
        assertSameOutput(web.stdout, native.stdout, label);
        assert.deepEqual(failureLines(web.stderr.join('\n')), failureLines(native.stderr), `${label}: failure messages`);
      }
    });
  }
});

describe('scripts left out', () => {
  it('are only those that need what the page cannot give, and each still exists', () => {
    for (const name of [...Object.keys(LEFT_OUT), ...Object.keys(OPTIONS), ...Object.entries(RELAUNCHES).flat()]) {
      assert.ok(fs.existsSync(path.join(paths.scenarios, name)), `${name} is named here but is not in tests/scenarios/`);
    }
  });
});
