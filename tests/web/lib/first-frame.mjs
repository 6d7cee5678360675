// Times a page's first drawn frame from the outside, the same way for the game page and the bare page, so neither
// carries tooling of its own: a script run before the page's own wraps the WebGL context's clear and draw calls,
// notes the first of each, and takes the frame as drawn at the next animation frame after it (when the browser has
// composited what was drawn). Times are milliseconds since navigation started (performance.now()).
export const FIRST_FRAME_INIT_SCRIPT = `(() => {
  const marks = { firstClear: null, firstDraw: null, firstClearFrame: null, firstDrawFrame: null };
  Object.defineProperty(window, '__tressmoorFirstFrame', { value: marks });
  const frameAfter = (key) => requestAnimationFrame(() => { marks[key] = performance.now(); });
  const wrap = (proto, name, key, frameKey) => {
    const original = proto[name];
    proto[name] = function (...args) {
      if (marks[key] === null) {
        marks[key] = performance.now();
        frameAfter(frameKey);
      }
      return original.apply(this, args);
    };
  };
  for (const proto of [WebGLRenderingContext.prototype]) {
    wrap(proto, 'clear', 'firstClear', 'firstClearFrame');
    wrap(proto, 'drawArrays', 'firstDraw', 'firstDrawFrame');
    wrap(proto, 'drawElements', 'firstDraw', 'firstDrawFrame');
  }
})();`;

// Waits until the page has drawn (kind 'draw': a draw call, kind 'clear': a clear) and the following animation frame
// ran; resolves to that time in milliseconds since navigation.
export async function waitFirstFrame(page, kind, timeout = 60000) {
  const key = kind === 'clear' ? 'firstClearFrame' : 'firstDrawFrame';
  const handle = await page.waitForFunction((k) => window.__tressmoorFirstFrame && window.__tressmoorFirstFrame[k], key, {
    timeout,
    polling: 'raf',
  });
  return handle.jsonValue();
}
