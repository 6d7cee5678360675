// The native executable's headless runs, which the browser's runs are compared with: the same scenario script,
// seed and options on a fresh data folder, its standard output as lines and its exit status.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { paths } from './harness.mjs';

export function nativeAvailable() {
  return fs.existsSync(paths.native);
}

// Runs `tressmoor --headless` with the script text on standard input (or `scriptFile`), in `cwd` (where screenshot
// files land), on `dataDir` (created empty unless `keepData`).
export function runNative({ script, scriptFile, args = [], dataDir, cwd, keepData = false, render = false, timeout = 300000 }) {
  if (!keepData) fs.rmSync(dataDir, { recursive: true, force: true });
  fs.mkdirSync(dataDir, { recursive: true });
  const argv = ['--headless', ...(render ? ['--render'] : []), '--data-dir', dataDir, ...args];
  if (scriptFile) argv.push('--script', scriptFile);
  const result = spawnSync(paths.native, argv, {
    cwd: cwd || dataDir,
    input: scriptFile ? undefined : script,
    encoding: 'utf8',
    timeout,
    maxBuffer: 64 * 1024 * 1024,
    env: { ...process.env, LP_NUM_THREADS: '2', XDG_CACHE_HOME: path.join(cwd || dataDir, '.cache') },
  });
  if (result.error) throw result.error;
  return {
    status: result.status,
    stdout: result.stdout.split('\n').filter((line) => line.length > 0),
    stderr: result.stderr,
  };
}

// The dumps (JSON lines) of a run, parsed.
export function dumpsOf(lines) {
  return lines.filter((line) => line.startsWith('{')).map((line) => JSON.parse(line));
}
