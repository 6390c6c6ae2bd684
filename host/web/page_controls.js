// The page around the screen: starting the program (and again once it ended), the file list,
// upload and download, recovered pictures, the title and the question before leaving with
// unsaved changes, full screen, help, the keys given back, and the offline copy of the page.
// Runs after the program's module factory is defined (emscripten's --extern-post-js). A page
// has the controls it wants (the game's has no files): the others are left out. The body says
// which program it is and what it is started with (data-program, data-arguments).

(function () {
  'use strict';

  const $ = (id) => document.getElementById(id);
  const on = (id, type, handler) => {
    const el = $(id);
    if (el) el.addEventListener(type, handler);
  };
  const program = document.body.dataset.program || 'muralo';
  const programArguments = (document.body.dataset.arguments || '').split(' ').filter((a) => a);
  const canvas = document.querySelector('canvas');
  const status = $('status');
  const fileList = $('files');
  const help = $('help');
  const helpToggle = $('help-toggle');
  const endedBox = $('ended');
  const offer = $('offer');

  let storageNote = '';   // what the status line says while nothing else is to be said
  function showStatus(text) {
    status.textContent = text;
    status.title = text;
  }

  // ---- Starts of the program --------------------------------------------------------------

  let lastError = '';
  let starting = null;   // resolves once the start's module exists
  function start(args) {
    endedBox.hidden = true;
    document.body.classList.remove('ended');
    lastError = '';
    showStatus(storageNote);
    showTitle({ title: '', unsaved: false });
    starting = createMuralo({
      // The code the page began to compile as it loaded, when it did (shell.html).
      instantiateWasm: typeof muraloCode === 'object' && muraloCode ? (imports, done) => {
        muraloCode.then((code) => WebAssembly.instantiate(code, imports))
          .catch(() => WebAssembly.instantiateStreaming(fetch(program + '.wasm'), imports)
            .then((r) => r.instance))
          .then((instance) => done(instance));
        return {};
      } : undefined,
      arguments: [...programArguments, ...args],
      thisProgram: '/bin/' + program,
      print: (text) => console.log(text),
      // What the program says on standard error (a kept picture, a missing data file) stays on
      // the status line.
      printErr: (text) => {
        console.warn(text);
        lastError = text;
        showStatus(text);
      },
      onAbort: (what) => {
        muraloPage.leave();
        ended(program + ' stopped: ' + what + '.');
      },
    }).then(() => {
      refreshFileList();
      // A start on a picture of the user's own offers nothing: the offer waits for the next.
      if (args.length === 0) offerRecovered();
    });
    return starting;
  }

  function ended(said) {
    document.body.classList.add('ended');
    endedBox.hidden = false;
    showTitle({ title: '', unsaved: false });
    showStatus((said ? said + ' ' : '') + program + ' has ended.');
    if (muraloPage.screenHasKeys() || document.activeElement === document.body) $('restart').focus();
    refreshFileList();
  }
  muraloPage.onEnded = () => {
    ended(lastError);
    if (recording) recordingDone();
  };

  // Ends the start that runs, keeping a changed picture as Esc would, and makes a new one.
  function startAgain(args) {
    const p = muraloPage.program();
    if (p && !p.ended) {
      if (p.document.unsaved) p.module._muralo_web_last_words();
      muraloPage.leave();
    }
    return muraloFiles.detach().then(() => start(args));
  }
  on('restart', 'click', () => {
    startAgain([]).then(() => canvas.focus({ preventScroll: true }));
  });

  // ---- The title and leaving the page -----------------------------------------------------

  function askBeforeLeaving(e) {
    e.preventDefault();
    e.returnValue = '';
  }
  let asking = false;
  // The tab's title is the one a window of the program has on the desktop; only a page that
  // would lose something asks before it goes (the question also keeps a page out of the
  // browser's back-forward cache).
  function showTitle(doc) {
    document.title = doc.title || program;
    if (doc.unsaved && !asking) window.addEventListener('beforeunload', askBeforeLeaving);
    if (!doc.unsaved && asking) window.removeEventListener('beforeunload', askBeforeLeaving);
    asking = doc.unsaved;
  }
  muraloPage.onDocument = showTitle;

  // Leaving with a changed picture all the same: it is kept as the recovered picture, as when
  // the program ends.
  window.addEventListener('pagehide', (e) => {
    const p = muraloPage.program();
    if (e.persisted || !p || p.ended || !p.document.unsaved) return;
    p.module._muralo_web_last_words();
    muraloPage.leave();
    muraloFiles.keepPending();
  });

  // ---- Files ------------------------------------------------------------------------------

  function option(value, text) {
    const o = document.createElement('option');
    o.value = value;
    o.textContent = text;
    return o;
  }
  function refreshFileList() {
    if (!fileList) return;
    const keep = fileList.value;
    const { files, recovered } = muraloFiles.list();
    fileList.textContent = '';
    for (const n of files) fileList.appendChild(option(n, n));
    if (recovered.length) {
      const group = document.createElement('optgroup');
      group.label = 'Recovered pictures';
      for (const n of recovered) group.appendChild(option(n, n.substring(n.lastIndexOf('/') + 1)));
      fileList.appendChild(group);
    }
    if ([...files, ...recovered].includes(keep)) fileList.value = keep;
  }
  muraloFiles.onChange((problem) => {
    refreshFileList();
    if (problem) showStatus(problem);
  });

  on('upload', 'click', () => $('upload-file').click());
  on('upload-file', 'change', (e) => {
    const files = [...e.target.files];
    e.target.value = '';
    Promise.all(files.map((f) => f.arrayBuffer().then((data) => muraloFiles.writeFile(f.name, new Uint8Array(data)))))
      .then(() => showStatus(files.map((f) => '"' + f.name + '"').join(', ') + (files.length > 1 ? ' are' : ' is') +
                             ' in the folder.'));
  });

  function download(name) {
    const a = document.createElement('a');
    a.href = URL.createObjectURL(new Blob([muraloFiles.readFile(name)], { type: 'application/octet-stream' }));
    a.download = name.substring(name.lastIndexOf('/') + 1);
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(a.href), 1000);
  }
  on('download', 'click', () => {
    const name = fileList.value;
    if (!name) {
      showStatus('The folder holds no files yet: save a picture or upload one.');
      return;
    }
    download(name);
  });

  // ---- Recovered pictures ----------------------------------------------------------------

  // The newest picture kept when the program last ended with unsaved changes, offered at a
  // start: opening it moves it into the folder under its own name and starts the program on it.
  function offerRecovered() {
    if (!offer) return;
    const { recovered } = muraloFiles.list();
    if (recovered.length === 0) {
      offer.hidden = true;
      return;
    }
    const name = recovered[recovered.length - 1];
    offer.dataset.name = name;
    $('offer-name').textContent = name.substring(name.lastIndexOf('/') + 1);
    offer.hidden = false;
  }
  on('offer-open', 'click', () => {
    offer.hidden = true;
    const name = offer.dataset.name;
    const p = muraloPage.program();
    // A picture changed in the meantime is kept first, as the program keeps it when it ends.
    if (p && !p.ended && p.document.unsaved) p.module._muralo_web_last_words();
    muraloPage.leave();
    muraloFiles.detach().then(() => muraloFiles.moveIntoFolder(name)).then((moved) => {
      showStatus('The recovered picture is "' + moved + '" in the folder.');
      return start(['--', moved]);
    }).then(() => canvas.focus({ preventScroll: true }));
  });
  on('offer-later', 'click', () => {
    offer.hidden = true;
  });
  on('offer-discard', 'click', () => {
    muraloFiles.remove(offer.dataset.name).then(offerRecovered);
  });

  // ---- Recording and replaying ------------------------------------------------------------

  // A recording starts with the program, so that its replay starts as it did: Record starts
  // muralo again, recording into a new file of the folder until Stop or the program's end.
  let recording = null;
  const recordButton = $('record');
  function stamp() {
    const d = new Date(), two = (n) => String(n).padStart(2, '0');
    return d.getFullYear() + '-' + two(d.getMonth() + 1) + '-' + two(d.getDate()) + '-' +
           two(d.getHours()) + two(d.getMinutes()) + two(d.getSeconds());
  }
  function recordingDone() {
    const name = recording;
    recording = null;
    recordButton.textContent = 'Record';
    muraloFiles.flush().then(() => {
      refreshFileList();
      fileList.value = name;
      download(name);
      showStatus('The recording "' + name + '" is in the folder.');
    });
  }
  on('record', 'click', () => {
    if (recording) {
      const p = muraloPage.program();
      if (p && !p.ended) p.module._muralo_web_stop_recording();
      recordingDone();
      return;
    }
    const name = muraloFiles.freeName('session-' + stamp() + '.rec');
    startAgain(['--record', name]).then(() => {
      recording = name;
      recordButton.textContent = 'Stop recording';
      showStatus('Recording into "' + name + '".');
      canvas.focus({ preventScroll: true });
    });
  });

  function replayStatus(held) {
    showStatus(held ? 'The replay is held: Space goes on.' : 'Replaying: Space holds it, Esc ends it.');
  }
  muraloPage.replayHeld = replayStatus;
  on('replay', 'click', () => {
    const name = fileList.value;
    if (!name) {
      showStatus('The folder holds no recording yet: Record makes one, Upload copies one in.');
      return;
    }
    if (recording) recordingDone();
    startAgain(['--replay', name]).then(() => {
      replayStatus(false);
      canvas.focus({ preventScroll: true });
    });
  });

  // ---- Full screen, help and the keys -----------------------------------------------------

  on('fullscreen', 'click', () => {
    if (document.fullscreenElement) {
      document.exitFullscreen();
      return;
    }
    $('screen').requestFullscreen().then(() => {
      canvas.focus({ preventScroll: true });
      // With the keyboard locked, Esc reaches the program; holding it leaves full screen.
      if (navigator.keyboard && navigator.keyboard.lock) navigator.keyboard.lock().catch(() => {});
    }, () => showStatus('This browser does not show the page full screen.'));
  });

  function showHelp(open) {
    help.hidden = !open;
    helpToggle.setAttribute('aria-expanded', String(open));
  }
  on('help-toggle', 'click', () => showHelp(help.hidden));
  document.addEventListener('keydown', (e) => {
    if (e.key !== 'Escape' || !help || help.hidden || muraloPage.screenHasKeys()) return;
    e.preventDefault();
    showHelp(false);
    helpToggle.focus();
  });

  // F6 on the screen: the keys go back to the page, to its first control.
  muraloPage.giveKeysBack = () => {
    const first = document.querySelector('#bar button, #bar select, #bar a[href]');
    if (first) first.focus();
    else canvas.blur();
  };
  document.addEventListener('focusin', () => {
    document.body.classList.toggle('keys-in-screen', muraloPage.screenHasKeys());
  });
  document.addEventListener('focusout', (e) => {
    if (!e.relatedTarget) document.body.classList.remove('keys-in-screen');
  });

  // ---- Offline ----------------------------------------------------------------------------

  // The service worker keeps a copy of the page's files for a reload without the network. It
  // fetches them all as it installs, so it is registered once the page has started, not beside
  // the start's own downloads.
  muraloPage.offline = 'serviceWorker' in navigator
    ? muraloPage.started.then(() => navigator.serviceWorker.register('muralo-sw.js'))
      .then(() => navigator.serviceWorker.ready, (e) => {
        console.warn('muralo: no offline copy of the page: ' + e);
      })
    : Promise.resolve();

  // ---- Start ------------------------------------------------------------------------------

  start([]);
  muraloFiles.ready.then(() => {
    if (!muraloFiles.hasStorage()) {
      storageNote = 'Files last until the page closes: this browser keeps none for the page (' +
                    muraloFiles.storageProblem() + ').';
      showStatus(storageNote);
    }
  });
  muraloPage.files = muraloFiles;
})();
