#include "engine/nav/recast_nav.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <glm/geometric.hpp>
#include <limits>

#include "engine/nav/nav_mesh_cache.h"
#include "engine/nav/recast_mesh_build.h"

namespace glint {
namespace {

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

bool Finite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
float* F(glm::vec3& v) { return &v.x; }
// Paths are walked and measured on the ground plane: heights come from the mesh.
// Distances on the ground plane stay far from where hypot's care about overflow matters.
float Flat(glm::vec3 a, glm::vec3 b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}
glm::vec3 V(const float* f) { return {f[0], f[1], f[2]}; }

float Clamped(float v, float lo, float hi, float fallback) {
    return std::isfinite(v) ? std::clamp(v, lo, hi) : fallback;
}

NavAgentParams Sanitized(NavAgentParams p, float maxRadius) {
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

}  // namespace

struct RecastNav::Impl {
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
        opt.maxCrowdAgentRadius = Clamped(opt.maxCrowdAgentRadius, 0.05f, 10.0f, 1.0f);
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
    dtPolyRef Nearest(glm::vec3 p, glm::vec3 half, glm::vec3& onMesh) const {
        dtPolyRef ref = 0;
        float pt[3];
        if (dtStatusFailed(query->findNearestPoly(F(p), F(half), &filter, &ref, pt)) || !ref)
            return 0;
        onMesh = V(pt);
        return ref;
    }

    // Looks close first, then wider; `anywhere` finally searches the whole mesh, for
    // destinations that should lead somewhere however far off they are. The search only sees
    // polygons whose bounds touch the box, so a point found farther out than the box reaches
    // may not be the nearest one: that takes the next, wider look.
    dtPolyRef Snap(glm::vec3 p, bool anywhere, glm::vec3& onMesh) const {
        if (!query || !Finite(p)) return 0;
        for (float reach : {2.0f, 8.0f}) {
            const dtPolyRef r = Nearest(p, {reach, 2.0f * reach, reach}, onMesh);
            if (r && Flat(p, onMesh) <= reach) return r;
        }
        if (!anywhere) return 0;
        const glm::vec3 reach = glm::max(glm::abs(p - meshMin), glm::abs(p - meshMax));
        return Nearest(p, reach + 1.0f, onMesh);
    }

    // Most of an arena is level floor, where the height is the polygon's own: it is read once
    // per level polygon, and only sloped ones (ramps) ask for the height under the point.
    void SetHeight(dtPolyRef ref, glm::vec3& p) const {
        float h;
        if (LevelHeight(ref, h) || dtStatusSucceed(query->getPolyHeight(ref, F(p), &h))) p.y = h;
    }
    // Whether `p` lies inside the ground polygon `ref`, seen from above.
    bool InsidePolygon(dtPolyRef ref, const glm::vec3& p) const {
        const dtMeshTile* tile = nullptr;
        const dtPoly* poly = nullptr;
        if (dtStatusFailed(mesh->getTileAndPolyByRef(ref, &tile, &poly)) ||
            poly->getType() != DT_POLYTYPE_GROUND)
            return false;
        float verts[DT_VERTS_PER_POLYGON * 3];
        for (int i = 0; i < poly->vertCount; ++i)
            dtVcopy(&verts[i * 3], &tile->verts[poly->verts[i] * 3]);
        return dtPointInPolygon(&p.x, verts, poly->vertCount);
    }
    bool LevelHeight(dtPolyRef ref, float& h) const {
        const dtMeshTile* tile = nullptr;
        const dtPoly* poly = nullptr;
        if (dtStatusFailed(mesh->getTileAndPolyByRef(ref, &tile, &poly))) return false;
        const size_t ip = static_cast<size_t>(poly - tile->polys);
        if (tile != levelTile) {
            levelTile = tile;
            level.assign(static_cast<size_t>(tile->header->polyCount), kUnknown);
        }
        float& known = level[ip];
        if (std::isnan(known)) known = ReadLevel(*tile, *poly, ip);
        h = known;
        return std::isfinite(known);
    }
    // The polygon's height when all its corners and detail points share it; infinity if not.
    static float ReadLevel(const dtMeshTile& tile, const dtPoly& poly, size_t ip) {
        constexpr float kSame = 1e-3f;
        const float y = tile.verts[poly.verts[0] * 3 + 1];
        for (int i = 1; i < poly.vertCount; ++i)
            if (std::abs(tile.verts[poly.verts[i] * 3 + 1] - y) > kSame) return kSloped;
        if (tile.detailMeshes) {
            const dtPolyDetail& d = tile.detailMeshes[ip];
            for (unsigned k = 0; k < d.vertCount; ++k)
                if (std::abs(tile.detailVerts[(d.vertBase + k) * 3 + 1] - y) > kSame)
                    return kSloped;
        }
        return y;
    }
    static constexpr float kUnknown = std::numeric_limits<float>::quiet_NaN();
    static constexpr float kSloped = std::numeric_limits<float>::infinity();
    mutable const dtMeshTile* levelTile = nullptr;
    mutable std::vector<float> level;  // per polygon of levelTile: its height, kSloped, kUnknown

