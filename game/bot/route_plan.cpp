#include "game/bot/route_plan.h"

#include <algorithm>
#include <limits>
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

// The nearest-first walk and its improvement, as resumable loops: Run goes on where the last
// call stopped, in the same order, so however the work is cut up the plan is the same.
class RoutePlanner::Improver {
public:
    explicit Improver(const std::vector<std::vector<float>>& d)
        : d_(d), n_(static_cast<int>(d.size()) - 1) {}

    // Works until the plan is done (true) or the budget is spent (false).
    bool Run(long& budget) {
        if (n_ <= 0) return true;
        if (tour_.empty()) NearestFirst(budget);
        constexpr float kGain = 1e-3f;
        // 2. Improve until no move shortens the walk by more than a hair.
        while (pass_ < kPasses) {
            if (phase_ == 0) {
                // 2-opt: reverse tour[i..j]; the walk is open, so the end has no edge back.
                for (; i_ < n_ - 1; ++i_, j_ = i_ + 1) {
                    for (; j_ < n_; ++j_) {
                        if (budget <= 0) return false;
                        budget -= 2;
                        const int before = i_ == 0 ? 0 : tour_[static_cast<size_t>(i_) - 1];
                        const int first = tour_[static_cast<size_t>(i_)];
                        const int last = tour_[static_cast<size_t>(j_)];
                        const bool inner = j_ + 1 < n_;
                        const int after = inner ? tour_[static_cast<size_t>(j_) + 1] : 0;
                        const float old = D(before, first) + (inner ? D(last, after) : 0.0f);
                        const float now = D(before, last) + (inner ? D(first, after) : 0.0f);
                        if (now + kGain < old) {
                            std::reverse(tour_.begin() + i_, tour_.begin() + j_ + 1);
                            length_ += now - old;
                            improved_ = true;
                        }
                    }
                }
                phase_ = 1;
                i_ = j_ = 0;
            }
            // Or-opt: move one target elsewhere in the walk.
            for (; i_ < n_; ++i_, j_ = 0) {
                for (; j_ < n_; ++j_) {
                    if (i_ == j_) continue;
                    if (budget <= 0) return false;
                    budget -= 2 * n_;
                    std::vector<int> moved = tour_;
                    const int t = moved[static_cast<size_t>(i_)];
                    moved.erase(moved.begin() + i_);
                    moved.insert(moved.begin() + j_, t);
                    const float now = WalkLength(d_, moved);
                    if (now + kGain < length_) {
                        tour_ = std::move(moved);
                        length_ = now;
                        improved_ = true;
                    }
                }
            }
            if (!improved_) break;
            ++pass_;
            phase_ = 0;
            i_ = 0;
            j_ = 1;
            improved_ = false;
        }
        return true;
    }

    RoutePlan Result() const {
        RoutePlan plan;
        int at = 0;
        for (int t : tour_) {
            plan.order.push_back(t - 1);
            plan.legs.push_back(D(at, t));
            if (D(at, t) >= kUnreachable) plan.reachesAll = false;
            at = t;
        }
        return plan;
    }

private:
    static constexpr int kPasses = 50;

    float D(int a, int b) const { return d_[static_cast<size_t>(a)][static_cast<size_t>(b)]; }

    // 1. Nearest target next (cheap next to what follows: done in one go).
    void NearestFirst(long& budget) {
        std::vector<bool> used(static_cast<size_t>(n_) + 1, false);
        int at = 0;
        for (int k = 0; k < n_; ++k) {
            int best = -1;
            for (int t = 1; t <= n_; ++t)
                if (!used[static_cast<size_t>(t)] && (best < 0 || D(at, t) < D(at, best))) best = t;
            used[static_cast<size_t>(best)] = true;
            tour_.push_back(best);
            at = best;
        }
        budget -= static_cast<long>(n_) * n_;
        length_ = WalkLength(d_, tour_);
    }

    const std::vector<std::vector<float>>& d_;
    const int n_;  // targets are 1..n in the table
    std::vector<int> tour_;
    float length_ = 0.0f;
    int pass_ = 0, phase_ = 0, i_ = 0, j_ = 1;
    bool improved_ = false;
};

RoutePlanner::RoutePlanner(Vec3 start, const std::vector<Vec3>& targets) {
    if (targets.size() > static_cast<size_t>(kMostTargets)) {
        plans_ = false;
        done_ = true;
        return;
    }
    points_.reserve(targets.size() + 1);
    points_.push_back(start);
    points_.insert(points_.end(), targets.begin(), targets.end());
    d_.assign(points_.size(), std::vector<float>(points_.size(), 0.0f));
}

RoutePlanner::~RoutePlanner() = default;

bool RoutePlanner::Done() const { return done_; }

bool RoutePlanner::Step(World& world, long budget) {
    if (done_) return true;
    // 0. The walking distances, one query per pair (they are symmetric), in the order of
    // RouteDistances.
    const size_t n = points_.size();
    for (; row_ < n; ++row_, column_ = row_ + 1) {
        for (; column_ < n; ++column_) {
            if (budget <= 0) return false;
            budget -= kQueryCost;
            const NavPath path = FindNavPath(world, points_[row_], points_[column_]);
            d_[row_][column_] = d_[column_][row_] = path.reaches ? path.Length() : kUnreachable;
        }
    }
    if (!improver_) improver_ = std::make_unique<Improver>(d_);
    if (!improver_->Run(budget)) return false;
    plan_ = improver_->Result();
    done_ = true;
    return true;
}

RoutePlan PlanRoute(World& world, Vec3 start, const std::vector<Vec3>& targets) {
    return PlanRoute(RouteDistances(world, start, targets));
}

RoutePlan PlanRoute(const std::vector<std::vector<float>>& d) {
    RoutePlanner::Improver improver(d);
    long budget = std::numeric_limits<long>::max();
    improver.Run(budget);
    return improver.Result();
}

}  // namespace glint
