#pragma once
// Planning a walk through a set of places over the running scene's navigation mesh: the bot
// uses it to choose the order of a level's diamonds, and the level generator to check that
// everything can be reached and to estimate how long the walk takes.
#include <memory>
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
// while that shortens it. Deterministic for the same mesh and targets. Its cost grows with
// the cube of the targets (and the distance table with their square): the bot plans through
// a RoutePlanner, a bounded piece in each frame.
RoutePlan PlanRoute(World& world, Vec3 start, const std::vector<Vec3>& targets);
// The same on a distance table from RouteDistances.
RoutePlan PlanRoute(const std::vector<std::vector<float>>& distances);

// The plan of PlanRoute made a piece at a time, so that no frame waits long for it: each
// Step does at most `budget` units of work, where a path query over the mesh costs
// kQueryCost and one tried change of the walk a unit or so per target; run to its end it
// gives exactly what PlanRoute gives. The work is counted, not timed, so a run plays the same
// on any machine. Past kMostTargets targets it plans nothing: the table alone would take
// minutes and gigabytes, and a walk to the nearest target next does about as well there.
class RoutePlanner {
public:
    static constexpr int kMostTargets = 100;
    // About nanoseconds of this machine: a path query took about 8 us.
    static constexpr long kQueryCost = 8000;

    RoutePlanner(Vec3 start, const std::vector<Vec3>& targets);
    ~RoutePlanner();
    RoutePlanner(const RoutePlanner&) = delete;
    RoutePlanner& operator=(const RoutePlanner&) = delete;

    // False when there are too many targets to plan for.
    bool Plans() const { return plans_; }
    // Goes on with the plan for up to `budget` units; true once it is done.
    bool Step(World& world, long budget);
    bool Done() const;
    // The plan once Done().
    const RoutePlan& Plan() const { return plan_; }

private:
    class Improver;
    friend RoutePlan PlanRoute(const std::vector<std::vector<float>>& distances);
    std::vector<Vec3> points_;  // the start, then the targets
    bool plans_ = true;
    std::vector<std::vector<float>> d_;
    size_t row_ = 0, column_ = 1;  // the next pair of the table to measure
    std::unique_ptr<Improver> improver_;
    RoutePlan plan_;
    bool done_ = false;
};

}  // namespace glint
