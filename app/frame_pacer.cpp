#include "app/frame_pacer.h"

#include <cmath>

namespace glint {

double PacingRate(double reportedHz) {
    constexpr double kFallback = 60.0;
    // Drivers report 0 for "unknown"; a virtual screen may report anything.
    if (!std::isfinite(reportedHz) || reportedHz < 24.0 || reportedHz > 500.0) return kFallback;
    return reportedHz;
}

FramePacer::FramePacer(double hz, std::function<double()> now, std::function<void(double)> sleep)
    : period_(1.0 / PacingRate(hz)),
      now_(std::move(now)),
      sleep_(std::move(sleep)),
      next_(now_()) {}

void FramePacer::Wait() {
    next_ += period_;
    const double t = now_();
    if (t < next_) {
        sleep_(next_ - t);
    } else if (t - next_ > period_) {
        next_ = t;  // more than a frame behind: start afresh instead of rushing
    }
}

}  // namespace glint
