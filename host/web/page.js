// The page side of the browser host: the screen, the listeners, sleeping and the speaker. It
// runs once for the page; each start of the program attaches to it (page_module.js). Listeners
// only queue what happened and wake the program if it sleeps: the program takes the queue when
// it next polls, since a call into the program from a listener would land in the middle of its
// own loop.

var muraloPage = (function () {
  'use strict';

  const screenW = 320, screenH = 200;
  const driverW = 640;             // the mouse driver's x range in mode 19
  const kinds = { motion: 1, buttons: 2, keyDown: 3, keyUp: 4 };
  const longPressMs = 500;         // a touch held this long without moving is the right button
  const touchSlop = 8;             // CSS pixels a touch may wander and still be held still

  const canvas = document.querySelector('canvas');
  const box = document.getElementById('screen');
  const typing = document.getElementById('typing');
  const context = canvas.getContext('2d', { alpha: false });

  // The start of the program now attached: its memory and module. A start that was left (the
  // page started the program again) never wakes again: its sleeps belong to an older generation.
  let program = null;
  let generation = 0;

  const queue = [];
  let wake = null;          // ends the program's sleep early
  let keyIds = new Map();   // KeyboardEvent.code -> the host's key number
  const keysDown = new Set();
  let locks = 0;            // the lock keys as last seen
  let buttons = 0;
  let last = { x: driverW / 2, y: screenH / 2 };
  let textWanted = false;

  // ---- Screen ------------------------------------------------------------------------------

  // A narrow or short window (a phone) gives the screen its whole width, at any scale that
  // fits; otherwise the screen is the largest whole number of device pixels per screen pixel
  // that fits its box, centred, the rest black.
  const compact = window.matchMedia('(max-width: 639px), (max-height: 479px)');
  function fitCanvas() {
    let w, h;
    if (compact.matches && !document.fullscreenElement) {
      const scale = Math.min(document.documentElement.clientWidth / screenW, window.innerHeight / screenH);
      w = screenW * scale;
      h = screenH * scale;
    } else {
      const ratio = window.devicePixelRatio || 1;
      const scale = Math.max(1, Math.floor(Math.min(box.clientWidth * ratio / screenW,
                                                    box.clientHeight * ratio / screenH)));
      w = screenW * scale / ratio;
      h = screenH * scale / ratio;
    }
    canvas.style.width = w + 'px';
    canvas.style.height = h + 'px';
  }
  new ResizeObserver(fitCanvas).observe(box);
  window.addEventListener('resize', fitCanvas);
  compact.addEventListener('change', fitCanvas);
  fitCanvas();

  let image = null;
  function present(pixels, pointer) {
    muraloPage.pointer = pointer;
    const heap = program.heapU8();
    if (!image || image.data.buffer !== heap.buffer || image.ptr !== pixels) {
      image = new ImageData(new Uint8ClampedArray(heap.buffer, pixels, screenW * screenH * 4), screenW, screenH);
      image.ptr = pixels;
    }
    context.putImageData(image, 0, 0);
    muraloPage.lastFrame = performance.now();
    if (!muraloPage.firstFrame) {
      muraloPage.firstFrame = muraloPage.lastFrame;
      setTimeout(afterFirstFrame);
    }
    muraloPage.frames++;
  }

  // ---- Input -------------------------------------------------------------------------------

  function push(event) {
    if (!program || program.ended) return;
    queue.push(event);
    if (wake) wake();
  }

  function driverPosition(e) {
    const r = canvas.getBoundingClientRect();
    return {
      x: Math.floor((e.clientX - r.left) * driverW / r.width),
      y: Math.floor((e.clientY - r.top) * screenH / r.height),
    };
  }

  function sendButtons(now, p) {
    last = p;
    if (now !== buttons) {
      buttons = now;
      push([kinds.buttons, p.x, p.y, buttons]);
    } else {
      push([kinds.motion, p.x, p.y, 0]);
    }
  }

  // The pointer's buttons bits (left 1, right 2, middle 4) are the driver's own. A second
  // button pressed while one is held comes as a move, so every event is looked at.
  function onMouse(e) {
    sendButtons(e.buttons & 7, driverPosition(e));
  }

  // A finger has no second button: one held still for half a second, or a tap of two fingers,
  // is the right button (so erasing works). Until one of those is decided the first finger's
  // press waits: it moves the pointer at once, and becomes the left button where it began as
  // soon as it moves, or when it lifts (a tap).
  const touch = { id: -1, state: 'none', start: null, startClient: null, timer: null };
  function touchDecided(now) {
    clearTimeout(touch.timer);
    touch.timer = null;
    touch.state = now === 2 ? 'right' : 'left';
    sendButtons(now, touch.start);
  }
  function onTouchDown(e) {
    if (touch.id !== -1) {
      // A second finger while the first still waits: a two-finger tap.
      if (touch.state === 'waiting') touchDecided(2);
      return;
    }
    touch.id = e.pointerId;
    touch.state = 'waiting';
    touch.start = driverPosition(e);
    touch.startClient = { x: e.clientX, y: e.clientY };
    sendButtons(0, touch.start);
    touch.timer = setTimeout(() => { if (touch.state === 'waiting') touchDecided(2); }, longPressMs);
  }
  function onTouchMove(e) {
    if (e.pointerId !== touch.id) return;
    if (touch.state === 'waiting') {
      if (Math.hypot(e.clientX - touch.startClient.x, e.clientY - touch.startClient.y) <= touchSlop) return;
      touchDecided(1);
    }
    sendButtons(buttons, driverPosition(e));
  }
  function onTouchUp(e) {
    if (e.pointerId !== touch.id) {
      // The second finger of a two-finger tap lifts: the right button is let go.
      if (touch.state === 'right' && buttons === 2) sendButtons(0, last);
      return;
    }
    if (touch.state === 'waiting') touchDecided(1);
    sendButtons(0, touch.state === 'none' ? last : (e.type === 'pointercancel' ? last : driverPosition(e)));
    clearTimeout(touch.timer);
    touch.id = -1;
    touch.state = 'none';
  }

  canvas.addEventListener('pointerdown', (e) => {
    resumeSound();
    e.preventDefault();
    // Keys go where the pointer went; a box waiting for text gets the screen's keyboard.
    if (textWanted) typing.focus({ preventScroll: true });
    else canvas.focus({ preventScroll: true });
    if (e.pointerType === 'touch') {
      onTouchDown(e);
      return;
    }
    canvas.setPointerCapture(e.pointerId);
    onMouse(e);
  });
  canvas.addEventListener('pointermove', (e) => {
    if (e.pointerType === 'touch') onTouchMove(e);
    else onMouse(e);
  });
  for (const type of ['pointerup', 'pointercancel']) {
    canvas.addEventListener(type, (e) => {
      if (e.pointerType === 'touch') onTouchUp(e);
      else onMouse(e);
    });
  }
  canvas.addEventListener('contextmenu', (e) => e.preventDefault());

  // The keys go to the program while the screen (or the field that takes a phone's typing for
  // it) has the focus.
  function screenHasKeys() {
    return document.activeElement === canvas || document.activeElement === typing;
  }

  // Keys the browser keeps: full screen and the developer tools. Ctrl+W, Ctrl+T, Ctrl+N and
  // Ctrl+Tab never reach a page at all. F6 gives the keys back to the page.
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

  // The key of a US keyboard that types a character, for typing that comes as text (a phone's
  // keyboard on the screen names no keys): the character itself goes with it.
  const usKeys = (() => {
    const keys = new Map([[' ', 'Space']]);
    const rows = [['`~', 'Backquote'], ['-_', 'Minus'], ['=+', 'Equal'], ['[{', 'BracketLeft'],
                  [']}', 'BracketRight'], ['\\|', 'Backslash'], [';:', 'Semicolon'], ['\'"', 'Quote'],
                  [',<', 'Comma'], ['.>', 'Period'], ['/?', 'Slash']];
    for (const [chars, code] of rows) for (const c of chars) keys.set(c, code);
    '0123456789'.split('').forEach((d, i) => {
      keys.set(d, 'Digit' + d);
      keys.set(')!@#$%^&*('[i], 'Digit' + d);
    });
    for (let c = 65; c <= 90; ++c) {
      keys.set(String.fromCharCode(c), 'Key' + String.fromCharCode(c));
      keys.set(String.fromCharCode(c + 32), 'Key' + String.fromCharCode(c));
    }
    return keys;
  })();
  // Keys a screen keyboard sends without a code, by the name of what they do.
  const namedKeys = new Map([['Enter', 'Enter'], ['Backspace', 'Backspace'], ['Escape', 'Escape'],
                             ['Tab', 'Tab'], ['Delete', 'Delete'], ['ArrowLeft', 'ArrowLeft'],
                             ['ArrowRight', 'ArrowRight'], ['ArrowUp', 'ArrowUp'],
                             ['ArrowDown', 'ArrowDown'], ['Home', 'Home'], ['End', 'End']]);
  function keyOf(e) {
    if (e.code && keyIds.has(e.code)) return e.code;
    if (namedKeys.has(e.key)) return namedKeys.get(e.key);
    return undefined;
  }

  function typeCharacter(c) {
    const id = keyIds.get(usKeys.get(c) || 'Space');
    if (id === undefined) return;
    const code = c.codePointAt(0);
    push([kinds.keyDown, id, code > 255 ? 255 : code, locks]);
    push([kinds.keyUp, id, 0, 0]);
  }
  function pressNamed(code) {
    const id = keyIds.get(code);
    if (id === undefined) return;
    push([kinds.keyDown, id, 0, locks]);
    push([kinds.keyUp, id, 0, 0]);
  }

  document.addEventListener('keydown', (e) => {
    if (!screenHasKeys() || browserKeeps(e)) return;
    if (e.code === 'F6' && !e.ctrlKey && !e.altKey) {
      e.preventDefault();
      muraloPage.giveKeysBack();
      return;
    }
    const code = keyOf(e);
    // A screen keyboard's key that names nothing (229, "Unidentified") comes again as text.
    if (code === undefined && e.target === typing) return;
    e.preventDefault();
    resumeSound();
    // The machine's keyboard repeats a held key itself, at its own rate.
    if (code === undefined || e.repeat) return;
    locks = lockBits(e);
    keysDown.add(code);
    push([kinds.keyDown, keyIds.get(code), typedCharacter(e), locks]);
  });
  document.addEventListener('keyup', (e) => {
    const code = keyOf(e);
    if (!keysDown.delete(code)) return;
    e.preventDefault();
    push([kinds.keyUp, keyIds.get(code), 0, 0]);
  });
  // What a screen keyboard typed into the field goes to the program as keys; the field stays
  // empty.
  typing.addEventListener('input', (e) => {
    if (e.inputType === 'deleteContentBackward') pressNamed('Backspace');
    else if (e.inputType === 'deleteContentForward') pressNamed('Delete');
    else if (e.inputType === 'insertLineBreak' || e.inputType === 'insertParagraph') pressNamed('Enter');
    else for (const c of (e.data !== null && e.data !== undefined ? e.data : typing.value)) typeCharacter(c);
    typing.value = '';
  });

  // A key or button let go while the page has no focus sends no release of its own.
  function releaseAll() {
    for (const code of keysDown) push([kinds.keyUp, keyIds.get(code), 0, 0]);
    keysDown.clear();
    if (buttons) {
      buttons = 0;
      push([kinds.buttons, last.x, last.y, 0]);
    }
  }
  window.addEventListener('blur', releaseAll);
  canvas.addEventListener('blur', (e) => { if (e.relatedTarget !== typing) releaseAll(); });
  typing.addEventListener('blur', (e) => { if (e.relatedTarget !== canvas) releaseAll(); });
  // The screen takes the keys however it gets the focus; while a box waits for text, the field
  // does.
  canvas.addEventListener('focus', () => { if (textWanted) typing.focus({ preventScroll: true }); });

  function nextEvent(out) {
    const e = queue.shift();
    if (!e) return 0;
    program.heap32().set(e, out >> 2);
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
    if (idle || !program || program.ended) return Promise.resolve();
    return new Promise((resolve) => idleWaiters.push(resolve));
  }
  function wakeIdleWaiters() {
    const waiters = idleWaiters;
    idleWaiters = [];
    for (const w of waiters) w();
  }

  function sleep(ms) {
    const mine = generation;
    idle = ms !== 0 && queue.length === 0;
    if (idle && idleWaiters.length > 0) wakeIdleWaiters();
    return new Promise((resolve) => {
      if (queue.length > 0) ms = 0;
      let timer = null;
      // Input, the timer and the channel may all end the same sleep: only the first counts,
      // and a late one must not touch the wake of the sleep after it.
      let over = false;
      const done = () => {
        if (over || mine !== generation) return;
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

  // ---- Scripts loaded when first needed -----------------------------------------------------

  // The page's codecs (zlib.js for PNG, gif_codec.js for GIF) are not needed for the first
  // frame: each loads, once for the page, when a start first asks for it. Resolves true once it
  // has run and false if it cannot be loaded (it is tried again at the next ask); a start left
  // meanwhile is never woken.
  const scripts = new Map();
  function needScript(file) {
    const mine = generation;
    if (!scripts.has(file)) {
      scripts.set(file, new Promise((resolve) => {
        const script = document.createElement('script');
        script.src = file;
        script.onload = () => resolve(true);
        script.onerror = () => {
          scripts.delete(file);
          script.remove();
          resolve(false);
        };
        document.head.appendChild(script);
      }));
    }
    return scripts.get(file).then((ran) => (mine === generation ? ran : new Promise(() => {})));
  }
  // What waits for the page's first frame (or for a start that ended without one): the scripts
  // the page names (data-after-start: the editor's zlib.js, because the last words that keep a
  // picture not saved as the page closes cannot wait for a script), and muraloPage.started.
  let started = null;
  const startedOnce = new Promise((resolve) => { started = resolve; });
  function afterFirstFrame() {
    for (const file of (document.body.dataset.afterStart || '').split(' ')) {
      if (file && !scripts.has(file)) needScript(file);
    }
    started();
  }

  // ---- Speaker -----------------------------------------------------------------------------

  // The audio context is made when the program first sounds the speaker, not on a click: it
  // takes from 10 to over 100 ms to make. Browsers let it play once the page has had a click
  // or a key; one made before that waits, and the next click or key resumes it.
  let audio = null, oscillator = null, gain = null, tone = 0;
  function makeAudio() {
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return;
    audio = new Context();
    oscillator = audio.createOscillator();
    oscillator.type = 'square';
    gain = audio.createGain();
    gain.gain.value = 0;
    oscillator.connect(gain).connect(audio.destination);
    oscillator.start();
  }
  function resumeSound() {
    if (audio && audio.state === 'suspended') audio.resume().catch(() => {});
  }
  function speaker(hz) {
    tone = hz;
    if (!audio && hz > 0) makeAudio();
    if (!audio) return;
    resumeSound();
    const t = audio.currentTime;
    if (hz > 0 && hz < audio.sampleRate / 2) {
      oscillator.frequency.setValueAtTime(hz, t);
      gain.gain.setValueAtTime(0.08, t);
    } else {
      gain.gain.setValueAtTime(0, t);
    }
  }

  // ---- Starts of the program ---------------------------------------------------------------

  // A start of the program attaches as its module is made; the one before it is left for good.
  function attach(adapter) {
    ++generation;
    program = Object.assign({ ended: false, document: { title: '', unsaved: false } }, adapter);
    queue.length = 0;
    wake = null;
    idle = false;
    keysDown.clear();
    buttons = 0;
    clearTimeout(touch.timer);
    touch.id = -1;
    touch.state = 'none';
    setTextWanted(false);
    muraloPage.frames = 0;
    muraloPage.firstFrame = 0;
    muraloPage.starts++;
    return program;
  }

  // Leaves the running start where it stands: it never wakes again.
  function leave() {
    ++generation;
    if (program) program.ended = true;
    queue.length = 0;
    wake = null;
    speaker(0);
    setTextWanted(false);
    wakeIdleWaiters();
  }

  function setTextWanted(on) {
    textWanted = on;
    if (on) {
      typing.value = '';
      if (document.activeElement === canvas) typing.focus({ preventScroll: true });
    } else if (document.activeElement === typing) {
      canvas.focus({ preventScroll: true });
    }
  }

  return {
    frames: 0, firstFrame: 0, lastFrame: 0, framebuffer: 0, pointer: null, starts: 0,
    present, nextEvent, sleep, whenIdle, speaker, attach, leave, needScript,
    eventsWaiting: () => queue.length,
    program: () => program,
    setKeyNames(names) {
      keyIds = new Map(names.split(' ').map((n, i) => [n, i]));
    },
    textWanted: setTextWanted,
    // The program says what it works on, as the title of a window names it, and whether it
    // holds unsaved changes (page_controls.js shows it).
    document(title, unsaved) {
      program.document = { title, unsaved };
      muraloPage.onDocument(program.document);
    },
    // Resolved once the page has shown its first frame, or a start ended without one.
    started: startedOnce,
    // The program returned.
    ended() {
      afterFirstFrame();
      program.ended = true;
      queue.length = 0;
      speaker(0);
      setTextWanted(false);
      wakeIdleWaiters();
      muraloPage.onEnded();
    },
    // Set by page_controls.js.
    onDocument() {},
    onEnded() {},
    replayHeld() {},
    giveKeysBack() {},
    screenHasKeys,
  };
})();
