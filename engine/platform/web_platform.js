// The browser side of engine/platform/web_platform.cpp (an Emscripten JavaScript library).
// The write-back runs here, driven by timers and page events, which go on while the page is
// hidden and no frames run.
mergeInto(LibraryManager.library, {
  // Mounts an IndexedDB-backed folder at `path` and returns its mount, for syncing that folder
  // alone (FS.syncfs would sync every IndexedDB folder mounted). Throws what the file system
  // throws.
  $glintMountIndexedDb__deps: ['$FS', '$IDBFS'],
  $glintMountIndexedDb: function(path) {
    FS.mkdirTree(path);
    FS.mount(IDBFS, {}, path);
    return FS.lookupPath(path).node.mount;
  },

  // Opens the IndexedDB database of the folder `path` at once and returns read(callback),
  // which reads every file it holds into memory: callback(error, db, entries), `entries`
  // being path -> what IndexedDB keeps for it. Neither needs the game's memory, so both can
  // run while the game's code is still loading; each asks in as few requests as it can, as
  // the page's thread (busy loading the code) answers each in its turn. A file that cannot be
  // read fails the whole read: a folder loaded without its record would start a fresh one
  // and write it back over the saved one.
  $glintIndexedDbReader__deps: ['$IDBFS'],
  $glintIndexedDbReader: function(path) {
    let opened = null, waiting = [];
    IDBFS.getDB(path, (error, db) => {
      opened = { error: error, db: db };
      for (const then of waiting) then();
      waiting = null;
    });
    const read = (callback) => {
      if (opened.error) return callback(opened.error);
      let tx, keys, values;
      try {
        tx = opened.db.transaction([IDBFS.DB_STORE_NAME], 'readonly');
        const files = tx.objectStore(IDBFS.DB_STORE_NAME);
        keys = files.getAllKeys();
        values = files.getAll();  // in the keys' order, within the one transaction
      } catch (e) {
        if (tx) tx.abort();
        return callback(e);
      }
      tx.onabort = () => callback(tx.error || 'the read was abandoned');
      tx.oncomplete = () => {
        const entries = {};
        keys.result.forEach((key, i) => { entries[key] = values.result[i]; });
        callback(null, opened.db, entries);
      };
    };
    return (callback) => {
      if (opened) read(callback);
      else waiting.push(() => read(callback));
    };
  },

  // Mounts IndexedDB at `path` and puts there the files glintIndexedDbReader read (parent
  // folders first). Needs the game's memory. Returns the mount; throws what the file system
  // throws.
  $glintInstallIndexedDb__deps: ['$FS', '$IDBFS', '$glintMountIndexedDb'],
  $glintInstallIndexedDb: function(path, entries) {
    const mounted = glintMountIndexedDb(path);
    for (const file of Object.keys(entries).sort()) {
      IDBFS.storeLocalEntry(file, entries[file], (error) => { if (error) throw error; });
    }
    return mounted;
  },

  // Folders whose loading began before main() asked for them (glintMountFoldersEarly):
  // path -> the folder's handle, until main() takes it.
  $glintEarlyFolders: {},

  // A folder's install waits for two things, in either order: its files read from IndexedDB
  // (which can happen before main() runs) and main() asking for it (the game's memory is
  // there by then). run(install) hands over the install once the files are read; open() is
  // main()'s asking. The install runs once, when both have happened.
  $glintInstallGate: function() {
    let asked = false, install = null;
    return {
      open: () => {
        asked = true;
        if (install) { const then = install; install = null; then(); }
      },
      run: (then) => { if (asked) then(); else install = then; },
    };
  },

  // The handle of the folder at `path` whose loading main()'s page began early, taken from
  // glintEarlyFolders (so it is taken once); undefined when there is none.
  $glintTakeEarlyFolder__deps: ['$glintEarlyFolders'],
  $glintTakeEarlyFolder: function(path) {
    const early = glintEarlyFolders[path];
    delete glintEarlyFolders[path];
    return early;
  },

  // Starts loading the persistent folder at `path` (web_platform.h): takes the folder's lock
  // or learns that another tab holds it, then mounts it and loads what IndexedDB holds.
  // Returns its handle, whose attach(delayMs, ready, lost) hands the outcome to the game
  // (at once when it is already known) and whose close() lets go of a folder the game never
  // asked for.
  $glintOpenPersistentFolder__deps: ['$FS', '$IDBFS', '$glintIndexedDbReader', '$glintInstallIndexedDb',
                                     '$glintInstallGate'],
  $glintOpenPersistentFolder: function(path) {
    // The write-back's state, also read by the browser test for its figures. `access` is
    // 'kept' (this page holds the folder and writes it back), 'elsewhere' (another tab holds
    // it: read, never written back), 'lost' (held, then handed to another tab) or 'memory'
    // (no IndexedDB). `early`: the loading began before main() asked for it.
    const wb = Module['glintWriteBack'] = {
      path: path, delayMs: 0, requested: 0, started: 0, finished: 0, failed: 0,
      oldestChange: null, inFlight: false, timer: null, lastMs: 0, maxMs: 0, maxAgeMs: 0,
      access: null, lockName: 'glint-folder:' + path, afterWrite: null, early: false,
    };
    // What the game is told, once it asks: the access the folder was loaded with, and whether
    // the folder was lost since.
    const folder = { ready: null, lost: null, loaded: null, wasLost: false, closed: false };
    const ACCESS = { kept: 0, memory: 1, elsewhere: 2 };
    const report = (error, access) => {
      if (error) {
        err('store: ' + error + '; progress will not be kept after this page closes');
        access = 'memory';
      }
      // A folder handed to another tab while it loaded stays lost: nothing is written back.
      if (wb.access !== 'lost') wb.access = access;
      folder.loaded = ACCESS[access];
      if (folder.ready) folder.ready(folder.loaded);
    };
    const tellLost = () => {
      folder.wasLost = true;
      if (folder.lost) folder.lost();
    };
    let db = null;       // the folder's IndexedDB database, open while the page lives
    let stored = null;   // what it holds: path -> modification time
    // The folder's files as the virtual file system has them now. SQLite's shared-memory
    // index (-shm) is rebuilt from the log whenever the store opens: it is not kept.
    const localFiles = () => {
      let set = null;
      IDBFS.getLocalSet({ mountpoint: path }, (error, local) => { if (error) throw error; set = local; });
      for (const file of Object.keys(set.entries)) {
        if (file.endsWith('-shm')) delete set.entries[file];
      }
      return set;
    };
    // Writes every file changed since the last write-back in one IndexedDB transaction, whose
    // requests are all made before this returns: a page that closes right after still has
    // them committed.
    wb.start = () => {
      if (wb.timer !== null) { clearTimeout(wb.timer); wb.timer = null; }
      if (wb.access !== 'kept') wb.oldestChange = null;
      if (wb.inFlight || wb.oldestChange === null || db === null) return;
      const oldest = wb.oldestChange;
      wb.oldestChange = null;
      wb.inFlight = true;
      wb.started++;
      const began = performance.now();
      let local;
      try {
        local = localFiles();
      } catch (e) {
        return finish(e, oldest, began, null);
      }
      let tx;
      try {
        tx = db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
        const files = tx.objectStore(IDBFS.DB_STORE_NAME);
        // (No destructuring here: emcc's JavaScript minifier mangles it.)
        for (const file of Object.keys(local.entries)) {
          const entry = local.entries[file], before = stored[file];
          if (before && before.timestamp.getTime() === entry.timestamp.getTime()) continue;
          IDBFS.loadLocalEntry(file, (error, value) => {
            if (error) throw error;
            files.put(value, file);
          });
        }
        for (const file of Object.keys(stored)) {
          if (!local.entries[file]) files.delete(file);
        }
      } catch (e) {
        if (tx) tx.abort();
        return finish(e, oldest, began, null);
      }
      tx.oncomplete = () => finish(null, oldest, began, local);
      tx.onabort = () => finish(tx.error || 'the write was abandoned', oldest, began, null);
      // Committed now rather than when its requests come back: a page being closed does not
      // wait for them.
      if (tx.commit) tx.commit();
    };
    const finish = (error, oldest, began, local) => {
      const now = performance.now();
      wb.inFlight = false;
      wb.lastMs = now - began;
      wb.maxMs = Math.max(wb.maxMs, wb.lastMs);
      if (error) {
        // Still a change to write: tried again in a second (unless the folder is being
        // handed over, which goes on without it).
        if (wb.failed++ === 0) err('store: cannot write to the browser\'s storage (' + error + '); trying again');
        wb.oldestChange = wb.oldestChange === null ? oldest : Math.min(oldest, wb.oldestChange);
        if (!wb.afterWrite) wb.timer = setTimeout(wb.start, 1000);
      } else {
        stored = local.entries;
        wb.finished++;
        wb.maxAgeMs = Math.max(wb.maxAgeMs, now - oldest);
        if (wb.oldestChange !== null) wb.start();  // changes made while this one ran
      }
      if (!wb.inFlight && wb.afterWrite) {
        const then = wb.afterWrite;
        wb.afterWrite = null;
        then();
      }
    };
    wb.request = () => {
      if (wb.access !== 'kept') return;
      wb.requested++;
      if (wb.oldestChange === null) wb.oldestChange = performance.now();
      if (!wb.inFlight && wb.timer === null) wb.timer = setTimeout(wb.start, wb.delayMs);
    };
    // Hidden or closing: write back now, the browser may stop the page at any moment after.
    document.addEventListener('visibilitychange', () => {
      if (document.visibilityState === 'hidden') wb.start();
    });
    window.addEventListener('pagehide', () => wb.start());

    // Reads what IndexedDB holds, and puts it in the folder once the game has asked for it
    // (the game's memory is there by then); from then on the two agree, until the game writes.
    const gate = glintInstallGate();
    // The database opens while the lock is asked for; it is read once the lock is settled.
    const read = glintIndexedDbReader(path);
    const mount = (access) => {
      read((error, opened, entries) => {
        gate.run(() => {
          if (error) {
            try { FS.mkdirTree(path); } catch (e) { /* reported below */ }
            return report('cannot read the browser\'s storage: ' + error);
          }
          try {
            glintInstallIndexedDb(path, entries);
          } catch (e) {
            return report('cannot mount ' + path + ': ' + e);
          }
          db = opened;
          try {
            stored = localFiles().entries;
          } catch (e) {
            return report('cannot list ' + path + ': ' + e);
          }
          report(null, access);
        });
      });
    };

    // One tab of the site at a time writes the folder back: the one holding the lock named
    // after it, which the browser lets go when that tab closes or crashes. Another tab reads
    // the folder and plays on without writing it back. A tab reloaded to take over (see
    // glint_take_over_persistent_folder) asks the holder to let go; the holder first writes
    // back what it has, then lets go, and from then on writes nothing. A holder that does not
    // answer within a few seconds has the lock taken from it.
    const locks = typeof navigator !== 'undefined' && navigator.locks;
    const channel = typeof BroadcastChannel !== 'undefined' ? new BroadcastChannel(wb.lockName) : null;
    if (!locks && !channel) {  // nothing to agree with: the last write wins
      mount('kept');
      return folder;
    }
    let holding = false;  // decided to hold (mounting may still be under way)
    let release = null;   // lets go of the hold
    const letGo = () => {
      if (!holding) return;
      holding = false;
      wb.access = 'lost';
      if (wb.timer !== null) { clearTimeout(wb.timer); wb.timer = null; }
      wb.oldestChange = null;
      if (release) release();
      if (!folder.closed) tellLost();
    };
    folder.attach = (delayMs, ready, lost) => {
      wb.delayMs = delayMs;
      folder.ready = ready;
      folder.lost = lost;
      gate.open();
      if (folder.wasLost) lost();
    };
    // The page will not run the game (it shows its help or why it cannot start): the folder
    // is let go at once, or never held if the lock has not come yet, so that another tab can
    // hold it.
    folder.close = () => {
      folder.closed = true;
      letGo();
    };
    const handOver = () => {
      if (!holding || wb.afterWrite) return;
      wb.afterWrite = letGo;
      wb.start();
      if (!wb.inFlight && wb.afterWrite) { wb.afterWrite = null; letGo(); }
    };
    let takeOver = false;
    try {
      takeOver = sessionStorage.getItem(wb.lockName + ':take-over') === '1';
      sessionStorage.removeItem(wb.lockName + ':take-over');
    } catch (e) { /* no session storage: no take-over */ }

    if (!locks) {
      // No Web Locks: browsers give them only to secure pages (https, or this machine's own
      // address), not to a page a phone opens from http://ADDRESS. The tabs agree over the
      // channel instead: a tab asks who holds the folder and holds it when no one answers
      // within 300 ms (of two asking at once, the one with the smaller number does). A
      // closed or crashed tab answers nothing, so its hold ends with it.
      const me = Math.random();
      let held = false, waiting = true;
      release = () => channel.postMessage('released');
      const decide = () => {
        if (!waiting) return;
        waiting = false;
        if (folder.closed) return;  // closed before it was decided: never held
        holding = !held;
        mount(holding ? 'kept' : 'elsewhere');
      };
      channel.onmessage = (event) => {
        const m = String(event.data);
        if (m.startsWith('who-holds:')) {
          if (holding) channel.postMessage('held');
          else if (waiting && Number(m.slice(10)) < me) held = true;
        } else if (m === 'held') {
          if (waiting && !takeOver) held = true;
        } else if (m === 'released') {
          if (waiting && takeOver) decide();
        } else if (m === 'take-over') {
          handOver();
        }
      };
      if (takeOver) {
        channel.postMessage('take-over');
        setTimeout(decide, 3000);  // a holder that does not answer: taken over all the same
      } else {
        channel.postMessage('who-holds:' + me);
        setTimeout(decide, 300);
      }
      return folder;
    }

    if (channel) channel.onmessage = (event) => { if (event.data === 'take-over') handOver(); };
    let granted = false;
    const hold = (lock) => {
      if (folder.closed) return;  // closed before the lock came: let go at once
      if (!lock) return mount('elsewhere');
      granted = holding = true;
      mount('kept');
      return new Promise((done) => { release = done; });
    };
    // The lock taken away (stolen by a tab that could not wait): nothing more is written back.
    // Locks refused outright (an odd origin): as in a browser without them.
    const taken = (e) => {
      if (granted) { wb.afterWrite = null; letGo(); return; }
      if (folder.closed) return;
      err('store: no lock for the progress record (' + e + ')');
      holding = true;
      mount('kept');
    };
    if (!takeOver) {
      locks.request(wb.lockName, { ifAvailable: true }, hold).catch(taken);
      return folder;
    }
    if (channel) channel.postMessage('take-over');
    const wait = new AbortController();
    const timer = setTimeout(() => wait.abort(), 3000);
    locks.request(wb.lockName, { signal: wait.signal }, (lock) => { clearTimeout(timer); return hold(lock); })
      .catch((e) => {
        if (granted) return taken(e);
        err('store: the other tab did not let go of the progress record; taking it over');
        return locks.request(wb.lockName, { steal: true }, hold).catch(taken);
      });
    return folder;
  },

  glint_mount_persistent_folder__deps: ['$glintOpenPersistentFolder', '$glintTakeEarlyFolder'],
  glint_mount_persistent_folder: function(dir, delayMs, ready, lost, context) {
    const path = UTF8ToString(dir);
    const early = glintTakeEarlyFolder(path);
    const folder = early || glintOpenPersistentFolder(path);
    Module['glintWriteBack'].early = !!early;
    folder.attach(delayMs, (access) => {{{ makeDynCall('vii', 'ready') }}}(access, context),
                  () => {{{ makeDynCall('vi', 'lost') }}}(context));
  },

  glint_take_over_persistent_folder: function() {
    const wb = Module['glintWriteBack'];
    if (wb) {
      try { sessionStorage.setItem(wb.lockName + ':take-over', '1'); } catch (e) { /* see above */ }
    }
    location.reload();
  },

  glint_request_write_back: function(now) {
    const wb = Module['glintWriteBack'];
    if (!wb) return;
    wb.request();
    if (now) wb.start();
  },

  // The build's kept folder (web_platform.h). Its state, read by the browser tests:
  // Module.glintKept = { build, kept (IndexedDB is there), removed (other builds' entries
  // deleted), writes, failed, early (the loading began before main() asked for it) }.
  // Starts loading the folder at `path`; returns its handle, whose attach(ready) hands the
  // outcome to the game (at once when it is already known).
  $glintOpenBuildFolder__deps: ['$FS', '$IDBFS', '$glintIndexedDbReader', '$glintInstallIndexedDb',
                                '$glintInstallGate'],
  $glintOpenBuildFolder: function(path, name) {
    const kept = Module['glintKept'] = {
      build: name, kept: false, removed: 0, writes: 0, failed: 0, timer: null, inFlight: false,
      again: false, early: false,
    };
    // Read at once; put in the folder once the game has asked for it.
    const gate = glintInstallGate();
    const folder = { ready: null };
    folder.attach = (ready) => {
      folder.ready = ready;
      gate.open();
    };
    const done = (ok, why) => {
      if (!ok) err('kept files: ' + why + '; pictures are drawn on every visit');
      kept.kept = ok;
      folder.ready(ok);
    };
    let mount = null;
    // This mount only: FS.syncfs would also sync the progress record's folder.
    const write = () => {
      kept.timer = null;
      if (kept.inFlight) { kept.again = true; return; }
      kept.inFlight = true;
      IDBFS.syncfs(mount, false, (error) => {
        kept.inFlight = false;
        if (error) {
          if (kept.failed++ === 0) err('kept files: cannot write to the browser\'s storage (' + error + ')');
        } else {
          kept.writes++;
        }
        if (kept.again) { kept.again = false; kept.request(); }
      });
    };
    kept.request = () => { if (kept.timer === null) kept.timer = setTimeout(write, 500); };
    glintIndexedDbReader(path)((error, db, entries) => {
      gate.run(() => {
        if (error) return done(false, 'cannot read the browser\'s storage: ' + error);
        try {
          mount = glintInstallIndexedDb(path, entries);
        } catch (e) {
          return done(false, 'cannot mount ' + path + ': ' + e);
        }
        try {
          const remove = (at) => {
            if (FS.isDir(FS.stat(at).mode)) {
              for (const entry of FS.readdir(at)) if (entry !== '.' && entry !== '..') remove(at + '/' + entry);
              FS.rmdir(at);
            } else {
              FS.unlink(at);
            }
          };
          for (const entry of FS.readdir(path)) {
            if (entry === '.' || entry === '..' || entry === name) continue;
            remove(path + '/' + entry);
            kept.removed++;
          }
          FS.mkdirTree(path + '/' + name);
        } catch (e) {
          return done(false, 'cannot list ' + path + ': ' + e);
        }
        if (kept.removed) kept.request();
        done(true);
      });
    });
    return folder;
  },

  glint_mount_build_folder__deps: ['$glintOpenBuildFolder', '$glintTakeEarlyFolder'],
  glint_mount_build_folder: function(dir, build, ready, context) {
    const path = UTF8ToString(dir), name = UTF8ToString(build);
    const early = glintTakeEarlyFolder(path);  // named after the same build (glintKeptBuildName)
    const folder = early || glintOpenBuildFolder(path, name);
    Module['glintKept'].early = !!early;
    folder.attach((ok) => {{{ makeDynCall('vii', 'ready') }}}(ok ? 1 : 0, context));
  },

  glint_keep_build_folder: function() {
    const kept = Module['glintKept'];
    if (kept && kept.kept) kept.request();
  },

  glint_browser_reachability: function() {
    if (typeof navigator === 'undefined' || navigator.onLine === false) return 0;
    const connection = navigator.connection;
    return connection && connection.type === 'cellular' ? 1 : 2;
  },
});
