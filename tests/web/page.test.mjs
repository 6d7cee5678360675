// The page around the game, in headless Chromium: loading, the browser features it needs, the browser gestures it
// keeps off the game, languages, an iframe on another origin, full screen, and a release with no test tooling.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { DESKTOP, PHONE, TALL_PHONE, observe, observeUntil, openPage, paths, startSession, workFolder } from './lib/harness.mjs';
import { waitAnalytics } from './lib/game.mjs';
import { meanColour, readPng } from './lib/pictures.mjs';
import { startServer } from './lib/server.mjs';

let session;
before(async () => {
  session = await startSession();
});
after(async () => {
  await session?.close();
});

const gameStarted = (page) => page.waitForFunction(() => document.getElementById('loading').hidden, null, { timeout: 60000 });

// Records every value the loading bar shows.
const RECORD_PROGRESS = `(() => {
  window.__progress = [];
  document.addEventListener('DOMContentLoaded', () => {
    const bar = document.getElementById('loading-bar');
    new MutationObserver(() => window.__progress.push(Number(bar.getAttribute('aria-valuenow'))))
      .observe(bar, { attributes: true, attributeFilter: ['aria-valuenow'] });
  });
})();`;

// The connection of a page slowed to `bytesPerSecond` (the DevTools protocol's network emulation).
async function slowNetwork(page, bytesPerSecond) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions', {
    offline: false,
    latency: 20,
    downloadThroughput: bytesPerSecond,
    uploadThroughput: bytesPerSecond,
  });
}

// Holds back the responses to the requests `pattern` matches until the function it resolves to is called.
async function holdBack(page, pattern) {
  let release;
  const held = new Promise((resolve) => (release = resolve));
  await page.route(pattern, async (route) => {
    await held;
    await route.continue();
  });
  return release;
}