    // --- Crowd agents ----------------------------------------------------------------------

    static bool Steering(const Agent& a) { return a.travelling && !a.stopped; }

    dtCrowdAgentParams CrowdParams(const Agent& a) const {
        dtCrowdAgentParams p{};
        p.radius = a.params.radius;
        p.height = a.params.height;
        p.maxAcceleration = a.params.acceleration;
        p.maxSpeed = a.stopped ? 0.0f : a.params.speed;
        p.collisionQueryRange = a.params.radius * 12.0f;
        p.pathOptimizationRange = a.params.radius * 30.0f;
        p.separationWeight = 2.0f;
        // Avoidance and separation are for an agent steering to a destination. A held one, or
        // one with nowhere to go (standing, or driven by its object, as the player is), would
        // only sample velocities up to zero; the others still avoid it and collisions still
        // keep it apart from them.
        p.updateFlags = !Steering(a) ? kHeldCrowdFlags : a.alone ? kAloneCrowdFlags : kCrowdFlags;
        p.obstacleAvoidanceType = 0;
        p.queryFilterType = 0;
        return p;
    }

    void PushCrowdParams(Agent& a) {
        if (a.crowdIdx < 0) return;
        const dtCrowdAgentParams p = CrowdParams(a);
        crowd->updateAgentParameters(a.crowdIdx, &p);
    }

    void ZeroCrowdVelocity(const Agent& a) {
        if (a.crowdIdx < 0) return;
        dtCrowdAgent* ag = crowd->getEditableAgent(a.crowdIdx);
        dtVset(ag->vel, 0, 0, 0);
        dtVset(ag->dvel, 0, 0, 0);
        dtVset(ag->nvel, 0, 0, 0);
    }

    void LeaveCrowd(Agent& a) {
        if (a.crowdIdx >= 0 && crowd) crowd->removeAgent(a.crowdIdx);
        a.crowdIdx = -1;
    }

    // --- Placing and planning --------------------------------------------------------------

    // Puts the agent on the mesh at the nearest point to p; off the mesh it waits at p.
    void Place(Agent& a, glm::vec3 p) {
        if (a.crowd) LeaveCrowd(a);
        a.ref = 0;
        a.corners.clear();
        a.next = 0;
        a.speed = 0.0f;
        a.vel = glm::vec3(0.0f);
        a.pos = p;
        if (!a.enabled || !mesh) return;
        glm::vec3 on;
        const dtPolyRef ref = Snap(p, false, on);
        if (!ref) return;
        a.pos = on;
        if (!a.crowd) {
            a.ref = ref;
            SetHeight(ref, a.pos);
            return;
        }
        const dtCrowdAgentParams params = CrowdParams(a);
        a.crowdIdx = crowd->addAgent(F(a.pos), &params);
        if (a.crowdIdx >= 0) a.pos = V(crowd->getAgent(a.crowdIdx)->npos);
    }

    // Snaps the destination and starts walking there (cheap agents queue for search time).
    void Plan(NavAgentId id, Agent& a) {
        if (planning == id) planning = {};  // an older search for this agent is void
        a.truncated = false;
        a.goalRef = mesh ? Snap(a.wanted, true, a.goal) : 0;
        if (!a.goalRef || !a.enabled) return;
        if (a.crowd) {
            if (a.crowdIdx >= 0) crowd->requestMoveTarget(a.crowdIdx, a.goalRef, F(a.goal));
            return;
        }
        if (!a.queued) {
            a.queued = true;
            planQueue.push_back(id);
        }
    }

    void Arrive(Agent& a) {
        a.travelling = false;
        a.corners.clear();
        a.next = 0;
        a.speed = 0.0f;
        a.vel = glm::vec3(0.0f);
        if (a.crowdIdx >= 0) {
            crowd->resetMoveTarget(a.crowdIdx);
            ZeroCrowdVelocity(a);
            PushCrowdParams(a);  // no longer steering
        }
    }

