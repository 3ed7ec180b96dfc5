// The page around the game: checks the browser can run it, shows the download, turns the
// page's address into the game's command line, mounts the saves on the browser's storage,
// starts the sound at the first tap, and asks for the whole screen in portrait.
'use strict';

(function () {
  const cover = document.getElementById('cover');
  const bar = document.querySelector('#bar > div');
  const message = document.getElementById('message');
  const canvas = document.getElementById('canvas');

  function say(text, isError) {
    cover.classList.remove('gone');
    message.textContent = text;
    message.classList.toggle('error', !!isError);
  }

  // --- can this browser play? -------------------------------------------------------------

  function hasWebGL() {
    try {
      const c = document.createElement('canvas');
      return !!(c.getContext('webgl2') || c.getContext('webgl'));
    } catch (e) {
      return false;
    }
  }
  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    say('Peekshot needs WebAssembly, which this browser does not offer. ' +
        'Try a current Chrome, Firefox or Safari.', true);
    return;
  }
  if (!hasWebGL()) {
    say('Peekshot needs WebGL to draw, and this browser has it turned off or lacks it. ' +
        'Turn on hardware acceleration, or try another browser.', true);
    return;
  }

  // --- the command line, from the address -------------------------------------------------

  // ?level=3&autoplay  ->  --level 3 --autoplay. The game reads these with the same strict
  // parser as its command line, so an unknown or malformed flag is refused there.
  function flagsFromQuery(search) {
    const args = [];
    for (const [key, value] of new URLSearchParams(search)) {
      args.push('--' + key);
      if (value !== '') args.push(value);
    }
    return args;
  }
  const args = flagsFromQuery(location.search);

  // The picture the game draws: 9:16 as large as fits the canvas, centred (the game's own
  // fitting rule, in the canvas's pixels).
  const shape = { w: 540, h: 960 };
  function pictureBox(ow, oh) {
    const scale = Math.min(ow / shape.w, oh / shape.h);
    let w = Math.min(Math.max(Math.round(shape.w * scale), 1), ow);
    let h = Math.min(Math.max(Math.round(shape.h * scale), 1), oh);
    if (ow - w <= 1) w = ow;
    if (oh - h <= 1) h = oh;
    return { x: Math.floor((ow - w) / 2), y: Math.floor((oh - h) / 2), w: w, h: h };
  }

  // The browser's safe area (env(safe-area-inset-*)) as --safe-area in the picture's pixels,
  // origin bottom-left; nothing when the whole picture is safe.
  function safeAreaFlag() {
    const dpr = window.devicePixelRatio || 1;
    const ow = Math.floor(canvas.clientWidth * dpr), oh = Math.floor(canvas.clientHeight * dpr);
    if (ow <= 0 || oh <= 0) return null;
    const s = getComputedStyle(document.getElementById('safe-probe'));
    const inset = (v) => (parseFloat(v) || 0) * dpr;
    const safe = {
      x0: inset(s.paddingLeft), y0: inset(s.paddingTop),
      x1: ow - inset(s.paddingRight), y1: oh - inset(s.paddingBottom),
    };
    const p = pictureBox(ow, oh);
    const x0 = Math.max(p.x, safe.x0), x1 = Math.min(p.x + p.w, safe.x1);
    const y0 = Math.max(p.y, safe.y0), y1 = Math.min(p.y + p.h, safe.y1);
    if (x1 <= x0 || y1 <= y0) return null;
    const area = [x0 - p.x, p.y + p.h - y1, x1 - x0, y1 - y0].map((v) => Math.round(v));
    if (area[0] === 0 && area[1] === 0 && area[2] === p.w && area[3] === p.h) return null;
    return area.join(',');
  }
  if (!args.includes('--safe-area')) {
    const area = safeAreaFlag();
    if (area) args.push('--safe-area', area);
  }

  // --- saves and preferences on the browser's storage --------------------------------------

  // The game's data directory (~/.local/share/peekshot) is a folder on IndexedDB. The game
  // writes a file whole and then asks for a flush (after each save, and each change of a
  // preference); the page also flushes when it is hidden, the last moment a phone gives.
  const dataDir = '/home/web_user/.local/share/peekshot';
  let flushing = false, flushAgain = false;
  function flush() {
    if (!Module.FS || !Module.storageReady) return;
    if (flushing) {
      flushAgain = true;
      return;
    }
    flushing = true;
    Module.FS.syncfs(false, (err) => {
      flushing = false;
      if (err) console.warn('peekshot: the save could not be written to the browser\'s storage', err);
      else document.body.dataset.flushed = String((+document.body.dataset.flushed || 0) + 1);
      if (flushAgain) {
        flushAgain = false;
        flush();
      }
    });
  }
  document.addEventListener('visibilitychange', () => { if (document.hidden) flush(); });
  window.addEventListener('pagehide', flush);

  function mountStorage() {
    const FS = Module.FS;
    FS.mkdirTree(dataDir);
    FS.mount(FS.filesystems.IDBFS, {}, dataDir);
    Module.addRunDependency('peekshot-storage');
    FS.syncfs(true, (err) => {
      if (err) console.warn('peekshot: the browser\'s storage could not be read; progress starts afresh', err);
      Module.storageReady = true;
      Module.removeRunDependency('peekshot-storage');
    });
  }

  // --- the first tap: sound, the whole screen, portrait ------------------------------------

  // Browsers let sound start only inside a user gesture, and a touchstart is not one: the
  // lift of the finger (touchend, pointerup, click) is. SDL's own unlock listens for the
  // wrong one, so the page resumes its audio context here, on every lift until it runs.
  function resumeSound() {
    const sdl = Module.SDL2;
    const ctx = sdl && sdl.audioContext;
    if (ctx && ctx.state !== 'running') ctx.resume().catch(() => {});
  }
  let askedForScreen = false;
  function askForScreen() {
    if (askedForScreen) return;
    askedForScreen = true;
    const el = document.documentElement;
    if (!el.requestFullscreen || document.fullscreenElement) return;
    el.requestFullscreen({ navigationUI: 'hide' })
      .then(() => (screen.orientation && screen.orientation.lock ? screen.orientation.lock('portrait') : null))
      .catch(() => {});  // a browser that will not (iOS Safari, a desktop) plays as it is
  }
  function onGesture() {
    resumeSound();
    // A phone's page gets the whole screen; a desktop's window is left as it is.
    if (navigator.maxTouchPoints > 0 && !args.includes('--autoplay')) askForScreen();
  }
  for (const type of ['touchend', 'pointerup', 'click', 'keydown'])
    window.addEventListener(type, onGesture, { capture: true, passive: true });

  // --- one tab at a time ------------------------------------------------------------------

  // Two tabs would each keep their own copy of the save and flush it over the other's. The
  // first tab plays; another one says so and waits until it is closed.
  function oneTab(start) {
    if (navigator.locks && navigator.locks.request) {
      navigator.locks.request('peekshot-save', { ifAvailable: true }, (lock) => {
        if (!lock) {
          say('Peekshot is already open in another tab. Close it, and this one starts.');
          return navigator.locks.request('peekshot-save', () => {
            start();
            return new Promise(() => {});  // held for the page's life
          });
        }
        start();
        return new Promise(() => {});
      });
      return;
    }
    // No locks (an address that is not https or localhost): a tab that hears another answer
    // stays out; it cannot wait for the lock, so it asks for a reload.
    if (typeof BroadcastChannel === 'function') {
      const channel = new BroadcastChannel('peekshot-save');
      let running = false, other = false;
      channel.onmessage = (e) => {
        if (e.data === 'who' && running) channel.postMessage('here');
        if (e.data === 'here') other = true;
      };
      channel.postMessage('who');
      setTimeout(() => {
        if (other) {
          say('Peekshot is already open in another tab. Close it, then reload this one.');
          return;
        }
        running = true;
        start();
      }, 300);
      return;
    }
    start();
  }

  // --- the game -----------------------------------------------------------------------------

  const Module = (window.Module = {
    canvas: canvas,
    arguments: args,
    noInitialRun: true,
    print: (text) => {
      // The autoplay player's report of each level run is a JSON line; the tests read them.
      if (text.startsWith('{"level":')) {
        try {
          (window.__peekshotReports = window.__peekshotReports || []).push(JSON.parse(text));
        } catch (e) { /* not a report after all */ }
      }
      console.log(text);
    },
    printErr: (text) => console.error(text),
    preRun: [mountStorage],
    peekshotFlushStorage: flush,
    setStatus: (text) => {
      // "Downloading data... (1234/5678)" while the content comes in.
      const m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || '');
      if (m) {
        bar.style.width = Math.min(100, (100 * +m[1]) / +m[2]).toFixed(1) + '%';
        message.textContent = 'Loading…';
      }
    },
    onRuntimeInitialized: () => {
      bar.style.width = '100%';
      let code = 0;
      const mainStart = performance.now();
      try {
        code = Module.callMain(args);
        // main returns once the first scene is loaded; the frames follow.
        document.body.dataset.mainMs = String(performance.now() - mainStart);
        requestAnimationFrame(() => { document.body.dataset.firstFrameMs = String(performance.now()); });
        if (args.includes('--frame-stats')) countFrames();
      } catch (e) {
        code = e && typeof e.status === 'number' ? e.status : 1;
        if (code === 1 && !(e && typeof e.status === 'number')) console.error(e);
      }
      if (code) {
        say('Peekshot could not start (exit code ' + code + '). The browser console says why.', true);
        document.body.dataset.runOver = String(code);
        return;
      }
      cover.classList.add('gone');
      canvas.focus();
      document.body.dataset.started = 'yes';
    },
    onRunOver: (code) => {
      document.body.dataset.runOver = String(code);
      flush();
    },
    onAbort: (what) => say('Peekshot stopped: ' + what, true),
  });

  // --frame-stats: the screen's frames a second while the run lasts, beside the game's times.
  function countFrames() {
    const start = performance.now();
    let frames = 0;
    const tick = () => {
      ++frames;
      if (document.body.dataset.runOver) {
        document.body.dataset.fps = String((1000 * frames) / (performance.now() - start));
        return;
      }
      requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
  }

  function load() {
    say('Loading…');
    const script = document.createElement('script');
    script.src = 'peekshot.js';
    script.async = true;
    script.onerror = () => say('The game could not be downloaded. Check the connection and reload.', true);
    document.body.appendChild(script);
  }

  if ('serviceWorker' in navigator && window.isSecureContext) {
    navigator.serviceWorker.register('sw.js').catch((e) => console.warn('peekshot: no offline copy', e));
  }
  oneTab(load);
})();
