/*
 * Measures routes and gets them from the world's navigation system, which fills the corners and
 * tells whether the target is reached.
 */
#include "engine/nav/nav_query.h"

#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_system.h"
#include "engine/scene/world.h"

namespace glint {

// Zero or one corner gives 0.
float NavPath::Length() const {
    float total = 0.0f;
    for (size_t i = 1; i < corners.size(); ++i) total += glm::distance(corners[i - 1], corners[i]);
    return total;
}

NavPath FindNavPath(World& world, Vec3 from, Vec3 to) {
    NavPath path;
    path.reaches = NavBridge::Of(world).system().FindPath(from, to, path.corners);
    return path;
}

}  // namespace glint
