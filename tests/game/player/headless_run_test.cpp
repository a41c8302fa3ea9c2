// The Sandbox played by the glint binary, headless, with the keyboard from a script: the
// character walks 8 units along its heading in 2 seconds and turns 90 degrees in 1.2.
#include "support/headless_run.h"

#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

namespace glint {
namespace {

using nlohmann::json;

constexpr float kStep = 4.0f / 60.0f;  // one frame's walk

struct Placed {
    float x, y, z, heading;
};

Placed PlacedOf(const json& o) {
    return {o["position"][0].get<float>(), o["position"][1].get<float>(),
            o["position"][2].get<float>(), o["heading"].get<float>()};
}

// Runs the Sandbox for 3 seconds with the script and returns the dumped state.
json RunSandbox(const std::string& name, const std::string& script) {
    test::HeadlessRun r =
        test::RunHeadless("player-" + name, "--scene Sandbox --seconds 3", script);
    EXPECT_TRUE(r.run.ok()) << r.run.output;
    return std::move(r.state);
}

struct Sandbox {
    Placed player{};
    int players = 0;
    std::vector<Placed> spawns;
};

Sandbox Read(const json& state) {
    Sandbox s;
    for (const json& o : state["objects"]) {
        if (o["tag"] == "Player") {
            s.player = PlacedOf(o);
            ++s.players;
        }
        if (o["tag"] == "SpawnPoint") s.spawns.push_back(PlacedOf(o));
    }
    return s;
}

// The horizontal distance from the spawn point nearest to `at`.
float FromNearestSpawn(const Sandbox& s, float x, float z) {
    float best = 1e9f;
    for (const Placed& sp : s.spawns) best = std::min(best, std::hypot(x - sp.x, z - sp.z));
    return best;
}

TEST(PlayerHeadlessRun, ForwardKeyWalksEightUnitsAlongTheHeading) {
    const json state = RunSandbox("walk", "0.5 key-down w\n2.5 key-up w\n");
    ASSERT_TRUE(state.is_object());
    const Sandbox s = Read(state);
    ASSERT_EQ(s.players, 1);
    ASSERT_EQ(s.spawns.size(), 3u);
    // Back along the heading by 8 units is where it started: on a spawn point.
    const float rad = s.player.heading * 3.14159265f / 180.0f;
    const float startX = s.player.x - 8.0f * std::sin(rad);
    const float startZ = s.player.z - 8.0f * std::cos(rad);
    EXPECT_LE(FromNearestSpawn(s, startX, startZ), kStep + 1e-3f);
    EXPECT_GE(FromNearestSpawn(s, s.player.x, s.player.z), 8.0f - kStep - 1e-3f);
    EXPECT_NEAR(s.player.y, 0.0f, 0.25f);
}

TEST(PlayerHeadlessRun, RightKeyHeldTurnsNinetyDegreesOnTheSpot) {
    const json state = RunSandbox("turn", "0.5 key-down d\n1.7 key-up d\n");
    ASSERT_TRUE(state.is_object());
    const Sandbox s = Read(state);
    ASSERT_EQ(s.players, 1);
    EXPECT_NEAR(s.player.heading, 90.0f, 75.0f / 60.0f + 1e-3f);
    EXPECT_LE(FromNearestSpawn(s, s.player.x, s.player.z), 1e-3f);
}

}  // namespace
}  // namespace glint
