#pragma once
// The navigation system on Recast/Detour: one single-tile mesh per scene, crowd agents for the
// few characters that avoid each other, and a cheap path-following mode for thousands of walkers
// that need no avoidance. Recast's headers stay inside recast_nav.cpp.
#include <memory>
#include <string>

#include "engine/nav/nav_system.h"

namespace glint {

struct RecastNavOptions {
    // Agents with avoidance live in a DetourCrowd of this capacity; AddAgent returns -1 beyond.
    int maxCrowdAgents = 64;
    // Crowd agents' radius is clamped to this (the crowd sizes its neighbour grid from it).
    float maxCrowdAgentRadius = 1.0f;
    // Path search work for agents without avoidance, in search nodes per Update. Requests past
    // the budget wait for the next frame, so a burst of new destinations never stalls one.
    int planNodesPerUpdate = 4096;
    // Longest path (in polygons, and in corners) an agent without avoidance holds; longer
    // routes are walked in pieces, each planned when the last one ends.
    int maxPathPolys = 256;
    // Where built meshes are kept for later runs (one file per scene content and settings);
    // empty: kept in memory for this run only.
    std::string meshCacheDir;
};

class RecastNav : public NavSystem {
public:
    explicit RecastNav(const RecastNavOptions& options = {});
    ~RecastNav() override;
    RecastNav(const RecastNav&) = delete;
    RecastNav& operator=(const RecastNav&) = delete;

    // Walkable boxes give every face that points up no steeper than the slope limit (a tilted
    // box is a ramp); other boxes are solid and their footprint is cut out of the mesh. Agents
    // that exist already are put on the new mesh and re-plan. A failed build leaves no mesh.
    bool Build(const std::string& sceneName, const std::vector<NavBox>& boxes,
               const NavBuildSettings& settings, std::string& error) override;
    bool PrepareBuild(const std::string& sceneName, const std::vector<NavBox>& boxes,
                      const NavBuildSettings& settings, std::string& error) override;
    void CommitBuild() override;
    void DiscardBuild() override;
    void Clear() override;
    bool HasMesh() const override;

    // Without a mesh agents are still created; they stand still until a mesh is built.
    NavAgentId AddAgent(const NavAgentParams& params, glm::vec3 position) override;
    void RemoveAgent(NavAgentId id) override;
    void SetDestination(NavAgentId id, glm::vec3 destination) override;
    // A held crowd agent keeps its corridor with its top speed at zero and its own avoidance
    // off; other agents may still push it out of their way.
    void SetStopped(NavAgentId id, bool stopped) override;
    // Re-enabling resumes a destination that was not reached yet (planned afresh). Enabling
    // an agent that is enabled already moves it like Teleport.
    void SetEnabled(NavAgentId id, bool enabled, glm::vec3 position) override;
    void SetRadius(NavAgentId id, float radius) override;
    void SetSpeed(NavAgentId id, float speed) override;
    void SetAcceleration(NavAgentId id, float acceleration) override;
    void SetStoppingDistance(NavAgentId id, float distance) override;
    // Moves under a centimetre are ignored (the scene writing back our own position). A crowd
    // agent is removed from the crowd and added again at the new place, which drops its
    // corridor; both kinds re-plan to a destination they have not reached.
    void Teleport(NavAgentId id, glm::vec3 position) override;
    // A crowd agent stays in the crowd: its corridor's start moves along the surface and the
    // rest of its route is kept. An agent without a destination has no avoidance to run, so a
    // driven player costs the crowd little more than a place among the others' neighbours.
    glm::vec3 MoveAgent(NavAgentId id, glm::vec3 to) override;
    // A crowd agent's radius is at most RecastNavOptions::maxCrowdAgentRadius.
    NavAgentParams AgentParams(NavAgentId id) const override;

    void Update(float dt) override;
    const std::vector<NavAgentId>& MovedAgents() const override;
    glm::vec3 AgentPosition(NavAgentId id) const override;
    glm::vec3 AgentVelocity(NavAgentId id) const override;
    // Along the path, on the ground plane. While a path is still being planned, and past the
    // end of a route walked in pieces, the straight-line distance stands in.
    float RemainingDistance(NavAgentId id) const override;

    // Meant for a frame's step: over a long move the search may round a corner and return the
    // reachable point nearest `to`. Far from any mesh it returns `to`.
    glm::vec3 MoveAlongSurface(glm::vec3 from, glm::vec3 to) override;
    glm::vec3 SnapToSurface(glm::vec3 p) override;
    bool FindPath(glm::vec3 from, glm::vec3 to, std::vector<glm::vec3>& corners) override;

    void DebugTriangles(std::vector<glm::vec3>& out) const override;
    void DebugPaths(std::vector<std::vector<glm::vec3>>& out) const override;

    // Path requests of agents without avoidance still waiting for search time.
    int PendingPlans() const;
    // Where the last prepared mesh came from: 0 built, 1 kept in memory, 2 read from its file.
    int LastMeshSource() const;

private:
    struct Impl;
    struct Staged;
    std::unique_ptr<Impl> impl_;
    std::unique_ptr<Staged> staged_;
};

std::unique_ptr<NavSystem> MakeRecastNav();
std::unique_ptr<NavSystem> MakeRecastNav(const RecastNavOptions& options);

}  // namespace glint
