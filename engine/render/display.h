#pragma once
// The window seam: a real window that draws the world and turns devices into input, or none
// (headless runs). The main loop talks to a window only through this interface.
#include <memory>
#include <string>

#include "engine/core/math.h"

namespace glint {

class World;

struct WindowOptions {
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool vsync = true;
    bool hidden = false;  // no window on screen (benchmarks); drawing works the same
    std::string title = "Glint";
};

class Display {
public:
    virtual ~Display() = default;
    // Delivers pending device events to the world's input router (fingers, mouse, keys) and
    // reports whether the player asked to quit (window closed).
    virtual bool PumpEvents(World& world) = 0;
    // Draws the world's cameras and widgets and presents the frame.
    virtual void Render(World& world) = 0;
    // False while the window is minimised or the app is in the background: the main loop
    // then stops game time and sound until it returns.
    virtual bool Visible() const = 0;
    virtual Vec2 PixelSize() const = 0;
    // Writes the last presented frame as a PNG.
    virtual bool SaveScreenshot(const std::string& path, std::string* error) = 0;
};

// Opens the SDL window with its OpenGL renderer; nullptr with `error` set when it cannot.
std::unique_ptr<Display> OpenWindowDisplay(const WindowOptions& options, std::string* error);

}  // namespace glint
