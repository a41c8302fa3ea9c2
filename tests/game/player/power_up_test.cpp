// The speed boost and the super jump: what they do to the character and to the screen and
// clock of each kind of play.
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/nav/nav_agent.h"
#include "game/classic/dia_nav.h"
#include "game/player/player_controller.h"
#include "player_scene.h"
#include "support/harness.h"
#include "support/recording_screen.h"

namespace glint::test {
namespace {

using Calls = std::vector<std::string>;

// Starts with a comma because PlayScene inserts it after earlier objects. The recording screen
// stands in for the classic one and keeps the calls it gets as text, in order.
constexpr const char* kClassic = R"(
    ,{"name": "Level", "components": [{"type": "DiaNav"}, {"type": "RecordingScreen", "mode": 0}]})";

// The two runs differ only in AgentWorking when the boost ends. The speed returns to normal in
// both, but the buttons come back only if the guide is not walking.
TEST(PowerUpTest, SpeedBoostHidesTheButtonsForFiveSecondsUnlessTheGuideWalks) {
    for (bool guideWalking : {false, true}) {
        SCOPED_TRACE(guideWalking);
        Harness h;
        h.LoadText(PlayScene(kClassic));
        h.Step();
        h.Get<PlayerController>("Player").IncreaseSpeedPowerUp();
        // A reference, so calls recorded later show up in it without another lookup.
        Calls& calls = h.Get<RecordingScreen>("Level").calls;
        EXPECT_EQ(calls, (Calls{"PowerUpButtons off"}));
        h.StepSeconds(4.9);
        EXPECT_EQ(calls.size(), 1u);
        // Set only after 4.9 seconds, so it is the value at the end of the boost that decides, not
        // the one at its start.
        DiaNav::instance(h.world())->AgentWorking = guideWalking;
        h.StepSeconds(0.1);
        EXPECT_EQ(h.Get<PlayerController>("Player").speedMultiplier(), 1.0f);
        const Calls want = guideWalking ? Calls{"PowerUpButtons off"}
                                        : Calls{"PowerUpButtons off", "PowerUpButtons on"};
        EXPECT_EQ(calls, want);
    }
}

// The checks follow one jump of 5.5 seconds: steering at 1.0, the top at 2.5, still in the air at
// 5.4, landed at 5.5. Screen and agent change at once on the call, before a frame has run.
TEST(PowerUpTest, SuperJumpRisesFallsAndHaltsTheLevelClock) {
    Harness h;
    h.LoadText(PlayScene(kClassic));
    h.Step();
    PlayerController& pc = h.Get<PlayerController>("Player");
    NavAgent& agent = h.Get<NavAgent>("Player");
    Transform& player = h.Object("Player").transform();
    const float ground = player.position().y;

    pc.SuperJumpPowerUp();
    EXPECT_TRUE(pc.IsJumping);
    EXPECT_FALSE(agent.enabled());
    Calls& calls = h.Get<RecordingScreen>("Level").calls;
    EXPECT_EQ(calls, (Calls{"PowerUpButtons off", "HaltClock on"}));
    EXPECT_EQ(h.Get<Animator>("Player").state(), "Jumping");

    // Steering in the air moves the character but the animation stays.
    h.Down("UpButton");
    h.StepSeconds(1.0);
    EXPECT_EQ(h.Get<Animator>("Player").state(), "Jumping");
    EXPECT_GT(player.position().z, kSpawn.z + 3.0f);
    h.Up("UpButton");
    EXPECT_EQ(h.Get<Animator>("Player").state(), "Jumping");
    EXPECT_EQ(pc.walkingSpeed(), 0.0f);
    // Pressed again and held through the landing, to show that landing itself sets the walking
    // speed to 0.
    h.Down("UpButton");

    // The fall cuts the rise short after 2 of its 4 seconds.
    h.StepSeconds(1.5);
    // After 2 of 4 seconds the rise lacks 2^-5 of its 12 units: 12 x 31/32 = 11.625. Falling the
    // full 12 from there ends at -0.375, the value checked last.
    EXPECT_NEAR(player.position().y - ground, 12.0f * (1.0f - 1.0f / 32.0f), 0.1f);
    EXPECT_EQ(agent.Radius(), 75.0f);
    h.StepSeconds(2.9);
    EXPECT_TRUE(pc.IsJumping);
    // No call is made during the flight; the other two come together at the landing, buttons first
    // and clock second.
    EXPECT_EQ(calls.size(), 2u);

    h.StepSeconds(0.1);
    EXPECT_FALSE(pc.IsJumping);
    EXPECT_EQ(h.Get<Animator>("Player").state(), "Idle");
    EXPECT_EQ(pc.walkingSpeed(), 0.0f);  // stands although forward is still held
    EXPECT_TRUE(agent.enabled());
    EXPECT_EQ(agent.Radius(), 0.2f);
    EXPECT_EQ(calls,
              (Calls{"PowerUpButtons off", "HaltClock on", "PowerUpButtons on", "HaltClock off"}));
    // Without a navigation mesh nothing settles the last 12 x 2^-5 of the fall.
    EXPECT_NEAR(player.position().y - ground, -12.0f / 32.0f, 0.05f);
}

// Whole call lists are compared, so an extra call or a changed order fails. A boost leaves the
// clock alone even on a screen that has the jump, and a jump on a screen without one must not even
// hide the buttons.
TEST(PowerUpTest, ArenaScreensAndTheMatchClockByMode) {
    struct Case {
        int mode;
        // Passed to the recording screen as its "jump" setting; the next field says which power-up
        // the case uses.
        bool screenHasJump;
        bool jump;
        Calls want;
    };
    const Case cases[] = {
        {mode::kCatch,
         true,
         true,
         {"PowerUpButtons off", "HaltClock on", "PowerUpButtons on", "HaltClock off"}},
        {mode::kOneDiamond, false, true, {}},  // no jump there: nothing is called
        {mode::kOneDiamond, false, false, {"PowerUpButtons off", "PowerUpButtons on"}},
        {mode::kCatch, true, false, {"PowerUpButtons off", "PowerUpButtons on"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + (c.jump ? " jump" : " boost"));
        Harness h;
        h.LoadText(PlayScene(R"(,{"name": "Screen", "components": [{"type": "RecordingScreen", )"
                             R"("mode": )" +
                             std::to_string(c.mode) +
                             ", \"jump\": " + (c.screenHasJump ? "true" : "false") + "}]}"));
        h.Step();
        PlayerController& pc = h.Get<PlayerController>("Player");
        if (c.jump)
            pc.SuperJumpPowerUp();
        else
            pc.IncreaseSpeedPowerUp();
        // Long enough for either power-up to end: the boost takes 5 seconds and the jump 5.5.
        h.StepSeconds(6.0);
        EXPECT_EQ(h.Get<RecordingScreen>("Screen").calls, c.want);
    }
}

}  // namespace
}  // namespace glint::test
