// The classic level's rules: the timer and its texts, counting diamonds up to the completion,
// the stored progress, the time-up, and the MG guide.
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/core/settings_store.h"
#include "engine/nav/nav_agent.h"
#include "game/classic/canvas_script.h"
#include "game/classic/dia_nav.h"
#include "game/classic/game_manager.h"
#include "game/classic/level_name.h"
#include "game/classic/timer_controller_2m.h"
#include "game/player/countdown.h"
#include "game/player/player_controller.h"
#include "support/harness.h"
#include "tests/game/player/player_scene.h"

namespace glint::test {
namespace {

// The rules with a bare screen (labels and the three power-up buttons), on the player tests'
// play set-up. `diamonds` follow, each preceded by a comma.
std::string RulesScene(int minutesLeft, const std::string& diamonds) {
    // The text starts with a comma because it continues the object list that PlayScene opens.
    // CanvasScript and the timer are given their labels and buttons by object name, so a name
    // changed in a component must also change in the object below it. "Steering" has no
    // components; it is there only to be shown and hidden.
    return PlayScene(R"(,{"name": "Rules", "components": [
        {"type": "DiaNav"}, {"type": "GameManager"},
        {"type": "TimerController2M", "TimerText": "Timer", "MinutesLeft": )" +
                     std::to_string(minutesLeft) + R"(},
        {"type": "CanvasScript", "DiamondText": "Diamonds", "MGText": "MG Count",
         "MGButton": "MG", "SpeedButton": "Speed", "JumpButton": "Jump", "Arrows": "Steering"}]}
        ,{"name": "Timer", "components": [{"type": "TextLabel"}]}
        ,{"name": "Diamonds", "components": [{"type": "TextLabel"}]}
        ,{"name": "MG Count", "components": [{"type": "TextLabel"}]}
        ,{"name": "MG", "components": [{"type": "Button"}]}
        ,{"name": "Speed", "components": [{"type": "Button"}]}
        ,{"name": "Jump", "components": [{"type": "Button"}]}
        ,{"name": "Steering"})" +
                     diamonds);
}

// Gives one diamond as scene text with its leading comma, so several can be joined with + and
// their order in the text is the order in which they are listed.
std::string Diamond(const std::string& name, Vec3 at) {
    return R"(,{"name": ")" + name + R"(", "template": "Diamond", "position": [)" +
           std::to_string(at.x) + ", " + std::to_string(at.y) + ", " + std::to_string(at.z) + "]}";
}

// Each test gets its own Harness, and with it its own store. Within a test the store outlives a
// Load, so tests write the stored counts first and load afterwards.
class LevelRulesTest : public ::testing::Test {
protected:
    // The step after loading runs the first frame, so the labels already hold their texts and the
    // clock is one frame down: a level with MinutesLeft 1 reads "1 : 59", not "2 : 00". The scene
    // name matters too, as the level number is taken from it.
    void Load(int minutesLeft, const std::string& diamonds, const std::string& scene = "Level 3") {
        h.LoadText(RulesScene(minutesLeft, diamonds), scene);
        h.Step();
    }
    std::string text(const std::string& label) { return h.Get<TextLabel>(label).text; }
    // Puts the diamond onto the character; the touch is found in the next frame step.
    void Touch(const std::string& name) {
        // Moving the diamond rather than the character leaves a walk or jump in progress
        // undisturbed.
        h.Object(name).transform().SetPosition(h.Object("Player").transform().position() +
                                               Vec3(0.0f, 0.8f, 0.0f));
        h.Step();
    }
    // Looked up on every call, because a Load in the middle of a test replaces the scene and its
    // scripts.
    CanvasScript::Phase phase() { return CanvasScript::Instance(h.world())->phase(); }
    std::string animation() { return h.Get<Animator>("Player").state(); }
    TimerController2M& timer() { return *TimerController2M::instance(h.world()); }
    // Asks for the hierarchy's state, so an object under a hidden parent counts as hidden.
    bool shown(const std::string& name) { return h.Object(name).activeInHierarchy(); }

    Harness h;
};

