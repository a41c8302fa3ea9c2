// Navigation on real Recast/Detour meshes: a 30 x 30 walled arena with an obstacle in the
// middle, a closed-off room, and a ramp up to a platform.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <limits>

#include "engine/nav/recast_nav.h"

namespace glint {
namespace {

using ::testing::HasSubstr;

constexpr float kFrame = 1.0f / 60.0f;
const glm::vec3 kRoom{9.0f, 0.0f, 9.0f};  // centre of the closed room (4 x 4 inside)

NavBox Box(glm::vec3 center, glm::vec3 size, bool walkable,
           glm::quat rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f)) {
    return NavBox{center, size, rotation, walkable};
}

// A walkable slab whose top face runs from `low` to `high` (both on the x axis' line).
NavBox Ramp(glm::vec3 low, glm::vec3 high, float width) {
    const float thickness = 0.2f;
    const glm::vec3 along = low - high;
    const float angle = std::atan2(along.y, std::abs(along.x));
    const glm::quat q = glm::angleAxis(angle, glm::vec3(0.0f, 0.0f, 1.0f));
    const glm::vec3 up = q * glm::vec3(0.0f, 1.0f, 0.0f);
    return Box((low + high) * 0.5f - up * (thickness * 0.5f),
               {glm::length(along), thickness, width}, true, q);
}

// Solid boxes are 3 m tall: a character (2 m) would fit under their tops, so only cutting
// their footprints out keeps agents off the floor beneath them.
std::vector<NavBox> Arena() {
    return {
        Box({0, -0.5f, 0}, {30, 1, 30}, true),     // floor, top at y = 0
        Box({0, 1.5f, 14.5f}, {30, 3, 1}, false),  // walls: inner faces at +-14
        Box({0, 1.5f, -14.5f}, {30, 3, 1}, false),
        Box({14.5f, 1.5f, 0}, {1, 3, 30}, false),
        Box({-14.5f, 1.5f, 0}, {1, 3, 30}, false),
        Box({0, 1.5f, 0}, {4, 3, 4}, false),  // the obstacle, |x|,|z| < 2
        // The closed room: walls around x, z in [7, 11].
        Box({9, 1.5f, 6.5f}, {6, 3, 1}, false),
        Box({9, 1.5f, 11.5f}, {6, 3, 1}, false),
        Box({6.5f, 1.5f, 9}, {1, 3, 4}, false),
        Box({11.5f, 1.5f, 9}, {1, 3, 4}, false),
        // Platform (top 1.5) at x in [-12, -8], z in [-12, -8], and a ramp up to it from x = -2.
        Box({-10, 0.75f, -10}, {4, 1.5f, 4}, true),
        Ramp({-2, 0, -10}, {-8, 1.5f, -10}, 3),
    };
}

bool InObstacle(glm::vec3 p) { return std::abs(p.x) < 2.0f && std::abs(p.z) < 2.0f; }

class NavArena : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(nav_.Build("arena", Arena(), {}, error_)) << error_; }

    // Runs frames until `done` holds or time is up; true when it held.
    template <class Done>
    bool RunUntil(float seconds, Done done) {
        for (float t = 0.0f; t < seconds; t += kFrame) {
            nav_.Update(kFrame);
            if (done()) return true;
        }
        return false;
    }
    void Run(float seconds) {
        RunUntil(seconds, [] { return false; });
    }
    bool Moved(NavAgentId id) const {
        const auto& m = nav_.MovedAgents();
        return std::find(m.begin(), m.end(), id) != m.end();
    }

    RecastNav nav_;
    std::string error_;
};

class NavAgentTest : public NavArena, public ::testing::WithParamInterface<bool> {
protected:
    NavAgentParams Params() const {
        NavAgentParams p;
        p.radius = 0.4f;
        p.avoidance = GetParam();
        return p;
    }
    NavAgentId Walker(glm::vec3 from, glm::vec3 to) {
        const NavAgentId id = nav_.AddAgent(Params(), from);
        EXPECT_TRUE(id.valid());
        nav_.SetDestination(id, to);
        return id;
    }
    bool Arrived(NavAgentId id, glm::vec3 to, float tolerance = 0.3f) const {
        return glm::distance(nav_.AgentPosition(id), to) < tolerance &&
               glm::length(nav_.AgentVelocity(id)) < 0.05f;
    }
};

