// The browser side of app/web_main.cpp (an Emscripten JavaScript library): what the page
// shows its players and tests.
mergeInto(LibraryManager.library, {
  // Why the game did not start (error), or what it shows instead of starting (the help).
  glint_show_page_message: function(text, error) {
    const message = UTF8ToString(text);
    Module['glintMessage'] = message;
    if (Module['onGlintMessage']) Module['onGlintMessage'](message, !!error);
  },
  // A line about saving progress, with a button that takes the record over when offered.
  glint_show_page_notice: function(text, offerTakeOver) {
    const notice = UTF8ToString(text);
    Module['glintNotice'] = notice;
    if (Module['onGlintNotice']) Module['onGlintNotice'](notice, !!offerTakeOver);
  },
  glint_mark_first_frame: function() {
    Module['glintFirstFrameMs'] = performance.now();
    if (Module['onGlintFirstFrame']) Module['onGlintFirstFrame']();
  },
  glint_mark_finished: function(text) {
    Module['glintFinished'] = true;
    if (Module['onGlintFinished']) Module['onGlintFinished'](UTF8ToString(text));
  },
  // The drawing buffer's pixels per CSS pixel: the screen's, at most the page's cap. SDL sizes
  // the canvas's buffer by this (at start and at each resize), and so does everything that
  // maps the page's points to the buffer's pixels.
  glint_set_max_pixel_ratio: function(ratio) { Module['glintMaxPixelRatio'] = ratio; },
  emscripten_get_device_pixel_ratio: function() {
    const screen = (typeof devicePixelRatio === 'number' && devicePixelRatio) || 1.0;
    return Math.min(screen, Module['glintMaxPixelRatio'] || screen);
  },
  // main() mounts two folders (web_main.cpp's kDataDir and kKeptDir). Their loading starts
  // as soon as the page's script has run, while the game's code is still being compiled and
  // started, and main() takes them over when it asks for them (web_platform.js): a phone
  // reads IndexedDB while it waits for the code instead of after. A page that does not run the
  // game (its help, an address it refuses) lets the progress record go again when main()
  // has returned.
  $glintMountFoldersEarly__deps: ['$glintOpenPersistentFolder', '$glintOpenBuildFolder', '$glintEarlyFolders',
                                  '$glintKeptBuildName'],
  $glintMountFoldersEarly__postset: "Module['preInit'] = [].concat(Module['preInit'] || [], glintMountFoldersEarly);",
  $glintMountFoldersEarly: function() {
    // The kept folder is named after the build, as glint_build_name gives it to main().
    const build = glintKeptBuildName();
    if (build) glintEarlyFolders['/glint-kept'] = glintOpenBuildFolder('/glint-kept', build);
    glintEarlyFolders['/glint-data'] = glintOpenPersistentFolder('/glint-data');
    Module['postRun'] = [].concat(Module['postRun'] || [], () => {
      const record = glintEarlyFolders['/glint-data'];
      if (record) record.close();
    });
  },
  // The build's name (its WebAssembly file's hashed name), which the kept pictures are filed
  // under: empty when the page names none, or a name that is no single folder's (a '/' in
  // it, a leading '.', 128 bytes or more).
  $glintKeptBuildName: function() {
    const name = String(Module['glintBuild'] || '');
    const usable = lengthBytesUTF8(name) < 128 && name.indexOf('/') < 0 && name[0] !== '.';
    return usable ? name : '';
  },
  // That name, into `out` (`size` bytes, room for it). (Pulls in the folders' early start,
  // which names the kept folder the same way.)
  glint_build_name__deps: ['$glintKeptBuildName', '$glintMountFoldersEarly'],
  glint_build_name: function(out, size) {
    const name = glintKeptBuildName();
    stringToUTF8(lengthBytesUTF8(name) < size ? name : '', out, size);
  },
  // The canvas's size in CSS pixels: the page's style sizes it to the window's safe area.
  glint_canvas_css_width: function() { return Module['canvas'].clientWidth || window.innerWidth; },
  glint_canvas_css_height: function() { return Module['canvas'].clientHeight || window.innerHeight; },
});
