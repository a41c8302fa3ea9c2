#pragma once
// Inside World: the entries of its routine and repeating-call scheduler (scheduler.cpp), which
// the world's destructor and destroy step see too.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/handle.h"
#include "engine/scene/world.h"
#include "engine/time/routine.h"

namespace glint {

// Waits and repeating calls are due when the clock has reached them within this margin, so
// that float frame times summing to a round number do not cost a frame.
inline constexpr double kTimeEpsilon = 1e-6;

struct World::RoutineEntry {
    Handle<Component> owner;
    const Component* ownerRaw;
    uint64_t id = 0;
    std::string key;   // the member's key: what stops it
    std::string name;  // the bound name, when started by one
    Routine routine;
    double wakeAt = 0.0;
    uint64_t suspendedFrame = 0;
    bool cancelled = false;
    bool resuming = false;  // inside Resume: its frame may not be destroyed until it returns
};

struct World::InvokeEntry {
    Handle<Component> owner;
    const Component* ownerRaw;
    std::string key;   // the member's key: what cancels it
    std::string name;  // the bound name, when started by one
    std::function<void(Component&)> call;
    double next;
    float period;  // < 0: call once
    bool cancelled = false;
};

}  // namespace glint
