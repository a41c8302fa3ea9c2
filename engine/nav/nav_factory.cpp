#include "engine/nav/nav_factory.h"

#include "engine/nav/recast_nav.h"

namespace glint {

std::unique_ptr<NavSystem> MakeNavSystem() { return MakeRecastNav(); }

}  // namespace glint