describe('loading', () => {
  it('fills the bar up to 100 % with the downloaded share, then gives way to the game, with no console error', async () => {
    const handle = await openPage(session, PHONE, { initScripts: [RECORD_PROGRESS] });
    try {
      // A phone's connection, so the first screens' megabyte comes in many pieces.
      await slowNetwork(handle.page, 2e6);
      await handle.page.goto(session.url());
      await gameStarted(handle.page);
      const progress = await handle.page.evaluate(() => window.__progress);
      assert.ok(progress.length >= 2, `the bar moved ${progress.length} times`);
      assert.deepEqual([...progress].sort((a, b) => a - b), progress, `the bar went back: ${progress}`);
      assert.equal(progress[progress.length - 1], 100);
      assert.equal(await handle.page.isVisible('#message'), false);
      assert.deepEqual(handle.errors(), []);
    } finally {
      await handle.context.close();
    }
  });

  // What the first screens need comes first; the rest (the title's and the play screen's images, the music) is
  // mounted behind the splash, which waits for it once its logo is done, under the loading bar.
  it('holds the splash under the loading bar while the rest is on its way, then shows the title', async () => {
    const handle = await openPage(session, PHONE, { initScripts: [RECORD_PROGRESS] });
    let release = () => {};
    try {
      release = await holdBack(handle.page, '**/rest.data');
      await handle.page.goto(session.url());
      await observeUntil(handle.page, "document.getElementById('loading').hidden", { timeout: 60000 });
      // The logo plays for 3.5 s; then the bar comes back over it with the rest's share.
      await observeUntil(handle.page, "!document.getElementById('loading').hidden", { timeout: 20000 });
      await new Promise((resolve) => setTimeout(resolve, 1000));
      assert.equal(await observe(handle.page, "document.getElementById('loading').hidden"), false, 'the bar went');
      const percent = Number(await observe(handle.page, "document.getElementById('loading-bar').getAttribute('aria-valuenow')"));
      assert.ok(percent < 100, `the bar shows ${percent} % of the rest before it arrived`);
      assert.equal(await observe(handle.page, 'Module.tressmoorAssetsComplete'), false);
      const early = await observe(handle.page, "Module.FS.analyzePath('/data/analytics.jsonl').exists ? Module.FS.readFile('/data/analytics.jsonl', { encoding: 'utf8' }) : ''");
      assert.doesNotMatch(early, /"screen":"main"/, 'the title came before its files');

      release();
      await waitAnalytics(handle.page, { screen: 'main' }, { timeout: 30000 });
      assert.equal(await observe(handle.page, "document.getElementById('loading').hidden"), true, 'the bar stayed over the title');
      assert.deepEqual(handle.missingAssets(), []);
      assert.deepEqual(handle.errors(), []);
    } finally {
      release();
      await handle.context.close();
    }
  });

  // The program's script runs, and the program compiles, while the first screens' data is still on its way: the
  // game must not start before that data is mounted.
  it('starts on the first screens only once their data is mounted, however late it comes', async () => {
    const handle = await openPage(session, PHONE);
    let release = () => {};
    try {
      release = await holdBack(handle.page, '**/first.data');
      await handle.page.goto(session.url());
      // The program is in once the page's resource timing has its entry (the driver's request events can miss a
      // response the page reads as a stream).
      await handle.page.waitForFunction(
        () => performance.getEntriesByType('resource').some((e) => e.name.endsWith('/tressmoor.wasm') && e.responseEnd > 0),
        null,
        { timeout: 30000 },
      );
      await handle.page.waitForFunction(() => window.Module && typeof window.Module.FS === 'object', null, { timeout: 30000 });
      await new Promise((resolve) => setTimeout(resolve, 500));
      assert.equal(await observe(handle.page, "document.getElementById('loading').hidden"), false, 'the game started without its data');
      assert.equal(await observe(handle.page, "Module.FS.analyzePath('/assets/config').exists"), false);
      release();
      await gameStarted(handle.page);
      await waitAnalytics(handle.page, { screen: 'main' }, { timeout: 30000 });
      assert.deepEqual(handle.missingAssets(), []);
      assert.deepEqual(handle.errors(), []);
      // The page made the canvas's context while the downloads ran and the game took it over: it must be the one
      // the game asks for (engine/platform/web/GLViewWeb.cpp), whatever the page asked for.
      const attributes = JSON.parse(
        await observe(handle.page, "JSON.stringify(document.getElementById('canvas').getContext('webgl').getContextAttributes())"),
      );
      const wanted = { alpha: false, depth: true, stencil: true, antialias: false, premultipliedAlpha: true, preserveDrawingBuffer: false };
      assert.deepEqual(Object.fromEntries(Object.keys(wanted).map((key) => [key, attributes[key]])), wanted);
    } finally {
      release();
      await handle.context.close();
    }
  });

  for (const file of ['first.data', 'rest.data']) {
    it(`says that a download failed and offers to try again (${file})`, async () => {
      const handle = await openPage(session, PHONE);
      try {
        await handle.page.route(`**/${file}`, (route) => route.fulfill({ status: 404, body: 'not found' }));
        await handle.page.goto(session.url());
        await handle.page.waitForSelector('#message', { state: 'visible', timeout: 30000 });
        const escaped = file.replace('.', '\\.');
        assert.match(await handle.page.textContent('#message-text'), new RegExp(`could not be downloaded \\(${escaped}: HTTP 404\\)`));
        assert.equal(await handle.page.isVisible('#message-retry'), true);
        assert.equal(await handle.page.isVisible('#loading'), false);
      } finally {
        await handle.context.close();
      }
    });
  }
});

