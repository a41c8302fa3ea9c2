// The NavAgent component on a scene object in a loaded scene: the mesh comes from the scene's
// blocks, the agent walks its object in game time, and objects moved by other means are held
// on walkable ground.
#include "engine/nav/nav_agent.h"

#include <gtest/gtest.h>

#include "engine/nav/recast_nav.h"
#include "support/harness.h"

namespace glint::test {
namespace {

constexpr const char* kArena = R"({"navigation": {"cellSize": 0.25, "agentRadius": 0.4},
  "objects": [
    {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "Block", "size": [20, 1, 20], "walkable": true}]},
    {"name": "Wall N", "position": [0, 1.5, 10.5], "components": [{"type": "Block", "size": [22, 3, 1]}]},
    {"name": "Wall S", "position": [0, 1.5, -10.5], "components": [{"type": "Block", "size": [22, 3, 1]}]},
    {"name": "Wall E", "position": [10.5, 1.5, 0], "components": [{"type": "Block", "size": [1, 3, 22]}]},
    {"name": "Wall W", "position": [-10.5, 1.5, 0], "components": [{"type": "Block", "size": [1, 3, 22]}]},
    {"name": "Pillar", "position": [0, 1.5, 0], "components": [{"type": "Block", "size": [6, 3, 2]}]},
    {"name": "Walker", "position": [0, 0, -5], "components": [
      {"type": "NavAgent", "speed": 4, "acceleration": 20, "avoidance": false}]},
    {"name": "Crowd", "position": [-5, 0, -5], "components": [
      {"type": "NavAgent", "speed": 4, "acceleration": 20, "avoidance": true}]}]})";

class NavAgentTest : public ::testing::Test {
protected:
    NavAgentTest() : nav_(MakeRecastNav()), h_("", nav_.get()) { h_.LoadText(kArena, "Nav Arena"); }
    std::unique_ptr<NavSystem> nav_;
    Harness h_;
};

TEST_F(NavAgentTest, AgentsWalkTheirObjectsAroundAnObstacleAndFreezeUnderAPause) {
    for (const char* name : {"Walker", "Crowd"}) {
        NavAgent& a = h_.Get<NavAgent>(name);
        GameObject& o = h_.Object(name);
        const Vec3 goal{o.transform().position().x, 0.0f, 5.0f};  // straight through the pillar
        a.SetDestination(goal);
        h_.StepSeconds(1.0);
        // Paused: nothing moves.
        const Vec3 before = o.transform().position();
        h_.world().SetTimeScale(0.0f);
        h_.StepSeconds(1.0);
        EXPECT_EQ(o.transform().position(), before) << name;
        h_.world().SetTimeScale(1.0f);
        bool inside = false;
        for (int f = 0; f < 60 * 8; ++f) {
            h_.Step();
            const Vec3 p = o.transform().position();
            inside = inside || (std::abs(p.x) < 2.9f && std::abs(p.z) < 0.9f);
        }
        EXPECT_FALSE(inside) << name << " walked through the pillar";
        EXPECT_LT(glm::length(o.transform().position() - goal), 1.0f) << name;
    }
}

TEST_F(NavAgentTest, HeldAndDisabledAgentsStayPut) {
    NavAgent& a = h_.Get<NavAgent>("Walker");
    GameObject& o = h_.Object("Walker");
    a.SetDestination({8, 0, -8});
    a.SetStopped(true);
    h_.StepSeconds(1.0);
    EXPECT_NEAR(glm::length(o.transform().position() - Vec3(0, 0, -5)), 0.0f, 0.05f);
    a.SetStopped(false);
    h_.StepSeconds(4.0);
    EXPECT_LT(glm::length(o.transform().position() - Vec3(8, 0, -8)), 0.5f);
    // Disabled: the object may leave the ground (a jump) and the agent leaves it alone.
    a.SetEnabled(false);
    o.transform().SetPosition({8, 6, -8});
    a.SetDestination({-8, 0, -8});
    h_.StepSeconds(1.0);
    EXPECT_EQ(o.transform().position(), Vec3(8, 6, -8));
    // Enabled again: it settles on the ground below and goes on.
    a.SetEnabled(true);
    EXPECT_NEAR(o.transform().position().y, 0.0f, 0.3f);
}

TEST_F(NavAgentTest, DirectMovementIntoAWallStopsAtItAndSlidesAlong) {
    GameObject& o = h_.Object("Walker");
    h_.Step();
    // Walk diagonally towards the north-east corner for a long time, as a held forward
    // button does: the wall stops the object and it slides along it into the corner.
    for (int f = 0; f < 60 * 10; ++f) {
        const Vec3 p = o.transform().position();
        o.transform().SetPosition(p + Vec3(0.3f, 0.0f, 1.0f) * (4.0f / 60.0f));
        h_.Step();
    }
    const Vec3 p = o.transform().position();
    EXPECT_LT(p.z, 10.0f);
    EXPECT_GT(p.z, 9.0f);  // at the wall
    EXPECT_GT(p.x, 5.0f);  // slid along it
    EXPECT_LT(p.x, 10.0f);
    EXPECT_NEAR(p.y, 0.0f, 0.3f);
}

TEST_F(NavAgentTest, AFailedLoadLeavesTheRunningSceneItsMeshAndItsAgents) {
    // A block a billion units wide cannot be meshed; the error comes before the old scene ends.
    std::string error;
    EXPECT_FALSE(h_.world().LoadSceneFromText("Too Wide", R"({"objects": [
        {"name": "Probe"},
        {"name": "Floor", "components": [
            {"type": "Block", "size": [1e9, 1, 10], "walkable": true}]}]})",
                                              &error));
    EXPECT_NE(error.find("larger cellSize"), std::string::npos) << error;
    const size_t first = error.find("navigation mesh");
    ASSERT_NE(first, std::string::npos) << error;
    EXPECT_EQ(error.find("navigation mesh", first + 1), std::string::npos) << error;
    EXPECT_EQ(h_.world().activeSceneName(), "Nav Arena");
    EXPECT_EQ(h_.world().FindByName("Probe"), nullptr);
    EXPECT_TRUE(nav_->HasMesh());
    GameObject& o = h_.Object("Walker");
    h_.Get<NavAgent>("Walker").SetDestination({8, 0, -8});
    h_.StepSeconds(4.0);
    EXPECT_LT(glm::length(o.transform().position() - Vec3(8, 0, -8)), 0.5f);
}

TEST_F(NavAgentTest, AKeptAgentWalksOnTheNextScenesMesh) {
    h_.world().KeepAcrossLoads(&h_.Object("Walker"));
    h_.LoadText(R"({"objects": [{"name": "Other Floor", "position": [0, -0.5, 0], "components": [
        {"type": "Block", "size": [30, 1, 30], "walkable": true}]}]})",
                "Open Field");
    NavAgent& a = h_.Get<NavAgent>("Walker");
    EXPECT_GE(a.id(), 0);
    a.SetDestination({0, 0, 12});  // beyond the old arena's walls
    h_.StepSeconds(6.0);
    EXPECT_LT(glm::length(h_.Object("Walker").transform().position() - Vec3(0, 0, 12)), 0.5f);
}

}  // namespace
}  // namespace glint::test
