// The page around the game: URL options, the loading bar, saved progress on IndexedDB, messages,
// the offline cache, and window.vorland for whoever drives the page (the browser tests).
'use strict';
(function () {
  const $ = (id) => document.getElementById(id);
  const DATA = '/data';            // IndexedDB-backed folder of the saved progress
  const STORE_DIR = DATA + '/vorland';
  // A published page names its files by their content (vorland.js -> vorland.<hash>.js); the map
  // comes on this script's tag. Without one (the build's own folder) every file has its plain name.
  const files = JSON.parse((document.currentScript && document.currentScript.dataset.files) || '{}');
  const fileName = (name) => (Object.prototype.hasOwnProperty.call(files, name) ? files[name] : name);

  function showMessage(text, reloadButton) {
    $('loading').style.display = 'none';
    $('message-text').textContent = text;
    $('message-button').hidden = !reloadButton;
    $('message').style.display = 'flex';
  }
  $('message-button').addEventListener('click', () => location.reload());

  function showNotice(text, seconds) {
    const n = $('notice');
    n.textContent = text;
    n.style.display = 'block';
    setTimeout(() => { n.style.display = 'none'; }, seconds * 1000);
  }

  // A phone's own gestures stay out of the game: no long-press menu, no pinch zoom (where the
  // viewport setting is ignored), no scrolling or pull-to-refresh from a drag on the messages.
  document.addEventListener('contextmenu', (e) => e.preventDefault());
  document.addEventListener('gesturestart', (e) => e.preventDefault());
  document.addEventListener('touchmove', (e) => e.preventDefault(), { passive: false });

  const hook = { ready: false, drawing: false, finished: false, storeUnreadable: false, state: () => null };
  window.vorland = hook;

  // The game's module is fetched and compiled off the main thread from here on, while the checks
  // below run (creating a WebGL context takes a few hundred ms); the runtime instantiates it.
  const compiled = typeof WebAssembly === 'object' && WebAssembly.compileStreaming
    ? WebAssembly.compileStreaming(fetch(fileName('vorland.wasm'), { credentials: 'same-origin' }))
    : null;
  if (compiled) compiled.catch(() => {});  // a failure is reported when the runtime asks for it

  // Refused before the game starts: a browser without WebGL2 gets a clear word, not a blank page.
  if (!document.createElement('canvas').getContext('webgl2')) {
    showMessage('Vorland needs WebGL 2, which this browser does not offer. Try an up-to-date Chrome, Firefox or Safari.', false);
    return;
  }

  // URL options, in the program's own command-line form.
  const query = new URLSearchParams(location.search);
  const args = ['--data-dir', STORE_DIR];
  if (query.has('autoplay')) args.push('--autoplay');
  if (query.has('reset')) args.push('--reset-progress');
  for (const [name, flag] of [['seed', '--seed'], ['levels', '--levels']]) {
    if (!query.has(name)) continue;
    const v = query.get(name);
    const ok = name === 'levels' ? /^[1-9]\d{0,8}$/.test(v) : /^-?\d{1,9}$/.test(v);
    if (!ok) {
      showMessage('The URL option ' + name + ' must be ' + (name === 'levels' ? 'a whole number from 1' : 'a whole number') + ', not "' + v + '".', false);
      return;
    }
    args.push(flag, v);
  }

  if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(() => {});

  // Saved progress: the store's folder lives in memory and is copied to IndexedDB after every
  // frame that wrote to it, and when the page is hidden or left.
  let dirty = false, syncing = false, again = false, synced = 0;
  function flush() {
    if (!dirty && !again) return;
    if (syncing) { again = true; return; }
    dirty = false; again = false; syncing = true;
    Module.FS.syncfs(false, (err) => {
      syncing = false;
      if (err) console.warn('Saving progress to IndexedDB failed: ' + err);
      else ++synced;
      if (dirty || again) flush();
    });
  }
  hook.flush = flush;
  hook.syncs = () => synced;
  hook.pendingWrites = () => dirty || syncing || again;
  // Every change to the folder passes through these calls of the in-memory file system; the
  // first argument is a path or an open stream (which knows its path).
  function watchWrites(FS) {
    const inStore = (a) => {
      const p = typeof a === 'string' ? a : a && typeof a.path === 'string' ? a.path : '';
      return p === DATA || p.startsWith(DATA + '/');
    };
    for (const name of ['write', 'truncate', 'ftruncate', 'unlink', 'rename', 'rmdir', 'mkdir', 'writeFile']) {
      const original = FS[name];
      if (typeof original !== 'function') continue;
      FS[name] = function (target) {
        if (name === 'ftruncate' || inStore(target)) dirty = true;
        return original.apply(this, arguments);
      };
    }
  }
  document.addEventListener('visibilitychange', () => { if (document.visibilityState === 'hidden') flush(); });
  window.addEventListener('pagehide', flush);

  // The last frames' cost (ms of work per frame, not counting the wait for the display).
  let frameStart = 0, frameCount = 0;
  const frameTimes = new Float64Array(600);
  hook.frameTimes = () => Array.from(frameTimes.subarray(0, Math.min(frameCount, frameTimes.length)));

  const bar = $('bar').firstElementChild;
  window.Module = {
    canvas: $('canvas'),
    locateFile: (name, prefix) => (prefix || '') + fileName(name),
    instantiateWasm: compiled ? (imports, done) => {
      compiled
        // A host that sends the module under another type than application/wasm refuses streaming:
        // then it is compiled from its bytes.
        .catch(() => fetch(fileName('vorland.wasm'), { credentials: 'same-origin' }).then((r) => {
          if (!r.ok) throw new Error('the game\'s module could not be downloaded (HTTP ' + r.status + ')');
          return r.arrayBuffer();
        }).then((bytes) => WebAssembly.compile(bytes)))
        .then((module) => WebAssembly.instantiate(module, imports).then((instance) => done(instance, module)))
        .catch((e) => showMessage('Vorland could not start: ' + e, true));
      return {};
    } : undefined,
    arguments: args,
    preRun: [function () {
      const FS = Module.FS;
      FS.mkdir(DATA);
      FS.mount(Module.IDBFS, {}, DATA);
      Module.addRunDependency('saved-progress');
      FS.syncfs(true, (err) => {
        if (err) console.warn('Reading saved progress from IndexedDB failed: ' + err);
        watchWrites(FS);
        Module.removeRunDependency('saved-progress');
      });
    }],
    preMainLoop: () => { frameStart = performance.now(); },
    postMainLoop: () => {
      frameTimes[frameCount++ % frameTimes.length] = performance.now() - frameStart;
      if (!hook.drawing) {
        // The game's first frame (its splash) is on the canvas: the loading screen goes.
        hook.drawing = true;
        hook.firstFrameAt = performance.now();
        $('loading').style.display = 'none';
      }
      flush();
    },
    print: (text) => console.log(text),
    printErr: (text) => (text.startsWith('[error]') ? console.error(text) : console.log(text)),
    setStatus: (text) => {
      const m = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(text);
      if (m) bar.style.width = Math.round((100 * Number(m[1])) / Math.max(1, Number(m[2]))) + '%';
    },
    vorlandReady: () => {
      if (hook.ready) return;
      hook.ready = true;
      hook.readyAt = performance.now();
    },
    vorlandFinished: () => { hook.finished = true; flush(); },
    vorlandStoreUnreadable: (aside) => {
      hook.storeUnreadable = true;
      dirty = true;
      console.log('Saved progress could not be read; kept as ' + aside);
      showNotice('Your saved progress could not be read, so the game starts fresh.', 8);
    },
    vorlandFailed: (why) => showMessage('Vorland stopped: ' + why, true),
    vorlandGraphicsLost: false,
    vorlandContextLost: () => {
      Module.vorlandGraphicsLost = true;
      flush();
      showMessage('The browser reset the graphics. Your progress is saved: reload to go on.', true);
    },
    vorlandContextRestored: () => {},
    onAbort: (what) => showMessage('Vorland could not start: ' + what, true),
  };
  // null until the program runs.
  hook.state = () => (Module._vorland_state && Module.calledRun ? JSON.parse(Module.UTF8ToString(Module._vorland_state())) : null);

  // A second visit starts without the network: the service worker keeps the page's files.
  if ('serviceWorker' in navigator && !query.has('nosw')) {
    window.addEventListener('load', () => navigator.serviceWorker.register('sw.js').catch((e) => console.log('No offline copy: ' + e)));
  }

  const script = document.createElement('script');
  script.src = fileName('vorland.js');
  script.onerror = () => showMessage('The game could not be downloaded. Check the connection and reload.', true);
  document.body.appendChild(script);
})();
