// The follow camera keeps the whole character in view when arena blocks stand behind it, and
// keeps its placement rule when nothing does; the block query it relies on.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/nav/nav_factory.h"
#include "engine/render/block_query.h"
#include "engine/render/render_components.h"
#include "game/player/camera_controller.h"
#include "support/harness.h"

namespace glint::test {
namespace {

// Where a point lands in the main camera's picture (Play Rig: 55 degrees, 16:9), -1..1.
Vec3 OnScreen(const Transform& camera, Vec3 p) {
    const Vec3 eye = camera.position();
    const glm::mat4 vp = glm::perspectiveLH_NO(glm::radians(55.0f), 16.0f / 9.0f, 0.1f, 300.0f) *
                         glm::lookAtLH(eye, eye + camera.forward(), camera.up());
    const Vec4 clip = vp * Vec4(p, 1.0f);
    return Vec3(clip) / clip.w;
}

// Feet and head are in the picture, and no block stands between them and the camera.
void ExpectWholeCharacterInView(Harness& h) {
    const Transform& player = h.Object("Player").transform();
    const Transform& camera = h.Object("Main Camera").transform();
    EXPECT_TRUE(h.Get<CameraController>("Main Camera").SeesTarget(camera.position()));
    for (float height : {0.0f, 1.6f}) {
        const Vec3 p = OnScreen(camera, player.TransformPoint({0, height, 0}));
        EXPECT_LT(std::abs(p.x), 0.95f) << "height " << height;
        EXPECT_LT(std::abs(p.y), 0.95f) << "height " << height;
        EXPECT_GT(p.z, -1.0f);
    }
}

void ExpectRule(Harness& h) {
    const Transform& player = h.Object("Player").transform();
    const Transform& camera = h.Object("Main Camera").transform();
    const Vec3 want = player.TransformPoint(h.Get<CameraController>("Main Camera").offsetPosition);
    EXPECT_EQ(camera.position(), want);
    EXPECT_LT(glm::length(camera.forward() - EulerToQuat({20, player.yaw(), 0}) * kForward), 1e-4f);
}

TEST(CameraSightTest, AtEverySandboxSpawnPointTheWholeCharacterIsInView) {
    for (int skin = 0; skin < 4; ++skin)
        for (const char* spawn : {"SpawnPoint 1", "SpawnPoint 2", "SpawnPoint 3"}) {
            SCOPED_TRACE(std::string(spawn) + ", skin " + std::to_string(skin));
            Harness h;
            h.store().SetInt("SkinNum", skin);
            h.Load("Sandbox");
            h.Step();
            Transform& player = h.Object("Player").transform();
            player.SetPosition(h.Object(spawn).transform().position());
            h.Step();
            ExpectWholeCharacterInView(h);
            // Without the wall, the camera would stand outside it, behind its top edge.
            const Vec3 rule =
                player.TransformPoint(h.Get<CameraController>("Main Camera").offsetPosition);
            EXPECT_LT(rule.z, -15.0f);
            EXPECT_FALSE(h.Get<CameraController>("Main Camera").SeesTarget(rule));
        }
}

TEST(CameraSightTest, WalkingBackwardIntoTheWallKeepsTheCharacterInViewAndOpenGroundKeepsTheRule) {
    // The real navigation mesh, which stops the character at the wall.
    std::unique_ptr<NavSystem> nav = MakeNavSystem();
    Harness h("", nav.get());
    h.Load("Sandbox");
    h.Step();
    Transform& player = h.Object("Player").transform();
    player.SetPosition({0, 0, 0});
    h.Step();
    ExpectRule(h);  // the middle of the arena: nothing in the way
    player.SetPosition({0, 0, -10});
    h.Down("DownButton");
    for (int frame = 0; frame < 150; ++frame) {  // 2.5 s at 4 a second: into the wall
        h.Step();
        SCOPED_TRACE(frame);
        ExpectWholeCharacterInView(h);
        if (HasFailure()) break;
    }
    EXPECT_LT(player.position().z, -14.2f) << "the character reached the wall";
    h.Up("DownButton");
    // Back in the open, the rule again.
    player.SetPosition({0, 0, 0});
    h.Step();
    ExpectRule(h);
}

TEST(BlockQueryTest, SegmentsHitTheNearestShownBlockTurnedOrNot) {
    Harness h;
    h.LoadText(R"({"navigation": false, "objects": [
        {"name": "Wall", "position": [0, 1, 5], "components": [{"type": "Block", "size": [4, 2, 1]}]},
        {"name": "Far", "position": [0, 1, 9], "components": [{"type": "Block", "size": [4, 2, 1]}]},
        {"name": "Turned", "position": [10, 1, 0], "rotation": [0, 45, 0],
         "components": [{"type": "Block", "size": [1, 2, 1]}]},
        {"name": "Ghost", "position": [-10, 1, 0], "shown": false,
         "components": [{"type": "Block", "size": [2, 2, 2]}]}]})");
    World& w = h.world();
    BlockHit hit;
    ASSERT_TRUE(SegmentHitsBlock(w, {0, 1, 0}, {0, 1, 10}, &hit));
    EXPECT_NEAR(hit.fraction, 0.45f, 1e-4f);  // the near face of the first wall, z 4.5
    EXPECT_NEAR(hit.point.z, 4.5f, 1e-4f);
    EXPECT_EQ(hit.block, &h.Get<Block>("Wall"));
    EXPECT_FALSE(SegmentHitsBlock(w, {0, 1, 0}, {0, 1, 4.4f})) << "short of it";
    EXPECT_FALSE(SegmentHitsBlock(w, {0, 2.5f, 0}, {0, 2.5f, 10})) << "over its top";
    ASSERT_TRUE(SegmentHitsBlock(w, {0, 1, 5}, {0, 1, 20}, &hit)) << "starting inside";
    EXPECT_EQ(hit.fraction, 0.0f);
    // A block turned 45 degrees: its corner points along x, 0.707 from its middle.
    ASSERT_TRUE(SegmentHitsBlock(w, {0, 1, 0}, {20, 1, 0}, &hit));
    EXPECT_NEAR(hit.point.x, 10.0f - 0.7071f, 1e-3f);
    EXPECT_FALSE(SegmentHitsBlock(w, {10.75f, 1, -5}, {10.75f, 1, 5}));
    // Hidden blocks do not count; shown, moved and destroyed ones follow.
    EXPECT_FALSE(SegmentHitsBlock(w, {-15, 1, 0}, {-5, 1, 0}));
    h.Object("Ghost").SetActive(true);
    EXPECT_TRUE(SegmentHitsBlock(w, {-15, 1, 0}, {-5, 1, 0}));
    h.Object("Ghost").transform().SetPosition({-10, 10, 0});
    EXPECT_FALSE(SegmentHitsBlock(w, {-15, 1, 0}, {-5, 1, 0}));
    h.world().Destroy(&h.Object("Wall"));
    h.Step();
    ASSERT_TRUE(SegmentHitsBlock(w, {0, 1, 0}, {0, 1, 10}, &hit));
    EXPECT_NEAR(hit.point.z, 8.5f, 1e-4f);
}

