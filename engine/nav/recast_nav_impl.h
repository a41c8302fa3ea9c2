#pragma once
// Inside the Recast/Detour back end (recast_nav.h): what its parts share. The back end is in four
// files: recast_nav.cpp (agents added, removed and told what to do; meshes made and switched),
// recast_surface.cpp (the walkable surface: snapping, heights, moves along it, paths over it),
// recast_crowd.cpp (agents with avoidance, walked by Detour's crowd) and recast_follow.cpp
// (cheap agents that follow planned paths on their own).
#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <glm/geometric.hpp>
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/id.h"
#include "engine/nav/nav_mesh_cache.h"
#include "engine/nav/recast_nav.h"

namespace glint {
namespace recast {

using nav::NavMeshPtr;

struct QueryDeleter {
    void operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
};
struct CrowdDeleter {
    void operator()(dtCrowd* c) const { dtFreeCrowd(c); }
};
using QueryPtr = std::unique_ptr<dtNavMeshQuery, QueryDeleter>;
using CrowdPtr = std::unique_ptr<dtCrowd, CrowdDeleter>;

constexpr float kNoticeableMove = 0.01f;  // teleports shorter than this are ignored
constexpr float kCrowdArrive = 0.05f;     // crowd agents only creep up on their goal
constexpr float kMaxCrowdStep = 0.1f;     // longer frames are split into crowd steps of this
constexpr int kMaxCrowdSteps = 4;
constexpr int kVisitedMax = 16;
constexpr unsigned char kCrowdFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS |
                                      DT_CROWD_OPTIMIZE_TOPO | DT_CROWD_OBSTACLE_AVOIDANCE |
                                      DT_CROWD_SEPARATION;
constexpr unsigned char kHeldCrowdFlags =
    DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
// A steering agent with no other crowd agent within its neighbour range has nobody to avoid
// or keep apart from: it follows its corridor (which already keeps its radius off the walls)
// without sampling velocities, most of what a crowd step costs.
constexpr unsigned char kAloneCrowdFlags = kHeldCrowdFlags;

inline bool Finite(glm::vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
inline float* F(glm::vec3& v) { return &v.x; }
// Paths are walked and measured on the ground plane: heights come from the mesh.
// Distances on the ground plane stay far from where hypot's care about overflow matters.
inline float Flat(glm::vec3 a, glm::vec3 b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}
inline glm::vec3 V(const float* f) { return {f[0], f[1], f[2]}; }

inline float Clamped(float v, float lo, float hi, float fallback) {
    return std::isfinite(v) ? std::clamp(v, lo, hi) : fallback;
}

inline NavAgentParams Sanitized(NavAgentParams p, float maxRadius) {
    const NavAgentParams d;
    p.speed = Clamped(p.speed, 0.0f, 1000.0f, d.speed);
    p.acceleration = Clamped(p.acceleration, 0.0f, 10000.0f, d.acceleration);
    p.stoppingDistance = Clamped(p.stoppingDistance, 0.0f, 1e6f, d.stoppingDistance);
    p.radius = Clamped(p.radius, 0.01f, maxRadius, std::min(d.radius, maxRadius));
    p.height = Clamped(p.height, 0.01f, 100.0f, d.height);
    return p;
}

// The corner of a planned path; `rest` is the path length from this corner to the end.
struct Corner {
    glm::vec3 pos;
    float rest;
};

struct Agent {
    NavAgentId id;  // its own id while used
    bool used = false;
    bool crowd = false;  // avoidance agent, in the dtCrowd when placed
    bool enabled = true;
    bool stopped = false;
    bool travelling = false;  // has a destination it has not reached yet
    bool queued = false;      // cheap mode: waiting for (or in) path search
    bool truncated = false;   // the planned path stops short of the goal: plan again there
    bool alone = false;       // crowd mode: nobody within its neighbour range (no avoidance)
    NavAgentParams params;
    glm::vec3 pos{0.0f};
    glm::vec3 vel{0.0f};
    glm::vec3 wanted{0.0f};  // destination as asked for
    glm::vec3 goal{0.0f};    // destination snapped onto the mesh
    dtPolyRef goalRef = 0;
    dtPolyRef ref = 0;  // cheap mode: polygon under pos (0: not on the mesh)
    int crowdIdx = -1;  // crowd mode: index in the dtCrowd (-1: not in it)
    // Cheap mode path: corners still ahead start at `next`.
    std::vector<Corner> corners;
    size_t next = 0;
    float speed = 0.0f;
    int stuckFrames = 0;
    int stuckPlans = 0;
};

}  // namespace recast

struct RecastNav::Impl {
    using Agent = recast::Agent;
    using Corner = recast::Corner;
    using NavMeshPtr = recast::NavMeshPtr;
    using QueryPtr = recast::QueryPtr;
    using CrowdPtr = recast::CrowdPtr;
    RecastNavOptions opt;
    NavMeshPtr mesh;
    QueryPtr query;      // surface queries: snapping, moving, heights
    QueryPtr planQuery;  // sliced path search for cheap agents (keeps its own search state)
    CrowdPtr crowd;
    dtQueryFilter filter;
    glm::vec3 meshMin{0.0f}, meshMax{0.0f};

    std::vector<Agent> agents;  // by the index of their ids
    IdSlots<NavAgentKind> ids;
    std::vector<NavAgentId> moved;
    int crowdAgents = 0;

