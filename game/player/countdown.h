#pragma once
// The minutes-and-seconds countdown that the classic level timer (TimerController2M) and the
// arena match timer (ModesTime) share. Each keeps its own named fields and operations and its
// own start (a classic level starts its minute at 60 seconds, an arena match at 30); this is
// the part of their frame step that is the same:
//
//   1. halted (StopTime): nothing else this frame, the text is not refreshed;
//   2. seconds used up: at zero minutes the time is up (TimeIsUp), otherwise one minute less
//      and the seconds start again at 60;
//   3. the frame time comes off the seconds, also in the frame in which the time ran out;
//   4. the text is rewritten (DisplayTime).
#include <string>

namespace glint {

// Seconds that a minute starts again with when the countdown borrows from the minutes.
inline constexpr float kSecondsPerMinute = 60.0f;

// The clock text: the minutes, then " : " (10 seconds or more) or " : 0" (below 10), then the
// seconds truncated toward zero: 1 and 59.98 read "1 : 59", 0 and -0.016 read "0 : 00". Whole
// minutes among the seconds count as minutes: 0 and 60.0 read "1 : 00".
std::string ClockText(int minutesLeft, float secondsLeft);

// Steps 1 to 4 on a clock with fields MinutesLeft, SecondsLeft, StopTime and operations
// TimeIsUp() and DisplayTime(). Returns false when the clock was halted, so a caller with
// more steps (the arena's reward counters) stops there as well.
template <class Clock>
bool StepCountdown(Clock& clock, float frameTime) {
    if (clock.StopTime) return false;
    if (clock.SecondsLeft <= 0.0f) {
        if (clock.MinutesLeft <= 0) {
            clock.TimeIsUp();
        } else {
            --clock.MinutesLeft;
            clock.SecondsLeft = kSecondsPerMinute;
        }
    }
    clock.SecondsLeft -= frameTime;
    clock.DisplayTime();
    return true;
}

}  // namespace glint
