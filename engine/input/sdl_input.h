#pragma once
// Device input from SDL events: every finger is its own pointer, the mouse is pointer 0, keys
// become key names, and window events tell whether the game is on screen. The window calls
// Handle() for each event it polls.
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/math.h"

union SDL_Event;

namespace glint {

class World;

// What an event asks of the window itself (beyond input to the world).
enum class WindowRequest { None, Quit, ToggleFullscreen, ToggleNavDebug };

inline constexpr int kMousePointer = 0;
inline constexpr int kFirstFingerPointer = 100;

class SdlInput {
public:
    // `pixels` is the drawable size; `points` the window size in SDL's window units (they
    // differ on high-DPI screens: mouse positions come in points, finger positions as
    // fractions of the window).
    WindowRequest Handle(const SDL_Event& event, World& world, Vec2 pixels, Vec2 points);

    // False while minimised, hidden or in the background.
    bool visible() const { return !minimised_ && !hidden_ && !background_; }
    // Whether the window was shown, uncovered or resized since the last call (what was on the
    // screen must be drawn again).
    bool TakeExposed() { return std::exchange(exposed_, false); }
    // Fingers now down.
    size_t fingersDown() const { return fingers_.size(); }

    // The game's name for a key (SDL key code), or "" when the game does not use it.
    static std::string_view KeyName(int32_t sdlKey);

private:
    void ReleaseEverything(World& world);
    int PointerForNewFinger();

    struct Finger {
        int64_t touch;
        int64_t finger;
        int pointer;
    };
    std::vector<Finger> fingers_;
    bool mouseDown_ = false;
    bool minimised_ = false;
    bool hidden_ = false;
    bool exposed_ = true;  // the window has never been drawn
    bool background_ = false;
};

}  // namespace glint