TEST(ClockTextTest, MinutesThenSecondsTruncatedWithALeadingZeroBelowTenAndNeverSixty) {
    struct Case {
        int minutes;
        float seconds;
        const char* text;
    } cases[] = {{1, 59.98f, "1 : 59"},  {1, 10.0f, "1 : 10"},   {0, 7.4f, "0 : 07"},
                 {0, -0.016f, "0 : 00"}, {2, 9.99f, "2 : 09"},   {1, 5.7f, "1 : 05"},
                 {0, 45.2f, "0 : 45"},   {12, 60.0f, "13 : 00"}, {0, 60.0f, "1 : 00"}};
    for (const Case& c : cases) EXPECT_EQ(ClockText(c.minutes, c.seconds), c.text) << c.text;
}

// Zero stands for "no level number", whether the prefix is missing, nothing follows it or what
// follows is not a number.
TEST(LevelNameTest, TheNumberAfterTheLevelPrefix) {
    EXPECT_EQ(LevelNumberOf("Level 12"), 12);
    EXPECT_EQ(LevelNumberOf("Level 100"), 100);
    EXPECT_EQ(LevelNumberOf("Level "), 0);
    EXPECT_EQ(LevelNumberOf("Sandbox"), 0);
    EXPECT_EQ(LevelNumberOf("Level x"), 0);
    EXPECT_EQ(LevelSceneName(8), "Level 8");
}

TEST_F(LevelRulesTest, TwoMinutesRunDownAMinuteAtATimeAndTimeUpComesOnce) {
    // MinutesLeft counts the whole minutes beyond the running one, so 1 means 120 seconds of play.
    Load(1, Diamond("D", {-10, 0.8f, -10}));
    EXPECT_EQ(text("Timer"), "1 : 59");
    // With the frame run by Load, just over 59 of the 120 seconds are gone; the remaining 60.98 or
    // so are cut to "1 : 00".
    h.StepSeconds(59.0);
    EXPECT_EQ(text("Timer"), "1 : 00");
    // The display after 1 : 00 is 0 : 59.
    for (int frame = 0; frame < 90 && text("Timer") == "1 : 00"; ++frame) h.Step();
    EXPECT_EQ(text("Timer"), "0 : 59");
    h.StepSeconds(59.8);
    EXPECT_EQ(phase(), CanvasScript::Phase::Playing);
    // Time-up in the frame that reaches zero, which shows 0 : 00.
    while (phase() == CanvasScript::Phase::Playing && h.world().time() < 121.0) h.Step();
    EXPECT_NEAR(h.world().time(), 120.0, 0.1);
    EXPECT_EQ(text("Timer"), "0 : 00");
    EXPECT_TRUE(timer().StopTime);
    // One running LosingOrder means one time-up was raised. The same count two seconds later shows
    // that a clock resting at zero does not raise it again each frame.
    EXPECT_EQ(h.world().RunningRoutines(*CanvasScript::Instance(h.world()), "LosingOrder"), 1);
    const float secondsAtZero = timer().SecondsLeft;
    h.StepSeconds(2.0);
    EXPECT_EQ(h.world().RunningRoutines(*CanvasScript::Instance(h.world()), "LosingOrder"), 1);
    EXPECT_EQ(timer().SecondsLeft, secondsAtZero);
    EXPECT_EQ(text("Timer"), "0 : 00");

    // Extra time sets three minutes, which the next frame shows as 2 : 59.
    timer().AddThreeMinuites();
    h.Step();
    EXPECT_EQ(text("Timer"), "2 : 59");
    EXPECT_FALSE(timer().StopTime);
}

TEST_F(LevelRulesTest, AHaltedTimerNeitherCountsNorRewritesItsText) {
    Load(0, Diamond("D", {-10, 0.8f, -10}));
    h.StepSeconds(1.0);
    timer().StopTimer();
    // A text the timer would never write itself: even rewriting an unchanged time would replace it
    // and be noticed.
    h.Get<TextLabel>("Timer").SetText("held");
    h.StepSeconds(5.0);
    EXPECT_EQ(text("Timer"), "held");
    timer().ResumeTimer();
    h.Step();
    // One second and two frames have counted, leaving about 58.97. Had the five halted seconds
    // counted as well, this would read "0 : 53".
    EXPECT_EQ(text("Timer"), "0 : 58");
}

