// Agents with avoidance: members of Detour's crowd, which walks them and keeps them apart.
#include "engine/nav/recast_nav_impl.h"

namespace glint {

using namespace recast;

dtCrowdAgentParams RecastNav::Impl::CrowdParams(const Agent& a) const {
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

void RecastNav::Impl::PushCrowdParams(Agent& a) {
    if (a.crowdIdx < 0) return;
    const dtCrowdAgentParams p = CrowdParams(a);
    crowd->updateAgentParameters(a.crowdIdx, &p);
}

void RecastNav::Impl::ZeroCrowdVelocity(const Agent& a) {
    if (a.crowdIdx < 0) return;
    dtCrowdAgent* ag = crowd->getEditableAgent(a.crowdIdx);
    dtVset(ag->vel, 0, 0, 0);
    dtVset(ag->dvel, 0, 0, 0);
    dtVset(ag->nvel, 0, 0, 0);
}

void RecastNav::Impl::LeaveCrowd(Agent& a) {
    if (a.crowdIdx >= 0 && crowd) crowd->removeAgent(a.crowdIdx);
    a.crowdIdx = -1;
}

void RecastNav::Impl::StepCrowd(float dt) {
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
        } else if (a.travelling && !a.stopped && ag->targetState == DT_CROWDAGENT_TARGET_VALID) {
            const float left = CrowdRemaining(a);
            // Close enough, or pressed against something just short of the goal.
            const bool creeping =
                left < a.params.radius + kCrowdArrive && dtVlen(ag->vel) < 0.1f * a.params.speed;
            if (left <= std::max(a.params.stoppingDistance, kCrowdArrive) || creeping) Arrive(a);
        }
        if (a.pos != before[id]) moved.push_back(a.id);
    }
}

// Each steering crowd agent avoids others only while one is within its neighbour range
// (the crowd's own query range, plus the other's radius and a step of slack).
void RecastNav::Impl::NoteWhoIsAlone() {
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

float RecastNav::Impl::CrowdRemaining(const Agent& a) const {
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
    if (!(ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END)) d += Flat(p, V(ag->targetPos));
    return d;
}

}  // namespace glint