describe('what the browser must offer', () => {
  const cases = [
    {
      name: 'no WebAssembly',
      script: 'delete window.WebAssembly;',
      message: /needs a browser that runs WebAssembly/,
    },
    {
      name: 'no WebGL',
      script: `HTMLCanvasElement.prototype.getContext = function () { return null; };`,
      message: /needs WebGL with a stencil buffer/,
    },
    {
      name: 'WebGL without a stencil buffer',
      script: `(() => {
        const original = WebGLRenderingContext.prototype.getContextAttributes;
        WebGLRenderingContext.prototype.getContextAttributes = function () {
          return { ...original.call(this), stencil: false };
        };
      })();`,
      message: /needs WebGL with a stencil buffer/,
    },
  ];
  for (const { name, script, message } of cases) {
    it(`shows a clear message with ${name} and starts nothing`, async () => {
      const handle = await openPage(session, PHONE, { initScripts: [script] });
      const requested = [];
      handle.page.on('request', (request) => requested.push(new URL(request.url()).pathname));
      try {
        await handle.page.goto(session.url());
        await handle.page.waitForSelector('#message', { state: 'visible' });
        assert.match(await handle.page.textContent('#message-text'), message);
        assert.equal(await handle.page.isVisible('#message-retry'), false);
        // The program never runs (without WebAssembly nothing is even downloaded).
        await handle.page.waitForTimeout(500);
        assert.equal(await handle.page.evaluate(() => typeof window.Module), 'undefined', 'the program was started');
        assert.ok(!handle.log.some((m) => m.text.startsWith('[tressmoor]')), 'the program logged');
        if (name === 'no WebAssembly') assert.ok(!requested.some((p) => /\.(wasm|data)$/.test(p)), `downloaded ${requested}`);
      } finally {
        await handle.context.close();
      }
    });
  }
});

describe("the browser's own gestures", () => {
  it('never scroll, zoom, select or open a context menu over the game', async () => {
    const handle = await openPage(session, PHONE);
    try {
      await handle.page.goto(session.url());
      await gameStarted(handle.page);
      const facts = await handle.page.evaluate(() => {
        const style = (element) => getComputedStyle(element);
        const canvas = document.getElementById('canvas');
        const fire = (type, init = {}) => {
          const event = new MouseEvent(type, { bubbles: true, cancelable: true, ...init });
          canvas.dispatchEvent(event);
          return event.defaultPrevented;
        };
        window.scrollTo(0, 500);
        return {
          viewport: document.querySelector('meta[name=viewport]').content,
          touchAction: [style(document.body).touchAction, style(canvas).touchAction],
          userSelect: style(document.body).userSelect,
          overflow: style(document.documentElement).overflow,
          scrolled: window.scrollY,
          contextMenuPrevented: fire('contextmenu'),
          doubleClickPrevented: fire('dblclick'),
          selection: (() => {
            document.getSelection().selectAllChildren(document.body);
            return document.getSelection().toString().trim();
          })(),
        };
      });
      assert.match(facts.viewport, /user-scalable=no/);
      assert.match(facts.viewport, /maximum-scale=1/);
      assert.deepEqual(facts.touchAction, ['none', 'none']);
      assert.equal(facts.userSelect, 'none');
      assert.equal(facts.overflow, 'hidden');
      assert.equal(facts.scrolled, 0);
      assert.equal(facts.contextMenuPrevented, true);
      assert.equal(facts.doubleClickPrevented, true);
      assert.equal(facts.selection, '');
    } finally {
      await handle.context.close();
    }
  });

  it("fills a phone with the game, and keeps the portrait shape with the page's ink at the sides on a desktop", async () => {
    const cases = [
      { options: PHONE, canvas: { x: 0, y: 0, width: 360, height: 640 } },
      { options: TALL_PHONE, canvas: { x: 0, y: 0, width: 390, height: 844 } },
      { options: DESKTOP, canvas: { x: 415, y: 0, width: 450, height: 800 } },
    ];
    for (const { options, canvas } of cases) {
      const handle = await openPage(session, options);
      try {
        await handle.page.goto(session.url());
        await gameStarted(handle.page);
        const box = await handle.page.evaluate(() => {
          const r = document.getElementById('canvas').getBoundingClientRect();
          return { x: r.x, y: r.y, width: r.width, height: r.height };
        });
        assert.deepEqual(box, canvas, `${options.viewport.width} x ${options.viewport.height}`);
        if (canvas.x > 0) {
          const shot = readPng(await handle.page.screenshot());
          for (const x of [20, options.viewport.width - 20]) {
            const colour = meanColour(shot, { x: x - 10, y: 300, width: 20, height: 200 }).map(Math.round);
            assert.deepEqual(colour, [0x3b, 0x2a, 0x3a], `the bar at x = ${x}`);
          }
        }
      } finally {
        await handle.context.close();
      }
    }
  });

  it('follows a phone turned to landscape and back: the portrait shape in the middle, drawn at the new size', async () => {
    const handle = await openPage(session, PHONE);
    const { page } = handle;
    const layout = () =>
      page.evaluate(() => {
        const c = document.getElementById('canvas');
        const r = c.getBoundingClientRect();
        return { x: r.x, width: r.width, height: r.height, buffer: [c.width, c.height] };
      });
    try {
      await page.goto(session.url());
      await gameStarted(page);
      for (const [width, height] of [
        [640, 360],
        [360, 640],
      ]) {
        await page.setViewportSize({ width, height });
        const cssWidth = Math.min(width, (height * 9) / 16);
        await page.waitForFunction((w) => Math.abs(document.getElementById('canvas').width - w * 3) <= 1, cssWidth, { timeout: 5000 });
        const box = await layout();
        assert.deepEqual([box.x, box.width, box.height], [(width - cssWidth) / 2, cssWidth, height], `${width} x ${height}`);
        assert.ok(Math.abs(box.buffer[1] - height * 3) <= 1, `the drawing buffer is ${box.buffer} at ${width} x ${height}`);
      }
      assert.deepEqual(handle.errors(), []);
    } finally {
      await handle.context.close();
    }
  });
});

