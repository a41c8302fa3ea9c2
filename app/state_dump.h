#pragma once
// The game's state as JSON, for --dump-state and tests: the active scene, the time scale,
// every object (name, tag, shown, position, heading, animation state), every text label, the
// screen and every shown widget with its rectangle in window pixels, and every stored key.
#include <nlohmann/json.hpp>

namespace glint {

class World;
nlohmann::json DumpState(World& world);

}  // namespace glint
