// The page side of the browser host, run before the program starts. Listeners only queue what
// happened and wake the program if it sleeps: the program takes the queue when it next polls,
// since a call into the program from a listener would land in the middle of its own loop.
// Also here: the program's folder kept in the browser's storage, the upload and download
// buttons, full screen, and the speaker through Web Audio.

var muraloPage = (function () {
  'use strict';

  const folder = '/muralo';        // the program's current folder, kept in IndexedDB
  const screenW = 320, screenH = 200;
  const driverW = 640;             // the mouse driver's x range in mode 19
  const kinds = { motion: 1, buttons: 2, keyDown: 3, keyUp: 4 };

  const canvas = document.querySelector('canvas');
  const box = document.getElementById('screen');
  const context = canvas.getContext('2d', { alpha: false });
  const status = document.getElementById('status');

  const queue = [];
  let wake = null;          // ends the program's sleep early
  let keysActive = false;   // keys go to the program once the screen was clicked
  let keyIds = new Map();   // KeyboardEvent.code -> the host's key number
  const keysDown = new Set();
  let buttons = 0;
  let last = { x: driverW / 2, y: screenH / 2 };
  let ended = false;

  // ---- Screen ------------------------------------------------------------------------------

  // The largest whole number of device pixels per screen pixel that fits the box; the canvas
  // is centred in it, the rest stays black.
  function fitCanvas() {
    const ratio = window.devicePixelRatio || 1;
    const w = box.clientWidth * ratio, h = box.clientHeight * ratio;
    const scale = Math.max(1, Math.floor(Math.min(w / screenW, h / screenH)));
    canvas.style.width = (screenW * scale / ratio) + 'px';
    canvas.style.height = (screenH * scale / ratio) + 'px';
  }
  new ResizeObserver(fitCanvas).observe(box);
  window.addEventListener('resize', fitCanvas);
  fitCanvas();

  let image = null;
  function present(pixels, pointer) {
    muraloPage.pointer = pointer;
    if (!image || image.data.buffer !== HEAPU8.buffer || image.ptr !== pixels) {
      image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, pixels, screenW * screenH * 4),
                            screenW, screenH);
      image.ptr = pixels;
    }
    context.putImageData(image, 0, 0);
    muraloPage.lastFrame = performance.now();
    if (!muraloPage.firstFrame) muraloPage.firstFrame = muraloPage.lastFrame;
    muraloPage.frames++;
  }

  // ---- Input -------------------------------------------------------------------------------

  // Input waits in the queue until the folder has been read: nothing the user does can reach
  // the program before its files are there.
  let folderRead = false;
  function pending() {
    return folderRead ? queue.length : 0;
  }

  function push(event) {
    if (ended) return;
    queue.push(event);
    if (wake && folderRead) wake();
  }

  function driverPosition(e) {
    const r = canvas.getBoundingClientRect();
    return {
      x: Math.floor((e.clientX - r.left) * driverW / r.width),
      y: Math.floor((e.clientY - r.top) * screenH / r.height),
    };
  }

  // The pointer's buttons bits (left 1, right 2, middle 4) are the driver's own. A second
  // button pressed while one is held comes as a move, so every event is looked at.
  function onPointer(e) {
    if (e.pointerType === 'touch' && !e.isPrimary) return;
    const p = driverPosition(e);
    last = p;
    const now = e.buttons & 7;
    if (now !== buttons) {
      buttons = now;
      push([kinds.buttons, p.x, p.y, buttons]);
    } else {
      push([kinds.motion, p.x, p.y, 0]);
    }
  }

  canvas.addEventListener('pointerdown', (e) => {
    keysActive = true;
    canvas.setPointerCapture(e.pointerId);
    startSound();
    onPointer(e);
    e.preventDefault();
  });
  canvas.addEventListener('pointermove', onPointer);
  canvas.addEventListener('pointerup', onPointer);
  canvas.addEventListener('contextmenu', (e) => e.preventDefault());
  document.addEventListener('pointerdown', (e) => {
    if (e.target !== canvas) keysActive = false;
  });

  // Keys the browser keeps: full screen and the developer tools. Ctrl+W, Ctrl+T, Ctrl+N and
  // Ctrl+Tab never reach a page at all.
  function browserKeeps(e) {
    return e.code === 'F11' || e.code === 'F12';
  }

  // The character the user's layout types with the key: 0 for keys that name no character
  // (Enter, the arrows...), 255 for one the PC's byte cannot hold (a dead key, an accent).
  function typedCharacter(e) {
    if (e.key === 'Dead') return 255;
    if ([...e.key].length !== 1) return 0;
    return Math.min(e.key.codePointAt(0), 255);
  }
  // The lock keys as the machine's shift state holds them (scroll 10h, num 20h, caps 40h).
  function lockBits(e) {
    return (e.getModifierState('ScrollLock') ? 0x10 : 0) | (e.getModifierState('NumLock') ? 0x20 : 0) |
           (e.getModifierState('CapsLock') ? 0x40 : 0);
  }

  document.addEventListener('keydown', (e) => {
    if (!keysActive || browserKeeps(e)) return;
    const id = keyIds.get(e.code);
    e.preventDefault();
    startSound();
    // The machine's keyboard repeats a held key itself, at its own rate.
    if (id === undefined || e.repeat) return;
    keysDown.add(e.code);
    push([kinds.keyDown, id, typedCharacter(e), lockBits(e)]);
  });
  document.addEventListener('keyup', (e) => {
    if (!keysDown.delete(e.code)) return;
    e.preventDefault();
    push([kinds.keyUp, keyIds.get(e.code), 0, 0]);
  });
  // A key or button let go while the page has no focus sends no release of its own.
  window.addEventListener('blur', () => {
    for (const code of keysDown) push([kinds.keyUp, keyIds.get(code), 0, 0]);
    keysDown.clear();
    if (buttons) {
      buttons = 0;
      push([kinds.buttons, last.x, last.y, 0]);
    }
  });

  function nextEvent(out) {
    const e = pending() > 0 ? queue.shift() : null;
    if (!e) return 0;
    HEAP32.set(e, out >> 2);
    return 1;
  }

  // ---- Sleeping ----------------------------------------------------------------------------

  // A zero wait still gives the browser its turn (events, painting); a message on a channel
  // comes back without the 4 ms that nested timeouts are held to.
  const channel = new MessageChannel();
  let channelWaiter = null;
  channel.port1.onmessage = () => {
    const w = channelWaiter;
    channelWaiter = null;
    if (w) w();
  };

  // Resolved once the program sleeps with nothing queued (at once if it does now): it has
  // answered everything and its frame is on the canvas. For tests and measurements.
  let idleWaiters = [];
  let idle = false;
  function whenIdle() {
    if (idle) return Promise.resolve();
    return new Promise((resolve) => idleWaiters.push(resolve));
  }

  function sleep(ms) {
    idle = ms !== 0 && queue.length === 0;
    if (idle && idleWaiters.length > 0) {
      const waiters = idleWaiters;
      idleWaiters = [];
      for (const w of waiters) w();
    }
    return new Promise((resolve) => {
      if (pending() > 0) ms = 0;
      let timer = null;
      // Input, the timer and the channel may all end the same sleep: only the first counts,
      // and a late one must not touch the wake of the sleep after it.
      let over = false;
      const done = () => {
        if (over) return;
        over = true;
        if (wake === done) wake = null;
        if (channelWaiter === done) channelWaiter = null;
        idle = false;
        if (timer !== null) clearTimeout(timer);
        resolve();
      };
      wake = done;
      if (ms === 0) {
        channelWaiter = done;
        channel.port2.postMessage(0);
      } else if (ms > 0) {
        timer = setTimeout(done, ms);
      }
    });
  }

  // ---- Speaker -----------------------------------------------------------------------------

  // Browsers allow sound only after a gesture: the speaker is silent until the first click
  // or key, then follows the program from there on.
  let audio = null, oscillator = null, gain = null, tone = 0;
  function startSound() {
    if (audio) {
      if (audio.state === 'suspended') audio.resume();
      return;
    }
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return;
    audio = new Context();
    oscillator = audio.createOscillator();
    oscillator.type = 'square';
    gain = audio.createGain();
    gain.gain.value = 0;
    oscillator.connect(gain).connect(audio.destination);
    oscillator.start();
    speaker(tone);
  }
  function speaker(hz) {
    tone = hz;
    if (!audio) return;
    const t = audio.currentTime;
    if (hz > 0 && hz < audio.sampleRate / 2) {
      oscillator.frequency.setValueAtTime(hz, t);
      gain.gain.setValueAtTime(0.08, t);
    } else {
      gain.gain.setValueAtTime(0, t);
    }
  }

  // ---- Files -------------------------------------------------------------------------------

  // Writes into the folder reach IndexedDB soon after they finish: a closed file, a rename or
  // a removal asks for a sync, and requests that come while one runs are served by one more.
  let syncing = false, syncAgain = false;
  function persist() {
    if (syncing) {
      syncAgain = true;
      return;
    }
    syncing = true;
    FS.syncfs(false, (err) => {
      syncing = false;
      if (err) showStatus('Could not keep the files in the browser\'s storage.');
      if (syncAgain) {
        syncAgain = false;
        persist();
        return;
      }
      muraloPage.syncs++;
      rememberFolder();
      refreshFileList();
    });
  }
  let persistTimer = null;
  function persistSoon() {
    if (persistTimer !== null) return;
    persistTimer = setTimeout(() => {
      persistTimer = null;
      persist();
    }, 20);
  }
  function inFolder(path) {
    return typeof path === 'string' && path.startsWith(folder + '/');
  }
  function watchFolder() {
    const close = FS.close, rename = FS.rename, unlink = FS.unlink;
    FS.close = function (stream) {
      const wrote = (stream.flags & 3) !== 0 && inFolder(stream.path);
      const result = close.apply(this, arguments);
      if (wrote) persistSoon();
      return result;
    };
    FS.rename = function (from, to) {
      const result = rename.apply(this, arguments);
      if (inFolder(FS.lookupPath(to).path)) persistSoon();
      return result;
    };
    FS.unlink = function (path) {
      const result = unlink.apply(this, arguments);
      persistSoon();
      return result;
    };
  }

  // Whether the folder held files when last looked at, kept where it can be read at once. The
  // program waits for the folder only then: an empty one cannot hold a font or menu file to
  // start with, and its input is held until the folder is read all the same.
  const folderKey = 'muralo-folder-files';
  function rememberFolder() {
    try {
      localStorage.setItem(folderKey, String(FS.readdir(folder).length - 2));
    } catch (e) { /* no local storage: the next start waits for the folder */ }
  }
  function folderHeldFiles() {
    try {
      const n = localStorage.getItem(folderKey);
      return n !== null && n !== '0';
    } catch (e) {
      return true;
    }
  }

  function mountFolder() {
    FS.mkdir(folder);
    FS.mount(IDBFS, {}, folder);
    FS.chdir(folder);
    const hold = folderHeldFiles();
    if (hold) addRunDependency('muralo-folder');
    // The page opened the folder's database before this script ran (shell.html), as IDBFS
    // opens it; IDBFS takes it as its own, or opens its own if it does not match.
    (Module.folderDatabase || Promise.resolve(null)).then((db) => {
      if (db && db.version === IDBFS.DB_VERSION && db.objectStoreNames.contains(IDBFS.DB_STORE_NAME))
        IDBFS.dbs[folder] = db;
      FS.syncfs(true, (err) => {
        if (err) showStatus('The browser\'s storage is not available: files last until the page closes.');
        watchFolder();
        rememberFolder();
        refreshFileList();
        folderRead = true;
        if (hold) removeRunDependency('muralo-folder');
        if (queue.length > 0 && wake) wake();
      });
    });
  }

  const fileList = document.getElementById('files');
  function refreshFileList() {
    if (!fileList) return;
    const keep = fileList.value;
    const names = FS.readdir(folder).filter((n) => n !== '.' && n !== '..' &&
                                               FS.isFile(FS.stat(folder + '/' + n).mode));
    names.sort();
    fileList.textContent = '';
    for (const n of names) {
      const o = document.createElement('option');
      o.value = o.textContent = n;
      fileList.appendChild(o);
    }
    if (names.includes(keep)) fileList.value = keep;
  }

  function upload(files) {
    let left = files.length;
    for (const f of files) {
      f.arrayBuffer().then((data) => {
        FS.writeFile(folder + '/' + f.name, new Uint8Array(data));
        showStatus('"' + f.name + '" is in the folder.');
        if (--left === 0) persist();
      });
    }
  }

  function download(name) {
    if (!name) return;
    const data = FS.readFile(folder + '/' + name);
    const a = document.createElement('a');
    a.href = URL.createObjectURL(new Blob([data], { type: 'application/octet-stream' }));
    a.download = name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(a.href), 1000);
  }

  function showStatus(text) {
    if (status) status.textContent = text;
  }

  function wire(id, event, handler) {
    const el = document.getElementById(id);
    if (el) el.addEventListener(event, handler);
  }
  wire('upload', 'change', (e) => {
    upload(e.target.files);
    e.target.value = '';
  });
  wire('download', 'click', () => download(fileList.value));
  wire('fullscreen', 'click', () => {
    if (document.fullscreenElement) document.exitFullscreen();
    else box.requestFullscreen().then(() => {
      keysActive = true;
      // With the keyboard locked, Esc reaches the program; holding it leaves full screen.
      if (navigator.keyboard && navigator.keyboard.lock) navigator.keyboard.lock().catch(() => {});
    });
  });
  wire('help-toggle', 'click', () => {
    const help = document.getElementById('help');
    help.hidden = !help.hidden;
  });

  return {
    frames: 0, firstFrame: 0, lastFrame: 0, lastError: '', syncs: 0, framebuffer: 0, pointer: null,
    present, nextEvent, sleep, whenIdle,
    eventsWaiting: pending, speaker, mountFolder, showStatus,
    setKeyNames(names) {
      keyIds = new Map(names.split(' ').map((n, i) => [n, i]));
    },
    // The program returned: what it said last on standard error (a missing data file, say)
    // stays on the bar with the news.
    ended() {
      ended = true;
      queue.length = 0;
      speaker(0);
      canvas.style.opacity = '0.5';
      const said = muraloPage.lastError ? muraloPage.lastError + ' ' : '';
      showStatus(said + 'muralo has ended. Reload the page to start it again.');
    },
    folder,
  };
})();

Module.thisProgram = '/bin/muralo';
// The data package registers its own step; the folder is mounted beside it.
// The folder is read from IndexedDB while the program's code compiles: preInit runs as soon as
// the file system exists, where preRun would wait for the compile.
(Module.preInit = Module.preInit || []).push(muraloPage.mountFolder);
Module.print = (text) => console.log(text);
Module.printErr = (text) => {
  console.error(text);
  muraloPage.lastError = text;
  muraloPage.showStatus(text);
};
Module.canvas = document.querySelector('canvas');
