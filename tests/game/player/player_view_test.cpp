// The follow camera, the minimap camera, the skins and the random start position.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <set>

#include "engine/anim/animator.h"
#include "engine/render/render_components.h"
#include "game/player/camera_controller.h"
#include "game/player/player_controller.h"
#include "player_scene.h"
#include "support/harness.h"

namespace glint::test {
namespace {

// Compares the length of the difference, not each component, so the tolerance is a distance in
// units for points and roughly an angle in radians for unit vectors. A NaN in `got` fails too,
// since it is not less than anything.
void ExpectNear(Vec3 got, Vec3 want, float tolerance = 1e-3f) {
    EXPECT_LT(glm::length(got - want), tolerance)
        << "got (" << got.x << ", " << got.y << ", " << got.z << "), want (" << want.x << ", "
        << want.y << ", " << want.z << ")";
}

// The camera sits at `offset` in the character's axes and looks along its heading, 20 degrees
// down, without roll.
void ExpectBehind(Transform& camera, Transform& player, Vec3 offset) {
    // TransformPoint turns the offset with the character, so the expected place swings round as
    // the heading changes.
    ExpectNear(camera.position(), player.TransformPoint(offset));
    const Quat want = EulerToQuat({20.0f, player.yaw(), 0.0f});
    ExpectNear(camera.forward(), want * kForward, 1e-4f);
    // A rolled camera would still have the right forward vector; only the up vector shows the
    // roll.
    ExpectNear(camera.up(), want * kUp, 1e-4f);
}

// Both the mesh and the camera distance must follow from the one stored number. With 1 stored, the
// mesh is character1 and the camera stands at kSpawn + (0.5, 3, -5.9) = (2.5, 3, -2.9); the -6
// written in the scene is replaced.
TEST(CameraTest, DistanceBehindTheCharacterFollowsTheStoredSkin) {
    struct Case {
        int stored, skin;
        float distance;
    };
    // A damaged store (out of range) gets skin 0, the one every player owns.
    const Case cases[] = {{0, 0, 5.25f}, {1, 1, 5.9f},  {2, 2, 6.7f},
                          {3, 3, 6.0f},  {4, 0, 5.25f}, {-1, 0, 5.25f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        Harness h;
        // Stored before the scene is loaded, so the number is already there when the character is
        // created.
        h.store().SetInt("SkinNum", c.stored);
        h.LoadText(PlayScene());
        h.Step();
        EXPECT_EQ(h.Get<MeshRenderer>("Player").mesh, "character" + std::to_string(c.skin));
        Transform& player = h.Object("Player").transform();
        Transform& camera = h.Object("Main Camera").transform();
        EXPECT_EQ(h.Get<CameraController>("Main Camera").offsetPosition.z, -c.distance);
        // At heading 0 the character's axes are the world's, so the offset can be added directly.
        // This pins the position without relying on TransformPoint, which ExpectBehind uses.
        ExpectNear(camera.position(), kSpawn + Vec3(kCameraOffset.x, kCameraOffset.y, -c.distance));
        ExpectBehind(camera, player, {kCameraOffset.x, kCameraOffset.y, -c.distance});
    }
}

// The camera is checked after every frame, so smoothing or a lag of one frame would fail: at 60
// frames a second a turn of 1.25 degrees moves a point 6.7 units behind by about 0.15, far over
// the tolerance of 0.001.
TEST(CameraTest, TurnsWithTheCharacterAtOnceAndStopsAndResumes) {
    Harness h;
    h.store().SetInt("SkinNum", 2);
    h.LoadText(PlayScene());
    h.Step();
    const Vec3 offset{kCameraOffset.x, kCameraOffset.y, -6.7f};
    Transform& player = h.Object("Player").transform();
    Transform& camera = h.Object("Main Camera").transform();
    h.Down("RightButton");
    h.Down("UpButton", 2);
    for (int frame = 0; frame < 40; ++frame) {
        h.Step();
        ExpectBehind(camera, player, offset);
    }
    // UpButton stays held, so the character walks on while the camera is stopped. Without that, an
    // unchanged camera position would prove nothing.
    h.Up("RightButton");

    CameraController& cam = h.Get<CameraController>("Main Camera");
    cam.StopCameraFollow();
    const Vec3 stoppedAt = camera.position();
    h.StepSeconds(1.0);
    EXPECT_EQ(camera.position(), stoppedAt);
    cam.ResumeCameraFollow();
    // One frame is enough: the camera returns straight to its place instead of gliding there.
    h.Step();
    ExpectBehind(camera, player, offset);
}

// The turn back may start before the half turn has ended (an add-time ad that closes at once):
// the two turns add up, so the character still ends on its former heading.
TEST(CameraTest, HalfTurnsLeaveTheCameraStoppedAndContinuePlayingRestoresTheHeading) {
    for (const char* ending : {"Winning", "Losing"}) {
        // The turn back is started after the half turn has ended, a quarter of the way in, and
        // before any frame of it has run.
        for (double turnedFor : {1.0, 0.25, 0.0}) {
            SCOPED_TRACE(std::string(ending) + " for " + std::to_string(turnedFor) + " s");
            Harness h;
            h.LoadText(PlayScene());
            h.Step();
            PlayerController& pc = h.Get<PlayerController>("Player");
            Transform& player = h.Object("Player").transform();
            Transform& camera = h.Object("Main Camera").transform();
            h.Down("RightButton");
            h.StepSeconds(0.6);  // 45 degrees
            h.Up("RightButton");
            // Kept as a vector, so the comparison at the end needs no care for angles that wrap at
            // 360.
            const Vec3 heading = player.forward();
            const Vec3 cameraAt = camera.position();

            if (std::string(ending) == "Winning")
                pc.PlayWinningAnim();
            else
                pc.PlayLosingAnim();
            EXPECT_TRUE(h.Get<CameraController>("Main Camera").StopCam);
            EXPECT_EQ(h.Get<Animator>("Player").state(), ending);
            h.StepSeconds(turnedFor);
            // Only the full second completes the half turn; in the shorter cases the character is
            // still on its way, so its direction is not checked.
            if (turnedFor >= 1.0) ExpectNear(player.forward(), -heading, 1e-3f);
            EXPECT_EQ(camera.position(), cameraAt);

            pc.ContinuePlaying();
            EXPECT_EQ(h.Get<Animator>("Player").state(), "Idle");
            h.StepSeconds(1.0);
            // One more frame, so the check does not hang on the turn ending exactly with the last
            // frame of the second.
            h.Step();
            ExpectNear(player.forward(), heading, 1e-3f);
            // The steering angle must be back at 45 as well, in step with the transform.
            EXPECT_NEAR(pc.rotatevector.y, 45.0f, 1e-3f);
            // ContinuePlaying does not start the camera again; that takes a separate
            // ResumeCameraFollow.
            EXPECT_TRUE(h.Get<CameraController>("Main Camera").StopCam);
            EXPECT_EQ(camera.position(), cameraAt);
        }
    }
}

// Walking and turning together change x, z and heading at once: 1.5 seconds of left turn make
// 112.5 degrees. The height must stay the camera's own 25.
TEST(MiniMapTest, HoversAboveTheCharacterAtItsOwnHeightLookingDown) {
    Harness h;
    h.LoadText(PlayScene());
    h.Step();
    Transform& player = h.Object("Player").transform();
    Transform& minimap = h.Object("MiniMap Camera").transform();
    h.Down("UpButton");
    h.Down("LeftButton", 2);
    h.StepSeconds(1.5);
    const Vec3 p = player.position();
    ExpectNear(minimap.position(), {p.x, kMiniMapHeight, p.z});
    ExpectNear(minimap.forward(), -kUp, 1e-4f);
    // The top of its view is the character's heading.
    ExpectNear(minimap.up(), player.forward(), 1e-4f);
}

// The draw happens while the scene loads, so the random generator is seeded before LoadText and
// positions are read without running a frame.
TEST(SpawnTest, TheCharacterStartsOnADrawnSpawnPoint) {
    {
        SCOPED_TRACE("one spawn point always wins");
        for (uint64_t seed = 1; seed <= 5; ++seed) {
            Harness h;
            h.world().random().Seed(seed);
            h.LoadText(PlayScene());
            EXPECT_EQ(h.Object("Player").transform().position(), kSpawn);
            // The start object itself moves to the drawn point, away from its place at (-1, 0,
            // -1).
            EXPECT_EQ(h.Object("Player Start").transform().position(), kSpawn);
        }
    }
    {
        SCOPED_TRACE("every one of three is drawn");
        const std::string three =
            R"({"name": "A", "tag": "SpawnPoint", "position": [5, 0, 0]},
               {"name": "B", "tag": "SpawnPoint", "position": [0, 0, 5]},
               {"name": "C", "tag": "SpawnPoint", "position": [-5, 0, 0]})";
        std::set<std::string> drawn;
        // The seeds are fixed, so the outcome repeats from run to run. With an even draw, 30 seeds
        // would miss one of three points only about once in 60,000.
        for (uint64_t seed = 1; seed <= 30; ++seed) {
            Harness h;
            h.world().random().Seed(seed);
            h.LoadText(PlayScene("", three));
            const Vec3 at = h.Object("Player").transform().position();
            int on = 0;
            for (const char* name : {"A", "B", "C"})
                if (at == h.Object(name).transform().position()) {
                    drawn.insert(name);
                    ++on;
                }
            // The three points are distinct, so a count of 0 means the character stands on none of
            // them, for example still at (-1, 0, -1).
            EXPECT_EQ(on, 1);
        }
        EXPECT_EQ(drawn, (std::set<std::string>{"A", "B", "C"}));
    }
    {
        SCOPED_TRACE("no spawn point: the start stays where it was placed");
        Harness h;
        // An empty second argument makes PlayScene leave out the spawn point together with its
        // comma.
        h.LoadText(PlayScene("", ""));
        EXPECT_EQ(h.Object("Player").transform().position(), Vec3(-1.0f, 0.0f, -1.0f));
    }
}

}  // namespace
}  // namespace glint::test