describe('language', () => {
  const cases = [
    { locale: 'en-US', query: '', fetched: ['lang-en'], html: 'en' },
    { locale: 'ko-KR', query: '', fetched: ['font-ko', 'lang-ko'], html: 'ko' },
    { locale: 'en-US', query: '?lang=ko', fetched: ['font-ko', 'lang-ko'], html: 'ko' },
    { locale: 'ko-KR', query: '?lang=en', fetched: ['lang-en'], html: 'en' },
    { locale: 'fr-FR', query: '?lang=xx', fetched: ['lang-en'], html: 'en' },
  ];
  for (const { locale, query, fetched, html } of cases) {
    it(`${locale}${query ? ` with ${query}` : ''} loads ${fetched.join(' and ')} only`, async () => {
      const handle = await openPage(session, { ...PHONE, locale });
      const requested = [];
      handle.page.on('request', (request) => requested.push(path.basename(new URL(request.url()).pathname)));
      try {
        await handle.page.goto(session.url(query));
        await gameStarted(handle.page);
        // Every package the page brings is in (the ones behind the game too).
        await observeUntil(handle.page, 'Module.tressmoorAssetsComplete === true');
        const languagePackages = requested.filter((name) => /^(lang|font)-.*\.data$/.test(name)).sort();
        assert.deepEqual(languagePackages, fetched.map((name) => `${name}.data`));
        assert.equal(await handle.page.evaluate(() => document.documentElement.lang), html);
        assert.ok(requested.includes(`title_${html}.png`), `the loading screen showed ${requested.filter((n) => n.startsWith('title_'))}`);
      } finally {
        await handle.context.close();
      }
    });
  }
});

