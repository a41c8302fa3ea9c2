// Random draws: the same seed gives the same numbers whatever the compiler and its standard
// library, and the draws stay in their ranges.
#include "engine/core/random.h"

#include <gtest/gtest.h>

#include <array>

#include "random_draws.h"

namespace glint::test {
namespace {

TEST(RandomTest, TheFirstDrawsOfPinnedSeedsAreTheSameEverywhere) {
    EXPECT_EQ(CheckPinnedDraws(), "");
}

TEST(RandomTest, DrawsStayInTheirRangesAndReachBothEnds) {
    Random r(3);
    std::array<int, 5> seen{};
    for (int i = 0; i < 2000; ++i) {
        const int v = r.Range(-2, 3);
        ASSERT_GE(v, -2);
        ASSERT_LT(v, 3);
        ++seen[static_cast<size_t>(v + 2)];
    }
    for (int n : seen) EXPECT_GT(n, 300);  // each of five about 400 times
    EXPECT_EQ(r.Range(4, 4), 4);           // empty ranges give their start
    EXPECT_EQ(r.Range(4, -10), 4);
    for (int i = 0; i < 1000; ++i) {
        const float f = r.Range(0.25f, 0.5f);
        ASSERT_GE(f, 0.25f);
        ASSERT_LE(f, 0.5f);
    }
    // A range wider than int's half still draws every part of it.
    bool low = false, high = false;
    for (int i = 0; i < 200; ++i) {
        const int v = r.Range(INT_MIN, INT_MAX);
        low = low || v < -1000000000;
        high = high || v > 1000000000;
    }
    EXPECT_TRUE(low && high);
}

}  // namespace
}  // namespace glint::test
