#pragma once

#include "engine/engine.h"
#include "game/register.h"

namespace glint {

// Registers the engine's and the game's components the first time a benchmark asks, so that
// each benchmark can be run alone with --benchmark_filter.
inline void RegisterOnce() {
    static const bool done = [] {
        RegisterEngineComponents();
        RegisterGameComponents();
        return true;
    }();
    (void)done;
}

}  // namespace glint
