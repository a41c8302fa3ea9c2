#pragma once
// Route queries on the running scene's navigation mesh, for game code that plans ahead (a bot
// choosing the order of its targets, a check that every pickup can be reached on foot).
#include <vector>

#include "engine/core/math.h"

namespace glint {

class World;

struct NavPath {
    std::vector<Vec3> corners;  // from the start to the end of the route, on the surface
    bool reaches = false;       // false: the route ends at the reachable point nearest the target
    // Length along the corners.
    float Length() const;
};

// The walkable route from `from` to `to` as the scene's mesh is now. Without a mesh it is the
// straight line.
NavPath FindNavPath(World& world, Vec3 from, Vec3 to);

}  // namespace glint
