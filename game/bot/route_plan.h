#pragma once
// Planning a walk through a set of places over the running scene's navigation mesh: the bot
// uses it to choose the order of a level's diamonds, and the level generator to check that
// everything can be reached and to estimate how long the walk takes.
#include <vector>

#include "engine/core/math.h"

namespace glint {

class World;

struct RoutePlan {
    std::vector<int> order;   // indices into the targets, in walking order
    std::vector<float> legs;  // walking distance of each leg, from the start or the last target
    bool reachesAll = true;   // false: some target has no walkable route to it
    float Length() const;
};

// Walking distances between the start (index 0) and the targets (1..n), over the mesh;
// unreachable pairs get kUnreachable.
inline constexpr float kUnreachable = 1e9f;
std::vector<std::vector<float>> RouteDistances(World& world, Vec3 start,
                                               const std::vector<Vec3>& targets);

// A short open walk from `start` through every target: the nearest target next each time,
// then improved by reversing stretches of the walk (2-opt) and moving single targets (or-opt)
// while that shortens it. Deterministic for the same mesh and targets.
RoutePlan PlanRoute(World& world, Vec3 start, const std::vector<Vec3>& targets);
// The same on a distance table from RouteDistances.
RoutePlan PlanRoute(const std::vector<std::vector<float>>& distances);

}  // namespace glint
