// What the browser tests share: where the built pages are, one server and one browser per test file, pages that
// record their console, and fingers put down through the DevTools protocol (several at once, as on a phone).
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { launchBrowser } from './browser.mjs';
import { startServer } from './server.mjs';

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../..');

export const paths = {
  release: process.env.TRESSMOOR_WEB_RELEASE || path.join(repo, 'build-web/release'),
  test: process.env.TRESSMOOR_WEB_TEST || path.join(repo, 'build-web/test'),
  native: process.env.TRESSMOOR_NATIVE || path.join(repo, 'build/tressmoor'),
  scenarios: path.join(repo, 'tests/scenarios'),
  assets: path.join(repo, 'assets'),
};

export function workFolder(name) {
  const base = process.env.TRESSMOOR_WEB_WORK || path.join(os.tmpdir(), 'tressmoor-web-tests');
  const dir = path.join(base, name);
  fs.rmSync(dir, { recursive: true, force: true });
  fs.mkdirSync(dir, { recursive: true });
  return dir;
}

// The viewports the tests play in: a phone in portrait of the game's own shape (9:16, 3 device pixels per CSS pixel,
// touch), a taller phone (19.5:9, where the game shows more height) and a desktop window wider than the game (bars
// at the sides, a mouse).
export const PHONE = { viewport: { width: 360, height: 640 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
export const TALL_PHONE = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
export const DESKTOP = { viewport: { width: 1280, height: 800 }, deviceScaleFactor: 1, isMobile: false, hasTouch: false };

// Starts the server (the release folder at /, the test variant at /test/) and the browser; `extraPages` are HTML
// strings served at their paths (a portal page around an iframe). Call close() in the file's after hook.
export async function startSession({ extraPages = {} } = {}) {
  const mounts = { '/': paths.release };
  if (fs.existsSync(paths.test)) mounts['/test/'] = paths.test;
  const server = await startServer({ mounts, pages: extraPages });
  const browser = await launchBrowser();
  return {
    server,
    browser,
    url: (rel = '') => server.url + rel,
    close: async () => {
      await browser.close();
      await server.close();
    },
  };
}

// A page in a fresh context (its own empty storage) that records every console message and page error.
export async function openPage(session, contextOptions = PHONE, { initScripts = [] } = {}) {
  const context = await session.browser.newContext(contextOptions);
  const page = await context.newPage();
  const log = [];
  page.on('console', (message) => log.push({ type: message.type(), text: message.text() }));
  page.on('pageerror', (error) => log.push({ type: 'pageerror', text: String(error && error.stack ? error.stack : error) }));
  for (const script of initScripts) await page.addInitScript(script);
  return {
    context,
    page,
    log,
    errors: () => log.filter((m) => m.type === 'error' || m.type === 'pageerror'),
    // Lines of the program's log that say an asset was asked for and not there (a placeholder shown instead).
    missingAssets: () => log.filter((m) => /no asset|not found|cannot find|placeholder|is missing/i.test(m.text)).map((m) => m.text),
  };
}

// Waits for a console line that matches `pattern` (a RegExp), counting from `from` (an index into the log).
export async function waitForLine(handle, pattern, { from = 0, timeout = 60000 } = {}) {
  const deadline = Date.now() + timeout;
  for (;;) {
    const found = handle.log.slice(from).find((m) => pattern.test(m.text));
    if (found) return found.text;
    if (Date.now() > deadline) {
      const tail = handle.log.slice(-15).map((m) => `  ${m.type}: ${m.text}`).join('\n');
      throw new Error(`no console line matched ${pattern} within ${timeout} ms; the last lines:\n${tail}`);
    }
    await new Promise((resolve) => setTimeout(resolve, 25));
  }
}

// Fingers on the page's screen through the DevTools protocol, in CSS pixels of the viewport: `down(id, x, y)`,
// `move(id, x, y)`, `up(id)`; every call sends the whole set of fingers touching, as a touch screen does.
export async function touchScreen(page) {
  const cdp = await page.context().newCDPSession(page);
  const fingers = new Map();
  const points = () => [...fingers.entries()].map(([id, p]) => ({ id, x: p.x, y: p.y, radiusX: 4, radiusY: 4, force: 1 }));
  return {
    async down(id, x, y) {
      fingers.set(id, { x, y });
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: points() });
    },
    async move(id, x, y) {
      fingers.set(id, { x, y });
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: points() });
    },
    async up(id) {
      fingers.delete(id);
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: points() });
    },
    async tap(x, y, id = 0) {
      await this.down(id, x, y);
      await new Promise((resolve) => setTimeout(resolve, 50));
      await this.up(id);
    },
    cdp,
  };
}

// Reads the page without giving it a user gesture. Playwright's own evaluate() runs with one, which would allow the
// page to start sound as if the player had tapped; the tests of what happens before the first tap read the page
// through this instead (the DevTools protocol's Runtime.evaluate, whose userGesture is off).
const observers = new WeakMap();
export async function observe(page, expression) {
  let cdp = observers.get(page);
  if (!cdp) {
    cdp = await page.context().newCDPSession(page);
    observers.set(page, cdp);
  }
  const { result, exceptionDetails } = await cdp.send('Runtime.evaluate', {
    expression,
    returnByValue: true,
    awaitPromise: true,
    userGesture: false,
  });
  if (exceptionDetails) throw new Error(`${expression}: ${exceptionDetails.exception?.description || exceptionDetails.text}`);
  return result.value;
}

// Waits until `expression` is truthy in the page (read as observe() reads); resolves to its value.
export async function observeUntil(page, expression, { timeout = 30000, interval = 50 } = {}) {
  const deadline = Date.now() + timeout;
  for (;;) {
    let value;
    try {
      value = await observe(page, expression);
    } catch (error) {
      // A page between two documents (a reload) has no context for a moment.
      if (!/context|Cannot find|destroyed/i.test(error.message)) throw error;
    }
    if (value) return value;
    if (Date.now() > deadline) throw new Error(`the page never had ${expression} within ${timeout} ms`);
    await new Promise((resolve) => setTimeout(resolve, interval));
  }
}

// The game has replaced the loading screen.
export const gameStarted = (page, timeout = 60000) =>
  observeUntil(page, "document.getElementById('loading') && document.getElementById('loading').hidden", { timeout });

// A page of the release in a fresh context, loaded and past its loading screen (the game has drawn).
export async function openGamePage(session, contextOptions, { initScripts = [], query = '' } = {}) {
  const handle = await openPage(session, contextOptions, { initScripts });
  await handle.page.goto(session.url(query));
  await gameStarted(handle.page);
  return handle;
}