INSTANTIATE_TEST_SUITE_P(NavModes, NavAgentTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Crowd" : "Cheap"; });

TEST(NavBuildTest, FailsWithAMessageNamingTheSceneAndTheStep) {
    const float tilt = std::acos(1.0f / std::sqrt(3.0f));  // a cube balanced on a corner
    const glm::quat onCorner = glm::angleAxis(
        tilt, glm::normalize(glm::cross(glm::vec3(1.0f), glm::vec3(0.0f, 1.0f, 0.0f))));
    NavBuildSettings zeroCells;
    zeroCells.cellSize = 0.0f;
    struct Case {
        const char* scene;
        std::vector<NavBox> boxes;
        NavBuildSettings settings;
        const char* mentions;
    } cases[] = {
        {"empty", {}, {}, "walkable geometry"},
        {"walls_only", {Box({0, 1, 0}, {10, 2, 1}, false)}, {}, "walkable geometry"},
        {"too_steep", {Box({0, 0, 0}, {3, 3, 3}, true, onCorner)}, {}, "walkable geometry"},
        {"narrow", {Box({0, 0, 0}, {0.5f, 1, 20}, true)}, {}, "agent radius"},
        {"bad_cells", Arena(), zeroCells, "cellSize"},
        {"huge", {Box({0, -0.5f, 0}, {2000, 1, 2000}, true)}, {}, "larger cellSize"},
        {"long_strip", {Box({0, -0.5f, 0}, {5840, 1, 54}, true)}, {}, "larger cellSize"},
        {"a_billion_wide", {Box({0, -0.5f, 0}, {1e9f, 1, 10}, true)}, {}, "larger cellSize"},
    };
    RecastNav nav;
    std::string error;
    ASSERT_TRUE(nav.Build("arena", Arena(), {}, error)) << error;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        EXPECT_FALSE(nav.Build(c.scene, c.boxes, c.settings, error));
        EXPECT_THAT(error, HasSubstr(std::string("scene '") + c.scene + "'"));
        EXPECT_THAT(error, HasSubstr(c.mentions));
        EXPECT_FALSE(nav.HasMesh());  // the previous scene's mesh is gone too
    }
}

TEST(NavBuildTest, APreparedMeshWaitsForItsCommitAndAFailedOneLeavesTheMeshInUse) {
    RecastNav nav;
    std::string error;
    ASSERT_TRUE(nav.Build("arena", Arena(), {}, error)) << error;
    const NavAgentId id = nav.AddAgent({}, {-5, 0, -5});
    EXPECT_FALSE(nav.PrepareBuild("wide", {Box({0, -0.5f, 0}, {1e9f, 1, 10}, true)}, {}, error));
    EXPECT_TRUE(nav.HasMesh());
    // A far floor: the old mesh stays in use until the commit, and the agent stays too.
    ASSERT_TRUE(nav.PrepareBuild("far", {Box({100, -0.5f, 0}, {10, 1, 10}, true)}, {}, error));
    EXPECT_NEAR(nav.SnapToSurface({-5, 0, -5}).x, -5.0f, 0.1f);
    nav.CommitBuild();
    EXPECT_TRUE(nav.HasMesh());
    EXPECT_GT(nav.SnapToSurface({100, 1, 0}).y, -0.1f);
    nav.AgentPosition(id);                                 // still an agent
    ASSERT_TRUE(nav.PrepareBuild("menu", {}, {}, error));  // no boxes: no mesh
    nav.CommitBuild();
    EXPECT_FALSE(nav.HasMesh());
}

TEST_F(NavArena, SolidBoxesAreCutOutAndTiltedBoxesAreRamps) {
    // The floor under the obstacle and under the walls is not walkable.
    const glm::vec3 centre = nav_.SnapToSurface({0.5f, 0.0f, 0.2f});
    EXPECT_GE(std::max(std::abs(centre.x), std::abs(centre.z)), 2.3f);
    EXPECT_LE(nav_.SnapToSurface({3, 0, 14.5f}).z, 13.8f);
    std::vector<glm::vec3> tris;
    nav_.DebugTriangles(tris);
    ASSERT_FALSE(tris.empty());
    ASSERT_EQ(tris.size() % 3, 0u);
    for (size_t i = 0; i < tris.size(); i += 3) {
        const glm::vec3 mid = (tris[i] + tris[i + 1] + tris[i + 2]) / 3.0f;
        ASSERT_FALSE(InObstacle(mid)) << mid.x << ", " << mid.z;
        ASSERT_LT(std::max(std::abs(mid.x), std::abs(mid.z)), 14.0f);
    }
    // The ramp's top rises from 0 at x = -2 to 1.5 at x = -8; the platform is at 1.5.
    EXPECT_NEAR(nav_.SnapToSurface({-5, 1.0f, -10}).y, 0.75f, 0.25f);
    EXPECT_NEAR(nav_.SnapToSurface({-10, 2.0f, -10}).y, 1.5f, 0.25f);
}

