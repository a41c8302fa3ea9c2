#include "engine/nav/nav_factory.h"

#include "engine/nav/nav_agent.h"

namespace glint {

std::unique_ptr<NavSystem> MakeNavSystem() { return MakeStraightLineNav(); }

}  // namespace glint
