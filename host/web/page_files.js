// The program's folder kept in the browser's storage, one file at a time. The page holds its own
// copy of what is stored (the mirror); each start of the program gets its folder filled from it,
// and every file the program closes after writing, renames or removes there goes to IndexedDB as
// that one file's change, never as the whole folder over the stored one, so tabs that save
// different names keep them all. Other tabs' changes are read when the page starts, when it
// gets the focus back, and when another tab says it changed something.
// The database is the one emscripten's IDBFS kept the folder in (its name, version and layout),
// so files saved by earlier builds of the page are still there.

var muraloFiles = (function () {
  'use strict';

  const folder = '/muralo';
  // XDG_STATE_HOME of the program: its recovery folder is this plus /muralo, inside the folder
  // kept in storage.
  const stateHome = folder + '/.state';
  const recoveryFolder = stateHome + '/muralo';
  const dbName = folder, dbVersion = 21, storeName = 'FILE_DATA';
  const dirMode = 0o40000, fileType = 0o170000, fileMode = 0o100000;

  const mirror = new Map();   // absolute path -> { timestamp: Date, mode, contents? }
  let db = null;              // null: no storage, the files last until the page closes
  let storageProblem = '';    // why there is none
  const tabs = typeof BroadcastChannel === 'function' ? new BroadcastChannel('muralo-files') : null;

  // The running program's file system; changes made by the page itself (another tab's files
  // arriving) are not sent back.
  let fs = null;
  let applying = false;
  const dirty = new Set();
  const unwritten = new Set();   // changes taken from the folder, their write not done yet
  let flushTimer = null;
  const listeners = [];

  // Storage work runs one step at a time, from the store's opening on: a read of the other
  // tabs' changes never sees the store half way through a save of this one, and a program
  // that saves before the store is open has its files written once it is.
  let chain = null;
  function queued(step) {
    chain = chain.then(step).catch((e) => {
      console.warn('muralo: storage: ' + e);
    });
    return chain;
  }

  function request(r) {
    return new Promise((resolve, reject) => {
      r.onsuccess = () => resolve(r.result);
      r.onerror = (e) => {
        e.preventDefault();
        reject(r.error);
      };
    });
  }

  // A new database (the page's first visit, or its storage cleared) holds no files: the
  // folder is known to be empty as soon as it is being made, long before it is open.
  function openStore(fresh) {
    const idb = typeof indexedDB === 'object' && indexedDB ? indexedDB : null;
    if (!idb) return Promise.reject(new Error('this browser gives the page no IndexedDB'));
    let open;
    try {
      open = idb.open(dbName, dbVersion);
    } catch (e) {
      return Promise.reject(e);
    }
    open.onupgradeneeded = (e) => {
      if (e.oldVersion === 0) fresh();
      const d = open.result;
      const store = d.objectStoreNames.contains(storeName) ? open.transaction.objectStore(storeName)
                                                           : d.createObjectStore(storeName);
      if (!store.indexNames.contains('timestamp')) store.createIndex('timestamp', 'timestamp', { unique: false });
    };
    return request(open).then((d) => {
      // Another tab's newer page wants the database: let it, and reload to be that version too.
      d.onversionchange = () => d.close();
      return d;
    });
  }

  function readStore() {
    if (!db) return Promise.resolve(null);
    const store = db.transaction([storeName], 'readonly').objectStore(storeName);
    return Promise.all([request(store.getAllKeys()), request(store.getAll())]).then(([keys, values]) => {
      const all = new Map();
      keys.forEach((k, i) => { if (typeof k === 'string' && k.startsWith(folder + '/')) all.set(k, values[i]); });
      return all;
    });
  }

  // One transaction for the changes of one flush: a save's temporary file and its final name
  // arrive together.
  function writeStore(changes) {
    if (!db || changes.length === 0) return Promise.resolve();
    return new Promise((resolve, reject) => {
      const t = db.transaction([storeName], 'readwrite');
      const store = t.objectStore(storeName);
      for (const [path, entry] of changes) {
        if (entry) store.put(entry, path);
        else store.delete(path);
      }
      t.oncomplete = () => resolve();
      t.onerror = (e) => {
        e.preventDefault();
        reject(t.error);
      };
      t.onabort = () => reject(t.error || new Error('the write was aborted'));
    });
  }

  function relative(path) {
    return path.substring(folder.length + 1);
  }

  const isDir = (mode) => (mode & fileType) === dirMode;
  const sameEntry = (a, b) => a && b && a.mode === b.mode &&
    a.timestamp.getTime() === b.timestamp.getTime() &&
    (isDir(a.mode) || (a.contents && b.contents && a.contents.length === b.contents.length));

  // ---- The program's file system ---------------------------------------------------------

  function exists(path) {
    return fs !== null && fs.analyzePath(path).exists;
  }

  function entryOf(path) {
    const st = fs.stat(path);
    if (fs.isDir(st.mode)) return { timestamp: st.mtime, mode: st.mode };
    return { timestamp: st.mtime, mode: st.mode, contents: fs.readFile(path) };
  }

  // The folders under the folder, the shallowest first, then the files.
  function walk(root) {
    const out = [];
    const check = [root];
    while (check.length) {
      const dir = check.shift();
      for (const n of fs.readdir(dir)) {
        if (n === '.' || n === '..') continue;
        const p = dir + '/' + n;
        out.push(p);
        if (fs.isDir(fs.stat(p).mode)) check.push(p);
      }
    }
    return out;
  }

  function removeTree(path) {
    if (!exists(path)) return;
    if (fs.isDir(fs.stat(path).mode)) {
      for (const n of fs.readdir(path)) if (n !== '.' && n !== '..') removeTree(path + '/' + n);
      fs.rmdir(path);
    } else {
      fs.unlink(path);
    }
  }

  function put(path, entry) {
    if (isDir(entry.mode)) {
      if (!exists(path)) fs.mkdirTree(path, entry.mode & 0o777);
    } else {
      const parent = path.substring(0, path.lastIndexOf('/'));
      if (!exists(parent)) fs.mkdirTree(parent);
      fs.writeFile(path, entry.contents);
    }
    fs.chmod(path, entry.mode & 0o7777);
    fs.utime(path, entry.timestamp.getTime(), entry.timestamp.getTime());
  }

  function byDepth(a, b) {
    return a.split('/').length - b.split('/').length || (a < b ? -1 : a > b ? 1 : 0);
  }

  // Fills the folder of a program that starts with what is stored.
  function fill() {
    if (!exists(folder)) fs.mkdir(folder);
    applying = true;
    try {
      for (const path of [...mirror.keys()].sort(byDepth)) put(path, mirror.get(path));
    } finally {
      applying = false;
    }
  }

  function inFolder(path) {
    return typeof path === 'string' && path.startsWith(folder + '/');
  }

  function changed(path) {
    if (applying || !inFolder(path)) return;
    dirty.add(path);
    if (flushTimer === null) flushTimer = setTimeout(() => { flushTimer = null; flush(); }, 20);
  }

  // The file system's calls that change a file, watched where they end. The paths the C
  // library passes are absolute; the page's own are too.
  function watch(FS, resolve) {
    const close = FS.close, rename = FS.rename;
    FS.close = function (stream) {
      const wrote = (stream.flags & 3) !== 0;
      const result = close.apply(this, arguments);
      if (wrote) changed(stream.path);
      return result;
    };
    FS.rename = function (from, to) {
      const result = rename.apply(this, arguments);
      changed(resolve(from));
      changed(resolve(to));
      return result;
    };
    for (const name of ['unlink', 'rmdir', 'mkdir']) {
      const call = FS[name];
      FS[name] = function (path) {
        const result = call.apply(this, arguments);
        changed(resolve(path));
        return result;
      };
    }
  }

  // What the changed paths hold now, as one write: a path that is gone takes everything under
  // it along; a folder brings everything under it (a folder renamed).
  function collectChanges(paths) {
    const changes = new Map();
    for (const path of [...paths].sort(byDepth)) {
      if (!exists(path)) {
        for (const k of mirror.keys()) if (k === path || k.startsWith(path + '/')) changes.set(k, null);
        changes.set(path, null);
        continue;
      }
      changes.set(path, entryOf(path));
      if (fs.isDir(fs.stat(path).mode)) {
        for (const p of walk(path)) {
          const e = entryOf(p);
          if (!sameEntry(e, mirror.get(p))) changes.set(p, e);
        }
      }
    }
    for (const [path, entry] of changes) if (entry === null && !mirror.has(path)) changes.delete(path);
    return [...changes];
  }

  // Writes the changes, then takes them into the mirror and tells the other tabs.
  function commit(changes, what) {
    for (const [path] of changes) unwritten.add(path);
    const written = () => {
      for (const [path] of changes) unwritten.delete(path);
    };
    return queued(() => writeStore(changes).finally(written).then(() => {
      for (const [path, entry] of changes) {
        if (entry) mirror.set(path, entry);
        else mirror.delete(path);
      }
      muraloFiles.writes++;
      if (tabs && changes.length) tabs.postMessage(changes.map(([p]) => p));
      tell();
    }, (e) => {
      tell('Could not keep ' + what.map(relative).join(', ') + ' in the browser\'s storage: ' +
           (e && e.message ? e.message : e));
    }));
  }

  function flush() {
    if (flushTimer !== null) {
      clearTimeout(flushTimer);
      flushTimer = null;
    }
    if (dirty.size === 0) return chain;
    const paths = [...dirty];
    dirty.clear();
    return commit(fs ? collectChanges(paths) : [], paths);
  }

  // Another tab's changes: what is stored and differs from the mirror comes into the folder;
  // what the mirror has and the store no longer has was removed elsewhere. A path this tab
  // changed and has not written yet keeps this tab's change.
  function refresh() {
    if (!db) return chain;
    return queued(() => readStore().then(takeIn));
  }

  const ours = (path) => dirty.has(path) || unwritten.has(path);
  function takeIn(stored) {
    let any = false;
    applying = true;
    try {
      for (const path of [...stored.keys()].sort(byDepth)) {
        const entry = stored.get(path);
        if (ours(path) || sameEntry(entry, mirror.get(path))) continue;
        mirror.set(path, entry);
        if (fs) put(path, entry);
        any = true;
      }
      for (const path of [...mirror.keys()].sort(byDepth).reverse()) {
        if (stored.has(path) || ours(path)) continue;
        mirror.delete(path);
        if (fs) removeTree(path);
        any = true;
      }
    } finally {
      applying = false;
    }
    if (any) tell();
  }

  function tell(problem) {
    for (const l of listeners) l(problem);
  }

  // ---- Leaving --------------------------------------------------------------------------

  // A page that goes away cannot wait for IndexedDB: what still waits to be written (the
  // picture kept on the way out) goes to localStorage, which writes at once, and reaches
  // IndexedDB at the next start.
  const pendingKey = 'muralo-pending-files';
  const toBase64 = (bytes) => {
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(text);
  };
  const fromBase64 = (text) => Uint8Array.from(atob(text), (c) => c.charCodeAt(0));

  function keepPending() {
    const waiting = [...dirty, ...unwritten];
    if ((!db && !opening) || !fs || waiting.length === 0) return;
    const changes = collectChanges(waiting).map(([path, e]) => [path, e && {
      timestamp: e.timestamp.getTime(), mode: e.mode, contents: e.contents ? toBase64(e.contents) : null,
    }]);
    try {
      const before = JSON.parse(localStorage.getItem(pendingKey) || '[]');
      localStorage.setItem(pendingKey, JSON.stringify(before.concat(changes)));
      dirty.clear();
    } catch (e) {
      console.warn('muralo: the last changes could not be kept: ' + e);
    }
  }

  function takePending() {
    let pending = [];
    try {
      pending = JSON.parse(localStorage.getItem(pendingKey) || '[]');
    } catch (e) {
      return Promise.resolve();
    }
    if (pending.length === 0) return Promise.resolve();
    const changes = pending.map(([path, e]) => [path, e && Object.assign(
      { timestamp: new Date(e.timestamp), mode: e.mode }, e.contents !== null ? { contents: fromBase64(e.contents) } : {})]);
    return writeStore(changes).then(() => localStorage.removeItem(pendingKey));
  }

  // ---- Start ----------------------------------------------------------------------------

  // Opened and read as soon as the page's head runs, beside the program's download and
  // compile. The first start needs the folder as it is (a font or menu file uploaded there
  // takes the embedded one's place): it waits for the read, unless the database is new, when
  // the folder is empty and the program starts at once. What it writes meanwhile is written
  // once the store is open, and what the store holds by then (another tab's files) comes in
  // as another tab's changes do, never over a file of this start's.
  let opening = true;
  let justRead = true;   // nothing but another tab, which says so, changed the store since
  let empty = null;
  const known = new Promise((resolve) => { empty = resolve; });
  const ready = openStore(() => {
    // Files kept as an earlier page closed wait to be written: the folder is not empty.
    let pending = null;
    try {
      pending = localStorage.getItem(pendingKey);
    } catch (e) {
      return;
    }
    if (!pending || pending === '[]') empty();
  }).then((d) => {
    db = d;
    return takePending();
  }).then(() => readStore()).then((stored) => {
    try {
      takeIn(stored);
    } catch (e) {
      tell('Some stored files could not be put in the folder: ' + e);
    }
  }, (e) => {
    db = null;
    storageProblem = e && e.message ? e.message : String(e);
  }).finally(() => { opening = false; });
  chain = ready;
  ready.then(empty);

  if (tabs) tabs.onmessage = () => refresh();
  window.addEventListener('focus', () => refresh());
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'visible') refresh();
    else flush();
  });

  // ---- What the page asks --------------------------------------------------------------

  // Paths under the folder that hold files (not folders), from the program's file system
  // while one is attached, else from the mirror.
  function filePaths() {
    if (fs) return walk(folder).filter((p) => !fs.isDir(fs.stat(p).mode));
    return [...mirror.keys()].filter((p) => !isDir(mirror.get(p).mode));
  }

  // A name in the folder not taken yet: NAME, then NAME-2.EXT, NAME-3.EXT...
  function freeName(name) {
    const taken = new Set(filePaths());
    const dot = name.lastIndexOf('.');
    const base = dot > 0 ? name.substring(0, dot) : name, ext = dot > 0 ? name.substring(dot) : '';
    let candidate = name;
    for (let n = 2; taken.has(folder + '/' + candidate); ++n) candidate = base + '-' + n + ext;
    return candidate;
  }

  return {
    folder, stateHome, recoveryFolder, ready, writes: 0,
    hasStorage: () => db !== null,
    freeName,
    storageProblem: () => storageProblem,
    onChange(listener) { listeners.push(listener); },

    // A program starts: its folder is filled from the mirror (after a look at what other tabs
    // stored, unless this is the page's first start, which takes the folder as the page reads
    // it, or at once when the database is new) and watched from here on.
    attach(FS, resolve) {
      const looked = justRead ? known : ready.then(() => refresh());
      justRead = false;
      return looked.then(() => {
        fs = FS;
        try {
          fill();
        } catch (e) {
          tell('Some stored files could not be put in the folder: ' + e);
        }
        watch(FS, resolve);
      });
    },
    // The program is done with: what it changed is written first.
    detach() {
      const done = flush();
      fs = null;
      return done;
    },
    flush, refresh, keepPending,

    // Names relative to the folder: the pictures and palettes, and the recovered pictures.
    list() {
      const all = filePaths().map(relative).sort();
      const recovered = relative(recoveryFolder) + '/';
      return {
        files: all.filter((n) => !n.startsWith('.')),
        recovered: all.filter((n) => n.startsWith(recovered) && n.substring(recovered.length).startsWith('unsaved-')),
      };
    },
    readFile(name) {
      const path = folder + '/' + name;
      if (fs) return fs.readFile(path);
      const e = mirror.get(path);
      if (!e || isDir(e.mode)) throw new Error(name + ' is not in the folder');
      return e.contents;
    },
    // Writes a file into the folder (an upload): through the program's file system while one
    // runs, so the program sees it at once.
    writeFile(name, bytes) {
      const path = folder + '/' + name;
      if (fs) {
        fs.writeFile(path, bytes);
        changed(path);
        return flush();
      }
      return commit([[path, { timestamp: new Date(), mode: fileMode | 0o644, contents: bytes }]], [path]);
    },
    // Moves a file (a recovered picture) into the folder under a free name; resolves with it.
    moveIntoFolder(name) {
      const to = freeName(name.substring(name.lastIndexOf('/') + 1));
      const from = folder + '/' + name, path = folder + '/' + to;
      if (fs) {
        fs.rename(from, path);
        return flush().then(() => to);
      }
      return commit([[from, null], [path, mirror.get(from)]], [from, path]).then(() => to);
    },
    remove(name) {
      const path = folder + '/' + name;
      if (fs) {
        fs.unlink(path);
        return flush();
      }
      return commit([[path, null]], [path]);
    },
  };
})();