    std::deque<NavAgentId> planQueue;
    NavAgentId planning;  // the agent whose search is in planQuery (none: default)
    std::vector<dtPolyRef> pathBuf;
    std::vector<float> straightBuf;
    std::vector<unsigned char> straightFlags;
    std::vector<glm::vec3> before;  // crowd positions before a step
    std::vector<Agent*> crowdMembers;
    std::vector<dtPolyRef> findPolys;  // FindPath's buffers
    std::vector<float> findStraight;

    dtPolyRef lastMoveRef = 0;  // MoveAlongSurface's last result, for the player's next call
    glm::vec3 lastMovePos{0.0f};

    nav::MeshCache meshes;  // every mesh built, by its scene content

    explicit Impl(const RecastNavOptions& o) : opt(o), meshes(o.meshCacheDir) {
        opt.maxCrowdAgents = std::max(0, opt.maxCrowdAgents);
        opt.maxCrowdAgentRadius = recast::Clamped(opt.maxCrowdAgentRadius, 0.05f, 10.0f, 1.0f);
        opt.planNodesPerUpdate = std::max(16, opt.planNodesPerUpdate);
        opt.maxPathPolys = std::clamp(opt.maxPathPolys, 4, 4096);
        pathBuf.resize(static_cast<size_t>(opt.maxPathPolys));
        straightBuf.resize(static_cast<size_t>(opt.maxPathPolys) * 3);
        straightFlags.resize(static_cast<size_t>(opt.maxPathPolys));
    }

    Agent* Get(NavAgentId id) {
        if (!ids.Live(id) || id.index >= agents.size()) return nullptr;
        return &agents[id.index];
    }
    const Agent* Get(NavAgentId id) const { return const_cast<Impl*>(this)->Get(id); }

    // --- Surface queries -------------------------------------------------------------------

    // The polygon nearest to p within the given half extents, and the point on it.
    dtPolyRef Nearest(glm::vec3 p, glm::vec3 half, glm::vec3& onMesh) const;

    // Looks close first, then wider; `anywhere` finally searches the whole mesh, for
    // destinations that should lead somewhere however far off they are. The search only sees
    // polygons whose bounds touch the box, so a point found farther out than the box reaches
    // may not be the nearest one: that takes the next, wider look.
    dtPolyRef Snap(glm::vec3 p, bool anywhere, glm::vec3& onMesh) const;

    // Most of an arena is level floor, where the height is the polygon's own: it is read once
    // per level polygon, and only sloped ones (ramps) ask for the height under the point.
    void SetHeight(dtPolyRef ref, glm::vec3& p) const;
    // Whether `p` lies inside the ground polygon `ref`, seen from above.
    bool InsidePolygon(dtPolyRef ref, const glm::vec3& p) const;
    bool LevelHeight(dtPolyRef ref, float& h) const;
    // The polygon's height when all its corners and detail points share it; infinity if not.
    static float ReadLevel(const dtMeshTile& tile, const dtPoly& poly, size_t ip);
    static constexpr float kUnknown = std::numeric_limits<float>::quiet_NaN();
    static constexpr float kSloped = std::numeric_limits<float>::infinity();
    mutable const dtMeshTile* levelTile = nullptr;
    mutable std::vector<float> level;  // per polygon of levelTile: its height, kSloped, kUnknown

    // --- Crowd agents ----------------------------------------------------------------------

    static bool Steering(const Agent& a) { return a.travelling && !a.stopped; }

    dtCrowdAgentParams CrowdParams(const Agent& a) const;

    void PushCrowdParams(Agent& a);

    void ZeroCrowdVelocity(const Agent& a);

    void LeaveCrowd(Agent& a);

    // --- Placing and planning --------------------------------------------------------------

    // Puts the agent on the mesh at the nearest point to p; off the mesh it waits at p.
    void Place(Agent& a, glm::vec3 p);

    // Snaps the destination and starts walking there (cheap agents queue for search time).
    void Plan(NavAgentId id, Agent& a);

    void Arrive(Agent& a);

    // Moves a directly driven agent along the surface towards `to`, keeping its place in the
    // crowd (or its polygon and path corners); see MoveAgent.
    glm::vec3 Drive(NavAgentId id, Agent& a, glm::vec3 to);

    // Turns a finished search into corners from where the agent stands now.
    void TakePath(NavAgentId id, Agent& a, dtStatus status, int npath);

    // Runs queued path searches for cheap agents until this frame's node budget is spent.
    void RunPlans();

    // --- Per-frame movement ----------------------------------------------------------------

    // Cheap agents: walk the corners at the agent's speed, braking to stop at the goal, with
    // each step held on the surface and its height taken from the mesh.
    void StepCheap(NavAgentId id, Agent& a, float dt);

    void StepCrowd(float dt);

    // Each steering crowd agent avoids others only while one is within its neighbour range
    // (the crowd's own query range, plus the other's radius and a step of slack).
    void NoteWhoIsAlone();

    float CrowdRemaining(const Agent& a) const;
};

// A mesh with its queries and crowd, made while the previous one is still in use.
struct RecastNav::Staged {
    using NavMeshPtr = recast::NavMeshPtr;
    using QueryPtr = recast::QueryPtr;
    using CrowdPtr = recast::CrowdPtr;
    bool ready = false;
    NavMeshPtr mesh;  // null: no mesh
    QueryPtr query, planQuery;
    CrowdPtr crowd;
};

}  // namespace glint
