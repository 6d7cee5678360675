// Starts the headless Chromium the browser tests and benchmarks drive: the machine's own browser (never one a driver
// downloads), with WebGL through SwiftShader and nothing that reaches out to the network.
import fs from 'node:fs';
import path from 'node:path';
import { chromium } from 'playwright-core';

// The browser: $TRESSMOOR_CHROMIUM when set, else the first chromium (or chromium-browser, google-chrome) on PATH.
export function findChromium(env = process.env) {
  if (env.TRESSMOOR_CHROMIUM) {
    if (!fs.existsSync(env.TRESSMOOR_CHROMIUM)) {
      throw new Error(`TRESSMOOR_CHROMIUM names ${env.TRESSMOOR_CHROMIUM}, which does not exist`);
    }
    return env.TRESSMOOR_CHROMIUM;
  }
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    for (const dir of String(env.PATH || '').split(path.delimiter)) {
      if (!dir) continue;
      const candidate = path.join(dir, name);
      try {
        fs.accessSync(candidate, fs.constants.X_OK);
        return candidate;
      } catch {
        // not here
      }
    }
  }
  throw new Error('no chromium on PATH: run scripts/install-deps.sh, or set TRESSMOOR_CHROMIUM to a browser');
}

export const isRoot = () => typeof process.getuid === 'function' && process.getuid() === 0;

// The command-line flags: headless with WebGL 1 on SwiftShader (the page needs a stencil buffer), and Chromium's
// own background connections off (this machine's network refuses them, many at a time).
export function chromiumArgs() {
  return [
    '--headless=new',
    '--use-angle=swiftshader',
    '--enable-unsafe-swiftshader',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    '--disable-quic',
    '--no-first-run',
    '--no-default-browser-check',
    // A hidden page keeps its timers and frames as the page asks; the tests hide pages on purpose and check what
    // the page itself does then.
    '--disable-background-timer-throttling',
    '--disable-renderer-backgrounding',
    '--disable-backgrounding-occluded-windows',
    // Sound starts only after the page had a tap, a click or a key: the rule of the browsers players use (and
    // Chrome's own default; "user-gesture-required" would let Web Audio start at once).
    '--autoplay-policy=document-user-activation-required',
  ];
}

// Launches the browser in a new, empty profile (Playwright makes a temporary user data folder and removes it on
// close). The sandbox stays on unless this runs as root, where Chromium will not start with it.
export async function launchBrowser({ args = [] } = {}) {
  return chromium.launch({
    executablePath: findChromium(),
    headless: false,
    args: [...chromiumArgs(), ...args],
    chromiumSandbox: !isRoot(),
    timeout: 60000,
  });
}