TEST_F(LevelRulesTest, SevenDiamondsShowZeroOfSevenAndTheSeventhCompletes) {
    std::string diamonds;
    for (int i = 0; i < 7; ++i)
        diamonds += Diamond("D" + std::to_string(i), {-12.0f + 3.0f * i, 0.8f, 14.0f});
    Load(1, diamonds);
    EXPECT_EQ(text("Diamonds"), "0 / 7");
    EXPECT_EQ(DiaNav::instance(h.world())->TotalDiamonds, 7);
    // One diamond per frame step, so each pickup is counted by itself and the sixth must still
    // leave the level in play.
    for (int i = 0; i < 6; ++i) Touch("D" + std::to_string(i));
    EXPECT_EQ(text("Diamonds"), "6 / 7");
    EXPECT_EQ(phase(), CanvasScript::Phase::Playing);
    Touch("D6");
    EXPECT_EQ(text("Diamonds"), "7 / 7");
    EXPECT_EQ(phase(), CanvasScript::Phase::Completed);
    EXPECT_TRUE(timer().StopTime);
    EXPECT_EQ(animation(), "Winning");
}

// A level without a diamond could never be won ("0 / 0" for ever): it is refused at its load,
// a hidden diamond counting as none, and the running level goes on.
TEST_F(LevelRulesTest, ALevelWithoutADiamondIsRefusedAtItsLoad) {
    Load(1, Diamond("D", {-10, 0.8f, -10}));
    for (const std::string& diamonds :
         {std::string(), std::string(R"(,{"name": "H", "template": "Diamond", "shown": false})")}) {
        std::string error;
        // Loads through the world directly, since Load expects a scene that works and the
        // refusal's message is needed here.
        EXPECT_FALSE(h.world().LoadSceneFromText("Level 4", RulesScene(1, diamonds), &error));
        EXPECT_NE(error.find("'Level 4': a classic level needs at least one diamond"),
                  std::string::npos)
            << error;
        // The refused load must leave the old scene untouched, and the second round of the loop
        // relies on that as well.
        EXPECT_EQ(h.world().activeSceneName(), "Level 3");
        EXPECT_EQ(text("Diamonds"), "0 / 1");
    }
}

TEST_F(LevelRulesTest, CompletionRaisesTheStoredLevelOnlyUpwardAndNeverPastTheLast) {
    struct Case {
        int level, stored, after;
    } cases[] = {{12, 12, 13}, {12, 20, 20}, {7, 7, 8}, {3, 7, 7}, {100, 100, 100}, {100, 40, 40}};
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + ", stored " + std::to_string(c.stored));
        h.store().SetInt("CurrentLevel", c.stored);
        Load(1, Diamond("D", {-10, 0.8f, -10}), LevelSceneName(c.level));
        h.Step();
        EXPECT_EQ(GameManager::instance(h.world())->LevelNum, c.level);
        Touch("D");
        EXPECT_EQ(h.store().GetInt("CurrentLevel"), c.after);
    }
}

TEST_F(LevelRulesTest, TimeUpStopsTheCharacterAndTheGuideAndPlaysTheLoss) {
    Load(0, Diamond("D", {-10, 0.8f, 14}));
    NavAgent& agent = h.Get<NavAgent>("Player");
    // Released first, so that finding the agent stopped later can only be the work of the time-up.
    // The steering button is held down throughout for the same reason: the speed must drop to zero
    // in spite of it.
    agent.SetStopped(false);
    h.Down("UpButton");
    h.StepSeconds(60.1);
    EXPECT_EQ(phase(), CanvasScript::Phase::Offer);
    EXPECT_EQ(h.Get<PlayerController>("Player").walkingSpeed(), 0.0f);
    EXPECT_TRUE(agent.isStopped());
    EXPECT_EQ(animation(), "Losing");
}

