/*
 * Keeps scene objects and the agents of a NavSystem in step, in both directions. A NavAgent adds
 * its agent when created and passes its settings on; when something else moves its object, it
 * queues itself with the NavBridge. Each bridge update first applies the queued moves to the
 * agents, then lets the system walk, then writes the walked positions back to the objects.
 * syncedPosition_ holds the place both sides last agreed on, and writing_ marks the bridge's own
 * moves so they are not queued as new ones. A simple NavSystem that walks in straight lines,
 * without a mesh, closes the code.
 */
#include "engine/nav/nav_agent.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/scene/debug_lines.h"
#include "engine/scene/field_codecs.h"
#include "engine/scene/world.h"

namespace glint {

// ---- NavAgent ----------------------------------------------------------------------------

void NavAgent::Bind(Binder<NavAgent>& b) {
    b.field("speed", &NavAgent::speed_);
    b.field("acceleration", &NavAgent::acceleration_);
    b.field("stoppingDistance", &NavAgent::stoppingDistance_);
    b.field("radius", &NavAgent::radius_);
    b.field("height", &NavAgent::height_);
    b.field("avoidance", &NavAgent::avoidance_);
    b.field("baseOffset", &NavAgent::baseOffset_);
    b.check("radius", [](const NavAgent& a) { return NotNegative(a.Radius()); });
}

// Lift() is the offset between object and agent: subtracted on the way into the system, added on
// the way out. When the system has no room, id_ stays invalid and the component lives on with its
// own fields, which is why calls to the system test id_ first.
void NavAgent::OnCreate() {
    NavAgentParams p;
    p.speed = speed_;
    p.acceleration = acceleration_;
    p.stoppingDistance = stoppingDistance_;
    p.radius = radius_;
    p.height = height_;
    p.avoidance = avoidance_;
    const Vec3 pos = transform().position();
    id_ = NavBridge::Of(world()).system().AddAgent(p, pos - Lift());
    if (!id_.valid()) LogWarning("nav", "no room for the agent of '" + gameObject().name() + "'");
    TakeParamsInForce();
    syncedPosition_ = pos;
    bridge_ = &NavBridge::Of(world());
    bridge_->Add(*this);
    gameObject().WatchPlacement(this);
    // AddAgent was not told whether the object is shown, so the agent of a hidden one is switched
    // off here.
    if (!gameObject().activeInHierarchy()) OnShownChanged(false);
}

// Reads the values back so that the fields show what the system really uses, should it hold
// something other than what was asked. baseOffset_ is not among them, as the system never receives
// it.
void NavAgent::TakeParamsInForce() {
    if (!id_.valid()) return;
    const NavAgentParams p = NavBridge::Of(world()).system().AgentParams(id_);
    speed_ = p.speed;
    acceleration_ = p.acceleration;
    stoppingDistance_ = p.stoppingDistance;
    radius_ = p.radius;
    height_ = p.height;
    avoidance_ = p.avoidance;
}

void NavAgent::OnPlacementChanged(GameObject&) {
    // Placement changes made while the bridge writes are its own results, not moves to be applied
    // to the agent.
    if (!bridge_ || bridge_->writing()) return;
    facedVelocity_ = Vec3(0.0f);  // turned by other means, perhaps: face the walk afresh
    // An agent already queued is not queued again, however often its object moves before the next
    // update; only the final position is compared there.
    if (dragged_ || !id_.valid()) return;
    bridge_->Dragged(*this);
}

void NavAgent::OnEnd() {
    gameObject().UnwatchPlacement(this);
    // Must come before id_ is released and reset, because Remove uses it to find the entry in
    // byId_.
    if (bridge_) bridge_->Remove(*this);
    bridge_ = nullptr;
    if (id_.valid()) NavBridge::Of(world()).system().RemoveAgent(id_);
    id_ = {};
}

void NavAgent::OnShownChanged(bool shown) {
    // The agent runs only while the object is shown and the component is enabled. The position
    // goes along so that it resumes where the object stands now.
    if (id_.valid())
        NavBridge::Of(world()).system().SetEnabled(id_, shown && enabled_,
                                                   transform().position() - Lift());
}

void NavAgent::SetDestination(Vec3 d) {
    destination_ = d;
    hasDestination_ = true;
    if (id_.valid()) NavBridge::Of(world()).system().SetDestination(id_, d);
}

void NavAgent::SetStopped(bool s) {
    stopped_ = s;
    if (id_.valid()) NavBridge::Of(world()).system().SetStopped(id_, s);
}

void NavAgent::SetEnabled(bool e) {
    if (e == enabled_) return;
    enabled_ = e;
    if (!id_.valid()) return;
    NavSystem& nav = NavBridge::Of(world()).system();
    nav.SetEnabled(id_, e && gameObject().activeInHierarchy(), transform().position() - Lift());
    if (e) {
        // Back on the mesh where the object stands: settle it onto the surface.
        const Vec3 p = nav.AgentPosition(id_) + Lift();
        transform().SetPosition(p, this);
        // Recorded as agreed, so the next update sees no difference to treat as a move from
        // outside.
        syncedPosition_ = p;
    }
}

// Takes the field and the system's matching setter as member pointers. The value is stored first,
// so it holds even without an agent; with one, the system's own values then replace the fields.
void NavAgent::SetParam(float NavAgent::*field, void (NavSystem::*set)(NavAgentId, float),
                        float value) {
    this->*field = value;
    if (!id_.valid()) return;
    (NavBridge::Of(world()).system().*set)(id_, value);
    TakeParamsInForce();
}

void NavAgent::SetRadius(float r) { SetParam(&NavAgent::radius_, &NavSystem::SetRadius, r); }
void NavAgent::SetSpeed(float s) { SetParam(&NavAgent::speed_, &NavSystem::SetSpeed, s); }
void NavAgent::SetAcceleration(float a) {
    SetParam(&NavAgent::acceleration_, &NavSystem::SetAcceleration, a);
}
void NavAgent::SetStoppingDistance(float d) {
    SetParam(&NavAgent::stoppingDistance_, &NavSystem::SetStoppingDistance, d);
}

// Zero is also the answer without an agent, so zero alone does not prove arrival.
float NavAgent::RemainingDistance() const {
    return id_.valid() ? NavBridge::Of(world()).system().RemainingDistance(id_) : 0.0f;
}

// ---- NavBridge ---------------------------------------------------------------------------

void NavBridge::Add(NavAgent& a) {
    // The slot lets Remove find the agent without a search, while byId_ leads from the system's
    // ids back to components.
    a.bridgeSlot_ = agents_.size();
    agents_.push_back(&a);
    if (a.id_.valid()) {
        if (byId_.size() <= a.id_.index) byId_.resize(a.id_.index + 1u, nullptr);
        byId_[a.id_.index] = &a;
    }
}

void NavBridge::Remove(NavAgent& a) {
    // Cleared only if the entry still belongs to this agent, as another may have taken over the
    // index.
    if (a.id_.valid() && a.id_.index < byId_.size() && byId_[a.id_.index] == &a)
        byId_[a.id_.index] = nullptr;
    const size_t slot = a.bridgeSlot_;
    if (slot < agents_.size() && agents_[slot] == &a) {
        // The last agent fills the gap and must learn its new slot: removing A from A, B, C leaves
        // C, B, with C at 0. If A is itself last, it is written onto itself and then popped.
        agents_[slot] = agents_.back();
        agents_[slot]->bridgeSlot_ = slot;
        agents_.pop_back();
    }
    a.bridgeSlot_ = SIZE_MAX;
    if (a.dragged_) {
        // Left in the queue, the pointer would be used by a later update after the agent has
        // ended.
        std::erase(dragged_, &a);  // rare: removed in the frame its object was moved
        a.dragged_ = false;
    }
}

// The caller tests dragged_ first, which keeps the list free of duplicates.
void NavBridge::Dragged(NavAgent& a) {
    a.dragged_ = true;
    dragged_.push_back(&a);
}

void NavBridge::Update(float dt) {
    // The debug view's lines: the mesh and every agent's path, while someone draws them.
    if (DebugLines* debug = world_.FindSystem<DebugLines>(); debug && debug->wanted) {
        nav_->DebugTriangles(debug->triangles);
        nav_->DebugPaths(debugPaths_);
        debug->lines.clear();
        for (const auto& path : debugPaths_)
            for (size_t i = 1; i < path.size(); ++i) {
                // Lines are stored as pairs of end points, so a path of three points gives two
                // segments and four entries.
                debug->lines.push_back(path[i - 1]);
                debug->lines.push_back(path[i]);
            }
    }
    // Comes after the debug part, so old paths do not linger once the last agent has gone.
    if (agents_.empty()) return;
    NavSystem& nav = *nav_;
    // 1. Objects moved by other means (the player's own walking, a script) drag their agents:
    //    the move is clamped along the walkable surface, so walls stop it and it slides. Only
    //    the agents whose objects were moved are looked at (their placement watchers said so).
    writing_ = true;
    std::vector<NavAgent*> dragged;
    dragged.swap(dragged_);
    for (NavAgent* a : dragged) {
        // Cleared before the checks below, so that an agent skipped as disabled or hidden can be
        // queued by a later move.
        a->dragged_ = false;
        if (!a->id_.valid() || !a->enabled_) continue;
        GameObject& o = a->gameObject();
        if (!o.activeInHierarchy()) continue;
        Transform& t = o.transform();
        const Vec3 want = t.position();
        // An object moved away and back since the last update compares equal and needs no work.
        if (want != a->syncedPosition_) {
            // If the object was put at x = 5 but the surface allows only 4.2, got is 4.2: the
            // object is pulled back to it, and that place is recorded as agreed.
            const Vec3 got = nav.MoveAgent(a->id_, want - a->Lift()) + a->Lift();
            if (got != want) t.SetPosition(got, a);
            a->syncedPosition_ = got;
        }
    }
    dragged.clear();
    // With no time passing, objects moved from outside are still settled, but nobody walks.
    if (dt <= 0.0f) {
        writing_ = false;
        dragged_.swap(dragged);  // keeps the storage
        return;
    }
    // 2. The navigation system walks its agents; 3. the ones that moved move their objects and
    //    face where they walk, in one placement change each.
    nav.Update(dt);
    for (NavAgentId id : nav.MovedAgents()) {
        if (id.index >= byId_.size()) continue;
        NavAgent* a = byId_[id.index];
        // An index can be reused by a later agent, so the whole id is compared, not just the slot.
        if (!a || a->id_ != id || !a->enabled_) continue;
        Transform& t = a->transform();
        const Vec3 p = nav.AgentPosition(id) + a->Lift();
        const Vec3 vel = nav.AgentVelocity(id);
        // Walking straight on (within half a degree of the walk it last faced), it keeps its
        // rotation; only a turn is worth a new facing.
        const Vec3 f = a->facedVelocity_;
        const float speed2 = vel.x * vel.x + vel.z * vel.z;
        bool turn = false;
        // Compares squared ground speed, so below 0.1 units per second the agent keeps its facing
        // instead of twitching with a tiny velocity.
        if (speed2 > 0.01f) {
            // The squared cross product equals both squared lengths times the squared sine of the
            // angle, which avoids roots and trigonometry. Having faced (2, 0), a walk of (2, 0.01)
            // gives 0.0004 against a limit of about 0.0012, so no turn; (2, 0.1) gives 0.04, a
            // turn.
            const float cross = vel.x * f.z - vel.z * f.x;
            const float dot = vel.x * f.x + vel.z * f.z;
            const float faced2 = f.x * f.x + f.z * f.z;
            constexpr float kSin2 = 0.0087f * 0.0087f;
            // The dot test catches a full reversal, whose cross product is also zero. A zeroed
            // facedVelocity_ gives a dot of zero, which forces a new facing.
            turn = !(dot > 0.0f && cross * cross <= kSin2 * speed2 * faced2);
        }
        if (turn) {
            const Quat facing = FacingRotation(vel);
            // Changes only on a turn, so a slow curve adds up: at 0.2 degrees per update, the
            // third one passes the limit.
            a->facedVelocity_ = vel;
            // A quaternion and its negative are the same rotation, hence the absolute value; near
            // 1 the object already faces that way.
            if (std::abs(glm::dot(facing, t.rotation())) < 1.0f - 1e-5f)
                t.SetPositionAndRotation(p, facing, a);
            else
                t.SetPosition(p, a);
        } else {
            t.SetPosition(p, a);
        }
        a->syncedPosition_ = p;
    }
    writing_ = false;
    // If agents were queued meanwhile, their list is kept and the old storage is dropped.
    if (dragged_.empty()) dragged_.swap(dragged);  // keeps the storage
}

// ---- Straight-line stand-in --------------------------------------------------------------

namespace {

// A NavSystem without walls or surface: Build accepts anything and agents head straight for their
// destinations. agents_ is indexed by the id's index, with ids_ deciding which entries are live.
class StraightLineNav final : public NavSystem {
public:
    bool Build(const std::string&, const std::vector<NavBox>&, const NavBuildSettings&,
               std::string&) override {
        return true;
    }
    void Clear() override {
        agents_.clear();
        ids_.FreeAll();
    }
    bool HasMesh() const override { return false; }
    NavAgentId AddAgent(const NavAgentParams& p, Vec3 pos) override {
        const NavAgentId id = ids_.Make();
        if (agents_.size() <= id.index) agents_.resize(id.index + 1u);
        // Overwrites the whole entry, so an agent in a reused slot inherits no destination or stop
        // from the one before.
        agents_[id.index] = {p, pos, pos, Vec3(0.0f), false, false, true, id};
        return id;
    }
    // The entry stays in agents_; Update passes over it because its id is no longer live.
    void RemoveAgent(NavAgentId id) override { ids_.Free(id); }
    void SetDestination(NavAgentId id, Vec3 d) override {
        if (!Valid(id)) return;
        agents_[id.index].dest = d;
        agents_[id.index].hasDest = true;
    }
    void SetStopped(NavAgentId id, bool s) override {
        if (Valid(id)) agents_[id.index].stopped = s;
    }
    void SetEnabled(NavAgentId id, bool e, Vec3 pos) override {
        if (!Valid(id)) return;
        agents_[id.index].enabled = e;
        if (e) agents_[id.index].pos = pos;
    }
    void SetRadius(NavAgentId id, float r) override {
        if (Valid(id)) agents_[id.index].params.radius = r;
    }
    void SetSpeed(NavAgentId id, float s) override {
        if (Valid(id)) agents_[id.index].params.speed = s;
    }
    void SetAcceleration(NavAgentId id, float a) override {
        if (Valid(id)) agents_[id.index].params.acceleration = a;
    }
    void SetStoppingDistance(NavAgentId id, float d) override {
        if (Valid(id)) agents_[id.index].params.stoppingDistance = d;
    }
    NavAgentParams AgentParams(NavAgentId id) const override {
        return Valid(id) ? agents_[id.index].params : NavAgentParams{};
    }
    void Teleport(NavAgentId id, Vec3 p) override {
        if (Valid(id)) agents_[id.index].pos = p;
    }
    void Update(float dt) override {
        moved_.clear();
        for (size_t i = 0; i < agents_.size(); ++i) {
            Agent& a = agents_[i];
            // Reset before the checks, so an agent that is stopped or has arrived reports no
            // velocity.
            a.vel = Vec3(0.0f);
            if (!ids_.Live(a.id) || !a.enabled || a.stopped || !a.hasDest) continue;
            Vec3 d = a.dest - a.pos;
            const float dist = glm::length(d);
            // The small floor also keeps dist above zero for the divisions below.
            if (dist <= std::max(a.params.stoppingDistance, 1e-4f)) continue;
            // Capped so that the agent does not overshoot: speed 4 over 0.1 seconds would be 0.4,
            // but with 0.3 left it moves 0.3 and lands on the destination.
            const float step = std::min(dist, a.params.speed * dt);
            a.vel = d / dist * a.params.speed;
            a.pos += d / dist * step;
            moved_.push_back(a.id);
        }
    }
    const std::vector<NavAgentId>& MovedAgents() const override { return moved_; }
    Vec3 AgentPosition(NavAgentId id) const override {
        return Valid(id) ? agents_[id.index].pos : Vec3(0.0f);
    }
    Vec3 AgentVelocity(NavAgentId id) const override {
        return Valid(id) ? agents_[id.index].vel : Vec3(0.0f);
    }
    float RemainingDistance(NavAgentId id) const override {
        return Valid(id) && agents_[id.index].hasDest
                   ? glm::length(agents_[id.index].dest - agents_[id.index].pos)
                   : 0.0f;
    }
    Vec3 MoveAlongSurface(Vec3, Vec3 to) override { return to; }
    Vec3 SnapToSurface(Vec3 p) override { return p; }
    void DebugTriangles(std::vector<Vec3>& out) const override { out.clear(); }
    void DebugPaths(std::vector<std::vector<Vec3>>& out) const override { out.clear(); }

private:
    struct Agent {
        NavAgentParams params;
        Vec3 pos, dest, vel;
        bool hasDest, stopped, enabled;
        NavAgentId id;
    };
    bool Valid(NavAgentId id) const { return ids_.Live(id) && id.index < agents_.size(); }
    IdSlots<NavAgentKind> ids_;
    std::vector<Agent> agents_;
    std::vector<NavAgentId> moved_;
};

}  // namespace

std::unique_ptr<NavSystem> MakeStraightLineNav() { return std::make_unique<StraightLineNav>(); }

}  // namespace glint
