#include "game/player/countdown.h"

#include <cmath>

namespace glint {

std::string ClockText(int minutesLeft, float secondsLeft) {
    // Truncated toward zero; a value past the int range (never a real clock) is clamped first.
    const float clamped =
        std::isfinite(secondsLeft) ? std::fmax(-1e9f, std::fmin(secondsLeft, 1e9f)) : 0.0f;
    const int seconds = static_cast<int>(clamped);
    return std::to_string(minutesLeft) + (clamped >= 10.0f ? " : " : " : 0") +
           std::to_string(seconds);
}

}  // namespace glint
