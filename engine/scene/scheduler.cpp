// The world's scheduler of timed routines (coroutines waiting in game time) and repeating calls:
// started by member or by bound name, stopped by handle, member or name, run at the frame's
// routine step in the order they were started, and gone with their component.
#include <algorithm>

#include "engine/core/log.h"
#include "engine/scene/scheduler_entries.h"

namespace glint {

namespace {
// The key a bound routine or operation name stands for; null (after the error) when the class
// does not bind it.
const std::string* RoutineKey(const Component& owner, std::string_view name) {
    const RoutineInfo* info = owner.classInfo() ? owner.classInfo()->FindRoutine(name) : nullptr;
    if (!info) UnknownName(owner.TypeName(), "routine", name);
    return info ? &info->key : nullptr;
}
const OperationInfo* RepeatableOperation(const Component& owner, std::string_view name) {
    const OperationInfo* op = owner.classInfo() ? owner.classInfo()->Operation(name) : nullptr;
    if (!op || op->arg != ArgKind::None) {
        UnknownName(owner.TypeName(), "operation without arguments to call repeatedly", name);
        return nullptr;
    }
    return op;
}
}  // namespace

void World::StartRoutine(Component& owner, std::string_view name) {
    if (owner.ended_) return;  // an ended component starts nothing (an OnEnd elsewhere asking)
    const RoutineInfo* info = owner.classInfo() ? owner.classInfo()->FindRoutine(name) : nullptr;
    if (!info) return UnknownName(owner.TypeName(), "routine", name);
    StartRoutine(owner, info->key, info->name, info->start);
}

uint64_t World::StartRoutine(Component& owner, std::string key, std::string name,
                             const std::function<Routine(Component&)>& start) {
    if (owner.ended_) return 0;
    auto entry = std::make_unique<RoutineEntry>();
    entry->owner = &owner;
    entry->ownerRaw = &owner;
    entry->id = ++lastRoutineId_;
    entry->key = std::move(key);
    entry->name = std::move(name);
    entry->routine = start(owner);
    RoutineEntry* e = entry.get();
    routines_.push_back(std::move(entry));
    // A routine runs at once up to its first wait.
    ResumeRoutine(*e);
    return e->id;
}

void World::ResumeRoutine(RoutineEntry& e) {
    e.resuming = true;
    const float wait = e.routine.Resume();
    e.resuming = false;
    if (e.cancelled || e.routine.Done()) {
        // Stopped from inside itself, or finished: its frame goes now that it is suspended.
        DropRoutine(e);
        return;
    }
    e.wakeAt = gameTime_ + wait;
    e.suspendedFrame = frameCount_;
}

void World::DropRoutine(RoutineEntry& e) {
    e.cancelled = true;
    // A frame is never destroyed under its own feet: one stopped while it runs goes when it
    // suspends (ResumeRoutine). The entry itself is erased at the next routine step.
    if (!e.resuming) {
        Routine gone = std::move(e.routine);
    }
}

void World::StopRoutine(Component& owner, std::string_view name) {
    if (const std::string* key = RoutineKey(owner, name)) StopRoutineKeyed(owner, *key);
}

void World::StopRoutineKeyed(Component& owner, std::string_view key) {
    // By index: a frame's destructor may start or stop routines.
    for (size_t i = 0; i < routines_.size(); ++i) {
        RoutineEntry& e = *routines_[i];
        if (e.ownerRaw == &owner && e.key == key && !e.cancelled) DropRoutine(e);
    }
}

void World::StopRoutineRun(uint64_t id) {
    for (size_t i = 0; i < routines_.size(); ++i) {
        RoutineEntry& e = *routines_[i];
        if (e.id == id && !e.cancelled) DropRoutine(e);
    }
}

void World::StopAllRoutines(Component& owner) {
    for (size_t i = 0; i < routines_.size(); ++i) {
        RoutineEntry& e = *routines_[i];
        if (e.ownerRaw == &owner && !e.cancelled) DropRoutine(e);
    }
}

int World::RunningRoutines(const Component& owner, std::string_view name) const {
    const std::string* key = RoutineKey(owner, name);
    return key ? RunningRoutinesKeyed(owner, *key) : 0;
}

int World::RunningRoutinesKeyed(const Component& owner, std::string_view key) const {
    int n = 0;
    for (auto& e : routines_)
        if (e->ownerRaw == &owner && e->key == key && !e->cancelled && e->owner) ++n;
    return n;
}

void World::InvokeRepeating(Component& owner, std::string_view name, float delay, float period) {
    if (owner.ended_) return;
    const OperationInfo* op = RepeatableOperation(owner, name);
    if (!op) return;
    auto call = op->call;
    InvokeRepeating(
        owner, op->key, op->name, [call](Component& c) { call(c, {}); }, delay, period);
}

void World::InvokeRepeating(Component& owner, std::string key, std::string name,
                            std::function<void(Component&)> call, float delay, float period) {
    if (owner.ended_) return;
    auto e = std::make_unique<InvokeEntry>();
    e->owner = &owner;
    e->ownerRaw = &owner;
    e->key = std::move(key);
    e->name = std::move(name);
    e->call = std::move(call);
    e->next = gameTime_ + std::max(0.0f, delay);
    e->period = period;
    invokes_.push_back(std::move(e));
}

void World::CancelInvoke(Component& owner, std::string_view name) {
    if (name.empty()) return CancelInvokeKeyed(owner, {});
    if (const OperationInfo* op = RepeatableOperation(owner, name))
        CancelInvokeKeyed(owner, op->key);
}

void World::CancelInvokeKeyed(Component& owner, std::string_view key) {
    for (auto& e : invokes_)
        if (e->ownerRaw == &owner && (key.empty() || e->key == key)) e->cancelled = true;
}

bool World::IsInvoking(const Component& owner, std::string_view name) const {
    if (name.empty()) return IsInvokingKeyed(owner, {});
    const OperationInfo* op = RepeatableOperation(owner, name);
    return op && IsInvokingKeyed(owner, op->key);
}

bool World::IsInvokingKeyed(const Component& owner, std::string_view key) const {
    for (auto& e : invokes_)
        if (e->ownerRaw == &owner && !e->cancelled && e->owner && (key.empty() || e->key == key))
            return true;
    return false;
}

void World::RunRoutinesAndInvokes() {
    // Repeating calls first, then routines, each in the order they were started. Calls and
    // routines started during this step wait for their time in a later frame.
    const size_t ni = invokes_.size();
    for (size_t i = 0; i < ni; ++i) {
        InvokeEntry* e = invokes_[i].get();
        for (int guard = 0; guard < 1000; ++guard) {
            Component* c = e->owner.get();
            if (e->cancelled || !c || c->destroyPending_) break;
            if (gameTime_ + kTimeEpsilon < e->next) break;
            if (e->period < 0.0f) e->cancelled = true;
            e->next += e->period > 0.0f ? e->period : 0.0;
            e->call(*c);
            if (e->period == 0.0f) {
                e->next = gameTime_ + kTimeEpsilon * 2;  // once per frame
                break;
            }
        }
    }
    std::erase_if(invokes_,
                  [](const std::unique_ptr<InvokeEntry>& e) { return e->cancelled || !e->owner; });

    const size_t nr = routines_.size();
    for (size_t i = 0; i < nr; ++i) {
        RoutineEntry* e = routines_[i].get();
        Component* c = e->owner.get();
        if (e->cancelled || !c || c->destroyPending_) continue;
        if (e->suspendedFrame == frameCount_) continue;
        if (gameTime_ + kTimeEpsilon < e->wakeAt) continue;
        ResumeRoutine(*e);
    }
    std::erase_if(routines_,
                  [](const std::unique_ptr<RoutineEntry>& e) { return e->cancelled || !e->owner; });
}

}  // namespace glint
