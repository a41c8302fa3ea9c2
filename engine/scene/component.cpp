/*
 * Forwards a component's requests for routines and repeating calls to the world that holds its
 * object. Requests by member come from the header's templates as a byte key, with a callable when
 * something is to start; requests by name pass the name on. CallOperation instead runs at once,
 * through the class record.
 */
#include "engine/scene/component.h"

#include "engine/core/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"

namespace glint {

// object_ is null until the component is attached, so neither this nor world() may be used in a
// component's constructor.
Transform& Component::transform() const { return object_->transform(); }
World& Component::world() const { return object_->world(); }
std::string_view Component::TypeName() const { return info_ ? std::string_view(info_->name) : "?"; }

RoutineHandle Component::StartRoutineBy(std::string key, std::function<Routine(Component&)> start) {
    return {world().StartRoutine(*this, std::move(key), {}, start)};
}
void Component::StopRoutineBy(const std::string& key) { world().StopRoutineKeyed(*this, key); }
void Component::StopRoutine(RoutineHandle run) { world().StopRoutineRun(run.id); }
int Component::RunningRoutinesBy(const std::string& key) const {
    return world().RunningRoutinesKeyed(*this, key);
}
void Component::InvokeBy(std::string key, std::function<void(Component&)> call, float delay,
                         float period) {
    world().InvokeRepeating(*this, std::move(key), {}, std::move(call), delay, period);
}
void Component::CancelInvokeBy(const std::string& key) { world().CancelInvokeKeyed(*this, key); }
bool Component::IsInvokingBy(const std::string& key) const {
    return world().IsInvokingKeyed(*this, key);
}

void Component::StartRoutine(std::string_view name) { world().StartRoutine(*this, name); }
void Component::StopRoutine(std::string_view name) { world().StopRoutine(*this, name); }
void Component::StopAllRoutines() { world().StopAllRoutines(*this); }
void Component::InvokeRepeating(std::string_view op, float delay, float period) {
    // Invoke marks its call with a period of -1, so a negative period is raised to 0 here: -0.5
    // becomes 0.
    world().InvokeRepeating(*this, op, delay, period < 0.0f ? 0.0f : period);
}
void Component::Invoke(std::string_view op, float delay) {
    world().InvokeRepeating(*this, op, delay, -1.0f);
}
void Component::CancelInvoke(std::string_view op) { world().CancelInvoke(*this, op); }
void Component::CancelInvoke() { world().CancelInvoke(*this, {}); }
bool Component::IsInvoking(std::string_view op) const { return world().IsInvoking(*this, op); }

bool Component::CallOperation(std::string_view name, const OpArg& arg) {
    // A component without a class record is treated as having no operations.
    const OperationInfo* op = info_ ? info_->Operation(name) : nullptr;
    if (!op) {
        LogError("scene",
                 std::string(TypeName()) + " has no operation '" + std::string(name) + "'");
        return false;
    }
    // The argument's kind is not compared with op->arg: an Int operation called with the default
    // argument receives 0.
    op->call(*this, arg);
    return true;
}

}  // namespace glint
