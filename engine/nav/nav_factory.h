#pragma once
#include <memory>

#include "engine/nav/nav_system.h"

namespace glint {

// The navigation system the game runs on.
std::unique_ptr<NavSystem> MakeNavSystem();

}  // namespace glint
