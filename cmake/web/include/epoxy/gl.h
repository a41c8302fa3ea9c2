#pragma once
// The browser build's stand-in for libepoxy: WebGL2 is OpenGL ES 3.0, whose functions the
// browser's GL library exports directly, so there is nothing to load at run time.
#include <GLES3/gl3.h>

inline bool epoxy_is_desktop_gl() { return false; }