TEST_P(NavAgentTest, WalksAroundTheObstacleToItsDestination) {
    const glm::vec3 goal{6, 0, 0};
    const NavAgentId id = Walker({-6, 0, 0}, goal);
    bool movedReported = false, pathShown = false, entered = false;
    const bool arrived = RunUntil(15.0f, [&] {
        movedReported |= Moved(id);
        entered |= InObstacle(nav_.AgentPosition(id));
        std::vector<std::vector<glm::vec3>> paths;
        nav_.DebugPaths(paths);
        pathShown |= paths.size() == 1 && paths[0].size() >= 3;  // a corner to get round
        return Arrived(id, goal);
    });
    EXPECT_TRUE(arrived) << nav_.AgentPosition(id).x << ", " << nav_.AgentPosition(id).z;
    EXPECT_TRUE(movedReported);
    EXPECT_TRUE(pathShown);
    EXPECT_FALSE(entered);
    EXPECT_NEAR(nav_.AgentPosition(id).y, 0.0f, 0.2f);
    EXPECT_LT(nav_.RemainingDistance(id), 0.3f);
    Run(0.5f);
    EXPECT_FALSE(Moved(id));  // it has stopped for good
}

TEST_P(NavAgentTest, WalksUpTheRampOntoThePlatform) {
    const glm::vec3 top{-10, 1.5f, -10};
    const NavAgentId id = Walker({-4, 0, 4}, top);
    EXPECT_TRUE(RunUntil(20.0f, [&] { return Arrived(id, top); }))
        << nav_.AgentPosition(id).x << ", " << nav_.AgentPosition(id).y << ", "
        << nav_.AgentPosition(id).z;
}

TEST_P(NavAgentTest, StopsAtItsStoppingDistance) {
    NavAgentParams p = Params();
    p.stoppingDistance = 2.0f;
    const NavAgentId id = nav_.AddAgent(p, {-8, 0, -4});
    nav_.SetDestination(id, {4, 0, -4});
    Run(10.0f);
    EXPECT_NEAR(glm::distance(nav_.AgentPosition(id), glm::vec3(4, 0, -4)), 2.0f, 0.3f);
    EXPECT_LT(glm::length(nav_.AgentVelocity(id)), 0.05f);
}

TEST_P(NavAgentTest, HeldAgentStaysAndGoesOnWhenReleased) {
    const glm::vec3 goal{8, 0, -6};
    const NavAgentId id = Walker({-8, 0, -6}, goal);
    Run(1.0f);
    nav_.SetStopped(id, true);
    const glm::vec3 held = nav_.AgentPosition(id);
    Run(2.0f);
    EXPECT_LT(glm::distance(nav_.AgentPosition(id), held), 1e-3f);
    EXPECT_LT(glm::length(nav_.AgentVelocity(id)), 1e-3f);
    EXPECT_GT(nav_.RemainingDistance(id), 5.0f);  // still has somewhere to go
    nav_.SetStopped(id, false);
    EXPECT_TRUE(RunUntil(10.0f, [&] { return Arrived(id, goal); }));
}

