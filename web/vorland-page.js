// The page around the game: URL options, the loading bar, saved progress on IndexedDB, messages,
// the offline cache, and window.vorland for whoever drives the page (the browser tests).
'use strict';
(function () {
  // Run as a worker (below): the browser's graphics brought up on this thread.
  if (typeof document === 'undefined') {
    try {
      if (typeof OffscreenCanvas === 'function') new OffscreenCanvas(1, 1).getContext('webgl2');
    } catch {
      // The page's own context decides.
    }
    postMessage('warm');
    return;
  }
  const $ = (id) => document.getElementById(id);
  const DATA = '/data';            // IndexedDB-backed folder of the saved progress
  const STORE_DIR = DATA + '/vorland';
  // A published page names its files by their content (vorland.js -> vorland.<hash>.js); the map
  // comes on this script's tag. Without one (the build's own folder) every file has its plain name.
  const files = JSON.parse((document.currentScript && document.currentScript.dataset.files) || '{}');
  const fileName = (name) => (Object.prototype.hasOwnProperty.call(files, name) ? files[name] : name);

  // The message screen; its one button reloads the page, or does what `button` says
  // ({ label, action }).
  let messageAction = () => location.reload();
  function showMessage(text, button) {
    $('loading').style.display = 'none';
    $('message-text').textContent = text;
    const b = $('message-button');
    b.hidden = !button;
    b.textContent = button && button.label ? button.label : 'Reload';
    messageAction = button && button.action ? button.action : () => location.reload();
    $('message').style.display = 'flex';
  }
  function hideMessage() { $('message').style.display = 'none'; }
  $('message-button').addEventListener('click', () => messageAction());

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
  // When each step of the start was reached (ms since navigation), for whoever measures the start.
  const stages = {};
  const reached = (name) => { if (!(name in stages)) stages[name] = performance.now(); };
  hook.startStages = stages;
  reached('page script');

  // A page's first WebGL context takes a few hundred ms, the browser bringing up its graphics,
  // and holds the main thread all that time; a later one takes a few. So the first is made in a
  // worker (this script again) while the game's files load and its start runs here, and the
  // game's first frame waits for it. Then a context made here says whether the page has WebGL 2
  // (a worker's answer may differ from the page's: a browser can switch it off for pages only);
  // without a worker (no OffscreenCanvas, no answer within seconds) that one is the first.
  const ownUrl = document.currentScript && document.currentScript.src;
  const graphics = new Promise((resolve) => {
    let done = false;
    const here = () => {
      if (done) return;
      done = true;
      resolve(!!document.createElement('canvas').getContext('webgl2'));
    };
    if (typeof Worker !== 'function' || typeof OffscreenCanvas !== 'function' || !ownUrl) { here(); return; }
    let worker;
    try { worker = new Worker(ownUrl); } catch { here(); return; }
    const answered = () => {
      clearTimeout(timer);
      worker.terminate();
      here();
    };
    const timer = setTimeout(answered, 8000);
    worker.onmessage = answered;
    worker.onerror = (e) => { e.preventDefault(); answered(); };
  });
  graphics.then(() => reached('graphics ready'));

  // Sound. A browser lets an audio context run only from a user activation (a tap's touchend or
  // pointerup, a click, a key), and a phone suspends it again on a call, a lock or a tab switch.
  // Every context the page makes is tracked (the constructor is wrapped before the game's script
  // loads), and while any of them is not running, each activating event resumes them all. The
  // listeners sit on the window in the capture phase, so they run before the canvas's own
  // handlers, which cancel touch events.
  const audioContexts = [];
  const activating = ['pointerup', 'touchend', 'click', 'keydown'];
  let resumeListening = false;
  const audioAsleep = () => audioContexts.some((c) => c.state !== 'running' && c.state !== 'closed');
  function resumeAudio() {
    for (const c of audioContexts) if (c.state !== 'running' && c.state !== 'closed') c.resume().catch(() => {});
  }
  function followAudio() {
    const want = audioAsleep();
    if (want === resumeListening) return;
    resumeListening = want;
    for (const type of activating) {
      if (want) window.addEventListener(type, resumeAudio, { capture: true });
      else window.removeEventListener(type, resumeAudio, { capture: true });
    }
  }
  for (const name of ['AudioContext', 'webkitAudioContext']) {
    const Original = window[name];
    if (typeof Original !== 'function') continue;
    window[name] = class extends Original {
      constructor(...args) {
        super(...args);
        audioContexts.push(this);
        this.addEventListener('statechange', followAudio);
        followAudio();
      }
    };
  }
  hook.audioStates = () => audioContexts.map((c) => c.state);

  // What the frame loop hears from the page (read and cleared by its next frame): the page was
  // hidden or frozen (its first frame back takes no game time and pauses the game), and the
  // player touched it (a game at rest runs its frames again for a moment).
  const PAGE_HIDDEN = 1, PAGE_INPUT = 2;
  const pageEvent = (bit) => {
    if (!window.Module) return;
    Module.vorlandPageEvents = (Module.vorlandPageEvents | 0) | bit;
    // A game at rest stops its frames; the page's events start them again.
    if (Module.vorlandSleeping && hook.tab !== 'stopped') {
      Module.vorlandSleeping = false;
      Module.resumeMainLoop();
    }
  };
  for (const type of ['pointerdown', 'pointermove', 'pointerup', 'touchstart', 'touchmove', 'touchend', 'mousedown', 'mousemove',
    'mouseup', 'keydown', 'keyup', 'wheel', 'resize']) {
    window.addEventListener(type, () => pageEvent(PAGE_INPUT), { capture: true, passive: true });
  }
  function lookedAway() {
    pageEvent(PAGE_HIDDEN);
    // Nobody hears a hidden page: its sound stops until it shows again.
    for (const c of audioContexts) if (c.state === 'running') c.suspend().catch(() => {});
  }
  function lookedBack() {
    pageEvent(PAGE_HIDDEN);
    resumeAudio();
  }
  document.addEventListener('visibilitychange', () => (document.visibilityState === 'hidden' ? lookedAway() : lookedBack()));
  document.addEventListener('freeze', lookedAway);
  document.addEventListener('resume', lookedBack);
  window.addEventListener('pageshow', (e) => { if (e.persisted) lookedBack(); });

  // The game's module is fetched and compiled off the main thread from here on, while the
  // graphics come up; the runtime instantiates it.
  const compiled = typeof WebAssembly === 'object' && WebAssembly.compileStreaming
    ? WebAssembly.compileStreaming(fetch(fileName('vorland.wasm'), { credentials: 'same-origin' }))
    : null;
  if (compiled) compiled.catch(() => {});  // a failure is reported when the runtime asks for it

  // Refused before the game starts: a browser without WebGL2 gets a clear word, not a blank page.
  let unsupported = false;
  function refuseWithoutWebgl2() {
    unsupported = true;
    showMessage('Vorland needs WebGL 2, which this browser does not offer. Try an up-to-date Chrome, Firefox or Safari.', false);
  }
  graphics.then((webgl2) => {
    if (!webgl2) { refuseWithoutWebgl2(); return; }
    // The game's first frame waits for this (its start before that needs no graphics).
    if (window.Module) Module.vorlandGraphicsPending = false;
  });

  // URL options, in the program's own command-line form.
  const query = new URLSearchParams(location.search);
  const args = ['--data-dir', STORE_DIR];
  if (query.has('autoplay')) args.push('--autoplay');
  if (query.has('reset')) args.push('--reset-progress');
  for (const [name, flag] of [['seed', '--seed'], ['levels', '--levels'], ['level', '--level'], ['speed', '--speed']]) {
    if (!query.has(name)) continue;
    const v = query.get(name);
    const counted = name !== 'seed';
    const ok = counted ? /^[1-9]\d{0,8}$/.test(v) : /^-?\d{1,9}$/.test(v);
    if (!ok) {
      showMessage('The URL option ' + name + ' must be ' + (counted ? 'a whole number from 1' : 'a whole number') + ', not "' + v + '".', false);
      return;
    }
    args.push(flag, v);
  }

  if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(() => {});

  // Saved progress: the store's folder lives in memory and is copied to IndexedDB. A copy writes
  // the whole changed file, so the frames' writes (a coin each) are gathered: one copy at most
  // every SYNC_INTERVAL ms; a win (the game sets Module.vorlandSaveNow), a finished run, a hidden,
  // frozen or left page and a takeover are copied at once.
  const SYNC_INTERVAL = 1000;
  let dirty = false, syncing = false, again = false, synced = 0, storeRead = false;
  let lastSync = -Infinity, syncTimer = 0;
  function flush() {
    if (hook.released) return;  // another tab has the game and the saved progress now
    if (syncTimer) { clearTimeout(syncTimer); syncTimer = 0; }
    if (!dirty && !again) return;
    if (syncing) { again = true; return; }
    lastSync = performance.now();
    dirty = false; again = false; syncing = true;
    Module.FS.syncfs(false, (err) => {
      syncing = false;
      if (err) console.warn('Saving progress to IndexedDB failed: ' + err);
      else ++synced;
      // A copy asked for meanwhile goes at once; the frames' writes wait for their turn.
      if (again) flush();
      else flushSoon();
    });
  }
  // After each frame: what it wrote goes to IndexedDB now or with the next copy.
  function flushSoon() {
    if (!dirty) return;
    if (Module.vorlandSaveNow) {
      Module.vorlandSaveNow = false;
      flush();
      return;
    }
    if (syncTimer) return;
    const wait = lastSync + SYNC_INTERVAL - performance.now();
    if (wait <= 0) flush();
    else syncTimer = setTimeout(flush, wait);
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
  document.addEventListener('freeze', flush);
  window.addEventListener('pagehide', flush);

  // The last frames' cost (ms of work per frame, not counting the wait for the display).
  let frameStart = 0, frameCount = 0;
  const frameTimes = new Float64Array(600);
  // frameTimes(n): the last n frames' (all that are kept, without n), oldest first.
  hook.frameTimes = (n) => {
    const kept = Math.min(frameCount, frameTimes.length);
    const count = Math.min(n === undefined ? kept : Math.max(0, n | 0), kept);
    const out = [];
    for (let i = frameCount - count; i < frameCount; ++i) out.push(frameTimes[i % frameTimes.length]);
    return out;
  };
  hook.frameCount = () => frameCount;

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
    vorlandGraphicsPending: true,  // until the page's graphics are up (above)
    preRun: [function () {
      const FS = Module.FS;
      FS.mkdir(DATA);
      FS.mount(Module.IDBFS, {}, DATA);
      Module.addRunDependency('saved-progress');
      FS.syncfs(true, (err) => {
        if (err) console.warn('Reading saved progress from IndexedDB failed: ' + err);
        // A tab taken over while it was still loading never starts its game.
        if (hook.tab === 'stopped') return;
        storeRead = true;
        reached('progress read');
        watchWrites(FS);
        Module.removeRunDependency('saved-progress');
      });
    }],
    preMainLoop: () => {
      if (hook.tab === 'stopped') return false;  // no frame of a taken-over tab runs
      frameStart = performance.now();
      return true;
    },
    postMainLoop: () => {
      frameTimes[frameCount++ % frameTimes.length] = performance.now() - frameStart;
      if (!hook.drawing && Module.vorlandDrawn) {
        // The game's first frame (its splash) is on the canvas: the loading screen goes.
        hook.drawing = true;
        hook.firstFrameAt = performance.now();
        $('loading').style.display = 'none';
      }
      flushSoon();
    },
    onRuntimeInitialized: () => reached('main started'),
    postRun: [() => reached('main done')],
    print: (text) => console.log(text),
    printErr: (text) => (text.startsWith('[error]') ? console.error(text) : console.log(text)),
    setStatus: (text) => {
      const m = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(text);
      if (m) bar.style.width = Math.round((100 * Number(m[1])) / Math.max(1, Number(m[2]))) + '%';
      if (m && m[1] === m[2]) reached('data downloaded');
      if (text.startsWith('Running')) reached('files ready');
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
  // What the game reads about the screen every frame: the safe-area insets (CSS pixels), whether
  // the main pointer is a finger, and whether the page holds the game (a phone turned sideways:
  // the turn screen covers it and the game pauses until the player resumes it upright).
  const sideways = window.matchMedia('(orientation: landscape) and (pointer: coarse)');
  const finger = window.matchMedia('(pointer: coarse)');
  function readScreen() {
    const s = getComputedStyle($('safe-area'));
    Module.vorlandSafeArea = { top: parseFloat(s.paddingTop) || 0, right: parseFloat(s.paddingRight) || 0,
      bottom: parseFloat(s.paddingBottom) || 0, left: parseFloat(s.paddingLeft) || 0 };
    Module.vorlandTouch = finger.matches;
    Module.vorlandHeld = sideways.matches;
    Module.vorlandLayoutChanged = true;  // the game reads all of the above again on its next frame
    hook.turned = sideways.matches;
  }
  readScreen();
  for (const q of [sideways, finger]) q.addEventListener('change', readScreen);
  window.addEventListener('resize', readScreen);
  window.addEventListener('orientationchange', readScreen);

  // null until the program runs.
  hook.state = () => (Module._vorland_state && Module.calledRun ? JSON.parse(Module.UTF8ToString(Module._vorland_state())) : null);

  // A second visit starts without the network: the service worker keeps the page's files.
  if ('serviceWorker' in navigator && !query.has('nosw')) {
    window.addEventListener('load', () => navigator.serviceWorker.register('sw.js').catch((e) => console.log('No offline copy: ' + e)));
  }

  function loadGame() {
    if (unsupported) return;
    const script = document.createElement('script');
    script.src = fileName('vorland.js');
    reached('game script asked');
    script.onerror = () => showMessage('The game could not be downloaded. Check the connection and reload.', true);
    document.body.appendChild(script);
  }

  // One game per player: two tabs on one saved progress would overwrite each other's wins, so one
  // tab plays at a time. The playing tab holds two locks: the game's, which another tab may take
  // from it (the player's "Play here"), and the store's, which it lets go only once its progress
  // is on IndexedDB. A tab reads the saved progress only while it holds both, so a takeover waits
  // for the last win of the tab it replaces. A closed or crashed tab lets go of both at once.
  const GAME_LOCK = 'vorland-game', STORE_LOCK = 'vorland-store';
  hook.tab = 'starting';
  function afterSaved(then) {
    if (!hook.pendingWrites()) { then(); return; }
    setTimeout(() => afterSaved(then), 20);
  }
  function takenOver() {
    if (hook.tab !== 'playing') return;
    hook.tab = 'stopped';
    if (Module._vorland_stop && Module.calledRun) Module._vorland_stop();
    for (const c of audioContexts) if (c.state !== 'closed') c.close().catch(() => {});
    // What the last frames wrote goes to IndexedDB before the other tab reads it (never before this
    // tab has read it: an empty folder must not overwrite the saved progress).
    if (storeRead) { dirty = true; flush(); }
    afterSaved(() => {
      hook.released = true;
      releaseStore();
      showMessage('Vorland is now playing in another tab. Your progress is saved.', { label: 'Play here', action: () => claim(true) });
    });
  }
  let releaseStore = () => {};
  function play() {
    if (unsupported) return;
    hook.tab = 'playing';
    hideMessage();
    $('loading').style.display = 'flex';
    navigator.locks.request(STORE_LOCK, () => new Promise((release) => {
      releaseStore = release;
      if (hook.tab === 'playing') loadGame();
      else release();
    }));
  }
  function claim(steal) {
    if (hook.tab === 'stopped') {
      // This tab's game has stopped and its copy of the progress is old: a fresh page takes over.
      navigator.locks.request(GAME_LOCK, { steal: true }, () => { location.reload(); return new Promise(() => {}); }).catch(() => {});
      return;
    }
    navigator.locks.request(GAME_LOCK, steal ? { steal: true } : { ifAvailable: true }, (lock) => {
      if (!lock) {
        hook.tab = 'waiting';
        showMessage('Vorland is open in another tab', { label: 'Play here', action: () => claim(true) });
        return null;
      }
      play();
      return new Promise(() => {});  // held for as long as this page plays
    }).catch((e) => {
      if (e && e.name === 'AbortError') takenOver();
      else console.warn('The one-tab lock failed: ' + e);
    });
  }
  if (navigator.locks && navigator.locks.request) claim(false);
  else loadGame();  // a browser without locks plays in every tab, as it always did
})();
