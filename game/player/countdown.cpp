#include "game/player/countdown.h"

#include <climits>
#include <cmath>

namespace glint {

std::string ClockText(int minutesLeft, float secondsLeft) {
    // Truncated toward zero; a value past the int range (never a real clock) is clamped first.
    const float clamped =
        std::isfinite(secondsLeft) ? std::fmax(-1e9f, std::fmin(secondsLeft, 1e9f)) : 0.0f;
    int seconds = static_cast<int>(clamped);
    // A minute that has just started again (the frame time was 0: a level's first frame, or a
    // frame while paused) holds a whole 60 seconds: it reads as the next minute up, never as
    // "0 : 60".
    if (seconds >= 60 && minutesLeft < INT_MAX) {
        minutesLeft += seconds / 60;
        seconds %= 60;
    }
    return std::to_string(minutesLeft) + (seconds >= 10 ? " : " : " : 0") + std::to_string(seconds);
}

}  // namespace glint
