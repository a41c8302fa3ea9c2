// The real glint, headless, with scripted input: what a player meets around the ads and at the
// end of play. Scripted presses go through the same hit test as a finger, so a press on a
// widget that something covers reaches whatever is on top, as it would on a phone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "support/headless_run.h"

namespace glint {
namespace {

using GlintRun = test::HeadlessRun;

// Runs glint headless on a fresh data folder with `script` and dumps the state at the end.
GlintRun RunScript(const std::string& name, const std::string& args, const std::string& script) {
    return test::RunHeadless("overlay-" + name, args, script);
}

// Home from the pause panel shows the after-level ad and loads the main menu behind it. The
// menu's buttons are drawn under the ad: pressing Play or the sound button where they are
// reaches the ad, not the menu, and the ad's own close button (where the sound button lies
// beneath it) closes the ad and nothing else.
TEST(AdOverlayRun, AnAdShownAsTheSceneChangesStaysAboveTheNextSceneUntilClosed) {
    const GlintRun r = RunScript("home", "--scene 'Level 1' --seed 3 --ad-seconds 30 --seconds 6.5",
                                 "1.0 click PauseButton\n"
                                 "2.0 click PauseHomeButton\n"
                                 "3.0 click StartButton\n"
                                 "3.5 click MuteBTN\n"
                                 "5.5 click AdCloseButton\n");
    ASSERT_TRUE(r.run.ok()) << r.run.output;
    ASSERT_TRUE(r.state.is_object()) << r.run.output;
    EXPECT_EQ(r.state["scene"], "Main Menu") << "Play was pressed through the ad";
    EXPECT_EQ(r.state["store"]["Mute"], 1) << "the sound button was pressed through the ad";
    EXPECT_EQ(r.Object("HouseAd"), nullptr) << "the close button did not close the ad";
    EXPECT_EQ(r.state["timeScale"], 1.0);
}

// Keys reach only the ad while it is up: W neither walks nor animates the character of the
// level reloaded behind it, Escape does not pause that level, and Escape closes the ad once
// its close button shows (as a phone's back button would), not before.
TEST(AdOverlayRun, KeysReachOnlyTheAdAndEscapeClosesItOnceItsCloseButtonShows) {
    const GlintRun r = RunScript("keys", "--scene 'Level 1' --seed 3 --ad-seconds 30 --seconds 6.5",
                                 "1.0 click PauseButton\n"
                                 "2.0 click PauseRetryButton\n"
                                 "3.0 key-down w\n"
                                 "3.5 key-down enter\n"
                                 "3.6 key-up enter\n"
                                 "4.0 key-down escape\n"
                                 "4.1 key-up escape\n"
                                 "5.5 key-down escape\n"
                                 "5.6 key-up escape\n");
    ASSERT_TRUE(r.run.ok()) << r.run.output;
    ASSERT_TRUE(r.state.is_object()) << r.run.output;
    EXPECT_EQ(r.state["scene"], "Level 1");
    EXPECT_EQ(r.Object("HouseAd"), nullptr) << "Escape did not close the ad";
    EXPECT_EQ(r.state["timeScale"], 1.0) << "Escape paused the level behind the ad";
    EXPECT_FALSE(r.Shown("PauseCanvas"));
    const nlohmann::json* player = r.Tagged("Player");
    ASSERT_NE(player, nullptr);
    EXPECT_EQ((*player)["animation"], "Idle") << "W behind the ad set the character running";
}

// The double reward's ad after a won level: Enter during it does not press the completion
// panel's Next behind it, so the level stays and the reward is paid (the bot banks 4 coins, the
// ad banks them again).
TEST(AdOverlayRun, EnterDuringTheDoubleRewardAdLeavesTheLevelAndThePayment) {
    const GlintRun r = RunScript("double", "--scene 'Level 1' --seed 3 --autoplay --seconds 40",
                                 "32 click DoubleButton1\n"
                                 "33 key-down enter\n"
                                 "33.1 key-up enter\n");
    ASSERT_TRUE(r.run.ok()) << r.run.output;
    ASSERT_TRUE(r.state.is_object()) << r.run.output;
    EXPECT_EQ(r.state["scene"], "Level 1") << "Enter pressed Next through the ad";
    EXPECT_EQ(r.state["store"]["Coins"], 8);
}

// At the end of a match the steering is off: W held across the end panel walks nowhere, the
// arrows are off the screen, and letting go of W keeps the end pose. (In "One Diamond 1" with
// seed 3 a rival takes the diamond within six seconds; the player never moved from its start.)
TEST(AdOverlayRun, TheEndOfAMatchTurnsSteeringOffAndKeepsTheEndPose) {
    const GlintRun r =
        RunScript("match-end", "--scene 'One Diamond 1' --seed 3 --ads none --seconds 12.5",
                  "7 key-down w\n"
                  "12 key-up w\n");
    ASSERT_TRUE(r.run.ok()) << r.run.output;
    ASSERT_TRUE(r.state.is_object()) << r.run.output;
    EXPECT_TRUE(r.Shown("Completed Canvas"));
    const nlohmann::json* player = r.Tagged("Player");
    ASSERT_NE(player, nullptr);
    EXPECT_EQ((*player)["animation"], "Winning") << "letting go of W stood the character up";
    // Still at the start point it was put on.
    const auto& p = (*player)["position"];
    double nearest = 1e9;
    for (const auto& o : r.state["objects"])
        if (o["tag"] == "SpawnPoint")
            nearest =
                std::min(nearest, std::hypot(p[0].get<double>() - o["position"][0].get<double>(),
                                             p[2].get<double>() - o["position"][2].get<double>()));
    EXPECT_LT(nearest, 1.0) << "W walked the character behind the end panel";
    EXPECT_FALSE(r.Shown("Arrows"));
}

// A level loaded behind an ad stands frozen in frames that pass no time, its minute just
// begun: the clock reads the whole minute, never "0 : 60".
TEST(AdOverlayRun, NoFrameShowsSixtySeconds) {
    const GlintRun r = RunScript("clock", "--scene 'Level 1' --seed 3 --ad-seconds 30 --seconds 4",
                                 "1.0 click PauseButton\n"
                                 "2.0 click PauseRetryButton\n");
    ASSERT_TRUE(r.run.ok()) << r.run.output;
    bool sawClock = false;
    for (const auto& label : r.state["texts"]) {
        const std::string t = label["text"].get<std::string>();
        EXPECT_EQ(t.find(": 60"), std::string::npos) << label["object"] << " reads " << t;
        sawClock = sawClock || t.find(" : ") != std::string::npos;
    }
    EXPECT_TRUE(sawClock);
}

}  // namespace
}  // namespace glint
