// Every classic level can be won: the autoplay bot, with the steering buttons alone and no
// power-ups, completes each one within its time, with a margin (time left / level time) of at
// least 20% that stays close to the level's place on the difficulty curve, which falls gently
// from the first level to the last. Each test plays a block of ten levels and prints a table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "engine/nav/recast_nav.h"
#include "game/bot/autoplay_bot.h"
#include "game/classic/canvas_script.h"
#include "game/classic/dia_nav.h"
#include "game/classic/level_name.h"
#include "game/classic/timer_controller_2m.h"
#include "support/harness.h"
#include "support/sanitizer.h"
#include "tools/levelgen/level_generator.h"

namespace glint::test {
namespace {

constexpr double kLeastMargin = 0.20;
// How far a level's margin may stray from its place on the curve.
constexpr double kCurveBand = 0.08;

struct Played {
    int level = 0;
    int diamonds = 0;
    double limit = 0;
    double used = 0;
    bool completed = false;
    double margin() const { return (limit - used) / limit; }
};

Played Play(int level) {
    std::unique_ptr<NavSystem> nav = MakeRecastNav();
    Harness h("", nav.get());
    h.Load(LevelSceneName(level));
    StartAutoplay(h.world());
    h.Step();
    Played p;
    p.level = level;
    p.diamonds = DiaNav::instance(h.world())->TotalDiamonds;
    p.limit = 60.0 * (TimerController2M::instance(h.world())->MinutesLeft + 1);
    const CanvasScript& screen = *CanvasScript::Instance(h.world());
    while (screen.phase() == CanvasScript::Phase::Playing && h.world().time() < p.limit + 1.0)
        h.Step();
    p.completed = screen.phase() == CanvasScript::Phase::Completed;
    p.used = h.world().time();
    return p;
}

class Winnability : public ::testing::TestWithParam<std::vector<int>> {};

TEST_P(Winnability, TheBotCompletesEachLevelWithAMarginOnTheCurve) {
    std::vector<double> margins;
    std::printf("  level  diamonds  limit (s)  used (s)  margin  curve\n");
    for (int level : GetParam()) {
        SCOPED_TRACE(LevelSceneName(level));
        const Played p = Play(level);
        const double curve = levelgen::TargetsFor(level).margin;
        std::printf("  %5d  %8d  %9.0f  %8.1f  %5.1f%%  %4.1f%%\n", level, p.diamonds, p.limit,
                    p.used, 100.0 * p.margin(), 100.0 * curve);
        EXPECT_TRUE(p.completed);
        EXPECT_GE(p.margin(), kLeastMargin);
        EXPECT_NEAR(p.margin(), curve, kCurveBand);
        margins.push_back(p.margin());
    }
    std::sort(margins.begin(), margins.end());
    std::printf("  margin: minimum %.1f%%, median %.1f%%, maximum %.1f%%\n",
                100.0 * margins.front(), 100.0 * margins[margins.size() / 2],
                100.0 * margins.back());
}

std::vector<std::vector<int>> Blocks() {
    std::vector<std::vector<int>> blocks;
#if GLINT_UNDER_ASAN
    // The sanitizer build is many times slower: a fixed sample from along the curve.
    blocks.push_back({1, 12, 23, 34, 45});
    blocks.push_back({56, 67, 78, 89, 100});
#else
    for (int first = levelgen::kFirstLevel; first <= levelgen::kLastLevel; first += 10) {
        std::vector<int> block;
        for (int level = first; level < first + 10 && level <= levelgen::kLastLevel; ++level)
            block.push_back(level);
        blocks.push_back(block);
    }
#endif
    return blocks;
}

std::string BlockName(const ::testing::TestParamInfo<std::vector<int>>& info) {
    return "Levels" + std::to_string(info.param.front()) + "To" + std::to_string(info.param.back());
}

INSTANTIATE_TEST_SUITE_P(ClassicLevels, Winnability, ::testing::ValuesIn(Blocks()), BlockName);

}  // namespace
}  // namespace glint::test
