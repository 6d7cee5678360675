// The page's start-up: checks that the browser can run the game, downloads the program and the data the first
// screens need with a loading bar, starts the game, and brings in the rest of the data behind it.
//
// The build writes the manifest into index.html (scripts/build-web.sh): the program's files, and the data packages
// made by Emscripten's file packager, each with its size and when it is needed:
//   { "version": "1.0.0", "js": "tressmoor.js", "wasm": { "file": "tressmoor.wasm", "size": n },
//     "packages": [{ "name": "first", "js": "first.js", "data": "first.data", "size": n, "lang": null,
//                    "before": true }, …],
//     "test": false }
// A package with "before" is mounted before the game starts (the first screens' files); the others are fetched
// once those have arrived and mounted behind the running game, which waits for them before it leaves its first
// screens (Module.tressmoorAssetsComplete; the loading bar comes back over the game if it has to wait). A package
// with "lang" is fetched only for that language.
(() => {
  'use strict';

  const manifest = JSON.parse(document.getElementById('manifest').textContent);
  const params = new URLSearchParams(location.search);
  const loading = document.getElementById('loading');
  const fill = document.getElementById('loading-fill');
  const bar = document.getElementById('loading-bar');
  const percentText = document.getElementById('loading-text');
  const canvas = document.getElementById('canvas');

  // The language the game shows: ?lang=CODE, else the browser's first language; Korean for "ko", else English
  // (the game has English and Korean images).
  const requested = (params.get('lang') || (navigator.languages && navigator.languages[0]) || navigator.language || 'en')
    .toLowerCase()
    .split(/[-_]/)[0];
  const language = requested === 'ko' ? 'ko' : 'en';
  document.documentElement.lang = language;
  for (const image of document.querySelectorAll('img.title')) image.src = `title_${language}.png`;

  const WORDS = {
    en: {
      noWasm: 'Tressmoor needs a browser that runs WebAssembly. Please open this page in a current browser.',
      noWebGL:
        'Tressmoor needs WebGL with a stencil buffer, which this browser or device does not offer (hardware ' +
        'acceleration may be switched off). Please try a current browser or another device.',
      download: (what) => `The game could not be downloaded (${what}). Please check the connection and try again.`,
      stopped: 'The game stopped because of an error. Please reload the page.',
      failed: 'The game could not start on this browser or device.',
      ended: 'Thanks for playing Tressmoor!',
      again: 'Play again',
      retry: 'Try again',
      fullscreen: 'Full screen',
    },
    ko: {
      noWasm: 'Tressmoor를 하려면 WebAssembly를 지원하는 브라우저가 필요합니다. 최신 브라우저에서 열어 주세요.',
      noWebGL:
        'Tressmoor를 하려면 스텐실 버퍼가 있는 WebGL이 필요한데, 이 브라우저나 기기에서는 쓸 수 없습니다 ' +
        '(하드웨어 가속이 꺼져 있을 수 있습니다). 최신 브라우저나 다른 기기에서 해 주세요.',
      download: (what) => `게임을 내려받지 못했습니다 (${what}). 연결을 확인하고 다시 시도해 주세요.`,
      stopped: '오류로 게임이 멈췄습니다. 페이지를 새로 고쳐 주세요.',
      failed: '이 브라우저나 기기에서는 게임을 시작할 수 없습니다.',
      ended: 'Tressmoor를 즐겨 주셔서 고맙습니다!',
      again: '다시 하기',
      retry: '다시 시도',
      fullscreen: '전체 화면',
    },
  };
  const words = WORDS[language];

  // A message in place of the game, with a retry where trying again can help. Logged once for whoever watches
  // the console (a developer, the browser tests).
  let failed = false;
  function showMessage(text, retry, { error = true, button: label = words.retry } = {}) {
    if (failed) return;
    failed = true;
    if (error) console.error(`tressmoor page: ${text}`);
    loading.hidden = true;
    document.getElementById('message-text').textContent = text;
    const button = document.getElementById('message-retry');
    button.textContent = label;
    button.hidden = !retry;
    button.onclick = () => location.reload();
    document.getElementById('message').hidden = false;
    document.getElementById('fullscreen').hidden = true;
  }

  // What the game needs of the browser. The first checks cost nothing; the WebGL one makes the game's own context
  // (tens of milliseconds on some browsers, so it is made while the downloads are under way) on the game's canvas,
  // at the drawing buffer's size, and the program takes it over: a canvas gives every later request its first
  // context, so the attributes are exactly those the program asks for (engine/platform/web/GLViewWeb.cpp).
  function missingBasics() {
    if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') return words.noWasm;
    if (typeof WebGLRenderingContext === 'undefined') return words.noWebGL;
    return null;
  }
  const GAME_CONTEXT = {
    alpha: false,
    depth: true,
    stencil: true,
    antialias: false,
    premultipliedAlpha: true,
    preserveDrawingBuffer: false,
    powerPreference: 'default',
    failIfMajorPerformanceCaveat: false,
  };
  function missingWebGL() {
    // The drawing buffer as the program sizes it (CSS size times the device's pixel ratio), so it keeps it.
    const box = canvas.getBoundingClientRect();
    const ratio = window.devicePixelRatio > 0 ? window.devicePixelRatio : 1;
    if (box.width > 0 && box.height > 0) {
      canvas.width = Math.round(box.width * ratio);
      canvas.height = Math.round(box.height * ratio);
    }
    let gl = null;
    try {
      gl = canvas.getContext('webgl', GAME_CONTEXT);
    } catch {
      gl = null;
    }
    if (!gl) return words.noWebGL;
    // A context's first query also brings it up (the slow part of its making, on some browsers): done here while the
    // downloads run, rather than in the game's start.
    const stencilBits = gl.getParameter(gl.STENCIL_BITS);
    return gl.getContextAttributes().stencil && stencilBits > 0 ? null : words.noWebGL;
  }

  // Downloads one file with progress. `onBytes(n)` is called with every chunk's size (the bytes after the
  // browser's decoding of a compressed copy, so they add up to the sizes in the manifest).
  async function download(file, onBytes) {
    let response;
    try {
      response = await fetch(file, { credentials: 'same-origin', signal: downloads.signal });
    } catch (error) {
      throw new Error(`${file}: ${error.message}`);
    }
    if (!response.ok) throw new Error(`${file}: HTTP ${response.status}`);
    if (!response.body || !response.body.getReader) {
      const buffer = await response.arrayBuffer();
      onBytes(buffer.byteLength);
      return new Response(buffer, { headers: response.headers });
    }
    const reader = response.body.getReader();
    const counted = new ReadableStream({
      async pull(controller) {
        const { done, value } = await reader.read();
        if (done) {
          controller.close();
          return;
        }
        onBytes(value.byteLength);
        controller.enqueue(value);
      },
      cancel(reason) {
        return reader.cancel(reason);
      },
    });
    return new Response(counted, { headers: { 'Content-Type': response.headers.get('Content-Type') || '' } });
  }

  // Every download of the page; aborted when the browser turns out to lack what the game needs.
  const downloads = new AbortController();

  // A script's text, fetched beside the data so that none waits for another; run later, in order, as an inline
  // script (the program finds its files through Module.locateFile, not through the script's address).
  const scriptTexts = new Map();
  function fetchScript(src) {
    if (!scriptTexts.has(src)) {
      scriptTexts.set(
        src,
        fetch(src, { credentials: 'same-origin', signal: downloads.signal }).then((response) => {
          if (!response.ok) throw new Error(`${src}: HTTP ${response.status}`);
          return response.text();
        }),
      );
    }
    return scriptTexts.get(src);
  }
  async function loadScript(src) {
    const text = await fetchScript(src);
    const script = document.createElement('script');
    script.textContent = `${text}\n//# sourceURL=${new URL(src, location.href).href}`;
    document.body.appendChild(script);
  }

  // The loading bar shows the share of the bytes needed before the game starts; later, while the game waits for
  // the packages it mounts behind it, the share of those.
  function counter() {
    const count = { total: 0, received: 0 };
    count.add = (bytes) => {
      count.received += bytes;
      if (count === shown) showProgress();
    };
    return count;
  }
  const first = counter();
  const rest = counter();
  let shown = first;
  function showProgress() {
    const percent = shown.total > 0 ? Math.min(100, Math.floor((shown.received * 100) / shown.total)) : 0;
    fill.style.width = `${percent}%`;
    bar.setAttribute('aria-valuenow', String(percent));
    percentText.textContent = `${percent} %`;
  }

  // The program's standard output: one console.log per line, unchanged (the test variant's dump lines among them).
  function printLine(line) {
    console.log(line);
  }
  // Its standard error: the engine's log lines by their level ("[tressmoor] E …" an error, "W" a warning, "I" and
  // "D" information); any other line there is an error message (a failed expectation, the runtime's own).
  function printErrorLine(line) {
    const level = /^\[tressmoor\] ([DIWE]) /.exec(line);
    if (!level || level[1] === 'E') console.error(line);
    else if (level[1] === 'W') console.warn(line);
    else console.info(line);
  }

  // The fullscreen button: the game's own hook when the program exports one, else the page's stage element.
  function setUpFullscreen() {
    const button = document.getElementById('fullscreen');
    const stage = document.getElementById('stage');
    const supported = document.fullscreenEnabled || document.webkitFullscreenEnabled;
    button.title = words.fullscreen;
    button.setAttribute('aria-label', words.fullscreen);
    button.hidden = !supported;
    // In full screen the game is alone on the screen; the button comes back when the browser leaves it.
    const update = () => {
      button.hidden = !supported || !!(document.fullscreenElement || document.webkitFullscreenElement);
    };
    document.addEventListener('fullscreenchange', update);
    document.addEventListener('webkitfullscreenchange', update);
    button.addEventListener('click', () => {
      // The game's own toggle once it runs (it knows its canvas and the frame's layout), the page's before that.
      const Module = window.Module;
      if (Module && typeof Module._tressmoor_toggle_fullscreen === 'function') {
        Module._tressmoor_toggle_fullscreen();
      } else if (document.fullscreenElement) {
        document.exitFullscreen();
      } else if (stage.requestFullscreen) {
        stage.requestFullscreen({ navigationUI: 'hide' }).catch(() => {});
      } else if (stage.webkitRequestFullscreen) {
        stage.webkitRequestFullscreen();
      }
      canvas.focus();
    });
  }

  // The browser's own gestures stay off the game: no context menu on a long press, no pinch or double-tap zoom, no
  // ctrl-wheel zoom, no selection.
  function keepGesturesOff() {
    const stop = (event) => event.preventDefault();
    document.addEventListener('contextmenu', stop);
    document.addEventListener('selectstart', stop);
    document.addEventListener('dragstart', stop);
    document.addEventListener('gesturestart', stop);
    document.addEventListener('dblclick', stop, { passive: false });
    document.addEventListener('wheel', (event) => event.ctrlKey && event.preventDefault(), { passive: false });
    document.addEventListener(
      'touchmove',
      (event) => {
        if (event.touches.length > 1 || event.scale !== undefined && event.scale !== 1) event.preventDefault();
      },
      { passive: false },
    );
  }

  const packages = manifest.packages.filter((p) => !p.lang || p.lang === language);
  const before = packages.filter((p) => p.before);
  const after = packages.filter((p) => !p.before);
  const fetchedPackages = new Map();
  // The game waits (its splash) while this is false; the program reads it as Module.tressmoorAssetsComplete.
  let assetsComplete = after.length === 0;

  async function fetchPackage(pkg, onBytes) {
    const response = await download(pkg.data, onBytes);
    fetchedPackages.set(pkg.data, await response.arrayBuffer());
  }

  // A package's loader script, handed the bytes this page downloaded (the file packager asks for them by name).
  function mountPackage(pkg) {
    return loadScript(pkg.js);
  }

  function moduleSettings(compiled, testScript) {
    const Module = {
      canvas,
      // What goes full screen: the game's stage (the canvas and nothing of the page around it).
      fullscreenElement: document.getElementById('stage'),
      print: printLine,
      printErr: printErrorLine,
      locateFile: (file) => file,
      getPreloadedPackage: (name) => {
        const buffer = fetchedPackages.get(name);
        fetchedPackages.delete(name);
        return buffer;
      },
      instantiateWasm: (imports, done) => {
        compiled
          .then((module) => WebAssembly.instantiate(module, imports).then((instance) => done(instance, module)))
          .catch((error) => showMessage(words.download(`${manifest.wasm.file}: ${error.message}`), true));
        return {};
      },
      tressmoorAssetsComplete: assetsComplete,
      // The game's first screens are done and it waits for the packages still on their way: the loading bar comes
      // back over it with their share, and goes once they are in.
      onWaitingForAssets: (waiting) => {
        waitingForAssets = waiting && !assetsComplete;
        shown = rest;
        showProgress();
        loading.hidden = !waitingForAssets || failed;
      },
      onAbort: (what) => {
        if (manifest.test && window.tressmoorExit === undefined) window.tressmoorExit = 1;
        showMessage(`${words.stopped} (${what})`, false);
      },
      // The game has drawn its first frame: the loading screen gives way to it.
      onFirstFrame: () => {
        loading.hidden = true;
        canvas.focus();
      },
      // The game could not start (no WebGL context after all, a failed launch): the program's line says why.
      onGameFailed: (message) => showMessage(`${words.failed} (${message})`, false),
      // The player left through the exit alert: the page says goodbye and offers another game.
      onGameEnded: () => showMessage(words.ended, true, { error: false, button: words.again }),
      postRun: [() => programStarted()],
    };
    if (testScript) {
      // The test variant: the script in the program's file system, then the program started on it with the
      // options of ?args= (those of tressmoor --headless); its screenshots are kept for whoever drives the page,
      // and the writable folder can be handed over between two launches (a relaunch on the same saved data):
      // window.tressmoorSeedData = { "/data/NAME": [bytes…] } before the load, window.tressmoorDataFiles() after.
      // The program runs no main of its own; there is no game to wait for, so the loading screen goes at once.
      const extra = (params.get('args') || '').split(/\s+/).filter(Boolean);
      if (params.has('lang')) extra.push('--lang', language);
      Module.onRuntimeInitialized = () => {
        const FS = Module.FS;
        FS.mkdirTree('/scenario');
        FS.writeFile(`/scenario/${testScript.name}`, testScript.text);
        for (const [file, bytes] of Object.entries(window.tressmoorSeedData || {})) {
          FS.mkdirTree(file.slice(0, file.lastIndexOf('/')));
          FS.writeFile(file, Uint8Array.from(bytes));
        }
        loading.hidden = true;
        Module.callMain(['--script', `/scenario/${testScript.name}`, ...extra]);
      };
      window.tressmoorScreenshots = {};
      // By the file written (absolute: a relative name is in the working folder, as natively).
      Module.onScreenshot = (file, bytes) => {
        window.tressmoorScreenshots[file] = bytes;
      };
      window.tressmoorDataFiles = () => {
        const FS = Module.FS;
        const files = {};
        const walk = (dir) => {
          for (const name of FS.readdir(dir)) {
            if (name === '.' || name === '..') continue;
            const file = `${dir}/${name}`;
            if (FS.isDir(FS.stat(file).mode)) walk(file);
            else files[file] = Array.from(FS.readFile(file));
          }
        };
        if (FS.analyzePath('/data').exists) walk('/data');
        return files;
      };
    }
    return Module;
  }

  // The packages mounted behind the game: fetched one after another once the first ones are in (so they never
  // share the connection with what the first frame waits for), each mounted once its bytes are in and the program
  // runs. The game cannot leave its first screens without them: a failed download says so, with a retry.
  let waitingForAssets = false;
  let started = null;
  const programRunning = new Promise((resolve) => (started = resolve));
  function programStarted() {
    started();
  }
  function bringInTheRest() {
    rest.total = after.reduce((sum, p) => sum + p.size, 0);
    (async () => {
      try {
        for (const pkg of after) {
          await fetchPackage(pkg, rest.add);
          await programRunning;
          await mountPackage(pkg);
        }
      } catch (error) {
        showMessage(words.download(error.message), true);
        return;
      }
      assetsComplete = true;
      window.Module.tressmoorAssetsComplete = true;
      if (waitingForAssets) {
        waitingForAssets = false;
        loading.hidden = true;
      }
    })();
  }

  // The test variant's scenario: ?script=NAME, a file of scenarios/ beside the page.
  async function fetchTestScript() {
    const name = params.get('script');
    if (!name) return null;
    if (!/^[A-Za-z0-9._-]+$/.test(name)) throw new Error(`bad script name '${name}'`);
    const response = await fetch(`scenarios/${name}`);
    if (!response.ok) throw new Error(`scenarios/${name}: HTTP ${response.status}`);
    return { name, text: await response.text() };
  }

  async function start() {
    keepGesturesOff();
    const missing = missingBasics();
    if (missing) {
      if (manifest.test) window.tressmoorExit = 1;
      showMessage(missing, false);
      return;
    }
    setUpFullscreen();
    first.total = manifest.wasm.size + before.reduce((sum, p) => sum + p.size, 0);
    // Everything the start needs is asked for at once: the program (compiled as it arrives), the data, the scripts.
    const wasmResponse = download(manifest.wasm.file, first.add);
    const compiled = wasmResponse.then((response) =>
      WebAssembly.compileStreaming
        ? WebAssembly.compileStreaming(response)
        : response.arrayBuffer().then((bytes) => WebAssembly.compile(bytes)),
    );
    compiled.catch(() => {});
    const packagesFetched = before.map((p) => fetchPackage(p, first.add));
    for (const p of packagesFetched) p.catch(() => {});
    for (const src of [...packages.map((p) => p.js), manifest.js]) fetchScript(src).catch(() => {});
    const noWebGL = missingWebGL();
    if (noWebGL) {
      downloads.abort();
      if (manifest.test) window.tressmoorExit = 1;
      showMessage(noWebGL, false);
      return;
    }
    try {
      const testScript = manifest.test ? await fetchTestScript() : null;
      // The program's script runs as soon as it is in, while the program still downloads and compiles, so its
      // runtime's own start (and the saved files' reading, which it begins at once) overlaps them; each first
      // package's loader runs once its data is in (a loader asks for its bytes when it runs). The program is
      // instantiated, and so its main runs, only once it is compiled and every first package is mounted.
      let packagesMounted = null;
      const mounted = new Promise((resolve) => (packagesMounted = resolve));
      window.Module = moduleSettings(Promise.all([compiled, mounted]).then(([module]) => module), testScript);
      // The rest once the program is in too.
      compiled.then(bringInTheRest, () => {});
      const program = loadScript(manifest.js);
      for (let i = 0; i < before.length; i++) {
        await packagesFetched[i];
        await mountPackage(before[i]);
      }
      packagesMounted();
      await program;
    } catch (error) {
      if (manifest.test) window.tressmoorExit = 1;
      showMessage(words.download(error.message), true);
    }
  }

  start();
})();
