// Whole matches of the catch, diamond-rain and jumpy modes on each of their arenas, played by
// the autoplay bot against three rivals: the diamonds keep coming for the whole match, the clock
// runs out, the add-time offer runs out untouched, and the completion panel shows.
#include <gtest/gtest.h>

#include "engine/nav/nav_factory.h"
#include "game/arena/arena_screen.h"
#include "game/bot/autoplay_bot.h"
#include "game/common/progress_record.h"
#include "support/harness.h"

namespace glint::test {
namespace {

class SourcesMatchTest : public ::testing::TestWithParam<const char*> {};

TEST_P(SourcesMatchTest, TheBotPlaysAWholeMatchToTheCompletionPanel) {
    const std::string scene = GetParam();
    std::unique_ptr<NavSystem> nav = MakeNavSystem();
    Harness h("", nav.get());
    WriteFirstRunDefaults(h.store());
    h.Load(scene);
    StartAutoplay(h.world());
    ArenaScreen& screen = h.Get<ArenaScreen>("Screen");
    int most = 0;
    // Two and a half minutes, then the six seconds of the offer.
    for (int f = 0; f < 170 * 60 && !screen.completed(); ++f) {
        h.Step();
        most = std::max(most, static_cast<int>(h.world().FindAllWithTag("Diamond").size()));
    }
    ASSERT_TRUE(screen.completed());
    EXPECT_GT(h.world().time(), 150.0);
    EXPECT_TRUE(h.Object("Completed Canvas").activeInHierarchy());
    EXPECT_FALSE(h.Object("Playing Canvas").activeInHierarchy());
    EXPECT_EQ(h.world().FindAllWithTag("Enemy").size(), 3u);
    EXPECT_GT(most, 20) << "diamonds kept coming";
    // The bot takes its share (the hopping diamonds are mostly out of reach overhead, as the
    // mode intends, yet some come low enough).
    EXPECT_GE(screen.Score(0), 3.0f);
    EXPECT_GT(h.store().GetInt(keys::kCurrentEXP) + h.store().GetInt(keys::kEXPLevel), 1);
}

INSTANTIATE_TEST_SUITE_P(Arenas, SourcesMatchTest,
                         ::testing::Values("Catch 1", "Catch 2", "Catch 3", "Catch 4",
                                           "Diamond Rain 1", "Diamond Rain 2", "Diamond Rain 3",
                                           "Diamond Rain 4", "Jumpy Diamonds 1", "Jumpy Diamonds 2",
                                           "Jumpy Diamonds 3", "Jumpy Diamonds 4"),
                         [](const auto& info) {
                             std::string n = info.param;
                             std::erase(n, ' ');
                             return n;
                         });

}  // namespace
}  // namespace glint::test
