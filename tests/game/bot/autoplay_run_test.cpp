// The glint binary, headless, on "Level 1": the bot started by --autoplay completes it, and a
// level left alone times out through the add-time offer.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/headless_run.h"

namespace glint {
namespace {

using nlohmann::json;

// Runs "Level 1" headless for `seconds` with `args` and returns the dumped state.
json RunLevelOne(const std::string& name, double seconds, const std::string& args,
                 const std::string& script = "") {
    test::HeadlessRun r = test::RunHeadless(
        "autoplay-" + name,
        "--scene 'Level 1' --seed 3 --seconds " + std::to_string(seconds) + " " + args, script);
    EXPECT_TRUE(r.run.ok()) << r.command << "\n" << r.run.output;
    return std::move(r.state);
}

bool Shown(const json& state, const std::string& name) {
    for (const json& o : state["objects"])
        if (o["name"] == name) return o["shown"].get<bool>();
    return false;
}

int Count(const json& state, const std::string& tag) {
    int n = 0;
    for (const json& o : state["objects"]) n += o["tag"] == tag;
    return n;
}

TEST(AutoplayRun, TheBotCompletesLevelOneAndTheCoinsItTookAreStored) {
    const json start = RunLevelOne("start", 0.05, "");
    const json end = RunLevelOne("won", 120, "--autoplay");
    ASSERT_TRUE(end.is_object());
    EXPECT_EQ(end["store"].value("CurrentLevel", 0), 2);
    EXPECT_TRUE(Shown(end, "CompletedCanvas"));
    EXPECT_FALSE(Shown(end, "PlayingCanvas"));
    EXPECT_EQ(Count(end, "Diamond"), 0);
    const int taken = Count(start, "Coin") - Count(end, "Coin");
    EXPECT_GT(taken, 0);
    EXPECT_EQ(end["store"].value("Coins", 0), taken);
}

TEST(AutoplayRun, ALevelLeftAloneOffersTimeThenShowsTheTimeUpPanel) {
    // Level 1 has a minute. Without network the add-time tap changes nothing.
    const std::string tap = "62 click AddTimeButton\n";
    const json offer = RunLevelOne("offer", 69.0, "--network none", tap);
    EXPECT_TRUE(Shown(offer, "IncreaseTimeCanvas"));
    EXPECT_FALSE(Shown(offer, "TimeUpCanvas"));
    const json lost = RunLevelOne("lost", 69.4, "--network none", tap);
    EXPECT_FALSE(Shown(lost, "IncreaseTimeCanvas"));
    EXPECT_TRUE(Shown(lost, "TimeUpCanvas"));
    EXPECT_FALSE(Shown(lost, "PlayingCanvas"));
}

}  // namespace
}  // namespace glint
