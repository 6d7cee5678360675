// The release page played as a person plays it, in headless Chromium: fingers on a phone-sized touch screen (and a
// mouse on a desktop), sound that starts only once a tap allowed it, a hidden tab, the back key. The game is
// watched from outside: its analytics log and store in the program's file system, the page's Web Audio calls, and
// pictures of the screen compared with the native executable's.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { DESKTOP, PHONE, gameStarted, observe, observeUntil, openGamePage, paths, startSession, touchScreen, workFolder } from './lib/harness.mjs';
import { nativeAvailable, runNative } from './lib/native.mjs';
import { AUDIO_PROBE, HIDEABLE_PAGE } from './lib/probes.mjs';
import { analytics, frameRect, linePath, tapAt, tapUntil, toCss, tracePath, waitAnalytics } from './lib/game.mjs';
import { compare, crop, readPng } from './lib/pictures.mjs';

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Places on the screen, in design points (docs/scenario-script.md, the popups' layouts).
const CONSENT_OK = [360, 480];
const START = [360, 640];
const RESULT_BUTTON = [360, 205];
const EXIT_NOPE = [490, 626];
const EXIT_YES = [239, 626];
// The exit alert's panel, inside its edges: the same pixels whatever the dimmed scene behind it shows.
const EXIT_PANEL = { x: 90, y: 520, width: 540, height: 380 };

let session;
let work;
let lines;
let exitAlert;

before(async () => {
  if (!nativeAvailable()) return;
  session = await startSession();
  work = workFolder('play');
  lines = { 1: linePath(1, work), 2: linePath(2, work) };
  // The exit alert as the native executable draws it, opened by the back key on the title.
  const run = runNative({
    script: 'wait 4\ntap 360 480\nwait 0.5\nkey back\nwait 0.5\nscreenshot exit.png\n',
    args: ['--seed', '1'],
    render: true,
    dataDir: path.join(work, 'native-exit'),
    cwd: work,
  });
  assert.equal(run.status, 0, run.stderr);
  exitAlert = readPng(path.join(work, 'exit.png'));
});
after(async () => {
  await session?.close();
});

// A design rectangle (origin lower left) of a 1080 × 1920 native picture.
const nativeCrop = (image, r) => {
  const s = image.width / 720;
  return crop(image, { x: Math.round(r.x * s), y: Math.round((1280 - r.y - r.height) * s), width: Math.round(r.width * s), height: Math.round(r.height * s) });
};
// The same rectangle of the page, as the screen shows it (device pixels).
async function pageCrop(page, rect, r) {
  const topLeft = toCss(rect, r.x, r.y + r.height);
  const shot = await page.screenshot({ clip: { x: topLeft.x, y: topLeft.y, width: r.width * rect.scale, height: r.height * rect.scale }, scale: 'device' });
  return readPng(shot);
}

describe('a round played with touches on a phone', { skip: !nativeAvailable() && `no native executable at ${paths.native}` }, () => {
  it('consent, title music after the first tap, two fingers, a clear, a miss, a retry, a hidden tab and the back key', async () => {
    const handle = await openGamePage(session, PHONE, { initScripts: [AUDIO_PROBE, HIDEABLE_PAGE] });
    const { page } = handle;
    try {
      const touch = await touchScreen(page);
      const rect = await frameRect(page);

      // The splash, then the title with the consent form over it. No sound may start before a tap allows it.
      await waitAnalytics(page, { screen: 'main' }, { timeout: 15000 });
      await sleep(300);
      const before = await observe(page, 'window.__audio.snapshot()');
      assert.equal(before.running, false, 'sound ran before any tap');
      const early = (await observe(page, 'window.__audio.events()')).filter((e) => e.what === 'start' && !e.loop);
      assert.deepEqual(early, [], 'effects were started before sound was allowed');

      // The consent's OK is the first tap: it allows sound, and the title's music plays.
      await tapAt(touch, rect, ...CONSENT_OK);
      await observeUntil(page, 'window.__audio.snapshot().music', { timeout: 5000 });

      // Tap to start: the clipper's sweep, the play screen, stage 1 (its line takes touches after the slide and
      // the tutorial's first moments).
      await sleep(500);
      await tapUntil(page, touch, rect, START, { event: 'stage_play' }, { every: 3000 });
      await sleep(2500);

      // Stage 1 traced by finger 0; halfway a second finger lands on the hair off the line and moves: it must
      // neither cut nor end the game.
      let second = false;
      await tracePath(touch, rect, lines[1].points, {
        during: async (fraction) => {
          if (second || fraction < 0.4) return;
          second = true;
          const a = toCss(rect, 100, 600);
          const b = toCss(rect, 140, 640);
          await touch.down(1, a.x, a.y);
          await sleep(32);
          await touch.move(1, b.x, b.y);
          await sleep(32);
          await touch.up(1);
        },
      });
      let log = await waitAnalytics(page, { event: 'stage_clear', params: { stage: '1' } });
      assert.ok(!log.some((l) => l.event === 'game_over'), 'the second finger ended the game');

      // The result's next button: stage 2 slides in.
      await sleep(2000);
      await tapUntil(page, touch, rect, RESULT_BUTTON, { event: 'stage_play' }, { count: 2 });
      await sleep(2500);

      // A miss: the finger leaves the line. The result offers a retry, which replays stage 2.
      const [sx, sy] = lines[2].points[0];
      await tracePath(touch, rect, [
        [sx, sy],
        [sx, sy - 10],
        [sx, sy - 40],
        [sx, sy - 100],
      ]);
      await waitAnalytics(page, { event: 'game_over', params: { over_type: 'draw_miss', stage: '2' } });
      await sleep(1300);
      await tapUntil(page, touch, rect, RESULT_BUTTON, { event: 'stage_play' }, { count: 3 });
      await sleep(2500);

      // The tab hidden for longer than the stage's clock: the music pauses, the clock holds, and both go on once
      // the tab is shown again.
      assert.equal((await observe(page, 'window.__audio.snapshot()')).music, true, 'no music before hiding');
      await observe(page, 'window.__setHidden(true)');
      await sleep(500);
      assert.equal((await observe(page, 'window.__audio.snapshot()')).music, false, 'the music went on in a hidden tab');
      await sleep((lines[2].limit + 2) * 1000);
      await observe(page, 'window.__setHidden(false)');
      await observeUntil(page, 'window.__audio.snapshot().music', { timeout: 5000 });
      await sleep(500);
      log = await analytics(page);
      assert.ok(!log.some((l) => l.params && l.params.over_type === 'timeout'), 'the hidden time ran the clock out');
      await tracePath(touch, rect, lines[2].points);
      await waitAnalytics(page, { event: 'stage_clear', params: { stage: '2' } });

      // The back key on the result: Escape, and then Backspace, opens the exit alert; "nope" closes it.
      await sleep(2300);
      const nativePanel = nativeCrop(exitAlert, EXIT_PANEL);
      const withoutAlert = await pageCrop(page, rect, EXIT_PANEL);
      assert.ok(compare(withoutAlert, nativePanel).share > 0.2, 'the screen looked like the exit alert before the back key');
      // The panel drops in and out over a few frames: the picture is taken again until it settles (5 s at most).
      const panelUntil = async (reference, settled) => {
        let result;
        for (const deadline = Date.now() + 5000; Date.now() < deadline; await sleep(250)) {
          result = compare(await pageCrop(page, rect, EXIT_PANEL), reference);
          if (settled(result)) break;
        }
        return result;
      };
      for (const key of ['Escape', 'Backspace']) {
        await page.keyboard.press(key);
        const shown = await panelUntil(nativePanel, (r) => r.share <= 0.05);
        assert.ok(shown.share <= 0.05, `${key}: the exit alert is not on the screen (${shown.differing} cells differ):\n${shown.map}`);
        await tapAt(touch, rect, ...EXIT_NOPE);
        // Gone once the screen is as it was before the alert: a back key while the panel still slides out would
        // reach the leaving alert, as a player's would.
        const gone = await panelUntil(withoutAlert, (r) => r.share <= 0.05);
        assert.ok(gone.share <= 0.05, `${key}: "nope" left the alert open (${gone.differing} cells differ from before it):\n${gone.map}`);
      }
      assert.deepEqual(handle.errors(), []);
      assert.deepEqual(handle.missingAssets(), []);
    } finally {
      await handle.context.close();
    }
  });
});

// A desktop-sized game page on the title with the consent form answered by a click, and a click at design points.
async function openDesktopTitle() {
  const handle = await openGamePage(session, DESKTOP);
  const { page } = handle;
  const rect = await frameRect(page);
  const click = async (x, y) => {
    const at = toCss(rect, x, y);
    await page.mouse.click(at.x, at.y);
  };
  try {
    await waitAnalytics(page, { screen: 'main' }, { timeout: 15000 });
    await sleep(300);
    await click(...CONSENT_OK);
    await sleep(500);
  } catch (error) {
    await handle.context.close();
    throw error;
  }
  return { handle, page, rect, click };
}

describe('a stage played with the mouse on a desktop', { skip: !nativeAvailable() && `no native executable at ${paths.native}` }, () => {
  it('the mouse is the finger: consent, start and a cleared stage', async () => {
    const { handle, page, rect, click } = await openDesktopTitle();
    try {
      for (let attempt = 0; attempt < 4; attempt++) {
        await click(...START);
        try {
          await waitAnalytics(page, { event: 'stage_play' }, { timeout: 3000 });
          break;
        } catch {
          // the title still held the click: again
        }
      }
      await waitAnalytics(page, { event: 'stage_play' });
      await sleep(2500);
      const points = lines[1].points.map(([x, y]) => toCss(rect, x, y));
      await page.mouse.move(points[0].x, points[0].y);
      await page.mouse.down();
      for (let i = 1; i < points.length; i++) {
        await page.mouse.move(points[i].x, points[i].y, { steps: 8 });
      }
      await page.mouse.up();
      await waitAnalytics(page, { event: 'stage_clear', params: { stage: '1' } });
      assert.deepEqual(handle.errors(), []);
    } finally {
      await handle.context.close();
    }
  });
});

describe('leaving the game', { skip: !nativeAvailable() && `no native executable at ${paths.native}` }, () => {
  it("the exit alert's yes ends the game; the page says goodbye and its button starts another", async () => {
    const { handle, page, click } = await openDesktopTitle();
    try {
      await page.keyboard.press('Escape');
      await sleep(700);
      await click(...EXIT_YES);
      await page.waitForSelector('#message', { state: 'visible', timeout: 10000 });
      assert.match(await page.textContent('#message-text'), /Thanks for playing/);
      assert.equal(await page.textContent('#message-retry'), 'Play again');
      await page.click('#message-retry');
      await gameStarted(page);
      assert.equal(await page.isVisible('#message'), false);
      assert.deepEqual(handle.errors(), []);
    } finally {
      await handle.context.close();
    }
  });
});