TEST_P(NavAgentTest, DisabledAgentStaysAndReturnsToTheMeshWhenEnabled) {
    const glm::vec3 goal{8, 0, -6};
    const NavAgentId id = Walker({-8, 0, -6}, goal);
    Run(1.0f);
    nav_.SetEnabled(id, false, nav_.AgentPosition(id));
    const glm::vec3 left = nav_.AgentPosition(id);
    bool moved = false;
    RunUntil(1.0f, [&] {
        moved |= Moved(id);
        return false;
    });
    EXPECT_FALSE(moved);
    EXPECT_EQ(nav_.AgentPosition(id), left);

    struct {
        glm::vec3 at, expect;
        float tolerance;
    } places[] = {
        {{5, 3, -5}, {5, 0, -5}, 0.05f},      // dropped from above: lands on the floor
        {{0.5f, 0, 0}, {2.5f, 0, 0}, 0.35f},  // inside the obstacle: pushed out beside it
    };
    for (const auto& place : places) {
        nav_.SetEnabled(id, false, nav_.AgentPosition(id));
        nav_.SetEnabled(id, true, place.at);
        EXPECT_LT(glm::distance(nav_.AgentPosition(id), place.expect), place.tolerance)
            << nav_.AgentPosition(id).x << ", " << nav_.AgentPosition(id).y << ", "
            << nav_.AgentPosition(id).z;
    }
    EXPECT_TRUE(RunUntil(10.0f, [&] { return Arrived(id, goal); }));  // the trip goes on
}

TEST_P(NavAgentTest, DestinationsOffTheMeshOrOutOfReachEndSomewhereSensible) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        glm::vec3 destination;
        glm::vec3 near;
        float within, notWithin;
    } cases[] = {
        {"far away", {1000, 0, 1000}, {13.4f, 0, 13.4f}, 1.0f, 0.0f},
        {"in the closed room", kRoom, kRoom, 4.5f, 2.9f},
        {"in the obstacle", {0, 0, 0}, {0, 0, 0}, 3.3f, 2.0f},
        {"high above", {-6, 40, 6}, {-6, 0, 6}, 0.4f, 0.0f},
        {"not a number", {nan, 0, 0}, {-6, 0, -6}, 0.1f, 0.0f},  // ignored: stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const NavAgentId id = Walker({-6, 0, -6}, c.destination);
        Run(25.0f);
        const glm::vec3 p = nav_.AgentPosition(id);
        EXPECT_LT(glm::distance(p, c.near), c.within) << p.x << ", " << p.y << ", " << p.z;
        EXPECT_GE(glm::distance(p, c.near), c.notWithin) << p.x << ", " << p.y << ", " << p.z;
        EXPECT_LT(glm::distance(nav_.SnapToSurface(p), p), 0.05f);  // on the mesh
        EXPECT_LT(glm::length(nav_.AgentVelocity(id)), 0.05f);
        nav_.RemoveAgent(id);
    }
}

TEST_P(NavAgentTest, TeleportedAgentGoesOnFromItsNewPlace) {
    const glm::vec3 goal{8, 0, 2};
    const NavAgentId id = Walker({-8, 0, -6}, goal);
    Run(0.5f);
    // The scene writing back the agent's own position changes nothing.
    const glm::vec3 here = nav_.AgentPosition(id);
    nav_.Teleport(id, here + glm::vec3(0.001f, 0, 0));
    EXPECT_EQ(nav_.AgentPosition(id), here);
    nav_.Teleport(id, {-6, 0, 10});
    EXPECT_LT(glm::distance(nav_.AgentPosition(id), glm::vec3(-6, 0, 10)), 0.05f);
    EXPECT_TRUE(RunUntil(10.0f, [&] { return Arrived(id, goal); }));
}

TEST_P(NavAgentTest, ADrivenAgentKeepsItsTripAndStaysOnTheMesh) {
    const glm::vec3 goal{8, 0, 2};
    const NavAgentId id = Walker({-8, 0, -6}, goal);
    Run(0.5f);
    // Pushed a little sideways every frame for a second, as a button held while walking.
    for (int f = 0; f < 60; ++f) {
        const glm::vec3 p = nav_.MoveAgent(id, nav_.AgentPosition(id) + glm::vec3(0, 0, 0.03f));
        EXPECT_EQ(p, nav_.AgentPosition(id));
        nav_.Update(kFrame);
    }
    EXPECT_TRUE(RunUntil(10.0f, [&] { return Arrived(id, goal); }));
    // Driven off the floor's edge and up into the air: held on the walkable surface.
    const glm::vec3 out = nav_.MoveAgent(id, {8, 5, 20});
    EXPECT_LT(out.z, 14.0f);
    EXPECT_NEAR(out.y, 0.0f, 0.2f);
    // Bad input changes nothing; a disabled agent leaves its object alone.
    const glm::vec3 here = nav_.AgentPosition(id);
    EXPECT_EQ(nav_.MoveAgent(id, {std::nanf(""), 0, 0}), here);
    EXPECT_EQ(nav_.MoveAgent(NavAgentId{}, {1, 2, 3}), glm::vec3(1, 2, 3));
    nav_.SetEnabled(id, false, here);
    EXPECT_EQ(nav_.MoveAgent(id, {1, 9, 1}), glm::vec3(1, 9, 1));
    EXPECT_EQ(nav_.AgentPosition(id), here);
}

