// The browser side of app/web_main.cpp (an Emscripten JavaScript library): what the page
// shows its players and tests.
mergeInto(LibraryManager.library, {
  glint_show_page_message: function(text) {
    const message = UTF8ToString(text);
    Module['glintMessage'] = message;
    if (Module['onGlintMessage']) Module['onGlintMessage'](message);
  },
  glint_mark_first_frame: function() {
    Module['glintFirstFrameMs'] = performance.now();
    if (Module['onGlintFirstFrame']) Module['onGlintFirstFrame']();
  },
  glint_mark_finished: function() { Module['glintFinished'] = true; },
  // The canvas's size in CSS pixels: the page's style sizes it to the window's safe area.
  glint_canvas_css_width: function() { return Module['canvas'].clientWidth || window.innerWidth; },
  glint_canvas_css_height: function() { return Module['canvas'].clientHeight || window.innerHeight; },
});
