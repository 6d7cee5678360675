// The saved game in the browser: kept in IndexedDB across a reload, a damaged store moved aside for a fresh one, and
// a browser that refuses to store anything more (a full quota) still playing, with the progress kept in memory.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { PHONE, gameStarted, openGamePage, paths, startSession, touchScreen, waitForLine, workFolder } from './lib/harness.mjs';
import { nativeAvailable } from './lib/native.mjs';
import { frameRect, linePath, storeValues, tapAt, tapUntil, tracePath, waitAnalytics } from './lib/game.mjs';
import { FULL_QUOTA } from './lib/probes.mjs';

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

let session;
let work;
let line1;
before(async () => {
  if (!nativeAvailable()) return;
  // A page of the same origin without the game, to change the saved data while no game runs.
  session = await startSession({ extraPages: { '/away.html': '<!doctype html><link rel="icon" href="data:,"><title>away</title>' } });
  work = workFolder('store');
  line1 = linePath(1, work);
});
after(async () => {
  await session?.close();
});

// From a fresh page to stage 1 cleared: the consent answered, then (optionally) the music switched off in the
// settings, the start tap and the line traced.
async function clearStageOne(page, { muteMusic = false } = {}) {
  const touch = await touchScreen(page);
  const rect = await frameRect(page);
  await waitAnalytics(page, { screen: 'main' }, { timeout: 15000 });
  await sleep(300);
  await tapAt(touch, rect, 360, 480);
  await sleep(300);
  if (muteMusic) {
    await tapAt(touch, rect, 659, 1222);
    await sleep(400);
    await tapAt(touch, rect, 442, 801);
    await sleep(200);
    await tapAt(touch, rect, 5, 5);
    await sleep(500);
  }
  await tapUntil(page, touch, rect, [360, 640], { event: 'stage_play' }, { every: 3000 });
  await sleep(2500);
  await tracePath(touch, rect, line1.points);
  await waitAnalytics(page, { event: 'stage_clear', params: { stage: '1' } });
}

// Runs `body` against IndexedDB's copy of the writable folder, in the page (the platform's layout: a database named
// after the mount point, store FILE_DATA, one entry per path).
const IDB_ENTRY = async (page, file, action, contents = null) =>
  page.evaluate(
    ({ file, action, contents }) =>
      new Promise((resolve, reject) => {
        const open = indexedDB.open('/data');
        open.onerror = () => reject(open.error);
        open.onsuccess = () => {
          const db = open.result;
          if (!db.objectStoreNames.contains('FILE_DATA')) return resolve(null);
          const tx = db.transaction(['FILE_DATA'], action === 'read' ? 'readonly' : 'readwrite');
          const store = tx.objectStore('FILE_DATA');
          let result = null;
          if (action === 'read') {
            const get = store.get(file);
            get.onsuccess = () => (result = get.result ? Array.from(get.result.contents || []) : null);
          } else {
            const get = store.get(file);
            get.onsuccess = () => {
              const entry = get.result;
              store.put({ ...entry, timestamp: new Date(), contents: Uint8Array.from(contents) }, file);
            };
          }
          tx.oncomplete = () => {
            db.close();
            resolve(result);
          };
          tx.onerror = () => reject(tx.error);
        };
      }),
    { file, action, contents },
  );

describe('the saved game', { skip: !nativeAvailable() && `no native executable at ${paths.native}` }, () => {
  it('a reload keeps the cleared stage and the music switch', async () => {
    const handle = await openGamePage(session, PHONE);
    const { page } = handle;
    try {
      await clearStageOne(page, { muteMusic: true });
      await sleep(1000);
      const saved = await IDB_ENTRY(page, '/data/settings.sqlite', 'read');
      assert.ok(saved && saved.length > 0, 'nothing was saved in IndexedDB');
      await page.reload();
      await gameStarted(page);
      await waitAnalytics(page, { screen: 'main' }, { timeout: 15000 });
      const store = await storeValues(page, work);
      assert.equal(store.USER_CLEAR_STAGE, 1);
      assert.equal(store.QUELMAR_BGM_MUTE, true);
      assert.deepEqual(handle.errors(), []);
    } finally {
      await handle.context.close();
    }
  });

  it('a damaged store is moved aside and a fresh one starts', async () => {
    const handle = await openGamePage(session, PHONE);
    const { page } = handle;
    try {
      await clearStageOne(page);
      await sleep(1000);
      // Away from the game (which saves its folder as the page goes), the first half of the database and of its
      // write-ahead log overwritten (the log holds the newest pages, the database's first page among them): no
      // longer a database. Then the game again.
      await page.goto(session.url('away.html'));
      let damaged = null;
      for (const file of ['/data/settings.sqlite', '/data/settings.sqlite-wal']) {
        const saved = await IDB_ENTRY(page, file, 'read');
        if (!saved) continue;
        const bytes = saved.map((byte, i) => (i < saved.length / 2 ? (i * 37) & 0xff : byte));
        await IDB_ENTRY(page, file, 'write', bytes);
        if (file === '/data/settings.sqlite') damaged = bytes;
      }
      assert.ok(damaged, 'IndexedDB held no store to damage');
      const from = handle.log.length;
      await page.goto(session.url());
      await gameStarted(page);
      const line = await waitForLine(handle, /KeyValueStore: \/data\/settings\.sqlite is damaged .*moved it to (\S+) and started a fresh store/, { from });
      const aside = /moved it to (\S+) and started/.exec(line)[1];
      const files = await page.evaluate((name) => {
        const FS = window.Module.FS;
        return { aside: FS.analyzePath(name).exists ? FS.readFile(name).length : -1, list: FS.readdir('/data') };
      }, aside);
      assert.equal(files.aside, damaged.length, `the damaged file was not kept whole at ${aside} (${files.list})`);
      await waitAnalytics(page, { screen: 'main' }, { timeout: 15000 });
      const store = await storeValues(page, work);
      assert.equal(store.USER_CLEAR_STAGE, undefined, 'the fresh store has a cleared stage');
    } finally {
      await handle.context.close();
    }
  });

  it('with the quota full the game plays on and says progress cannot be saved', async () => {
    const handle = await openGamePage(session, PHONE, { initScripts: [FULL_QUOTA] });
    const { page } = handle;
    try {
      await clearStageOne(page);
      await waitForLine(handle, /progress cannot be saved/);
      // Stage 2 is next: the progress is there in memory.
      await sleep(2000);
      const touch = await touchScreen(page);
      await tapUntil(page, touch, await frameRect(page), [360, 205], { event: 'stage_play' }, { count: 2 });
      const store = await storeValues(page, work);
      assert.equal(store.USER_CLEAR_STAGE, 1, 'the cleared stage is not in the store the game holds');
      assert.ok(!handle.log.some((m) => m.type === 'pageerror'), 'the page threw');
    } finally {
      await handle.context.close();
    }
  });
});
