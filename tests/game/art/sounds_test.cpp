// The game's sounds: audible, in range and of their length; effects start and end in silence;
// the menu music loops without a click.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio/clips.h"
#include "engine/audio/mixer.h"
#include "game/art/art.h"

namespace glint {
namespace {

class GameSounds : public ::testing::Test {
protected:
    void SetUp() override { RegisterGameSounds(); }
};

double Energy(const std::vector<float>& s, std::size_t from, std::size_t to) {
    double e = 0;
    for (std::size_t i = from; i < to; ++i) e += double(s[i]) * s[i];
    return e;
}

float LargestStep(const std::vector<float>& s) {
    float step = 0;
    for (std::size_t i = 1; i < s.size(); ++i) step = std::max(step, std::fabs(s[i] - s[i - 1]));
    return step;
}

TEST_F(GameSounds, AreAudibleInRangeAndOfTheirLength) {
    struct Case {
        const char* name;
        double minSeconds, maxSeconds;
    };
    for (const Case& c : {Case{"pickup", 0.3, 0.4}, Case{"coin", 0.1, 0.3}, Case{"music", 8, 16}}) {
        const auto& clip = Clip(c.name);
        const double seconds = double(clip.size()) / kAudioSampleRate;
        EXPECT_GE(seconds, c.minSeconds) << c.name;
        EXPECT_LE(seconds, c.maxSeconds) << c.name;
        ASSERT_FALSE(clip.empty()) << c.name;
        const auto [lo, hi] = std::minmax_element(clip.begin(), clip.end());
        EXPECT_GE(*lo, -1.0f) << c.name;
        EXPECT_LE(*hi, 1.0f) << c.name;
        EXPECT_GT(*hi - *lo, 0.5f) << c.name << " is too quiet";
        EXPECT_EQ(&Clip(c.name), &clip) << c.name << " is made once";
        EXPECT_TRUE(
            std::all_of(clip.begin(), clip.end(), [](float s) { return std::isfinite(s); }));
    }
}

TEST_F(GameSounds, SoundEffectsStartAndEndInSilence) {
    for (const char* name : {"pickup", "coin"}) {
        const auto& clip = Clip(name);
        ASSERT_GT(clip.size(), 100u);
        EXPECT_LT(std::fabs(clip.front()), 0.01f) << name << " starts with a click";
        EXPECT_LT(std::fabs(clip.back()), 0.01f) << name << " ends with a click";
    }
}

TEST_F(GameSounds, PickupHasItsEnergyAtTheStart) {
    const auto& pickup = Clip("pickup");
    const double total = Energy(pickup, 0, pickup.size());
    EXPECT_GT(Energy(pickup, 0, pickup.size() * 4 / 10), 0.75 * total);
    // Its loudest moment comes while its notes strike (the first 0.12 s): it does not swell.
    const auto peak = std::max_element(
        pickup.begin(), pickup.end(), [](float a, float b) { return std::fabs(a) < std::fabs(b); });
    EXPECT_LT(double(peak - pickup.begin()), 0.12 * kAudioSampleRate);
}

TEST_F(GameSounds, MusicLoopsWithoutAClick) {
    const auto& music = Clip("music");
    ASSERT_GT(music.size(), 2u);
    // The step from the last sample back to the first is no bigger than steps inside.
    const float seam = std::fabs(music.front() - music.back());
    EXPECT_LE(seam, LargestStep(music)) << "seam step " << seam;
    EXPECT_LT(seam, 0.05f);
    // And the music is music: not silent in any of its bars.
    const std::size_t bar = music.size() / 8;
    for (int b = 0; b < 8; ++b) {
        EXPECT_GT(Energy(music, b * bar, (b + 1) * bar) / double(bar), 1e-3) << "bar " << b;
    }
}

}  // namespace
}  // namespace glint
