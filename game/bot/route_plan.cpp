#include "game/bot/route_plan.h"

#include <algorithm>
#include <numeric>

#include "engine/nav/nav_query.h"

namespace glint {

float RoutePlan::Length() const { return std::accumulate(legs.begin(), legs.end(), 0.0f); }

std::vector<std::vector<float>> RouteDistances(World& world, Vec3 start,
                                               const std::vector<Vec3>& targets) {
    const size_t n = targets.size() + 1;
    std::vector<Vec3> points;
    points.reserve(n);
    points.push_back(start);
    points.insert(points.end(), targets.begin(), targets.end());
    std::vector<std::vector<float>> d(n, std::vector<float>(n, 0.0f));
    // Walking distances are symmetric: one query per pair.
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 1; j < n; ++j) {
            const NavPath path = FindNavPath(world, points[i], points[j]);
            d[i][j] = d[j][i] = path.reaches ? path.Length() : kUnreachable;
        }
    return d;
}

RoutePlan PlanRoute(World& world, Vec3 start, const std::vector<Vec3>& targets) {
    return PlanRoute(RouteDistances(world, start, targets));
}

namespace {

// Length of the open walk 0 -> tour[0] -> tour[1] ... over table d (tour holds table indices).
float WalkLength(const std::vector<std::vector<float>>& d, const std::vector<int>& tour) {
    float total = 0.0f;
    int at = 0;
    for (int t : tour) {
        total += d[static_cast<size_t>(at)][static_cast<size_t>(t)];
        at = t;
    }
    return total;
}

}  // namespace

RoutePlan PlanRoute(const std::vector<std::vector<float>>& d) {
    RoutePlan plan;
    const int n = static_cast<int>(d.size()) - 1;  // targets are 1..n in the table
    if (n <= 0) return plan;
    auto D = [&](int a, int b) { return d[static_cast<size_t>(a)][static_cast<size_t>(b)]; };

    // 1. Nearest target next.
    std::vector<int> tour;
    std::vector<bool> used(static_cast<size_t>(n) + 1, false);
    int at = 0;
    for (int k = 0; k < n; ++k) {
        int best = -1;
        for (int t = 1; t <= n; ++t)
            if (!used[static_cast<size_t>(t)] && (best < 0 || D(at, t) < D(at, best))) best = t;
        used[static_cast<size_t>(best)] = true;
        tour.push_back(best);
        at = best;
    }

    // 2. Improve until no move shortens the walk by more than a hair.
    constexpr float kGain = 1e-3f;
    float length = WalkLength(d, tour);
    for (int pass = 0; pass < 50; ++pass) {
        bool improved = false;
        // 2-opt: reverse tour[i..j]; the walk is open, so the end has no edge back.
        for (int i = 0; i < n - 1; ++i)
            for (int j = i + 1; j < n; ++j) {
                const int before = i == 0 ? 0 : tour[static_cast<size_t>(i) - 1];
                const int first = tour[static_cast<size_t>(i)];
                const int last = tour[static_cast<size_t>(j)];
                const float old = D(before, first) +
                                  (j + 1 < n ? D(last, tour[static_cast<size_t>(j) + 1]) : 0.0f);
                const float now = D(before, last) +
                                  (j + 1 < n ? D(first, tour[static_cast<size_t>(j) + 1]) : 0.0f);
                if (now + kGain < old) {
                    std::reverse(tour.begin() + i, tour.begin() + j + 1);
                    length += now - old;
                    improved = true;
                }
            }
        // Or-opt: move one target elsewhere in the walk.
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                if (i == j) continue;
                std::vector<int> moved = tour;
                const int t = moved[static_cast<size_t>(i)];
                moved.erase(moved.begin() + i);
                moved.insert(moved.begin() + j, t);
                const float now = WalkLength(d, moved);
                if (now + kGain < length) {
                    tour = std::move(moved);
                    length = now;
                    improved = true;
                }
            }
        if (!improved) break;
    }

    at = 0;
    for (int t : tour) {
        plan.order.push_back(t - 1);
        plan.legs.push_back(D(at, t));
        if (D(at, t) >= kUnreachable) plan.reachesAll = false;
        at = t;
    }
    return plan;
}

}  // namespace glint
