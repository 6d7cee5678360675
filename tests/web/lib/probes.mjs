// Scripts the browser tests run in a page before the page's own (Playwright's addInitScript): they watch what the
// page does with sound, and hide or show the page, from outside the game, so the release page carries none of it.

// Sound: every AudioContext the page makes, its state changes, and every buffer source it starts or stops (the
// music loops; effects do not); media elements too, in case a track plays through one. `window.__audio.snapshot()`
// tells what is audible now.
export const AUDIO_PROBE = `(() => {
  const events = [];
  const contexts = [];
  const sources = new Set();
  const now = () => performance.now();
  const Base = window.AudioContext || window.webkitAudioContext;
  if (Base) {
    const Probed = class extends Base {
      constructor(...args) {
        super(...args);
        contexts.push(this);
        events.push({ t: now(), what: 'context', state: this.state });
        this.addEventListener('statechange', () => events.push({ t: now(), what: 'state', state: this.state }));
      }
    };
    window.AudioContext = Probed;
    if (window.webkitAudioContext) window.webkitAudioContext = Probed;
    const start = AudioBufferSourceNode.prototype.start;
    AudioBufferSourceNode.prototype.start = function (...args) {
      const record = {
        t: now(),
        loop: this.loop,
        seconds: this.buffer ? this.buffer.duration : null,
        contextState: this.context.state,
        node: this,
      };
      events.push({ t: record.t, what: 'start', loop: record.loop, seconds: record.seconds, contextState: record.contextState });
      sources.add(record);
      this.addEventListener('ended', () => {
        sources.delete(record);
        events.push({ t: now(), what: 'ended', loop: record.loop, seconds: record.seconds });
      });
      return start.apply(this, args);
    };
  }
  const play = HTMLMediaElement.prototype.play;
  HTMLMediaElement.prototype.play = function (...args) {
    events.push({ t: now(), what: 'media-play', src: this.currentSrc || this.src, loop: this.loop });
    return play.apply(this, args);
  };
  Object.defineProperty(window, '__audio', {
    value: {
      events: () => events.map((e) => ({ ...e })),
      // Audible now: a running context with a looping source (the music) or other sources still playing.
      snapshot: () => {
        const running = contexts.some((c) => c.state === 'running');
        const live = [...sources].map((s) => ({ loop: s.loop, seconds: s.seconds }));
        return {
          contexts: contexts.map((c) => c.state),
          running,
          music: running && live.some((s) => s.loop),
          sources: live,
        };
      },
    },
  });
})();`;

// A page that can be hidden: the tests cannot make this Chromium hide a tab (minimising its window, a second tab in
// front and a frozen lifecycle state all leave it visible and drawing), so this script stands in for the browser:
// document.hidden and visibilityState follow window.__setHidden(bool), visibilitychange fires on the document as
// the browser fires it, and animation frames are held while hidden, as a hidden tab gets none.
export const HIDEABLE_PAGE = `(() => {
  let hidden = false;
  let held = [];
  const define = (name, get) => Object.defineProperty(Document.prototype, name, { get, configurable: true });
  define('hidden', () => hidden);
  define('visibilityState', () => (hidden ? 'hidden' : 'visible'));
  define('webkitHidden', () => hidden);
  define('webkitVisibilityState', () => (hidden ? 'hidden' : 'visible'));
  const raf = window.requestAnimationFrame.bind(window);
  const cancel = window.cancelAnimationFrame.bind(window);
  let nextHeld = -1;
  window.requestAnimationFrame = (callback) => {
    if (!hidden) return raf(callback);
    const id = nextHeld--;
    held.push({ id, callback });
    return id;
  };
  window.cancelAnimationFrame = (id) => {
    if (id < 0) held = held.filter((h) => h.id !== id);
    else cancel(id);
  };
  Object.defineProperty(window, '__setHidden', {
    value: (value) => {
      if (hidden === !!value) return;
      hidden = !!value;
      document.dispatchEvent(new Event('visibilitychange', { bubbles: true }));
      if (!hidden) {
        const waiting = held;
        held = [];
        for (const h of waiting) raf(h.callback);
      }
    },
  });
})();`;

// A browser whose storage is full: every IndexedDB transaction that writes is aborted with QuotaExceededError, as
// the browser aborts one that would go over the quota (reading goes on). Chromium's own quota override
// (Storage.overrideQuotaForOrigin) leaves the test's browser contexts at their usual quota, so the tests fill it
// this way.
export const FULL_QUOTA = `(() => {
  const quotaError = () => new DOMException('The quota has been exceeded.', 'QuotaExceededError');
  for (const name of ['put', 'add', 'delete', 'clear']) {
    const original = IDBObjectStore.prototype[name];
    IDBObjectStore.prototype[name] = function (...args) {
      const tx = this.transaction;
      if (!tx.__quotaFull) {
        tx.__quotaFull = true;
        Object.defineProperty(tx, 'error', { get: quotaError, configurable: true });
        setTimeout(() => {
          try {
            tx.abort();
          } catch {
            // already finished
          }
        }, 0);
      }
      return original.apply(this, args);
    };
  }
})();`;

// The program's wasm memory, seen from outside: the page's instantiation is watched and the instance's exported
// memory kept, so `window.__wasmMemoryBytes()` tells the size of the wasm heap (what the tab holds for it; it
// grows on demand and never shrinks).
export const WASM_MEMORY_PROBE = `(() => {
  let memory = null;
  const keep = (result) => {
    const instance = result && (result.instance || result);
    if (instance && instance.exports) {
      memory = Object.values(instance.exports).find((value) => value instanceof WebAssembly.Memory) || memory;
    }
    return result;
  };
  for (const name of ['instantiate', 'instantiateStreaming']) {
    const original = WebAssembly[name];
    if (original) WebAssembly[name] = (...args) => original.apply(WebAssembly, args).then(keep);
  }
  Object.defineProperty(window, '__wasmMemoryBytes', { value: () => (memory ? memory.buffer.byteLength : null) });
})();`;
