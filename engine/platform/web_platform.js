// The browser side of engine/platform/web_platform.cpp (an Emscripten JavaScript library).
// The write-back runs here, driven by timers and page events, which go on while the page is
// hidden and no frames run.
mergeInto(LibraryManager.library, {
  glint_mount_persistent_folder__deps: ['$FS', '$IDBFS'],
  glint_mount_persistent_folder: function(dir, delayMs, ready, context) {
    const path = UTF8ToString(dir);
    const report = (error) => {
      if (error) err('store: ' + error + '; progress will not be kept after this page closes');
      {{{ makeDynCall('vii', 'ready') }}}(error ? 0 : 1, context);
    };
    // The write-back's state, also read by the browser test for its figures.
    const wb = Module['glintWriteBack'] = {
      path: path, delayMs: delayMs, requested: 0, started: 0, finished: 0, failed: 0,
      oldestChange: null, inFlight: false, timer: null, lastMs: 0, maxMs: 0, maxAgeMs: 0,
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
        // Still a change to write: tried again in a second.
        if (wb.failed++ === 0) err('store: cannot write to the browser\'s storage (' + error + '); trying again');
        wb.oldestChange = wb.oldestChange === null ? oldest : Math.min(oldest, wb.oldestChange);
        wb.timer = setTimeout(wb.start, 1000);
        return;
      }
      stored = local.entries;
      wb.finished++;
      wb.maxAgeMs = Math.max(wb.maxAgeMs, now - oldest);
      if (wb.oldestChange !== null) wb.start();  // changes made while this one ran
    };
    wb.request = () => {
      wb.requested++;
      if (wb.oldestChange === null) wb.oldestChange = performance.now();
      if (!wb.inFlight && wb.timer === null) wb.timer = setTimeout(wb.start, wb.delayMs);
    };
    // Hidden or closing: write back now, the browser may stop the page at any moment after.
    document.addEventListener('visibilitychange', () => {
      if (document.visibilityState === 'hidden') wb.start();
    });
    window.addEventListener('pagehide', () => wb.start());

    try {
      FS.mkdirTree(path);
      FS.mount(IDBFS, {}, path);
    } catch (e) {
      report('cannot mount ' + path + ': ' + e);
      return;
    }
    // Loads what IndexedDB holds; from then on the two agree, until the game writes.
    FS.syncfs(true, (error) => {
      if (error) return report('cannot read the browser\'s storage: ' + error);
      IDBFS.getDB(path, (dbError, opened) => {
        if (dbError) return report('cannot open the browser\'s storage: ' + dbError);
        db = opened;
        try {
          stored = localFiles().entries;
        } catch (e) {
          return report('cannot list ' + path + ': ' + e);
        }
        report(null);
      });
    });
  },

  glint_request_write_back: function(now) {
    const wb = Module['glintWriteBack'];
    if (!wb) return;
    wb.request();
    if (now) wb.start();
  },

  glint_browser_reachability: function() {
    if (typeof navigator === 'undefined' || navigator.onLine === false) return 0;
    const connection = navigator.connection;
    return connection && connection.type === 'cellular' ? 1 : 2;
  },
});