    // Moves a directly driven agent along the surface towards `to`, keeping its place in the
    // crowd (or its polygon and path corners); see MoveAgent.
    glm::vec3 Drive(NavAgentId id, Agent& a, glm::vec3 to) {
        if (!mesh) {
            a.pos = to;
            return to;
        }
        if (a.crowdIdx >= 0) {
            // The corridor moves its start along the surface (walls stop it, it slides along
            // them), takes the height there and keeps the rest of the route.
            dtCrowdAgent* ag = crowd->getEditableAgent(a.crowdIdx);
            if (ag->corridor.movePosition(F(to), query.get(), &filter)) {
                dtVcopy(ag->npos, ag->corridor.getPos());
                a.pos = V(ag->npos);
                return a.pos;
            }
        } else if (!a.crowd && a.ref && mesh->isValidPolyRef(a.ref)) {
            dtPolyRef visited[kVisitedMax];
            int nvisited = 0;
            float result[3];
            const dtStatus status = query->moveAlongSurface(a.ref, F(a.pos), F(to), &filter, result,
                                                            visited, &nvisited, kVisitedMax);
            if (dtStatusSucceed(status)) {
                glm::vec3 p = V(result);
                dtPolyRef end = nvisited > 0 ? visited[nvisited - 1] : a.ref;
                if (status & DT_BUFFER_TOO_SMALL) {  // a long move: find the polygon it ended on
                    glm::vec3 on;
                    if (dtPolyRef r = Nearest(p, {0.5f, 4.0f, 0.5f}, on)) end = r;
                }
                SetHeight(end, p);
                a.ref = end;
                a.pos = p;
                return p;
            }
        }
        // Off the mesh, or the crowd could not take it: start again where the object is.
        if (planning == id) planning = {};
        Place(a, to);
        if (a.travelling) Plan(id, a);
        return to;
    }

    // Turns a finished search into corners from where the agent stands now.
    void TakePath(NavAgentId id, Agent& a, dtStatus status, int npath) {
        if (npath <= 0) return;
        const dtPolyRef* path = pathBuf.data();
        // The agent may have walked on (along an older path) while the search ran.
        if (path[0] != a.ref) {
            const dtPolyRef* it = std::find(path, path + npath, a.ref);
            if (it == path + npath) {
                Plan(id, a);  // it left the searched route: search again from here
                return;
            }
            npath -= static_cast<int>(it - path);
            path = it;
        }
        glm::vec3 end = a.goal;
        if (path[npath - 1] != a.goalRef) {  // unreachable: the closest point that is reachable
            float closest[3];
            if (dtStatusSucceed(
                    query->closestPointOnPoly(path[npath - 1], F(a.goal), closest, nullptr)))
                end = V(closest);
        }
        int n = 0;
        query->findStraightPath(F(a.pos), F(end), path, npath, straightBuf.data(),
                                straightFlags.data(), nullptr, &n, opt.maxPathPolys, 0);
        // The search flags a full buffer even when the path just fits, so look at the ends.
        a.truncated = ((status & DT_BUFFER_TOO_SMALL) && path[npath - 1] != a.goalRef) ||
                      (n > 0 && !(straightFlags[n - 1] & DT_STRAIGHTPATH_END));
        a.corners.clear();
        a.next = 0;
        a.stuckFrames = 0;
        // The first straight-path point is the start itself.
        for (int i = 1; i < n; ++i) a.corners.push_back({V(&straightBuf[3 * i]), 0.0f});
        float rest = 0.0f;
        for (size_t i = a.corners.size(); i-- > 0;) {
            a.corners[i].rest = rest;
            if (i > 0) rest += Flat(a.corners[i].pos, a.corners[i - 1].pos);
        }
        if (a.corners.empty() && !a.truncated) Arrive(a);  // standing on the goal already
    }

    // Runs queued path searches for cheap agents until this frame's node budget is spent.
    void RunPlans() {
        if (!mesh) return;
        int budget = opt.planNodesPerUpdate;
        while (budget > 0) {
            if (!planning.valid()) {
                if (planQueue.empty()) return;
                const NavAgentId id = planQueue.front();
                planQueue.pop_front();
                Agent* a = Get(id);
                if (!a || !a->queued || a->crowd) continue;
                a->queued = false;
                if (!a->enabled || !a->travelling || !a->ref || !a->goalRef) continue;
                if (dtStatusFailed(planQuery->initSlicedFindPath(a->ref, a->goalRef, F(a->pos),
                                                                 F(a->goal), &filter)))
                    continue;
                planning = id;
                budget -= 8;  // setting up and finishing a search is worth a few nodes
            }
            int done = 0;
            dtStatus status = planQuery->updateSlicedFindPath(std::max(budget, 1), &done);
            budget -= std::max(done, 1);
            if (dtStatusInProgress(status)) return;
            const NavAgentId id = planning;
            planning = {};
            int npath = 0;
            if (dtStatusSucceed(status))
                status =
                    planQuery->finalizeSlicedFindPath(pathBuf.data(), &npath, opt.maxPathPolys);
            Agent* a = Get(id);
            if (a && dtStatusSucceed(status)) TakePath(id, *a, status, npath);
        }
    }

    // --- Per-frame movement ----------------------------------------------------------------