TEST_F(LevelRulesTest, TheGuideWalksToTheFirstListedDiamondPastANearerOne) {
    h.store().SetInt("MGOwned", 3);
    // First in the list and far away, then one close by but off the way.
    Load(1, Diamond("Far", {-10, 0.8f, 15}) + Diamond("Near", {5, 0.8f, 1}));
    // The tap takes one from the store at once, 3 to 2, before the walk has got anywhere.
    CanvasScript::Instance(h.world())->MGButtonTap();
    EXPECT_EQ(h.store().GetInt("MGOwned"), 2);
    EXPECT_EQ(text("MG Count"), "2");
    EXPECT_TRUE(DiaNav::instance(h.world())->AgentWorking);
    EXPECT_EQ(animation(), "Running");
    for (const char* hidden : {"MG", "Speed", "Jump", "Steering"}) EXPECT_FALSE(shown(hidden));
    h.StepSeconds(8.0);
    EXPECT_EQ(h.world().FindByName("Far"), nullptr);
    // The nearer diamond is still there, so the guide chose by list order and not by distance.
    EXPECT_NE(h.world().FindByName("Near"), nullptr);
    EXPECT_FALSE(DiaNav::instance(h.world())->AgentWorking);
    EXPECT_TRUE(h.Get<NavAgent>("Player").isStopped());
    EXPECT_EQ(animation(), "Idle");
    for (const char* back : {"MG", "Speed", "Jump", "Steering"}) EXPECT_TRUE(shown(back));
}

TEST_F(LevelRulesTest, ADiamondOnTheWayEndsTheGuidesWalk) {
    h.store().SetInt("MGOwned", 1);
    // Both diamonds lie on the line x = 2, so the walk to the first listed one at z = 20 has to
    // pass the other at z = 8.
    Load(1, Diamond("Far", {2, 0.8f, 20}) + Diamond("OnTheWay", {2, 0.8f, 8}));
    CanvasScript::Instance(h.world())->MGButtonTap();
    h.StepSeconds(3.0);
    EXPECT_EQ(h.world().FindByName("OnTheWay"), nullptr);
    EXPECT_NE(h.world().FindByName("Far"), nullptr);
    const Vec3 stoppedAt = h.Object("Player").transform().position();
    // The character may run on a little past the diamond at z = 8, but must halt far short of the
    // target at z = 20.
    EXPECT_LT(stoppedAt.z, 9.5f);
    h.StepSeconds(2.0);
    EXPECT_EQ(h.Object("Player").transform().position(), stoppedAt);
    // Nothing left to use: the next tap does nothing.
    CanvasScript::Instance(h.world())->MGButtonTap();
    EXPECT_FALSE(DiaNav::instance(h.world())->AgentWorking);
    EXPECT_EQ(h.store().GetInt("MGOwned"), 0);
}

TEST_F(LevelRulesTest, ADiamondTakenInMidJumpKeepsTheButtonsHiddenAndHoldsTheAgentLater) {
    Load(1, Diamond("D1", {-10, 0.8f, -10}) + Diamond("D2", {10, 0.8f, -10}));
    NavAgent& agent = h.Get<NavAgent>("Player");
    // Released here so that the moment the agent is held again can be seen below.
    agent.SetStopped(false);
    h.Get<PlayerController>("Player").SuperJumpPowerUp();
    h.StepSeconds(1.0);
    Touch("D1");
    EXPECT_EQ(text("Diamonds"), "1 / 2");
    EXPECT_FALSE(shown("MG"));
    EXPECT_FALSE(agent.isStopped());
    // The pickup does not hold the agent at once in a jump. It is still free 0.7 s afterwards and
    // held by 0.8 s, so these two short steps close in on the delay.
    h.StepSeconds(0.7);
    EXPECT_FALSE(agent.isStopped());
    h.StepSeconds(0.1);
    EXPECT_TRUE(agent.isStopped());
    EXPECT_FALSE(shown("MG"));
    // The steps add up to 1.0 + 0.7 + 0.1 + 3.8 = 5.6 s and one frame, just beyond the end of the
    // jump, which is what brings the buttons back.
    h.StepSeconds(3.8);  // the jump ends 5.5 s after it began
    EXPECT_TRUE(shown("MG"));
}

}  // namespace
}  // namespace glint::test