describe('inside an iframe of another origin', () => {
  let portal;
  after(async () => {
    await portal?.close();
  });

  it('starts, and offers full screen only where the portal allows it', async () => {
    const frame = (allow) =>
      `<!doctype html><link rel="icon" href="data:,"><body style="margin:0;background:#222"><iframe id="game" src="${session.url()}" ` +
      `width="360" height="640" style="border:0" ${allow}></iframe></body>`;
    portal = await startServer({
      mounts: { '/': workFolder('portal') },
      pages: { '/allow.html': frame('allow="fullscreen; autoplay"'), '/plain.html': frame('') },
    });
    assert.notEqual(new URL(portal.url).port, new URL(session.url()).port, 'the portal is another origin');
    for (const [page, fullscreen] of [
      ['allow.html', true],
      ['plain.html', false],
    ]) {
      const handle = await openPage(session, DESKTOP);
      try {
        await handle.page.goto(portal.url + page);
        const game = handle.page.frameLocator('#game');
        await game.locator('#loading').waitFor({ state: 'hidden', timeout: 60000 });
        assert.equal(await game.locator('#fullscreen').isVisible(), fullscreen, page);
        const size = await game.locator('#canvas').evaluate((c) => [c.clientWidth, c.clientHeight]);
        assert.deepEqual(size, [360, 640]);
        assert.deepEqual(handle.errors(), []);
      } finally {
        await handle.context.close();
      }
    }
  });
});

describe('full screen', () => {
  it('the button takes the game to full screen', async () => {
    const handle = await openPage(session, DESKTOP);
    try {
      await handle.page.goto(session.url());
      await gameStarted(handle.page);
      await handle.page.click('#fullscreen');
      await handle.page.waitForFunction(() => document.fullscreenElement !== null, null, { timeout: 10000 });
      assert.equal(await handle.page.evaluate(() => document.fullscreenElement.id), 'stage');
      await handle.page.waitForSelector('#fullscreen', { state: 'hidden', timeout: 5000 });
      await handle.page.evaluate(() => document.exitFullscreen());
      await handle.page.waitForSelector('#fullscreen', { state: 'visible', timeout: 5000 });
    } finally {
      await handle.context.close();
    }
  });
});

describe('the release folder', () => {
  it('carries the notices of the fonts and of every library compiled into the program', () => {
    const licenses = path.join(paths.release, 'licenses');
    const fonts = path.join(paths.assets, 'fonts');
    for (const name of fs.readdirSync(fonts).filter((n) => n.endsWith('.LICENSE'))) {
      assert.ok(fs.existsSync(path.join(licenses, name)), `licenses/${name} is missing`);
    }
    const notices = fs.readFileSync(path.join(licenses, 'THIRD-PARTY-NOTICES.md'), 'utf8');
    assert.equal(notices, fs.readFileSync(path.join(paths.assets, '../packaging/THIRD-PARTY-NOTICES.md'), 'utf8'));
    for (const library of ['FreeType', 'libpng', 'SQLite', 'zlib', "Emscripten's runtime"]) {
      assert.match(notices, new RegExp(`^## ${library}`, 'm'), `no entry for ${library}`);
    }
  });

  it('carries no test tooling: no scenario scripts, and ?script= runs nothing', async () => {
    assert.equal(fs.existsSync(path.join(paths.release, 'scenarios')), false);
    const html = fs.readFileSync(path.join(paths.release, 'index.html'), 'utf8');
    const manifest = JSON.parse(/<script type="application\/json" id="manifest">(.*?)<\/script>/s.exec(html)[1]);
    assert.equal(manifest.test, false);
    const handle = await openPage(session, PHONE);
    const requested = [];
    handle.page.on('request', (request) => requested.push(new URL(request.url()).pathname));
    try {
      await handle.page.goto(session.url('?script=engine-basic.txt'));
      await gameStarted(handle.page);
      await handle.page.waitForTimeout(500);
      assert.ok(!requested.some((p) => p.includes('scenarios')), `requested ${requested}`);
      assert.ok(!handle.log.some((m) => m.text.startsWith('{"frame"')), 'a dump line was printed');
      assert.equal(await handle.page.evaluate(() => window.tressmoorExit), undefined);
    } finally {
      await handle.context.close();
    }
  });
});
