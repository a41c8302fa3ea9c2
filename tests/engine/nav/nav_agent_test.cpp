// The NavAgent component on a scene object in a loaded scene: the mesh comes from the scene's
// blocks, the agent walks its object in game time, and objects moved by other means are held
// on walkable ground.
#include "engine/nav/nav_agent.h"

#include <gtest/gtest.h>

#include <cmath>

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
      {"type": "NavAgent", "speed": 4, "acceleration": 20, "avoidance": true}]},
    {"name": "Wide", "position": [5, 0, -5], "components": [
      {"type": "NavAgent", "radius": 75, "speed": -3, "avoidance": true}]}]})";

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
    for (const char* name : {"Walker", "Crowd"}) {
        SCOPED_TRACE(name);
        NavAgent& a = h_.Get<NavAgent>(name);
        GameObject& o = h_.Object(name);
        const Vec3 start = o.transform().position();
        a.SetDestination({8, 0, -8});
        a.SetStopped(true);
        h_.StepSeconds(1.0);
        EXPECT_NEAR(glm::length(o.transform().position() - start), 0.0f, 0.05f);
        a.SetStopped(false);
        h_.StepSeconds(5.0);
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
        h_.StepSeconds(6.0);
        EXPECT_LT(glm::length(o.transform().position() - Vec3(-8, 0, -8)), 0.5f);
    }
}

// The player's way of moving: its own code sets the placement every frame, and the agent
// holds it on the mesh. Then a guide walks it somewhere, and the buttons take over again.
TEST_F(NavAgentTest, DirectMovementStopsAtWallsSlidesAlongThemAndAGuideCanTakeOver) {
    for (const char* name : {"Walker", "Crowd"}) {
        SCOPED_TRACE(name);
        NavAgent& a = h_.Get<NavAgent>(name);
        GameObject& o = h_.Object(name);
        h_.Step();
        // Walk diagonally towards the north-east corner for a long time, as a held forward
        // button does: the wall stops the object and it slides along it into the corner.
        auto walk = [&](Vec3 heading, int frames) {
            for (int f = 0; f < frames; ++f) {
                const Vec3 p = o.transform().position();
                o.transform().SetPosition(p + heading * (4.0f / 60.0f));
                h_.Step();
            }
        };
        walk({0.3f, 0.0f, 1.0f}, 60 * 10);
        Vec3 p = o.transform().position();
        EXPECT_LT(p.z, 10.0f);
        EXPECT_GT(p.z, 9.0f);  // at the wall
        EXPECT_GT(p.x, 5.0f);  // slid along it
        EXPECT_LT(p.x, 10.0f);
        EXPECT_NEAR(p.y, 0.0f, 0.3f);
        // Walking into the pillar from the north stops at its face.
        o.transform().SetPosition({0, 0, 4});
        h_.Step();
        walk({0.0f, 0.0f, -1.0f}, 60 * 3);
        p = o.transform().position();
        EXPECT_GT(p.z, 1.0f);
        EXPECT_LT(p.z, 1.8f);
        // The guide walks it round the pillar to the south side.
        a.SetDestination({0, 0, -4});
        bool inside = false;
        for (int f = 0; f < 60 * 8; ++f) {
            h_.Step();
            p = o.transform().position();
            inside = inside || (std::abs(p.x) < 2.9f && std::abs(p.z) < 0.9f);
        }
        EXPECT_FALSE(inside);
        EXPECT_LT(glm::length(p - Vec3(0, 0, -4)), 0.5f);
        EXPECT_FALSE(a.RemainingDistance() > 0.5f);
        // And the buttons again: held on the mesh as before.
        walk({0.0f, 0.0f, -1.0f}, 60 * 3);
        p = o.transform().position();
        EXPECT_GT(p.z, -10.0f);
        EXPECT_LT(p.z, -9.0f);
    }
}

// What an agent reports is what is in force: scene data and setters are the same values,
// held to the navigation system's limits (a crowd agent's radius is capped at 1).
TEST_F(NavAgentTest, FieldsAndSettersReportTheValuesInForce) {
    NavAgent& wide = h_.Get<NavAgent>("Wide");
    EXPECT_EQ(wide.Radius(), 1.0f);  // asked for 75 in the scene
    EXPECT_EQ(wide.Speed(), 0.0f);   // asked for -3
    struct Case {
        const char* agent;
        float radius, inForce;
    } cases[] = {
        {"Crowd", 75.0f, 1.0f},   {"Crowd", 0.2f, 0.2f},  {"Crowd", -1.0f, 0.01f},
        {"Walker", 75.0f, 75.0f}, {"Walker", 0.2f, 0.2f},
    };
    for (const Case& c : cases) {
        NavAgent& a = h_.Get<NavAgent>(c.agent);
        a.SetRadius(c.radius);
        EXPECT_EQ(a.Radius(), c.inForce) << c.agent << " " << c.radius;
    }
    NavAgent& a = h_.Get<NavAgent>("Crowd");
    a.SetSpeed(6.0f);
    a.SetSpeed(std::nanf(""));  // not a number: the last good value stays
    EXPECT_EQ(a.Speed(), 6.0f);
    a.SetAcceleration(-5.0f);
    EXPECT_EQ(a.Acceleration(), 0.0f);
    a.SetStoppingDistance(1.5f);
    EXPECT_EQ(a.StoppingDistance(), 1.5f);
    EXPECT_TRUE(a.Avoidance());
    EXPECT_FALSE(h_.Get<NavAgent>("Walker").Avoidance());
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
    EXPECT_TRUE(a.id().valid());
    a.SetDestination({0, 0, 12});  // beyond the old arena's walls
    h_.StepSeconds(6.0);
    EXPECT_LT(glm::length(h_.Object("Walker").transform().position() - Vec3(0, 0, 12)), 0.5f);
}

}  // namespace
}  // namespace glint::test

namespace glint::test {
namespace {

// A walker with a base offset (a floating pickup) rides that far above the ground it walks
// on, and an object put down by other means is held on the ground by its agent at that height.
TEST_F(NavAgentTest, ABaseOffsetCarriesTheObjectThatFarAboveTheGround) {
    h_.LoadText(R"({"navigation": {"cellSize": 0.25, "agentRadius": 0.4}, "objects": [
        {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "Block",
         "size": [20, 1, 20], "walkable": true}]},
        {"name": "Floater", "position": [-6, 0.8, -8], "components": [{"type": "NavAgent",
         "speed": 4, "acceleration": 20, "avoidance": false, "baseOffset": 0.8}]}]})",
                "Offset Arena");
    NavAgent& floater = h_.Get<NavAgent>("Floater");
    Transform& t = floater.transform();
    floater.SetDestination({6, 0, 8});
    h_.StepSeconds(1.0);
    EXPECT_NEAR(t.position().y, 0.8f, 0.05f);
    EXPECT_GT(t.position().x, -5.0f) << "walking";
    h_.StepSeconds(5.0);
    EXPECT_NEAR(t.position().x, 6.0f, 0.2f);
    EXPECT_NEAR(t.position().z, 8.0f, 0.2f);
    EXPECT_NEAR(t.position().y, 0.8f, 0.05f);
    // Moved by a script to a spot of its own: it stays on the ground there, 0.8 up.
    floater.SetStopped(true);
    t.SetPosition({2, 3, 2});
    h_.Step();
    EXPECT_NEAR(t.position().y, 0.8f, 0.05f);
}

}  // namespace
}  // namespace glint::test