// Level 1 after 5 s standing at the start, on a screen of the given shape: the share of the
// screen above the horizon, and how many diamonds are in the picture.
struct Framed {
    float sky = 1.0f;
    int diamondsInView = 0;
    Vec2 lensShift{0.0f};
};
Framed FrameLevelOne(Vec2 screen) {
    Harness h;
    h.world().SetScreenSize(screen);
    h.Load("Level 1");
    h.StepSeconds(5.0);
    const Camera& cam = h.Get<Camera>("Main Camera");
    const glm::mat4 vp = CameraViewProjection(cam, screen);
    const Transform& camera = h.Object("Main Camera").transform();
    Framed f;
    f.lensShift = cam.lensShift;
    // The horizon: a ground point far ahead along the camera's heading.
    Vec3 ahead = camera.forward();
    ahead.y = 0.0f;
    const Vec3 far = camera.position() + glm::normalize(ahead) * 5000.0f;
    const Vec4 horizon = vp * Vec4(far.x, 0.0f, far.z, 1.0f);
    f.sky = std::clamp((1.0f - horizon.y / horizon.w) * 0.5f, 0.0f, 1.0f);
    for (GameObject* d : h.world().FindAllWithTag("Diamond")) {
        if (!d->activeInHierarchy()) continue;
        const Vec4 c = vp * Vec4(d->transform().position(), 1.0f);
        if (c.w > 0.0f && std::abs(c.x) < c.w && std::abs(c.y) < c.w && std::abs(c.z) < c.w)
            ++f.diamondsInView;
    }
    return f;
}

TEST(CameraFraming, UprightScreensShowTheGroundAheadWithDiamondsAndLandscapeStaysAsItWas) {
    for (Vec2 screen : {Vec2(720, 1280), Vec2(1080, 2340), Vec2(412 * 2.625f, 915 * 2.625f)}) {
        SCOPED_TRACE(std::to_string(screen.x) + " x " + std::to_string(screen.y));
        const Framed f = FrameLevelOne(screen);
        EXPECT_LT(f.sky, 0.22f) << "the sky takes too much of an upright screen";
        EXPECT_GT(f.sky, 0.05f) << "the horizon stays in the picture";
        EXPECT_GE(f.diamondsInView, 1);
    }
    const Framed wide = FrameLevelOne({1280, 720});
    EXPECT_EQ(wide.lensShift, Vec2(0.0f));
    EXPECT_GE(wide.diamondsInView, 1);
}

}  // namespace
}  // namespace glint::test
