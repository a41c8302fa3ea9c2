#pragma once
#include <memory>
#include <string>

#include "engine/nav/nav_system.h"

namespace glint {

// The navigation system the game runs on; the meshes it builds are kept in `meshCacheDir` for
// later runs (empty: in memory for this run only).
std::unique_ptr<NavSystem> MakeNavSystem(const std::string& meshCacheDir = "");

}  // namespace glint
