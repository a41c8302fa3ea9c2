/*
 * Makes the Recast-backed navigation system, handing it the mesh folder and leaving its other
 * options at their defaults.
 */
#include "engine/nav/nav_factory.h"

#include "engine/nav/recast_nav.h"

namespace glint {

std::unique_ptr<NavSystem> MakeNavSystem(const std::string& meshCacheDir) {
    RecastNavOptions options;
    options.meshCacheDir = meshCacheDir;
    return MakeRecastNav(options);
}

}  // namespace glint
