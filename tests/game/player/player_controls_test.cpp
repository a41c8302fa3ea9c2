// Walking and turning with the touch buttons and their keys, the speed boost and the pause.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/anim/animator.h"
#include "game/player/player_controller.h"
#include "player_scene.h"
#include "support/harness.h"

namespace glint::test {
namespace {

// Each test gets a fresh fixture and so a fresh world. The constructor loads the scene and runs
// one frame, so a test begins with the character standing on kSpawn at heading 0, which faces +z;
// distances are read as offsets from there.
class PlayerControlsTest : public ::testing::Test {
protected:
    PlayerControlsTest() {
        h.LoadText(PlayScene());
        h.Step();
    }
    Transform& player() { return h.Object("Player").transform(); }
    std::string animation() { return h.Get<Animator>("Player").state(); }
    float heading() { return player().yaw(); }
    Harness h;
};

// At 4 units a second, 2 seconds give z +8. The position is read only after a further second with
// the button up, so a character that walked on after the release would show 12.
TEST_F(PlayerControlsTest, ForwardWalksFourUnitsASecondAlongTheHeading) {
    EXPECT_EQ(PlayerController::instance(h.world()), &h.Get<PlayerController>("Player"));
    EXPECT_EQ(animation(), "Idle");
    h.Down("UpButton");
    h.StepSeconds(2.0);
    EXPECT_EQ(animation(), "Running");
    h.Up("UpButton");
    EXPECT_EQ(animation(), "Idle");
    h.StepSeconds(1.0);
    const Vec3 moved = player().position() - kSpawn;
    EXPECT_NEAR(moved.z, 8.0f, 1e-3f);
    EXPECT_NEAR(moved.x, 0.0f, 1e-4f);
    EXPECT_NEAR(moved.y, 0.0f, 1e-4f);
}

// The boost time starts at the call and the key goes down before another frame runs, so boost and
// walk cover the same 5 seconds: 2 x 8 = 16, then 3 x 8 more = 40, then 1 x 4 more = 44.
TEST_F(PlayerControlsTest, BoostDoublesTheSpeedForFiveSecondsThenItIsFourAgain) {
    PlayerController& pc = h.Get<PlayerController>("Player");
    pc.IncreaseSpeedPowerUp();
    EXPECT_EQ(pc.speedMultiplier(), 2.0f);
    h.KeyDown("w");
    h.StepSeconds(2.0);
    EXPECT_NEAR(player().position().z - kSpawn.z, 16.0f, 1e-3f);
    h.StepSeconds(3.0);
    EXPECT_NEAR(player().position().z - kSpawn.z, 40.0f, 1e-3f);
    EXPECT_EQ(pc.speedMultiplier(), 1.0f);
    h.StepSeconds(1.0);
    EXPECT_NEAR(player().position().z - kSpawn.z, 44.0f, 1e-3f);
}

TEST_F(PlayerControlsTest, BackwardRunsBackAndReleaseStandsIdle) {
    h.KeyDown("s");
    h.StepSeconds(1.0);
    EXPECT_EQ(animation(), "Running");
    EXPECT_EQ(h.Get<PlayerController>("Player").walkingSpeed(), -4.0f);
    EXPECT_NEAR(player().position().z - kSpawn.z, -4.0f, 1e-3f);
    h.KeyUp("s");
    EXPECT_EQ(animation(), "Idle");
    h.StepSeconds(1.0);
    EXPECT_NEAR(player().position().z - kSpawn.z, -4.0f, 1e-3f);
}

TEST_F(PlayerControlsTest, TurningRightThenLeftReturnsToTheHeadingAndWalkingFollowsIt) {
    h.KeyDown("d");
    // The turn rate is 75 degrees a second, so 1.2 seconds make 90.
    h.StepSeconds(1.2);
    h.KeyUp("d");
    EXPECT_NEAR(heading(), 90.0f, 1e-3f);
    EXPECT_NEAR(h.Get<PlayerController>("Player").rotatevector.y, 90.0f, 1e-3f);
    // Forward is now +x.
    h.Down("UpButton");
    h.StepSeconds(1.0);
    h.Up("UpButton");
    EXPECT_NEAR(player().position().x - kSpawn.x, 4.0f, 1e-3f);
    EXPECT_NEAR(player().position().z - kSpawn.z, 0.0f, 1e-3f);

    h.Down("LeftButton");
    h.StepSeconds(1.2);
    h.Up("LeftButton");
    const float back = heading();
    // A turn back to 0 can end a hair below it and read as nearly 360: 359.9995 is folded to
    // -0.0005, which passes.
    EXPECT_NEAR(back > 180.0f ? back - 360.0f : back, 0.0f, 1e-3f);
    // Released: no more turning.
    h.StepSeconds(0.5);
    EXPECT_NEAR(heading(), back, 1e-4f);
}

TEST_F(PlayerControlsTest, WhilePausedHeldButtonsNeitherMoveNorTurn) {
    h.world().SetTimeScale(0.0f);
    // Separate pointer numbers keep both buttons held at once, and the same presses are still down
    // when the time scale returns to 1.
    h.Down("UpButton", 1);
    h.Down("RightButton", 2);
    h.StepSeconds(1.0);
    EXPECT_EQ(player().position(), kSpawn);
    EXPECT_NEAR(heading(), 0.0f, 1e-4f);
    EXPECT_EQ(animation(), "Running");  // the buttons still work; the frame time is 0
    h.world().SetTimeScale(1.0f);
    h.StepSeconds(1.0);
    // Walking while turning 75 degrees follows an arc of radius 4 / 1.309 = 3.06, so the straight
    // distance is about 3.72 rather than 4.
    EXPECT_GT(glm::length(player().position() - kSpawn), 3.0f);
    EXPECT_NEAR(heading(), 75.0f, 1e-3f);
}

TEST_F(PlayerControlsTest, BothTurnButtonsHeldKeepTheHeading) {
    h.KeyDown("a");
    h.KeyDown("right");
    h.StepSeconds(2.0);
    const float y = heading();
    EXPECT_NEAR(y > 180.0f ? y - 360.0f : y, 0.0f, 1e-3f);
}

TEST_F(PlayerControlsTest, ForwardThenBackwardWalksBackAndEitherReleaseStops) {
    for (const char* released : {"UpButton", "DownButton"}) {
        SCOPED_TRACE(released);
        // Taken anew in each pass, because the first pass leaves the character 4 units back.
        const Vec3 start = player().position();
        h.Down("UpButton", 1);
        h.Down("DownButton", 2);
        h.StepSeconds(1.0);
        EXPECT_NEAR(player().position().z - start.z, -4.0f, 1e-3f);
        // The release has to name the pointer that pressed this button: 1 for UpButton, 2 for
        // DownButton.
        h.Up(released, std::string(released) == "UpButton" ? 1 : 2);
        EXPECT_EQ(animation(), "Idle");
        const Vec3 stopped = player().position();
        h.StepSeconds(0.5);
        EXPECT_EQ(player().position(), stopped);
        // Lets go of the button that is still held, so the second pass starts with neither
        // pressed.
        h.Up("UpButton", 1);
        h.Up("DownButton", 2);
    }
}

}  // namespace
}  // namespace glint::test
