/*
 * Keeps a table of agents on a Detour mesh: those that avoid each other sit in a dtCrowd, the
 * others follow planned corners on their own. PrepareBuild stages a mesh with its queries and
 * crowd beside the live one, CommitBuild swaps it in and restarts the agents on it, and Build does
 * both. Place is the common restart: it drops the crowd slot, polygon and path but keeps
 * `travelling` and `wanted`, so callers follow it with Plan to resume a journey. Update runs path
 * searches first, then the cheap agents, then the crowd.
 */
#include "engine/nav/recast_mesh_build.h"
#include "engine/nav/recast_nav_impl.h"

namespace glint {

using namespace recast;

// Puts the agent on the mesh at the nearest point to p; off the mesh it waits at p.
void RecastNav::Impl::Place(Agent& a, glm::vec3 p) {
    // The old slot goes first: addAgent below takes a new one, and crowdIdx can remember only one.
    if (a.crowd) LeaveCrowd(a);
    a.ref = 0;
    a.corners.clear();
    a.next = 0;
    a.speed = 0.0f;
    a.vel = glm::vec3(0.0f);
    // Set before the early returns, so a disabled agent, a missing mesh or a failed snap all leave
    // the agent at p.
    a.pos = p;
    if (!a.enabled || !mesh) return;
    glm::vec3 on;
    // `false` rules out the search of the whole mesh: an agent far from any surface stays put
    // rather than jumping across the scene.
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
    // addAgent gives -1 when no slot is free, and the agent then keeps the snapped point.
    // Otherwise the crowd's own position is copied back, since addAgent looks up the nearest
    // polygon itself.
    if (a.crowdIdx >= 0) a.pos = V(crowd->getAgent(a.crowdIdx)->npos);
}

void RecastNav::Impl::Arrive(Agent& a) {
    // Steering() reads this flag, so it has to be false before the crowd parameters are pushed
    // below.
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
glm::vec3 RecastNav::Impl::Drive(NavAgentId id, Agent& a, glm::vec3 to) {
    // With no mesh there is no surface to hold the agent, so it simply follows the object.
    if (!mesh) {
        a.pos = to;
        return to;
    }
    if (a.crowdIdx >= 0) {
        // The corridor moves its start along the surface (walls stop it, it slides along
        // them), takes the height there and keeps the rest of the route.
        dtCrowdAgent* ag = crowd->getEditableAgent(a.crowdIdx);
        if (ag->corridor.movePosition(F(to), query.get(), &filter)) {
            // The crowd steps from npos, so it has to match the corridor's new start.
            dtVcopy(ag->npos, ag->corridor.getPos());
            a.pos = V(ag->npos);
            return a.pos;
        }
    } else if (!a.crowd && a.ref && mesh->isValidPolyRef(a.ref)) {
        dtPolyRef visited[kVisitedMax];
        int nvisited = 0;
        float result[3];
        // The visited list runs from the start polygon to the one under the result, so its last
        // entry becomes the agent's new polygon.
        const dtStatus status = query->moveAlongSurface(a.ref, F(a.pos), F(to), &filter, result,
                                                        visited, &nvisited, kVisitedMax);
        if (dtStatusSucceed(status)) {
            glm::vec3 p = V(result);
            dtPolyRef end = nvisited > 0 ? visited[nvisited - 1] : a.ref;
            // The call still succeeds when it crosses more than 16 polygons, but the list is cut
            // short and its last entry is not where the move ended. If the narrow lookup finds
            // nothing, that entry is used all the same.
            if (status & DT_BUFFER_TOO_SMALL) {  // a long move: find the polygon it ended on
                glm::vec3 on;
                if (dtPolyRef r = Nearest(p, {0.5f, 4.0f, 0.5f}, on)) end = r;
            }
            // moveAlongSurface does not project its result onto the surface height, so the height
            // is set separately.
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

RecastNav::RecastNav(const RecastNavOptions& options) : impl_(std::make_unique<Impl>(options)) {}
// Defaulted here, not in the header, because unique_ptr needs the complete Impl and Staged to
// delete them.
RecastNav::~RecastNav() = default;

bool RecastNav::Build(const std::string& sceneName, const std::vector<NavBox>& boxes,
                      const NavBuildSettings& settings, std::string& error) {
    bool ok = false;
    // PrepareBuild accepts an empty list as a request for no mesh, but here it counts as a
    // failure: `ok` stays false and the builder is run only for its error text.
    if (boxes.empty())
        nav::BuildNavMesh(sceneName, boxes, settings, error);  // an error here: say why
    else
        ok = PrepareBuild(sceneName, boxes, settings, error);
    if (!ok) {
        // A failed build leaves no mesh.
        staged_ = std::make_unique<Staged>();
        // Ready with a null mesh: CommitBuild then takes the old mesh away and puts nothing in its
        // place.
        staged_->ready = true;
    }
    CommitBuild();
    if (ok) error.clear();
    return ok;
}

// Works on locals and assigns staged_ only at the end, so a failure leaves the mesh in use, and
// any build staged earlier, as they were.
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
            // Keep is handed a reference, so this function still owns the mesh and can stage it.
            m.meshes.Keep(key, *mesh);
        }
        QueryPtr query(dtAllocNavMeshQuery()), planQuery(dtAllocNavMeshQuery());
        CrowdPtr crowd(dtAllocCrowd());
        // maxCrowdAgents may be 0; the crowd then still gets one slot, so a crowd exists whenever
        // a mesh does. That slot stays empty, because AddAgent checks the option itself.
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
        // Set 0 was copied, changed and is written back, so the fields not named above keep
        // Detour's defaults.
        crowd->setObstacleAvoidanceParams(0, &oa);
        // The queries and the crowd hold raw pointers to the mesh. Moving the unique_ptr does not
        // move the mesh itself, so those pointers stay valid.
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
    // Taken out of staged_ first, so a second commit without a new PrepareBuild does nothing.
    std::unique_ptr<Staged> staged = std::move(staged_);
    Impl& m = *impl_;
    for (Agent& a : m.agents) {
        // Agents leave while the old crowd still exists. Their polygon refs are zeroed too, since
        // a ref means nothing in another mesh.
        if (a.used && a.crowd) m.LeaveCrowd(a);
        a.ref = 0;
        a.goalRef = 0;
        a.queued = false;
        a.corners.clear();
    }
    // The crowd and queries point into the mesh, so they are freed before it.
    m.crowd.reset();
    m.query.reset();
    m.planQuery.reset();
    m.mesh.reset();
    // Points at a tile of the mesh just freed; null makes the level heights be read again.
    m.levelTile = nullptr;
    m.planning = {};
    m.planQueue.clear();
    m.lastMoveRef = 0;
    // Agents keep their position, `travelling` and `wanted`, so a later commit that brings a mesh
    // can resume their journeys.
    if (!staged->mesh) return;

    // The cast picks the const getTile, the overload that Detour makes public. The mesh has a
    // single tile, so index 0 is all of it.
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

// Unlike a commit without a mesh, this also forgets the agents and frees their ids. The crowd and
// queries again go before the mesh they point to.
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
    // crowdAgents counts avoidance agents that are disabled or off the mesh too, which reserves
    // their slots: with a capacity of 64 and 10 of 64 disabled, a 65th is still refused.
    if (params.avoidance && m.crowdAgents >= m.opt.maxCrowdAgents) return {};
    const NavAgentId id = m.ids.Make();
    // Growing the vector can move every Agent, so the reference is taken only afterwards.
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
        // Has to come before the record is wiped, which would lose the crowd index.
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
    // Kept as asked, not snapped, so each later Plan can snap it afresh onto the mesh of that
    // time.
    a->wanted = destination;
    const bool wasTravelling = a->travelling;
    a->travelling = true;
    // Only the change from standing to travelling alters whether the agent steers; a new
    // destination on the way needs no push.
    if (a->crowd && !wasTravelling) m.PushCrowdParams(*a);  // steering now: avoidance on
    m.Plan(id, *a);
}

void RecastNav::SetStopped(NavAgentId id, bool stopped) {
    Impl& m = *impl_;
    Agent* a = m.Get(id);
    if (!a || a->stopped == stopped) return;
    a->stopped = stopped;
    if (stopped) {
        // The path and `travelling` are kept, so releasing the agent carries on along its route,
        // picking up speed from zero.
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
        // Cleared before Place, which then stops after resetting the agent instead of putting it
        // back on the mesh. `travelling` survives, so enabling can plan again.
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
    // Set before Place, which would otherwise return before snapping.
    a->enabled = true;
    m.Place(*a, position);
    if (a->travelling) m.Plan(id, *a);
}

void RecastNav::SetRadius(NavAgentId id, float radius) {
    Impl& m = *impl_;
    Agent* a = m.Get(id);
    if (!a) return;
    // Out-of-range values are clamped and non-finite ones keep the current radius: with a crowd
    // limit of 1, a radius of 5 becomes 1 and NaN changes nothing.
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
    // Nothing is pushed here: Detour's crowd parameters have no field for a stopping distance.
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
    // The agent's own position is not updated here; SetEnabled supplies a new one when it is
    // turned on again.
    if (!a->enabled) return to;  // nothing holds a disabled agent's object
    return m.Drive(id, *a, to);
}

NavAgentParams RecastNav::AgentParams(NavAgentId id) const {
    const Agent* a = impl_->Get(id);
    return a ? a->params : NavAgentParams{};
}

void RecastNav::Update(float dt) {
    Impl& m = *impl_;
    // Cleared before the early return, so a paused frame reports no moved agents rather than
    // repeating the last list.
    m.moved.clear();
    if (!m.mesh || !std::isfinite(dt) || dt <= 0.0f) return;  // paused, or nothing to walk on
    // Searches run before the steps, so a path finished now can be walked in the same frame.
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
    // The crowd works out velocity for its own agents, so it is read from there; `vel` serves the
    // cheap ones.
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
        // With the next corner 5 away, 10 of path after it and the goal 6 past a truncated end,
        // the result is 5 + 10 + 6 = 21.
        const Corner& c = a->corners[a->next];
        const float beyond = a->truncated ? Flat(a->corners.back().pos, a->goal) : 0.0f;
        return Flat(a->pos, c.pos) + c.rest + beyond;
    }
    return a->queued || m.planning == id ? Flat(a->pos, a->goal) : 0.0f;
}

void RecastNav::DebugPaths(std::vector<std::vector<glm::vec3>>& out) const {
    out.clear();
    const Impl& m = *impl_;
    if (!m.mesh) return;
    // Three floats for each point, shared by all agents in the loop; findStraightPath is given the
    // same limit of maxPathPolys points.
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
        // A lone point means there is no path to draw yet. The crowd loop above starts at 1
        // because point 0 is the corridor's start, where the agent already stands.
        if (line.size() > 1) out.push_back(std::move(line));
    }
}

int RecastNav::LastMeshSource() const { return impl_->meshes.lastFound(); }

int RecastNav::PendingPlans() const {
    const Impl& m = *impl_;
    // `planning` holds an id, so it counts only while Get still finds a live agent for it.
    int n = m.Get(m.planning) ? 1 : 0;
    for (const Agent& a : m.agents) n += (a.used && a.queued) ? 1 : 0;
    return n;
}

std::unique_ptr<NavSystem> MakeRecastNav() { return std::make_unique<RecastNav>(); }
std::unique_ptr<NavSystem> MakeRecastNav(const RecastNavOptions& options) {
    return std::make_unique<RecastNav>(options);
}

}  // namespace glint
