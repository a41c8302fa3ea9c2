// The match clock: its texts, time-up exactly once, the extra minute, and the rewards at their
// marks, with halts and without network.
#include "game/arena/modes_time.h"

#include <gtest/gtest.h>

#include "game/player/player_scene.h"
#include "support/harness.h"
#include "support/recording_screen.h"

namespace glint::test {
namespace {

using Calls = std::vector<std::string>;

// A match clock beside a recording screen for `mode` (and the player character that tells the
// clock the mode).
class MatchClock : public ::testing::Test {
protected:
    // `marks` is pasted into the scene as a JSON array, so it must be valid JSON. The names given
    // as TimerText and RewardText must match the label objects declared below. The clock runs
    // thirty seconds beyond `minutes`: 0 gives 30 s, 1 gives 90 s, 2 gives 150 s.
    void Load(int minutes, const std::string& marks, int mode = 1) {
        h.LoadText(PlayScene(R"(,{"name": "Screen", "components": [{"type": "RecordingScreen",
              "mode": )" + std::to_string(mode) +
                             R"(}]}
            ,{"name": "Clock", "components": [{"type": "ModesTime", "TimerText": "Time",
              "RewardText": "Reward", "MinutesLeft": )" +
                             std::to_string(minutes) + R"(, "RewardingSeconds": )" + marks + R"(}]}
            ,{"name": "Time", "components": [{"type": "TextLabel"}]}
            ,{"name": "Reward", "components": [{"type": "TextLabel"}]})"));
    }
    ModesTime& clock() { return h.Get<ModesTime>("Clock"); }
    const std::string& time() { return h.Get<TextLabel>("Time").text; }
    const std::string& reward() { return h.Get<TextLabel>("Reward").text; }
    // The whole history since Load, so each comparison also proves that nothing extra was called.
    Calls& calls() { return h.Get<RecordingScreen>("Screen").calls; }
    Harness h;
};

TEST_F(MatchClock, RunsThirtySecondsThenCallsTimeUpOnceAndStands) {
    Load(0, "[]");
    h.Step();
    EXPECT_EQ(time(), "0 : 29");
    // The text shows whole seconds, so it already reads zero during the last part second, before
    // time-up is called.
    h.StepSeconds(29.9);
    EXPECT_EQ(time(), "0 : 00");
    EXPECT_TRUE(calls().empty());
    int frames = 0;
    // The frame limit makes a clock that never ends fail the test instead of hanging it.
    while (calls().empty() && frames < 30) {
        h.Step();
        ++frames;
    }
    EXPECT_LE(frames, 8) << "time-up came late";  // 30 s give or take a frame
    EXPECT_EQ(calls(), (Calls{"TimeUsIp"}));
    EXPECT_EQ(time(), "0 : 00");
    EXPECT_TRUE(clock().StopTime);
    EXPECT_LT(clock().SecondsLeft, 0.0f);
    h.StepSeconds(5.0);
    EXPECT_EQ(calls(), (Calls{"TimeUsIp"}));
    EXPECT_EQ(time(), "0 : 00");
}

TEST_F(MatchClock, OneMoreMinuteAfterTimeUpRunsSixtySeconds) {
    Load(0, "[]");
    h.StepSeconds(30.2);
    ASSERT_EQ(calls(), (Calls{"TimeUsIp"}));
    clock().MinutesLeft = 4;  // set to 1, not added to
    clock().AddOneMinuite();
    h.Step();
    EXPECT_EQ(time(), "0 : 59");
    // One frame and 59.9 s fall just short of the new minute; the next 0.2 s cross it.
    h.StepSeconds(59.9);
    EXPECT_EQ(calls().size(), 1u);
    h.StepSeconds(0.2);
    EXPECT_EQ(calls(), (Calls{"TimeUsIp", "TimeUsIp"}));
}

TEST_F(MatchClock, MinutesRollOverIntoSixtySeconds) {
    Load(1, "[]");
    h.Step();
    EXPECT_EQ(time(), "1 : 29");
    h.StepSeconds(30.0);
    EXPECT_EQ(time(), "1 : 00");
    // 1 : 00 sits right at the change of minute, so two frames are stepped to be past it.
    h.Step(2);
    EXPECT_EQ(time(), "0 : 59");
    h.StepSeconds(60.0);
    EXPECT_EQ(calls(), (Calls{"TimeUsIp"}));
}

TEST_F(MatchClock, RewardsComeAtTheirMarksOfRunningTimeAndAHaltDelaysThem) {
    h.world().SetNetwork(Reachability::ReachableViaLocalAreaNetwork);
    Load(2, "[20, 40, 60]");
    h.Step();
    EXPECT_EQ(reward(), "Power Ups After: 19");
    // With the frame already run this stops just short of 20 s; the next 0.1 s pass the mark, and
    // the text starts counting towards 40.
    h.StepSeconds(19.95);
    EXPECT_TRUE(calls().empty());
    h.StepSeconds(0.1);
    EXPECT_EQ(calls(), (Calls{"AddPowerUps 20"}));
    EXPECT_EQ(reward(), "Power Ups After: 19");
    // Halted for five seconds (the super jump): nothing moves, the later marks come later.
    clock().StopTimer();
    // A copy, since time() returns a reference to the live label and would be compared with
    // itself.
    const std::string frozen = time();
    h.StepSeconds(5.0);
    EXPECT_EQ(time(), frozen);
    clock().ResumeTimer();
    // Only running time counts: about 20.1 s before the halt plus 19.9 s is just under 40.
    h.StepSeconds(19.9);
    EXPECT_EQ(calls().size(), 1u);
    h.StepSeconds(0.2);
    EXPECT_EQ(calls(), (Calls{"AddPowerUps 20", "AddPowerUps 40"}));
    h.StepSeconds(20.0);
    EXPECT_EQ(calls(), (Calls{"AddPowerUps 20", "AddPowerUps 40", "AddPowerUps 60"}));
    // After the last mark the text stays as it is.
    const std::string last = reward();
    // About 70 of the clock's 150 s have run by the end, so no time-up call joins the three
    // rewards.
    h.StepSeconds(10.0);
    EXPECT_EQ(reward(), last);
    EXPECT_EQ(calls().size(), 3u);
}

TEST_F(MatchClock, WithoutNetworkTheRewardIsLostAndTheNoticeStaysUntilTheNext) {
    Load(2, "[20, 40, 60]");
    h.StepSeconds(20.1);
    EXPECT_TRUE(calls().empty());
    EXPECT_EQ(reward(), "Connect To The Internet to Recieve Rewards");
    h.world().SetNetwork(Reachability::ReachableViaCarrierDataNetwork);
    // Regaining the network at 20.1 s neither pays the missed mark nor clears the notice; at 39.9
    // s it still stands.
    h.StepSeconds(19.8);
    EXPECT_EQ(reward(), "Connect To The Internet to Recieve Rewards");
    h.StepSeconds(0.2);
    EXPECT_EQ(calls(), (Calls{"AddPowerUps 40"}));
    EXPECT_EQ(reward(), "Power Ups After: 19");
}

TEST_F(MatchClock, MarksAlreadyPassedComeOneAFrame) {
    h.world().SetNetwork(Reachability::ReachableViaLocalAreaNetwork);
    // All three marks have passed by the first frame, and the duplicate 0 still earns its own
    // call.
    Load(2, "[0, 0, 0.001]");
    h.Step();
    EXPECT_EQ(calls(), (Calls{"AddPowerUps 0"}));
    h.Step();
    EXPECT_EQ(calls().size(), 2u);
    h.Step();
    EXPECT_EQ(calls().size(), 3u);
}

TEST_F(MatchClock, OutsideTheArenaModesNoScreenIsCalledButTheClockStillStops) {
    h.world().SetNetwork(Reachability::ReachableViaLocalAreaNetwork);
    // The 31 s below pass both the mark at 10 s and time-up at 30 s, so either call would show up.
    Load(0, "[10]", 0);
    h.StepSeconds(31.0);
    EXPECT_TRUE(calls().empty());
    EXPECT_TRUE(clock().StopTime);
    EXPECT_EQ(time(), "0 : 00");
}

}  // namespace
}  // namespace glint::test
