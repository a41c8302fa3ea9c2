// The follow camera in the real game: at a Sandbox spawn point, with the south wall right
// behind the character, the screenshot shows the whole character (its orange legs, its yellow
// body and head) where the camera's own placement projects them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <glm/gtc/matrix_transform.hpp>
#include <nlohmann/json.hpp>

#include "support/harness.h"
#include "window/window_run.h"

namespace glint::test {
namespace {

namespace fs = std::filesystem;

// Pixels of a colour family in a square around `at`.
template <class Pred>
int Count(const Screenshot& s, Vec2 at, int half, Pred is) {
    int n = 0;
    for (int y = static_cast<int>(at.y) - half; y <= static_cast<int>(at.y) + half; ++y)
        for (int x = static_cast<int>(at.x) - half; x <= static_cast<int>(at.x) + half; ++x)
            if (x >= 0 && y >= 0 && x < s.w && y < s.h && is(s.At(x, y))) ++n;
    return n;
}
bool Orange(Vec3 c) { return c.x > 0.7f && c.y > 0.3f && c.y < 0.65f && c.z < 0.3f; }
bool Yellow(Vec3 c) { return c.x > 0.6f && c.y > 0.5f && c.z < 0.35f && c.y > c.x * 0.7f; }

TEST(CameraWindow, AtASpawnPointByTheWallTheScreenshotShowsTheWholeCharacter) {
    if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    const fs::path state = fs::path(::testing::TempDir()) / "glint_camera_window_state.json";
    const Screenshot shot =
        RunWindowed(WindowedRun("camera", "Sandbox", 1.0)
                        .Flags("--seed 3 --dump-state '" + state.string() + "'"));
    ASSERT_EQ(shot.w, 1280);
    ASSERT_EQ(shot.h, 720);

    // Where the run put the character: a spawn point 3 units from the south wall.
    std::ifstream in(state);
    const nlohmann::json dump = nlohmann::json::parse(in);
    Vec3 at(0.0f);
    for (const auto& o : dump["objects"])
        if (o["name"] == "Player") at = {o["position"][0], o["position"][1], o["position"][2]};
    ASSERT_NEAR(at.z, -12.0f, 0.01f);

    // The same camera headless, for where the character's parts land on the screen.
    Harness h;
    h.Load("Sandbox");
    h.Step();
    h.Object("Player").transform().SetPosition(at);
    h.Step();
    const Transform& cam = h.Object("Main Camera").transform();
    const Vec3 eye = cam.position();
    const glm::mat4 vp =
        glm::perspectiveLH_NO(glm::radians(55.0f), 1280.0f / 720.0f, 0.1f, 300.0f) *
        glm::lookAtLH(eye, eye + cam.forward(), cam.up());
    auto pixel = [&](float height) {
        const Vec4 c = vp * Vec4(at + Vec3(0, height, 0), 1.0f);
        const Vec2 ndc = Vec2(c) / c.w;
        return Vec2((ndc.x + 1) * 0.5f * 1280.0f, (1 - ndc.y) * 0.5f * 720.0f);
    };
    const Vec2 legs = pixel(0.15f), body = pixel(0.7f), head = pixel(1.2f);
    for (Vec2 p : {pixel(0.0f), pixel(1.45f)}) {
        EXPECT_GT(p.y, 0.0f);
        EXPECT_LT(p.y, 720.0f) << "the character's feet are off the bottom of the screen";
    }
    EXPECT_GT(Count(shot, legs, 25, Orange), 40) << "legs hidden at " << legs.x << "," << legs.y;
    EXPECT_GT(Count(shot, body, 10, Yellow), 300) << "body hidden at " << body.x << "," << body.y;
    EXPECT_GT(Count(shot, head, 10, Yellow), 300) << "head hidden at " << head.x << "," << head.y;
}

}  // namespace
}  // namespace glint::test
