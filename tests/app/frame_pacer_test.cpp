// Frame pacing on a fake clock: frames that take no time are held to the rate, slow frames
// are not held at all and do not make later frames hurry.
#include "app/frame_pacer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace glint {
namespace {

struct FakeClock {
    double t = 100.0;
    std::vector<double> sleeps;
};

// Runs frames that take `work[i]` seconds each and returns the clock at each frame's start.
std::vector<double> RunFrames(double hz, const std::vector<double>& work, FakeClock& clock) {
    FramePacer pacer(
        hz, [&] { return clock.t; },
        [&](double s) {
            clock.sleeps.push_back(s);
            clock.t += s;
        });
    std::vector<double> starts;
    for (double w : work) {
        starts.push_back(clock.t);
        clock.t += w;
        pacer.Wait();
    }
    return starts;
}

TEST(FramePacer, HoldsFastFramesToTheRate) {
    FakeClock clock;
    const auto starts = RunFrames(60.0, std::vector<double>(120, 0.001), clock);
    // 120 frames of 1 ms each last two seconds, not 0.12 s (no vsync to hold them).
    EXPECT_NEAR(clock.t - 100.0, 2.0, 1e-9);
    for (size_t i = 1; i < starts.size(); ++i)
        EXPECT_NEAR(starts[i] - starts[i - 1], 1.0 / 60.0, 1e-9);
}

TEST(FramePacer, ALateFrameIsNotMadeUpByRushingTheNextOnes) {
    FakeClock clock;
    // A 100 ms stall (six frames' time) among quick frames.
    std::vector<double> work(10, 0.002);
    work[3] = 0.1;
    const auto starts = RunFrames(60.0, work, clock);
    for (size_t i = 5; i < starts.size(); ++i)
        EXPECT_NEAR(starts[i] - starts[i - 1], 1.0 / 60.0, 1e-9) << "frame " << i;
    // A frame that takes its whole period or more waits for nothing.
    FakeClock slow;
    RunFrames(60.0, std::vector<double>(20, 0.03), slow);
    EXPECT_TRUE(slow.sleeps.empty());
}

TEST(FramePacer, UnbelievableRefreshRatesPaceAtSixty) {
    for (double hz : {0.0, -1.0, 1.0, 5000.0, std::nan("")}) EXPECT_EQ(PacingRate(hz), 60.0) << hz;
    for (double hz : {30.0, 59.94, 144.0}) EXPECT_EQ(PacingRate(hz), hz);
}

}  // namespace
}  // namespace glint
