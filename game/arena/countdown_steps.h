#pragma once
// The countdown that the play clocks share: whole minutes plus the seconds of the current
// minute, run down by the frame time and shown as "M : SS". The classic level timer and the
// arena match timer step it the same way; they differ in their starting seconds and in what
// they do at zero and beside it (the match timer's rewards).
#include <string>

namespace glint {

// The start of a frame step: when the seconds have run out, either a minute rolls over into
// 60 seconds (false) or the clock stands at zero (true: the caller's time-up, after which the
// frame step still runs on).
inline bool CountdownAtZero(int& minutes, float& seconds) {
    if (seconds > 0.0f) return false;
    if (minutes <= 0) return true;
    --minutes;
    seconds = 60.0f;
    return false;
}

// "M : SS": the minutes, then the seconds truncated toward zero, padded to two digits. Seconds
// just below zero (the frame of time-up) show as 00.
inline std::string CountdownText(int minutes, float seconds) {
    return std::to_string(minutes) + (seconds >= 10.0f ? " : " : " : 0") +
           std::to_string(static_cast<int>(seconds));
}

}  // namespace glint
