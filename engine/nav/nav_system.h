#pragma once
// The navigation seam: a navigation mesh built from a scene's walkable geometry and the
// agents that walk on it. Game code never sees this; it uses the NavAgent component.
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/id.h"
#include "engine/core/log.h"

namespace glint {

// One box of scene geometry, in world space. Walkable boxes offer their top face as ground;
// the others (walls, obstacles) are blocked out of the mesh.
struct NavBox {
    glm::vec3 center{0.0f};
    glm::vec3 size{1.0f};  // full extents along the box's own axes
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool walkable = true;
};

// Build parameters, from the scene file's "navigation" block.
struct NavBuildSettings {
    float cellSize = 0.3f;
    float cellHeight = 0.2f;
    float agentHeight = 2.0f;
    float agentRadius = 0.4f;
    float agentMaxClimb = 0.5f;
    float agentMaxSlope = 45.0f;
};

struct NavAgentParams {
    float speed = 3.5f;
    float acceleration = 8.0f;
    float stoppingDistance = 0.0f;
    float radius = 0.5f;
    float height = 2.0f;
    bool avoidance = true;  // false: cheap path following, no neighbour search
};

struct NavAgentKind;
// An agent's id: index plus generation, so an id kept after its agent was removed is refused
// (its calls do nothing, its reads give defaults) even once another agent takes the slot. A
// default id is "no agent".
using NavAgentId = Id<NavAgentKind>;

class NavSystem {
public:
    virtual ~NavSystem() = default;
    // Builds the mesh for a scene. Returns false and fills `error` when it cannot.
    virtual bool Build(const std::string& sceneName, const std::vector<NavBox>& boxes,
                       const NavBuildSettings& settings, std::string& error) = 0;
    virtual void Clear() = 0;  // drops the mesh and every agent
    virtual bool HasMesh() const = 0;

    // Scene loads make the next scene's mesh while the running scene goes on with its own:
    // PrepareBuild does everything that can fail and leaves the mesh in use alone; CommitBuild
    // then switches to the prepared mesh, keeping every agent (placed afresh on it), and
    // DiscardBuild forgets it. An empty list of boxes prepares "no mesh". Systems without a
    // staged build of their own build at commit time.
    virtual bool PrepareBuild(const std::string& sceneName, const std::vector<NavBox>& boxes,
                              const NavBuildSettings& settings, std::string& /*error*/) {
        staged_ = {sceneName, boxes, settings, true};
        return true;
    }
    // The default build at commit time cannot stop the load any more: a failure leaves the
    // scene without a mesh (as Build does) and says why.
    virtual void CommitBuild() {
        if (!staged_.ready) return;
        const StagedBuild staged = std::exchange(staged_, {});
        std::string error;
        if (staged.boxes.empty()) return;
        if (!Build(staged.scene, staged.boxes, staged.settings, error))
            LogError("nav", error.empty() ? "navigation mesh for scene '" + staged.scene +
                                                "' could not be built; it has none"
                                          : error);
    }
    virtual void DiscardBuild() { staged_ = {}; }

    virtual NavAgentId AddAgent(const NavAgentParams& params, glm::vec3 position) = 0;
    virtual void RemoveAgent(NavAgentId id) = 0;
    // Plans a path to the destination as it is now; off-mesh targets snap to the nearest
    // point on the mesh, unreachable ones get the closest reachable point.
    virtual void SetDestination(NavAgentId id, glm::vec3 destination) = 0;
    // Held: keeps destination and path but does not move. Released: goes on.
    virtual void SetStopped(NavAgentId id, bool stopped) = 0;
    // Disabled agents neither move nor hold their object on the mesh; enabling puts the
    // agent back on the mesh at `position` (where its object stands then).
    virtual void SetEnabled(NavAgentId id, bool enabled, glm::vec3 position) = 0;
    virtual void SetRadius(NavAgentId id, float radius) = 0;
    virtual void SetSpeed(NavAgentId id, float speed) = 0;
    // Both may change at any time, like radius and speed. Systems that have no use for them
    // (a stand-in without acceleration or braking) may ignore them.
    virtual void SetAcceleration(NavAgentId /*id*/, float /*acceleration*/) {}
    virtual void SetStoppingDistance(NavAgentId /*id*/, float /*distance*/) {}
    // Puts the agent at `position` (snapped onto the mesh) wherever that is.
    virtual void Teleport(NavAgentId id, glm::vec3 position) = 0;
    // The object is driven by other means (the player's own walking): moves the agent from
    // where it stands towards `to` along the walkable surface, so walls stop it and it slides
    // along them, and returns where it ends, at the surface's height. The agent keeps its
    // place and its route; this costs a surface query, not a re-plan. Meant for a frame's
    // step; an agent off the mesh is placed at `to` and `to` is returned.
    virtual glm::vec3 MoveAgent(NavAgentId id, glm::vec3 to) {
        const glm::vec3 p = MoveAlongSurface(AgentPosition(id), to);
        Teleport(id, p);
        return p;
    }
    // The parameters in force: what was asked for, within the system's limits.
    virtual NavAgentParams AgentParams(NavAgentId id) const = 0;

    // Advances every enabled, released agent by dt seconds of game time.
    virtual void Update(float dt) = 0;
    // Agents whose position changed in the last Update (so the scene writes back only those).
    virtual const std::vector<NavAgentId>& MovedAgents() const = 0;
    virtual glm::vec3 AgentPosition(NavAgentId id) const = 0;
    virtual glm::vec3 AgentVelocity(NavAgentId id) const = 0;
    // Distance left along the path; 0 without a path.
    virtual float RemainingDistance(NavAgentId id) const = 0;

    // Moves a point from `from` towards `to` along the walkable surface: walls stop it and it
    // slides along them; the result sits on the surface. Without a mesh it returns `to`.
    virtual glm::vec3 MoveAlongSurface(glm::vec3 from, glm::vec3 to) = 0;
    // The nearest point on the walkable surface below or around `p` (or `p` itself).
    virtual glm::vec3 SnapToSurface(glm::vec3 p) = 0;

    // A path over the walkable surface from `from` to `to` (both snapped onto the mesh), as
    // its corners from start to end. Returns whether it reaches `to`; an unreachable target
    // gives the path to the reachable point nearest it and false. Without a mesh the path is
    // the straight line, and reaches.
    virtual bool FindPath(glm::vec3 from, glm::vec3 to, std::vector<glm::vec3>& corners) {
        corners = {from, to};
        return true;
    }

    // For the debug view: the mesh as triangles and each agent's path corners.
    virtual void DebugTriangles(std::vector<glm::vec3>& out) const = 0;
    virtual void DebugPaths(std::vector<std::vector<glm::vec3>>& out) const = 0;

private:
    struct StagedBuild {
        std::string scene;
        std::vector<NavBox> boxes;
        NavBuildSettings settings;
        bool ready = false;
    };
    StagedBuild staged_;
};

}  // namespace glint