// The player stays a member of the crowd while it is driven (with its own avoidance off):
// the others still walk round it rather than through it.
TEST_F(NavArena, CrowdAgentsKeepClearOfADrivenOne) {
    NavAgentParams p;
    p.radius = 0.5f;
    const NavAgentId player = nav_.AddAgent(p, {0, 0, -8});
    const NavAgentId rival = nav_.AddAgent(p, {-8, 0, -8});
    nav_.SetDestination(rival, {8, 0, -8});  // straight through where the player stands
    float closest = 100.0f;
    const bool arrived = RunUntil(15.0f, [&] {
        nav_.MoveAgent(player, nav_.AgentPosition(player));
        closest =
            std::min(closest, glm::distance(nav_.AgentPosition(player), nav_.AgentPosition(rival)));
        return glm::distance(nav_.AgentPosition(rival), glm::vec3(8, 0, -8)) < 0.5f;
    });
    EXPECT_TRUE(arrived);
    EXPECT_GT(closest, 0.8f);
}

TEST_P(NavAgentTest, ParametersChangeAtAnyTimeAndBadIdsAreIgnored) {
    const glm::vec3 goal{8, 0, 2};
    const NavAgentId id = Walker({-8, 0, -6}, goal);
    const NavAgentId gone = Walker({-8, 0, 6}, goal);
    nav_.RemoveAgent(gone);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float values[] = {0.1f, 5.0f, -1.0f, nan, 0.0f, 0.6f};
    for (int round = 0; round < 6; ++round) {
        const float v = values[round];
        for (NavAgentId who : {id, gone, NavAgentId{}, NavAgentId{12345, 1}}) {
            nav_.SetRadius(who, v);
            nav_.SetSpeed(who, v);
            nav_.SetAcceleration(who, v);
            nav_.SetStoppingDistance(who, v);
        }
        nav_.SetStopped(id, round % 2 == 0);
        nav_.SetEnabled(id, round != 3, nav_.AgentPosition(id));
        Run(0.3f);
    }
    for (NavAgentId bad : {gone, NavAgentId{}, NavAgentId{12345, 1}}) {
        nav_.SetDestination(bad, goal);
        nav_.SetStopped(bad, true);
        nav_.SetEnabled(bad, true, goal);
        nav_.Teleport(bad, goal);
        nav_.RemoveAgent(bad);
        EXPECT_EQ(nav_.AgentPosition(bad), glm::vec3(0.0f));
        EXPECT_EQ(nav_.RemainingDistance(bad), 0.0f);
    }
    nav_.SetRadius(id, 0.4f);
    nav_.SetSpeed(id, 3.5f);
    nav_.SetAcceleration(id, 8.0f);
    nav_.SetStoppingDistance(id, 0.0f);
    EXPECT_TRUE(RunUntil(15.0f, [&] { return Arrived(id, goal); }));
}

TEST_P(NavAgentTest, AgentsWaitForAMeshAndWalkOnceThereIsOne) {
    RecastNav nav;
    const NavAgentId id = nav.AddAgent(Params(), {-6, 0, -6});
    ASSERT_TRUE(id.valid());
    nav.SetDestination(id, {4, 0, 4});
    for (int i = 0; i < 30; ++i) nav.Update(kFrame);
    EXPECT_EQ(nav.AgentPosition(id), glm::vec3(-6, 0, -6));
    EXPECT_TRUE(nav.MovedAgents().empty());
    ASSERT_TRUE(nav.Build("arena", Arena(), {}, error_)) << error_;
    for (int i = 0; i < 60 * 15; ++i) nav.Update(kFrame);
    EXPECT_LT(glm::distance(nav.AgentPosition(id), glm::vec3(4, 0, 4)), 0.3f);
}

