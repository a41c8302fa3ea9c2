#pragma once
// Holds window frames to the display's rate whether or not the driver's vsync does (a
// virtual X server and some drivers grant vsync and then never wait): after each frame it
// waits until the next frame is due. A late frame does not make the next ones hurry to
// catch up; the frames after it keep the rate from where they stand.
#include <functional>

namespace glint {

// The rate to pace to: a display's reported refresh when it is believable, else 60.
double PacingRate(double reportedHz);

class FramePacer {
public:
    // `now` reads seconds on a steady clock; `sleep` waits that many seconds.
    FramePacer(double hz, std::function<double()> now, std::function<void(double)> sleep);
    // Called once after each frame.
    void Wait();
    double period() const { return period_; }

private:
    double period_;
    std::function<double()> now_;
    std::function<void(double)> sleep_;
    double next_;  // when the next frame is due
};

}  // namespace glint
