// Where a page's start-up goes, seen from the outside like its first frame (tests/web/lib/first-frame.mjs): a script
// run before the page's own notes when the WebAssembly program is compiled and instantiated, when the WebGL context
// of the page's canvas is made (and how long that took), when IndexedDB is first opened, the game's log lines that
// mark its stages, and what the WebGL calls before the first draw cost (shader compiles, texture uploads,
// queries). With the
// Resource Timing entries of the downloads, bench/web/start.mjs prints the medians of these as the breakdown.
// Times are milliseconds since navigation started (performance.now()).
export const START_MARKS_INIT_SCRIPT = `(() => {
  const now = () => performance.now();
  const marks = { at: {}, gl: {}, drawn: false };
  Object.defineProperty(window, '__tressmoorStartMarks', { value: marks });
  const once = (name, time = now()) => {
    if (!(name in marks.at)) marks.at[name] = time;
  };
  // A promise-returning function: its first call's settling time.
  const whenDone = (owner, name, mark) => {
    const original = owner[name];
    if (typeof original !== 'function') return;
    owner[name] = function (...args) {
      const result = original.apply(this, args);
      Promise.resolve(result).then(() => once(mark), () => {});
      return result;
    };
  };
  whenDone(WebAssembly, 'compileStreaming', 'wasm compiled');
  whenDone(WebAssembly, 'compile', 'wasm compiled');
  whenDone(WebAssembly, 'instantiateStreaming', 'wasm instantiated');
  whenDone(WebAssembly, 'instantiate', 'wasm instantiated');
  if (typeof indexedDB !== 'undefined') {
    const open = indexedDB.open;
    indexedDB.open = function (...args) {
      once('IndexedDB opened');
      return open.apply(this, args);
    };
  }
  // The first WebGL context on the page's own canvas (a probe on a canvas of its own counts apart).
  const getContext = HTMLCanvasElement.prototype.getContext;
  HTMLCanvasElement.prototype.getContext = function (type, ...rest) {
    const start = now();
    const context = getContext.call(this, type, ...rest);
    if (String(type).startsWith('webgl')) {
      const which = this.id === 'canvas' ? 'WebGL context' : 'WebGL probe';
      if (!(which + ' made' in marks.at)) {
        once(which + ' asked', start);
        once(which + ' made');
      }
    }
    return context;
  };
  // The engine's log lines that mark a stage of the start.
  const STAGES = [
    [/saved files are loaded|saved files cannot be read/, 'saved files loaded'],
    [/first frame shown/, 'first frame (game says)'],
  ];
  for (const level of ['log', 'info', 'warn', 'error']) {
    const original = console[level];
    console[level] = function (...args) {
      const line = String(args[0]);
      for (const [pattern, name] of STAGES) if (pattern.test(line)) once(name);
      return original.apply(this, args);
    };
  }
  // What the WebGL calls before the first draw cost: count and milliseconds of each kind. The queries are among
  // them: each waits for the browser's GPU process to answer.
  const proto = WebGLRenderingContext.prototype;
  const CALLS = ['getExtension', 'compileShader', 'linkProgram', 'texImage2D', 'texSubImage2D', 'getShaderParameter',
    'getProgramParameter', 'getParameter', 'getError', 'getUniformLocation'];
  for (const name of CALLS) {
    const original = proto[name];
    proto[name] = function (...args) {
      if (marks.drawn) return original.apply(this, args);
      const start = now();
      const result = original.apply(this, args);
      // A state query by the state it asks for (in hex, as GL's headers write it).
      const key = name === 'getParameter' ? name + ' 0x' + Number(args[0]).toString(16) : name;
      const cost = marks.gl[key] || (marks.gl[key] = { calls: 0, ms: 0 });
      cost.calls++;
      cost.ms += now() - start;
      return result;
    };
  }
  for (const name of ['drawArrays', 'drawElements']) {
    const original = proto[name];
    proto[name] = function (...args) {
      marks.drawn = true;
      return original.apply(this, args);
    };
  }
})();`;

// The marks of one page load, once its first frame is in: { name: ms } with the downloads' ends ("NAME downloaded",
// by file name) among them, and { gl: { call: { calls, ms } } }.
export async function readStartMarks(page) {
  return page.evaluate(() => {
    const marks = window.__tressmoorStartMarks;
    const at = { ...marks.at };
    for (const entry of performance.getEntriesByType('resource')) {
      const file = new URL(entry.name).pathname.split('/').pop();
      if (/\.(wasm|data|js)$/.test(file)) at[`${file} downloaded`] = entry.responseEnd;
    }
    return { at, gl: marks.gl };
  });
}
