// Cheap agents: each follows a path planned for it (searched a slice a frame), walking its
// corners along the surface, with no neighbour search.
#include "engine/nav/recast_nav_impl.h"

namespace glint {

using namespace recast;

// Snaps the destination and starts walking there (cheap agents queue for search time).
void RecastNav::Impl::Plan(NavAgentId id, Agent& a) {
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

// Turns a finished search into corners from where the agent stands now.
void RecastNav::Impl::TakePath(NavAgentId id, Agent& a, dtStatus status, int npath) {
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
    query->findStraightPath(F(a.pos), F(end), path, npath, straightBuf.data(), straightFlags.data(),
                            nullptr, &n, opt.maxPathPolys, 0);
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
void RecastNav::Impl::RunPlans() {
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
            status = planQuery->finalizeSlicedFindPath(pathBuf.data(), &npath, opt.maxPathPolys);
        Agent* a = Get(id);
        if (a && dtStatusSucceed(status)) TakePath(id, *a, status, npath);
    }
}

// Cheap agents: walk the corners at the agent's speed, braking to stop at the goal, with
// each step held on the surface and its height taken from the mesh.
void RecastNav::Impl::StepCheap(NavAgentId id, Agent& a, float dt) {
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

}  // namespace glint
