/*
 * Checks, once the window is open, whether SDL settled on a driver without a screen, and reads the
 * refresh rate of the current GL window.
 */
#include "app/display_check.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

namespace glint {

namespace {

// SDL's video drivers that draw to no screen.
bool Unseen(const char* driver) {
    return std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
}

}  // namespace

std::string WindowNotOnADisplay() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || !Unseen(driver)) return {};
    // Asked for by name (a list of names too): the player wants it this way.
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    // With the hint "x11,offscreen" and the driver "offscreen", the search finds the name and
    // nothing is reported.
    if (asked && std::strstr(asked, driver)) return {};
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    std::string why;
    // An empty variable counts as unset, so DISPLAY="" alone leads to the second message.
    if ((x && *x) || (wayland && *wayland)) {
        why = "cannot reach the display";
        if (x && *x) why += std::string(" DISPLAY=") + x;
        if (wayland && *wayland) why += std::string(" WAYLAND_DISPLAY=") + wayland;
    } else {
        why = "no display to open a window on (DISPLAY and WAYLAND_DISPLAY are not set)";
    }
    return why +
           "; run with --headless for no window, or with SDL_VIDEODRIVER=offscreen to draw "
           "without a screen";
}

double WindowRefreshRate() {
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    SDL_DisplayMode mode{};
    // The 0 returned here makes PacingRate fall back to 60.
    if (!window || SDL_GetWindowDisplayMode(window, &mode) != 0) return 0.0;
    return mode.refresh_rate;
}

}  // namespace glint
