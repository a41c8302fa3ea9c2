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
    wb.start = () => {
      if (wb.timer !== null) { clearTimeout(wb.timer); wb.timer = null; }
      if (wb.inFlight || wb.oldestChange === null) return;
      const oldest = wb.oldestChange;
      wb.oldestChange = null;
      wb.inFlight = true;
      wb.started++;
      const began = performance.now();
      FS.syncfs(false, (error) => {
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
        wb.finished++;
        wb.maxAgeMs = Math.max(wb.maxAgeMs, now - oldest);
        if (wb.oldestChange !== null) wb.start();  // changes made while this one ran
      });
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
    FS.syncfs(true, (error) => report(error ? 'cannot read the browser\'s storage: ' + error : null));
  },

  glint_request_write_back: function() {
    if (Module['glintWriteBack']) Module['glintWriteBack'].request();
  },

  glint_browser_reachability: function() {
    if (typeof navigator === 'undefined' || navigator.onLine === false) return 0;
    const connection = navigator.connection;
    return connection && connection.type === 'cellular' ? 1 : 2;
  },
});
