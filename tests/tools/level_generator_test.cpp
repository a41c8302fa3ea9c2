// The level generator: it makes exactly the checked-in "Level 1" to "Level 100" (so the files
// can be made again from their seeds, and a change to the generator shows in them), each level
// passing its checks on the real navigation mesh, and its difficulty curve falls gently.
#include "tools/levelgen/level_generator.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/harness.h"
#include "support/sanitizer.h"

namespace glint::test {
namespace {

std::string CheckedIn(int level) {
    std::ifstream in(
        std::filesystem::path(GLINT_ASSETS_DIR) / "scenes" / levelgen::LevelFileName(level),
        std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The first line where two texts differ, for a readable failure.
std::string FirstDifference(const std::string& a, const std::string& b) {
    std::istringstream x(a), y(b);
    std::string la, lb;
    for (int line = 1;; ++line) {
        const bool ga = static_cast<bool>(std::getline(x, la)),
                   gb = static_cast<bool>(std::getline(y, lb));
        if (!ga && !gb) return "no difference";
        if (la != lb || ga != gb)
            return "line " + std::to_string(line) + ":\n  made:       " + la +
                   "\n  checked in: " + lb;
    }
}

class Reproduces : public ::testing::TestWithParam<std::vector<int>> {};

TEST_P(Reproduces, TheGeneratorMakesTheCheckedInLevel) {
    RegisterAllComponents();
    for (int level : GetParam()) {
        SCOPED_TRACE("Level " + std::to_string(level));
        const levelgen::GeneratedLevel made = levelgen::GenerateLevel(level);
        const std::string file = CheckedIn(level);
        EXPECT_EQ(made.json, file)
            << FirstDifference(made.json, file)
            << "\n(run build/default/tools/glint_levelgen to make the levels again)";
        EXPECT_GE(made.diamonds, 1);
    }
}

std::vector<std::vector<int>> Blocks() {
#if GLINT_UNDER_ASAN
    return {{1, 50, 100}};
#else
    std::vector<std::vector<int>> blocks;
    for (int first = levelgen::kFirstLevel; first <= levelgen::kLastLevel; first += 25) {
        std::vector<int> block;
        for (int level = first; level < first + 25; ++level) block.push_back(level);
        blocks.push_back(block);
    }
    return blocks;
#endif
}

INSTANTIATE_TEST_SUITE_P(ClassicLevels, Reproduces, ::testing::ValuesIn(Blocks()),
                         [](const ::testing::TestParamInfo<std::vector<int>>& info) {
                             return "Levels" + std::to_string(info.param.front()) + "To" +
                                    std::to_string(info.param.back());
                         });

TEST(LevelTargets, TimeStepsUpByMinutesAndTheMarginFallsGently) {
    levelgen::LevelTargets last = levelgen::TargetsFor(levelgen::kFirstLevel);
    for (int level = levelgen::kFirstLevel + 1; level <= levelgen::kLastLevel; ++level) {
        SCOPED_TRACE(level);
        const levelgen::LevelTargets t = levelgen::TargetsFor(level);
        EXPECT_EQ(t.seconds, 60.0f * (t.minutesLeft + 1));
        EXPECT_GE(t.minutesLeft, last.minutesLeft);
        // Down a little at every level, with no steps, and never near the 20% the bot needs.
        EXPECT_LT(t.margin, last.margin);
        EXPECT_LT(last.margin - t.margin, 0.01f);
        EXPECT_GE(t.margin, 0.25f);
        EXPECT_GT(t.walkSeconds, last.walkSeconds);  // each level asks for a longer walk
        last = t;
    }
    EXPECT_THROW(levelgen::GenerateLevel(0), std::runtime_error);
    EXPECT_THROW(levelgen::GenerateLevel(101), std::runtime_error);
}

}  // namespace
}  // namespace glint::test
