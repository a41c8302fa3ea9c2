#pragma once
// Whether the window that was just opened can be seen by anyone.
#include <string>

namespace glint {

// With no reachable display SDL falls back to drawing offscreen, and the game would run with
// no window on any screen. Returns why the open window is not on a display (for a message),
// or empty when it is, or when drawing offscreen was asked for (SDL_VIDEODRIVER=offscreen).
std::string WindowNotOnADisplay();

// The refresh rate of the display the window is on, 0 when unknown.
double WindowRefreshRate();

}  // namespace glint