TEST_F(NavArena, PausedUpdateMovesNothing) {
    NavAgentParams crowd, cheap;
    cheap.avoidance = false;
    const NavAgentId a = nav_.AddAgent(crowd, {-8, 0, -6});
    const NavAgentId b = nav_.AddAgent(cheap, {-8, 0, 6});
    // Two crowd agents on one spot would push each other apart in any real step.
    const NavAgentId c = nav_.AddAgent(crowd, {-8, 0, -6});
    for (NavAgentId id : {a, b, c}) nav_.SetDestination(id, {8, 0, 0});
    Run(0.5f);
    const glm::vec3 pa = nav_.AgentPosition(a), pb = nav_.AgentPosition(b);
    for (float dt : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
        nav_.Update(dt);
        EXPECT_TRUE(nav_.MovedAgents().empty());
        EXPECT_EQ(nav_.AgentPosition(a), pa);
        EXPECT_EQ(nav_.AgentPosition(b), pb);
    }
}

TEST_F(NavArena, MoveAlongSurfaceStopsAtWallsAndSlidesAlongThem) {
    struct Case {
        const char* name;
        glm::vec3 from, to, expect;
        float tolerance;
    } cases[] = {
        {"open floor", {-5, 0, 5}, {-4, 0, 6}, {-4, 0, 6}, 0.01f},
        {"into the north wall", {0, 0, 12}, {0, 0, 16}, {0, 0, 13.4f}, 0.3f},
        {"diagonally into the wall", {0, 0, 13}, {2, 0, 15}, {2, 0, 13.4f}, 0.3f},
        {"into the obstacle", {-3, 0, 0.5f}, {-1.5f, 0, 0.5f}, {-2.6f, 0, 0.5f}, 0.3f},
        {"up the ramp", {-3, 0, -10}, {-5, 0, -10}, {-5, 0.75f, -10}, 0.2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const glm::vec3 p = nav_.MoveAlongSurface(c.from, c.to);
        EXPECT_LT(glm::distance(p, c.expect), c.tolerance) << p.x << ", " << p.y << ", " << p.z;
    }
    // The player pressing into the wall frame after frame slides along it, never through.
    glm::vec3 p{-6, 0, 12};
    for (int i = 0; i < 100; ++i) {
        p = nav_.MoveAlongSurface(p, p + glm::vec3(0.06f, 0, 0.06f));
        ASSERT_LT(p.z, 13.8f);
    }
    EXPECT_NEAR(p.x, 0.0f, 0.1f);
    EXPECT_EQ(nav_.SnapToSurface({500, 0, 500}), glm::vec3(500, 0, 500));  // nothing near
}

TEST_F(NavArena, PathsGoAroundTheObstacleUpTheRampAndStopShortOfTheClosedRoom) {
    std::vector<glm::vec3> path;
    // Across the obstacle: the route bends round it and is longer than the straight line.
    ASSERT_TRUE(nav_.FindPath({-6, 0, 0.5f}, {6, 0, 0.5f}, path));
    ASSERT_GE(path.size(), 3u);
    float length = 0.0f;
    for (size_t i = 1; i < path.size(); ++i) {
        length += glm::distance(path[i - 1], path[i]);
        const glm::vec3 mid = (path[i - 1] + path[i]) * 0.5f;
        EXPECT_FALSE(InObstacle(mid)) << mid.x << ", " << mid.z;
    }
    EXPECT_GT(length, 12.0f);
    EXPECT_LT(glm::distance(path.back(), glm::vec3(6, 0, 0.5f)), 0.3f);
    // Onto the platform by the ramp.
    ASSERT_TRUE(nav_.FindPath({0, 0, -10}, {-10, 1.5f, -10}, path));
    EXPECT_NEAR(path.back().y, 1.5f, 0.25f);
    // The closed room cannot be reached: the route ends outside its walls.
    EXPECT_FALSE(nav_.FindPath({-6, 0, 0}, kRoom, path));
    ASSERT_FALSE(path.empty());
    EXPECT_GT(glm::distance(path.back(), kRoom), 2.0f);
}

TEST(NavNoMeshTest, SurfaceQueriesPassPointsThrough) {
    RecastNav nav;
    EXPECT_EQ(nav.MoveAlongSurface({0, 0, 0}, {3, 1, 2}), glm::vec3(3, 1, 2));
    EXPECT_EQ(nav.SnapToSurface({3, 1, 2}), glm::vec3(3, 1, 2));
    std::vector<glm::vec3> tris{{1, 1, 1}};
    nav.DebugTriangles(tris);
    EXPECT_TRUE(tris.empty());
    std::vector<glm::vec3> path;
    EXPECT_TRUE(nav.FindPath({0, 0, 0}, {3, 0, 4}, path));
    EXPECT_EQ(path, (std::vector<glm::vec3>{{0, 0, 0}, {3, 0, 4}}));
}

TEST(NavCrowdTest, AFullCrowdRefusesAgentsAndAFreedIdStaysRefused) {
    RecastNavOptions options;
    options.maxCrowdAgents = 2;
    RecastNav nav(options);
    std::string error;
    ASSERT_TRUE(nav.Build("arena", Arena(), {}, error)) << error;
    NavAgentParams crowd, cheap;
    cheap.avoidance = false;
    const NavAgentId a = nav.AddAgent(crowd, {-5, 0, -5});
    const NavAgentId b = nav.AddAgent(crowd, {-5, 0, 5});
    EXPECT_TRUE(a.valid());
    EXPECT_TRUE(b.valid());
    EXPECT_FALSE(nav.AddAgent(crowd, {5, 0, 5}).valid());
    EXPECT_TRUE(nav.AddAgent(cheap, {5, 0, 5}).valid());  // the cheap mode has no such limit
    nav.RemoveAgent(a);
    // The freed place takes the next agent under a new generation; the old id reaches
    // nothing, not the agent that took its place.
    const NavAgentId c = nav.AddAgent(crowd, {5, 0, -5});
    ASSERT_TRUE(c.valid());
    EXPECT_EQ(c.index, a.index);
    EXPECT_NE(c, a);
    nav.Teleport(a, {-5, 0, 5});
    nav.SetDestination(a, {-5, 0, 5});
    nav.RemoveAgent(a);
    EXPECT_EQ(nav.AgentPosition(a), glm::vec3(0.0f));
    for (int i = 0; i < 30; ++i) nav.Update(kFrame);
    EXPECT_LT(glm::distance(nav.AgentPosition(c), glm::vec3(5, 0, -5)), 0.05f);
}

TEST(NavCheapTest, ABurstOfDestinationsIsPlannedOverSeveralFrames) {
    RecastNavOptions options;
    options.planNodesPerUpdate = 64;
    RecastNav nav(options);
    std::string error;
    ASSERT_TRUE(nav.Build("arena", Arena(), {}, error)) << error;
    NavAgentParams p;
    p.avoidance = false;
    std::vector<NavAgentId> ids;
    for (int i = 0; i < 100; ++i) {
        ids.push_back(nav.AddAgent(p, {-12.0f + 0.2f * i, 0, -12}));
        nav.SetDestination(ids.back(), {-12.0f + 0.2f * i, 0, 12});
    }
    nav.Update(kFrame);
    EXPECT_GT(nav.PendingPlans(), 50);
    // Agents removed while waiting (or mid-search) drop out; their ids come back fresh.
    for (size_t i = 0; i < ids.size(); i += 10) nav.RemoveAgent(ids[i]);
    for (size_t i = 0; i < ids.size(); i += 10) {
        ids[i] = nav.AddAgent(p, {10, 0, -12});
        nav.SetDestination(ids[i], {10, 0, 12});
    }
    for (int i = 0; i < 60 * 20; ++i) nav.Update(kFrame);
    EXPECT_EQ(nav.PendingPlans(), 0);
    for (size_t i = 0; i < ids.size(); ++i) {
        const glm::vec3 p = nav.AgentPosition(ids[i]);
        EXPECT_GT(p.z, 11.0f) << "agent " << i << " at " << p.x << ", " << p.z;
    }
}

TEST(NavCheapTest, RoutesLongerThanAPathHoldsAreWalkedInPieces) {
    RecastNavOptions options;
    options.maxPathPolys = 4;
    RecastNav nav(options);
    std::string error;
    ASSERT_TRUE(nav.Build("arena", Arena(), {}, error)) << error;
    NavAgentParams p;
    p.avoidance = false;
    p.stoppingDistance = 1.0f;
    const NavAgentId id = nav.AddAgent(p, {-12, 0, 12});
    const glm::vec3 top{-10, 1.5f, -10};  // round the obstacle, then up the ramp
    nav.SetDestination(id, top);
    for (int i = 0; i < 60 * 30; ++i) nav.Update(kFrame);
    EXPECT_NEAR(glm::distance(nav.AgentPosition(id), top), 1.0f, 0.3f);
}

}  // namespace
}  // namespace glint