    // Cheap agents: walk the corners at the agent's speed, braking to stop at the goal, with
    // each step held on the surface and its height taken from the mesh.
    void StepCheap(NavAgentId id, Agent& a, float dt) {
        if (a.next >= a.corners.size()) {
            if (a.queued || planning == id) return;  // its path is on the way
            if (a.travelling && a.truncated) {
                Plan(id, a);
            } else if (a.travelling || a.speed > 0.0f) {
                Arrive(a);  // walked onto the last corner, or nowhere to go
            }
            return;
        }
        const Corner& c = a.corners[a.next];
        const float remaining = Flat(a.pos, c.pos) + c.rest;
        // A path cut short ends on the way: walk all of it, then plan the rest.
        const float toGo = remaining - (a.truncated ? 0.0f : a.params.stoppingDistance);
        if (toGo <= 1e-3f) {
            if (a.truncated) {
                a.corners.clear();
                Plan(id, a);
            } else {
                Arrive(a);
            }
            return;
        }
        const float brake = std::sqrt(2.0f * a.params.acceleration * toGo);
        const float want = std::min(a.params.speed, a.truncated ? a.params.speed : brake);
        const float dv = a.params.acceleration * dt;
        a.speed = std::clamp(want, a.speed - dv, a.speed + dv);
        a.speed = std::max(a.speed, 0.0f);
        float left = std::min(a.speed * dt, toGo);
        if (left <= 0.0f) return;

        const glm::vec3 start = a.pos;
        glm::vec3 cur = a.pos;
        dtPolyRef ref = a.ref;
        dtPolyRef visited[kVisitedMax];
        while (left > 0.0f && a.next < a.corners.size()) {
            const glm::vec3 target = a.corners[a.next].pos;
            const float d = Flat(cur, target);
            glm::vec3 to = target;
            if (d > left) {
                to = cur + (target - cur) * (left / d);
                left = 0.0f;
            } else {
                left -= d;
                ++a.next;
            }
            // Most steps end inside the polygon they start on (polygons are convex): then the
            // step is the straight line, which is what the surface search would find.
            if (InsidePolygon(ref, to)) {
                cur = to;
                continue;
            }
            float result[3];
            int nvisited = 0;
            if (dtStatusFailed(query->moveAlongSurface(ref, F(cur), F(to), &filter, result, visited,
                                                       &nvisited, kVisitedMax)))
                break;
            if (nvisited > 0) ref = visited[nvisited - 1];
            cur = V(result);
        }
        SetHeight(ref, cur);
        a.ref = ref;
        a.pos = cur;
        a.vel = (cur - start) / dt;
        if (cur != start) moved.push_back(id);
        // Blocked (the mesh and the corners disagree): plan again from where it stands.
        // After a few tries that get nowhere it gives up where it stands.
        if (Flat(cur, start) < 0.1f * a.speed * dt) {
            if (++a.stuckFrames > 10) {
                a.stuckFrames = 0;
                if (++a.stuckPlans > 3) {
                    Arrive(a);
                } else {
                    Plan(id, a);
                }
            }
        } else {
            a.stuckFrames = 0;
            a.stuckPlans = 0;
        }
    }

    void StepCrowd(float dt) {
        if (!crowd || crowdAgents == 0) return;
        before.clear();
        bool steering = false;
        for (const Agent& a : agents) {
            before.push_back(a.pos);
            steering = steering || (a.crowd && a.crowdIdx >= 0 && Steering(a));
        }
        // One agent that steers nowhere (a player walking on its own) has nobody to meet and
        // no velocity of its own: the crowd's step would change nothing.
        if (!steering && crowdAgents == 1) return;
        NoteWhoIsAlone();
        const int steps = std::min(kMaxCrowdSteps, static_cast<int>(std::ceil(dt / kMaxCrowdStep)));
        for (int i = 0; i < steps; ++i) crowd->update(dt / static_cast<float>(steps), nullptr);
        for (size_t id = 0; id < agents.size(); ++id) {
            Agent& a = agents[id];
            if (!a.used || !a.crowd || a.crowdIdx < 0) continue;
            const dtCrowdAgent* ag = crowd->getAgent(a.crowdIdx);
            a.pos = V(ag->npos);
            if (a.travelling && ag->targetState == DT_CROWDAGENT_TARGET_FAILED) {
                Arrive(a);  // no path at all: it stays, and says it has nothing left to go
            } else if (a.travelling && !a.stopped &&
                       ag->targetState == DT_CROWDAGENT_TARGET_VALID) {
                const float left = CrowdRemaining(a);
                // Close enough, or pressed against something just short of the goal.
                const bool creeping = left < a.params.radius + kCrowdArrive &&
                                      dtVlen(ag->vel) < 0.1f * a.params.speed;
                if (left <= std::max(a.params.stoppingDistance, kCrowdArrive) || creeping)
                    Arrive(a);
            }
            if (a.pos != before[id]) moved.push_back(a.id);
        }
    }

    // Each steering crowd agent avoids others only while one is within its neighbour range
    // (the crowd's own query range, plus the other's radius and a step of slack).
    void NoteWhoIsAlone() {
        crowdMembers.clear();
        for (Agent& a : agents)
            if (a.used && a.crowd && a.crowdIdx >= 0) crowdMembers.push_back(&a);
        for (Agent* a : crowdMembers) {
            if (!Steering(*a)) continue;
            bool alone = true;
            for (const Agent* o : crowdMembers) {
                if (o == a) continue;
                const float reach = a->params.radius * 12.0f + o->params.radius + 1.0f;
                const float dx = o->pos.x - a->pos.x, dz = o->pos.z - a->pos.z;
                if (dx * dx + dz * dz <= reach * reach) {
                    alone = false;
                    break;
                }
            }
            if (alone == a->alone) continue;
            a->alone = alone;
            PushCrowdParams(*a);
        }
    }

