// The speed boost and the super jump: what they do to the character and to the screen and
// clock of each kind of play.
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/nav/nav_agent.h"
#include "game/arena/catch_canvas.h"
#include "game/arena/modes_time.h"
#include "game/arena/one_diamond_canvas.h"
#include "game/classic/canvas_script.h"
#include "game/classic/dia_nav.h"
#include "game/classic/timer_controller_2m.h"
#include "game/player/player_controller.h"
#include "player_scene.h"
#include "support/harness.h"

namespace glint::test {
namespace {

using Calls = std::vector<std::string>;

constexpr const char* kClassic = R"(
    ,{"name": "Level", "components": [{"type": "DiaNav"}, {"type": "CanvasScript"},
                                      {"type": "TimerController2M"}]})";

TEST(PowerUpTest, SpeedBoostHidesTheButtonsForFiveSecondsUnlessTheGuideWalks) {
    for (bool guideWalking : {false, true}) {
        SCOPED_TRACE(guideWalking);
        Harness h;
        h.LoadText(PlayScene(kClassic));
        h.Step();
        h.Get<PlayerController>("Player").IncreaseSpeedPowerUp();
        Calls& calls = CanvasScript::Instance->calls;
        EXPECT_EQ(calls, (Calls{"PWRUPButtonOFF"}));
        h.StepSeconds(4.9);
        EXPECT_EQ(calls.size(), 1u);
        DiaNav::instance->AgentWorking = guideWalking;
        h.StepSeconds(0.1);
        EXPECT_EQ(h.Get<PlayerController>("Player").speedMultiplier(), 1.0f);
        const Calls want =
            guideWalking ? Calls{"PWRUPButtonOFF"} : Calls{"PWRUPButtonOFF", "PWRUPButtonON"};
        EXPECT_EQ(calls, want);
    }
}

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
    EXPECT_TRUE(TimerController2M::instance->StopTime);
    EXPECT_EQ(CanvasScript::Instance->calls, (Calls{"PWRUPButtonOFF"}));
    EXPECT_EQ(h.Get<Animator>("Player").state(), "Jumping");

    // Steering in the air moves the character but the animation stays.
    h.Down("UpButton");
    h.StepSeconds(1.0);
    EXPECT_EQ(h.Get<Animator>("Player").state(), "Jumping");
    EXPECT_GT(player.position().z, kSpawn.z + 3.0f);
    h.Up("UpButton");
    EXPECT_EQ(h.Get<Animator>("Player").state(), "Jumping");
    EXPECT_EQ(pc.walkingSpeed(), 0.0f);
    h.Down("UpButton");

    // The fall cuts the rise short after 2 of its 4 seconds.
    h.StepSeconds(1.5);
    EXPECT_NEAR(player.position().y - ground, 12.0f * (1.0f - 1.0f / 32.0f), 0.1f);
    EXPECT_EQ(agent.Radius(), 75.0f);
    h.StepSeconds(2.9);
    EXPECT_TRUE(pc.IsJumping);
    EXPECT_TRUE(TimerController2M::instance->StopTime);

    h.StepSeconds(0.1);
    EXPECT_FALSE(pc.IsJumping);
    EXPECT_EQ(h.Get<Animator>("Player").state(), "Idle");
    EXPECT_EQ(pc.walkingSpeed(), 0.0f);  // stands although forward is still held
    EXPECT_TRUE(agent.enabled());
    EXPECT_EQ(agent.Radius(), 0.2f);
    EXPECT_FALSE(TimerController2M::instance->StopTime);
    EXPECT_EQ(CanvasScript::Instance->calls, (Calls{"PWRUPButtonOFF", "PWRUPButtonON"}));
    // Without a navigation mesh nothing settles the last 12 x 2^-5 of the fall.
    EXPECT_NEAR(player.position().y - ground, -12.0f / 32.0f, 0.05f);
}

TEST(PowerUpTest, ArenaScreensAndTheMatchClockByMode) {
    struct Case {
        const char* screen;
        bool jump;
        Calls want;
        bool clockHalted;  // in the middle of the effect
    };
    const Case cases[] = {
        {"CatchCanvas", true, {"PWRUPButtonsOFF", "PWRUPButtonsON"}, true},
        {"OneDiamondCanvas", true, {}, false},  // no jump there: nothing is called
        {"OneDiamondCanvas", false, {"PWRUPButtonsOFF", "PWRUPButtonsON"}, false},
        {"CatchCanvas", false, {"PWRUPButtonsOFF", "PWRUPButtonsON"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.screen) + (c.jump ? " jump" : " boost"));
        Harness h;
        h.LoadText(PlayScene(std::string(R"(,{"name": "Screen", "components": [{"type": ")") +
                             c.screen + R"("}, {"type": "ModesTime"}]})"));
        h.Step();
        PlayerController& pc = h.Get<PlayerController>("Player");
        if (c.jump)
            pc.SuperJumpPowerUp();
        else
            pc.IncreaseSpeedPowerUp();
        h.StepSeconds(2.0);
        EXPECT_EQ(ModesTime::instance->StopTime, c.clockHalted);
        h.StepSeconds(4.0);
        EXPECT_FALSE(ModesTime::instance->StopTime);
        const Calls& got = std::string(c.screen) == "CatchCanvas"
                               ? CatchCanvas::Instance->calls
                               : OneDiamondCanvas::Instance->calls;
        EXPECT_EQ(got, c.want);
    }
}

}  // namespace
}  // namespace glint::test