    float CrowdRemaining(const Agent& a) const {
        const dtCrowdAgent* ag = crowd->getAgent(a.crowdIdx);
        if (ag->targetState != DT_CROWDAGENT_TARGET_VALID || ag->ncorners == 0)
            return Flat(a.pos, a.goal);
        float d = 0.0f;
        glm::vec3 p = a.pos;
        for (int i = 0; i < ag->ncorners; ++i) {
            const glm::vec3 c = V(&ag->cornerVerts[3 * i]);
            d += Flat(p, c);
            p = c;
        }
        // Only the next few corners are known; the rest is taken as a straight line.
        if (!(ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END))
            d += Flat(p, V(ag->targetPos));
        return d;
    }
};

// A mesh with its queries and crowd, made while the previous one is still in use.
struct RecastNav::Staged {
    bool ready = false;
    NavMeshPtr mesh;  // null: no mesh
    QueryPtr query, planQuery;
    CrowdPtr crowd;
};

RecastNav::RecastNav(const RecastNavOptions& options) : impl_(std::make_unique<Impl>(options)) {}
RecastNav::~RecastNav() = default;

bool RecastNav::Build(const std::string& sceneName, const std::vector<NavBox>& boxes,
                      const NavBuildSettings& settings, std::string& error) {
    bool ok = false;
    if (boxes.empty())
        nav::BuildNavMesh(sceneName, boxes, settings, error);  // an error here: say why
    else
        ok = PrepareBuild(sceneName, boxes, settings, error);
    if (!ok) {
        // A failed build leaves no mesh.
        staged_ = std::make_unique<Staged>();
        staged_->ready = true;
    }
    CommitBuild();
    if (ok) error.clear();
    return ok;
}

bool RecastNav::PrepareBuild(const std::string& sceneName, const std::vector<NavBox>& boxes,
                             const NavBuildSettings& settings, std::string& error) {
    Impl& m = *impl_;
    auto staged = std::make_unique<Staged>();
    staged->ready = true;
    if (!boxes.empty()) {
        // A mesh is built once per scene content and settings, then kept.
        const uint64_t key = nav::MeshKey(boxes, settings);
        NavMeshPtr mesh = m.meshes.Find(key);
        if (!mesh) {
            mesh = nav::BuildNavMesh(sceneName, boxes, settings, error);
            if (!mesh) return false;
            m.meshes.Keep(key, *mesh);
        }
        QueryPtr query(dtAllocNavMeshQuery()), planQuery(dtAllocNavMeshQuery());
        CrowdPtr crowd(dtAllocCrowd());
        if (!query || !planQuery || !crowd || dtStatusFailed(query->init(mesh.get(), 2048)) ||
            dtStatusFailed(planQuery->init(mesh.get(), 4096)) ||
            !crowd->init(std::max(1, m.opt.maxCrowdAgents), m.opt.maxCrowdAgentRadius,
                         mesh.get())) {
            error = "navigation mesh for scene '" + sceneName +
                    "': setting up path queries failed: out of memory";
            return false;
        }
        // One avoidance setting for everyone: adaptive sampling, medium quality.
        dtObstacleAvoidanceParams oa = *crowd->getObstacleAvoidanceParams(0);
        oa.velBias = 0.5f;
        oa.adaptiveDivs = 7;
        oa.adaptiveRings = 2;
        oa.adaptiveDepth = 3;
        crowd->setObstacleAvoidanceParams(0, &oa);
        staged->mesh = std::move(mesh);
        staged->query = std::move(query);
        staged->planQuery = std::move(planQuery);
        staged->crowd = std::move(crowd);
    }
    staged_ = std::move(staged);
    return true;
}

void RecastNav::DiscardBuild() { staged_.reset(); }

void RecastNav::CommitBuild() {
    if (!staged_ || !staged_->ready) return;
    std::unique_ptr<Staged> staged = std::move(staged_);
    Impl& m = *impl_;
    for (Agent& a : m.agents) {
        if (a.used && a.crowd) m.LeaveCrowd(a);
        a.ref = 0;
        a.goalRef = 0;
        a.queued = false;
        a.corners.clear();
    }
    m.crowd.reset();
    m.query.reset();
    m.planQuery.reset();
    m.mesh.reset();
    m.levelTile = nullptr;
    m.planning = {};
    m.planQueue.clear();
    m.lastMoveRef = 0;
    if (!staged->mesh) return;

    const dtMeshTile* tile = static_cast<const dtNavMesh*>(staged->mesh.get())->getTile(0);
    if (tile && tile->header) {
        m.meshMin = V(tile->header->bmin);
        m.meshMax = V(tile->header->bmax);
    }
    m.mesh = std::move(staged->mesh);
    m.query = std::move(staged->query);
    m.planQuery = std::move(staged->planQuery);
    m.crowd = std::move(staged->crowd);

    // Agents made before the mesh (or for the previous one) start again on this one.
    for (size_t id = 0; id < m.agents.size(); ++id) {
        Agent& a = m.agents[id];
        if (!a.used) continue;
        m.Place(a, a.pos);
        if (a.travelling) m.Plan(a.id, a);
    }
}

void RecastNav::Clear() {
    Impl& m = *impl_;
    m.crowd.reset();
    m.query.reset();
    m.planQuery.reset();
    m.mesh.reset();
    m.levelTile = nullptr;
    m.agents.clear();
    m.ids.FreeAll();
    m.moved.clear();
    m.planQueue.clear();
    m.planning = {};
    m.crowdAgents = 0;
    m.lastMoveRef = 0;
}

bool RecastNav::HasMesh() const { return impl_->mesh != nullptr; }

NavAgentId RecastNav::AddAgent(const NavAgentParams& params, glm::vec3 position) {
    Impl& m = *impl_;
    if (!Finite(position)) return {};
    if (params.avoidance && m.crowdAgents >= m.opt.maxCrowdAgents) return {};
    const NavAgentId id = m.ids.Make();
    if (m.agents.size() <= id.index) m.agents.resize(id.index + 1u);
    Agent& a = m.agents[id.index];
    a = Agent{};
    a.id = id;
    a.used = true;
    a.crowd = params.avoidance;
    a.params = Sanitized(params, a.crowd ? m.opt.maxCrowdAgentRadius : 100.0f);
    m.Place(a, position);
    // Off the mesh it is kept, standing, until it is moved somewhere walkable.
    if (a.crowd) ++m.crowdAgents;
    return id;
}

void RecastNav::RemoveAgent(NavAgentId id) {
    Impl& m = *impl_;
    Agent* a = m.Get(id);
    if (!a) return;
    if (a->crowd) {
        m.LeaveCrowd(*a);
        --m.crowdAgents;
    }
    if (m.planning == id) m.planning = {};
    *a = Agent{};
    m.ids.Free(id);
}

void RecastNav::SetDestination(NavAgentId id, glm::vec3 destination) {
    Impl& m = *impl_;
    Agent* a = m.Get(id);
    if (!a || !Finite(destination)) return;
    a->wanted = destination;
    const bool wasTravelling = a->travelling;
    a->travelling = true;
    if (a->crowd && !wasTravelling) m.PushCrowdParams(*a);  // steering now: avoidance on
    m.Plan(id, *a);
}

void RecastNav::SetStopped(NavAgentId id, bool stopped) {
    Impl& m = *impl_;
    Agent* a = m.Get(id);
    if (!a || a->stopped == stopped) return;
    a->stopped = stopped;
    if (stopped) {
        a->speed = 0.0f;
        a->vel = glm::vec3(0.0f);
    }
    if (a->crowd) {
        m.PushCrowdParams(*a);
        if (stopped) m.ZeroCrowdVelocity(*a);
    }
}

void RecastNav::SetEnabled(NavAgentId id, bool enabled, glm::vec3 position) {
    Impl& m = *impl_;
    Agent* a = m.Get(id);
    if (!a) return;
    if (!enabled) {
        if (!a->enabled) return;
        a->enabled = false;
        if (m.planning == id) m.planning = {};
        m.Place(*a, a->pos);  // out of the crowd, no path, standing
        return;
    }
    if (!Finite(position)) position = a->pos;
    if (a->enabled) {  // already on: just follow the object
        Teleport(id, position);
        return;
    }
    a->enabled = true;
    m.Place(*a, position);
    if (a->travelling) m.Plan(id, *a);
}

void RecastNav::SetRadius(NavAgentId id, float radius) {
    Impl& m = *impl_;
    Agent* a = m.Get(id);
    if (!a) return;
    a->params.radius =
        Clamped(radius, 0.01f, a->crowd ? m.opt.maxCrowdAgentRadius : 100.0f, a->params.radius);
    if (a->crowd) m.PushCrowdParams(*a);
}

void RecastNav::SetSpeed(NavAgentId id, float speed) {
    Impl& m = *impl_;
    Agent* a = m.Get(id);
    if (!a) return;
    a->params.speed = Clamped(speed, 0.0f, 1000.0f, a->params.speed);
    if (a->crowd) m.PushCrowdParams(*a);
}

void RecastNav::SetAcceleration(NavAgentId id, float acceleration) {
    Impl& m = *impl_;
    Agent* a = m.Get(id);
    if (!a) return;
    a->params.acceleration = Clamped(acceleration, 0.0f, 10000.0f, a->params.acceleration);
    if (a->crowd) m.PushCrowdParams(*a);
}

void RecastNav::SetStoppingDistance(NavAgentId id, float distance) {
    Agent* a = impl_->Get(id);
    if (!a) return;
    a->params.stoppingDistance = Clamped(distance, 0.0f, 1e6f, a->params.stoppingDistance);
}

void RecastNav::Teleport(NavAgentId id, glm::vec3 position) {
    Impl& m = *impl_;
    Agent* a = m.Get(id);
    if (!a || !Finite(position) || !a->enabled) return;
    if (glm::distance(position, a->pos) < kNoticeableMove) return;
    if (m.planning == id) m.planning = {};
    m.Place(*a, position);
    if (a->travelling) m.Plan(id, *a);
}

glm::vec3 RecastNav::MoveAgent(NavAgentId id, glm::vec3 to) {
    Impl& m = *impl_;
    Agent* a = m.Get(id);
    if (!a) return to;
    if (!Finite(to)) return a->pos;
    if (!a->enabled) return to;  // nothing holds a disabled agent's object
    return m.Drive(id, *a, to);
}

NavAgentParams RecastNav::AgentParams(NavAgentId id) const {
    const Agent* a = impl_->Get(id);
    return a ? a->params : NavAgentParams{};
}

void RecastNav::Update(float dt) {
    Impl& m = *impl_;
    m.moved.clear();
    if (!m.mesh || !std::isfinite(dt) || dt <= 0.0f) return;  // paused, or nothing to walk on
    m.RunPlans();
    for (size_t id = 0; id < m.agents.size(); ++id) {
        Agent& a = m.agents[id];
        if (a.used && !a.crowd && a.enabled && !a.stopped && a.ref) m.StepCheap(a.id, a, dt);
    }
    m.StepCrowd(dt);
}

const std::vector<NavAgentId>& RecastNav::MovedAgents() const { return impl_->moved; }

glm::vec3 RecastNav::AgentPosition(NavAgentId id) const {
    const Agent* a = impl_->Get(id);
    return a ? a->pos : glm::vec3(0.0f);
}

glm::vec3 RecastNav::AgentVelocity(NavAgentId id) const {
    const Impl& m = *impl_;
    const Agent* a = m.Get(id);
    if (!a) return glm::vec3(0.0f);
    if (a->crowd)
        return a->crowdIdx >= 0 ? V(m.crowd->getAgent(a->crowdIdx)->vel) : glm::vec3(0.0f);
    return a->vel;
}

float RecastNav::RemainingDistance(NavAgentId id) const {
    const Impl& m = *impl_;
    const Agent* a = m.Get(id);
    if (!a || !a->travelling || !a->goalRef) return 0.0f;
    if (a->crowd) return a->crowdIdx >= 0 ? m.CrowdRemaining(*a) : 0.0f;
    if (a->next < a->corners.size()) {
        const Corner& c = a->corners[a->next];
        const float beyond = a->truncated ? Flat(a->corners.back().pos, a->goal) : 0.0f;
        return Flat(a->pos, c.pos) + c.rest + beyond;
    }
    return a->queued || m.planning == id ? Flat(a->pos, a->goal) : 0.0f;
}

glm::vec3 RecastNav::MoveAlongSurface(glm::vec3 from, glm::vec3 to) {
    Impl& m = *impl_;
    if (!m.mesh) return to;
    if (!Finite(to)) return from;
    if (!Finite(from)) return to;
    dtPolyRef ref = 0;
    glm::vec3 start;
    // The player moves once a frame from where the last call left it: skip the search then.
    if (m.lastMoveRef && glm::distance(from, m.lastMovePos) < 1e-4f &&
        m.mesh->isValidPolyRef(m.lastMoveRef)) {
        ref = m.lastMoveRef;
        start = m.lastMovePos;
    } else {
        ref = m.Snap(from, false, start);
        if (!ref) return to;  // nowhere near the mesh: nothing to hold it to
    }
    constexpr int kMaxVisited = 64;
    dtPolyRef visited[kMaxVisited];
    int nvisited = 0;
    float result[3];
    const dtStatus status = m.query->moveAlongSurface(ref, F(start), F(to), &m.filter, result,
                                                      visited, &nvisited, kMaxVisited);
    if (dtStatusFailed(status)) return start;
    glm::vec3 p = V(result);
    dtPolyRef end = nvisited > 0 ? visited[nvisited - 1] : ref;
    if (status & DT_BUFFER_TOO_SMALL) {  // a very long move: find the polygon it ended on
        glm::vec3 on;
        if (dtPolyRef r = m.Nearest(p, {0.5f, 4.0f, 0.5f}, on)) end = r;
    }
    m.SetHeight(end, p);
    m.lastMoveRef = end;
    m.lastMovePos = p;
    return p;
}

glm::vec3 RecastNav::SnapToSurface(glm::vec3 p) {
    const Impl& m = *impl_;
    glm::vec3 on;
    const dtPolyRef ref = m.Snap(p, false, on);
    if (!ref) return p;
    m.SetHeight(ref, on);
    return on;
}

bool RecastNav::FindPath(glm::vec3 from, glm::vec3 to, std::vector<glm::vec3>& corners) {
    corners.clear();
    Impl& m = *impl_;
    if (!m.mesh) return NavSystem::FindPath(from, to, corners);
    glm::vec3 start, end;
    const dtPolyRef startRef = m.Snap(from, true, start);
    const dtPolyRef endRef = m.Snap(to, true, end);
    if (!startRef || !endRef) return false;
    // The buffers are kept from call to call: the bot asks for a path every frame, and
    // clearing 64 KB each time cost more than the search.
    constexpr int kMaxPolys = 4096;
    std::vector<dtPolyRef>& polys = m.findPolys;
    std::vector<float>& straight = m.findStraight;
    polys.resize(kMaxPolys);
    straight.resize(static_cast<size_t>(kMaxPolys) * 3);
    int npolys = 0;
    const dtStatus status = m.query->findPath(startRef, endRef, F(start), F(end), &m.filter,
                                              polys.data(), &npolys, kMaxPolys);
    if (dtStatusFailed(status) || npolys == 0) return false;
    // A partial path ends at the polygon nearest the target: head for the point on it.
    glm::vec3 goal = end;
    const bool complete =
        polys[static_cast<size_t>(npolys - 1)] == endRef && !(status & DT_PARTIAL_RESULT);
    if (!complete) {
        float closest[3];
        if (dtStatusFailed(m.query->closestPointOnPoly(polys[static_cast<size_t>(npolys - 1)],
                                                       F(end), closest, nullptr)))
            return false;
        goal = V(closest);
    }
    int ncorners = 0;
    if (dtStatusFailed(m.query->findStraightPath(F(start), F(goal), polys.data(), npolys,
                                                 straight.data(), nullptr, nullptr, &ncorners,
                                                 kMaxPolys)))
        return false;
    corners.reserve(static_cast<size_t>(ncorners));
    for (int i = 0; i < ncorners; ++i) corners.push_back(V(&straight[static_cast<size_t>(i) * 3]));
    return complete;
}

void RecastNav::DebugTriangles(std::vector<glm::vec3>& out) const {
    out.clear();
    const Impl& m = *impl_;
    if (!m.mesh) return;
    const dtNavMesh& nm = *m.mesh;
    for (int t = 0; t < nm.getMaxTiles(); ++t) {
        const dtMeshTile* tile = nm.getTile(t);
        if (!tile || !tile->header) continue;
        for (int i = 0; i < tile->header->polyCount; ++i) {
            const dtPoly& poly = tile->polys[i];
            if (poly.getType() == DT_POLYTYPE_OFFMESH_CONNECTION) continue;
            const dtPolyDetail& pd = tile->detailMeshes[i];
            for (int j = 0; j < pd.triCount; ++j) {
                const unsigned char* tri = &tile->detailTris[(pd.triBase + j) * 4];
                for (int k = 0; k < 3; ++k) {
                    const float* v =
                        tri[k] < poly.vertCount
                            ? &tile->verts[poly.verts[tri[k]] * 3]
                            : &tile->detailVerts[(pd.vertBase + tri[k] - poly.vertCount) * 3];
                    out.push_back(V(v));
                }
            }
        }
    }
}

void RecastNav::DebugPaths(std::vector<std::vector<glm::vec3>>& out) const {
    out.clear();
    const Impl& m = *impl_;
    if (!m.mesh) return;
    std::vector<float> pts(static_cast<size_t>(m.opt.maxPathPolys) * 3);
    for (const Agent& a : m.agents) {
        if (!a.used || !a.enabled || !a.travelling) continue;
        std::vector<glm::vec3> line{a.pos};
        if (!a.crowd) {
            for (size_t i = a.next; i < a.corners.size(); ++i) line.push_back(a.corners[i].pos);
        } else if (a.crowdIdx >= 0) {
            const dtCrowdAgent* ag = m.crowd->getAgent(a.crowdIdx);
            const dtPathCorridor& cor = ag->corridor;
            int n = 0;
            if (cor.getPathCount() > 0 &&
                dtStatusSucceed(m.query->findStraightPath(
                    cor.getPos(), cor.getTarget(), cor.getPath(), cor.getPathCount(), pts.data(),
                    nullptr, nullptr, &n, m.opt.maxPathPolys, 0)))
                for (int i = 1; i < n; ++i) line.push_back(V(&pts[3 * i]));
        }
        if (line.size() > 1) out.push_back(std::move(line));
    }
}

int RecastNav::LastMeshSource() const { return impl_->meshes.lastFound(); }

int RecastNav::PendingPlans() const {
    const Impl& m = *impl_;
    int n = m.Get(m.planning) ? 1 : 0;
    for (const Agent& a : m.agents) n += (a.used && a.queued) ? 1 : 0;
    return n;
}

std::unique_ptr<NavSystem> MakeRecastNav() { return std::make_unique<RecastNav>(); }
std::unique_ptr<NavSystem> MakeRecastNav(const RecastNavOptions& options) {
    return std::make_unique<RecastNav>(options);
}

}  // namespace glint
