#include "tools/levelgen/level_generator.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <queue>
#include <stdexcept>
#include <vector>

#include "engine/nav/nav_query.h"
#include "engine/nav/recast_nav.h"
#include "engine/scene/world.h"
#include "game/bot/route_plan.h"
#include "game/classic/level_name.h"
#include "game/player/player_controller.h"

namespace glint::levelgen {

namespace {

using nlohmann::json;

// ---- The difficulty curve ------------------------------------------------------------------

// Level times step up by whole minutes; within each step the walk grows, so the margin (time
// left over / level time) falls smoothly from the first level to the last.
constexpr float kFirstMargin = 0.75f;
constexpr float kLastMargin = 0.30f;

int MinutesLeftFor(int level) {
    if (level <= 20) return 0;
    if (level <= 60) return 1;
    return 2;
}

float Progress(int level) {
    return static_cast<float>(level - kFirstLevel) / static_cast<float>(kLastLevel - kFirstLevel);
}

// ---- Numbers -------------------------------------------------------------------------------

// A small, fully specified generator (splitmix64), so a seed gives the same level with every
// compiler and standard library.
class Rng {
public:
    explicit Rng(uint64_t seed) : state_(seed) {}
    uint64_t Next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // In [lo, hi].
    double Uniform(double lo, double hi) {
        return lo + (hi - lo) * static_cast<double>(Next() >> 11) * 0x1.0p-53;
    }
    // In [lo, hiExclusive).
    int Int(int lo, int hiExclusive) {
        if (hiExclusive <= lo) return lo;
        return lo + static_cast<int>(Next() % static_cast<uint64_t>(hiExclusive - lo));
    }
    bool Chance(double p) { return Uniform(0.0, 1.0) < p; }

private:
    uint64_t state_;
};

// Scene numbers are written with two decimals.
double R2(double v) { return std::round(v * 100.0) / 100.0; }
json Vec(double x, double y, double z) { return json::array({R2(x), R2(y), R2(z)}); }

// ---- Layout --------------------------------------------------------------------------------

struct Rect {
    double x0, z0, x1, z1;
    Rect Grown(double m) const { return {x0 - m, z0 - m, x1 + m, z1 + m}; }
    bool Overlaps(const Rect& o) const { return x0 < o.x1 && o.x0 < x1 && z0 < o.z1 && o.z0 < z1; }
    bool Contains(double x, double z) const { return x >= x0 && x <= x1 && z >= z0 && z <= z1; }
    double cx() const { return (x0 + x1) / 2; }
    double cz() const { return (z0 + z1) / 2; }
};

Rect Around(double cx, double cz, double hx, double hz) {
    return {cx - hx, cz - hz, cx + hx, cz + hz};
}

// One box of the level: walls, obstacles and platforms alike.
struct Box {
    std::string name;
    double x, y, z;     // centre
    double sx, sy, sz;  // size
    double pitch = 0, yaw = 0;
    bool walkable = false;
    std::string color;
};

// A raised platform and the ramp that leads up to it. The ramp rises along `dir` from its
// foot to the platform's edge.
struct Platform {
    Rect top;
    double height;
    double footX, footZ;  // middle of the ramp's low end
    double dirX, dirZ;    // unit, up the ramp
    double rampWidth, rampLength;
};

struct Palette {
    const char* sky;
    const char* floor;
    const char* walls;
    const char* obstacles;
    const char* platforms;
    const char* ramps;
    const char* innerWalls;
    const char* pillars;
};

// One look for every twenty levels.
constexpr Palette kPalettes[] = {
    {"#8cc8f0", "#8fd694", "#f2e8cf", "#f28482", "#7fb7e6", "#a9cff0", "#f6bd60", "#84a59d"},
    {"#9ad8f5", "#f3d9a4", "#fff3e0", "#4ecdc4", "#ff9f68", "#ffc49b", "#f67280", "#6c5b7b"},
    {"#b3d9f2", "#d6ecf7", "#ffffff", "#7aa8d6", "#b39ddb", "#d1c4e9", "#5c6bc0", "#90a4ae"},
    {"#f7c59f", "#e3b778", "#f5e6cc", "#c8553d", "#588b8b", "#8fb8b8", "#f28f3b", "#93441a"},
    {"#6d83c7", "#7bc47f", "#e8e1f2", "#ef476f", "#118ab2", "#73c2de", "#ffd166", "#073b4c"},
};

constexpr double kWallHeight = 1.2;  // the arena's rim: low, so the follow camera sees over it
constexpr double kFeatureGap = 3.0;  // open floor between any two features
constexpr double kRimGap = 2.4;      // and between a feature and the rim
constexpr double kSpawnBack = 9.5;   // a spawn point's distance from the south rim
constexpr double kCameraRoom = 7.0;  // open floor the follow camera needs behind a spawn point
constexpr double kRailThickness = 0.3;
constexpr double kRailHeight = 0.5;

// ---- The level's own grid ------------------------------------------------------------------

constexpr double kCell = 0.5;
constexpr double kClearance = 0.5;  // the character's radius and a little more
constexpr int kBlocked = -1;
constexpr int kFloor = 0;
// Zones: 0 floor, 1 + k platform k, kRampZone + k the ramp of platform k.
constexpr int kRampZone = 1000;
constexpr float kInf = std::numeric_limits<float>::infinity();

class Grid {
public:
    Grid(double x0, double z0, int w, int d) : x0_(x0), z0_(z0), w_(w), d_(d) {
        zone_.assign(static_cast<size_t>(w * d), kBlocked);
        rampS_.assign(zone_.size(), 0.0f);
    }
    int w() const { return w_; }
    int d() const { return d_; }
    int size() const { return w_ * d_; }
    int Index(int i, int j) const { return j * w_ + i; }
    int Cell(double x, double z) const {
        const int i = std::clamp(static_cast<int>(std::floor((x - x0_) / kCell)), 0, w_ - 1);
        const int j = std::clamp(static_cast<int>(std::floor((z - z0_) / kCell)), 0, d_ - 1);
        return Index(i, j);
    }
    double X(int c) const { return x0_ + (c % w_ + 0.5) * kCell; }
    double Z(int c) const { return z0_ + (c / w_ + 0.5) * kCell; }
    int& zone(int c) { return zone_[static_cast<size_t>(c)]; }
    int zone(int c) const { return zone_[static_cast<size_t>(c)]; }
    float& rampS(int c) { return rampS_[static_cast<size_t>(c)]; }
    float rampS(int c) const { return rampS_[static_cast<size_t>(c)]; }
    std::vector<float> rampLength;  // per platform

    // Whether the character can step from cell a to the neighbouring cell b.
    bool Step(int a, int b) const {
        const int za = zone(a), zb = zone(b);
        if (za == kBlocked || zb == kBlocked) return false;
        if (za == zb) return true;
        // Onto a ramp only at its foot, off it onto its platform only at its top.
        auto joins = [&](int ramp, int rampZone, int other, int otherZone) {
            const int k = rampZone - kRampZone;
            const float s = rampS(ramp);
            if (otherZone == kFloor) return s < 0.75f;
            if (otherZone == 1 + k) return s > rampLength[static_cast<size_t>(k)] - 0.75f;
            (void)other;
            return false;
        };
        if (za >= kRampZone) return joins(a, za, b, zb);
        if (zb >= kRampZone) return joins(b, zb, a, za);
        return false;
    }

    // Whether the straight line between two cell centres stays on cells the character can
    // step across, one to the next.
    bool Sight(int a, int b) const {
        double ax = (a % w_) + 0.5, az = (a / w_) + 0.5;
        const double bx = (b % w_) + 0.5, bz = (b / w_) + 0.5;
        const double dx = bx - ax, dz = bz - az;
        const int steps = static_cast<int>(std::ceil(std::max(std::fabs(dx), std::fabs(dz)) * 3.0));
        int at = a;
        for (int s = 1; s <= steps; ++s) {
            const double t = static_cast<double>(s) / steps;
            const int i = static_cast<int>(std::floor(ax + dx * t));
            const int j = static_cast<int>(std::floor(az + dz * t));
            const int next = Index(i, j);
            if (next == at) continue;
            const int ai = at % w_, aj = at / w_;
            if (ai != i && aj != j) {
                // A diagonal step: through one of the two cells beside it.
                const int via1 = Index(i, aj), via2 = Index(ai, j);
                if (!((Step(at, via1) && Step(via1, next)) || (Step(at, via2) && Step(via2, next))))
                    return false;
            } else if (!Step(at, next)) {
                return false;
            }
            at = next;
        }
        return true;
    }

private:
    double x0_, z0_;
    int w_, d_;
    std::vector<int> zone_;
    std::vector<float> rampS_;
};

// Shortest walks over the grid from one cell to every other (8 neighbours; a diagonal only
// within one zone and past two open cells).
struct WalkTree {
    std::vector<float> dist;
    std::vector<int> parent;  // toward the source
};

WalkTree Walks(const Grid& g, int source) {
    WalkTree t;
    t.dist.assign(static_cast<size_t>(g.size()), kInf);
    t.parent.assign(static_cast<size_t>(g.size()), -1);
    using Item = std::pair<float, int>;
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> open;
    t.dist[static_cast<size_t>(source)] = 0.0f;
    open.push({0.0f, source});
    const float straight = static_cast<float>(kCell),
                diagonal = static_cast<float>(kCell * std::sqrt(2.0));
    while (!open.empty()) {
        const auto [d, c] = open.top();
        open.pop();
        if (d > t.dist[static_cast<size_t>(c)]) continue;
        const int i = c % g.w(), j = c / g.w();
        for (int dj = -1; dj <= 1; ++dj)
            for (int di = -1; di <= 1; ++di) {
                if (!di && !dj) continue;
                const int ni = i + di, nj = j + dj;
                if (ni < 0 || nj < 0 || ni >= g.w() || nj >= g.d()) continue;
                const int n = g.Index(ni, nj);
                if (di && dj) {
                    const int z = g.zone(c);
                    if (g.zone(n) != z || g.zone(g.Index(ni, j)) != z ||
                        g.zone(g.Index(i, nj)) != z)
                        continue;
                } else if (!g.Step(c, n)) {
                    continue;
                }
                const float nd = d + (di && dj ? diagonal : straight);
                if (nd < t.dist[static_cast<size_t>(n)]) {
                    t.dist[static_cast<size_t>(n)] = nd;
                    t.parent[static_cast<size_t>(n)] = c;
                    open.push({nd, n});
                }
            }
    }
    return t;
}

// The walk from `from` to the tree's source as corners: the grid path pulled straight
// wherever the line of sight allows.
std::vector<int> Corners(const Grid& g, const WalkTree& t, int from) {
    std::vector<int> cells;
    for (int c = from; c >= 0; c = t.parent[static_cast<size_t>(c)]) cells.push_back(c);
    std::vector<int> out;
    if (cells.empty()) return out;
    out.push_back(cells.front());
    size_t anchor = 0;
    while (anchor + 1 < cells.size()) {
        size_t far = anchor + 1;
        while (far + 1 < cells.size() && g.Sight(cells[anchor], cells[far + 1])) ++far;
        out.push_back(cells[far]);
        anchor = far;
    }
    return out;
}

// ---- The bot's walk, estimated -------------------------------------------------------------

// The bot walks and turns at the character's own speeds; it picks a diamond up about a unit
// before reaching its middle. Turns are paid for by turning on the spot or by a detour while
// walking and turning; the constants were fitted to the bot's real runs.
constexpr double kWalkSpeed = PlayerController::kWalkSpeed;
constexpr double kTurnSpeed = PlayerController::kTurnSpeed;
constexpr double kPickupReach = 0.9;
constexpr double kTurnCost = 0.55;  // share of a turn's on-the-spot time it costs
constexpr double kStartCost = 0.3;

struct Walk {
    std::vector<int> order;              // diamonds (indices into the chosen list) in walking order
    std::vector<std::vector<int>> legs;  // each leg's corners, from the last place to the diamond
    double seconds = 0;
};

constexpr double kPi = 3.14159265358979323846;
double Heading(double dx, double dz) { return std::atan2(dx, dz) * 180.0 / kPi; }
double TurnBetween(double a, double b) {
    double d = std::fmod(b - a + 540.0, 360.0) - 180.0;
    return std::fabs(d);
}

// ---- One level -----------------------------------------------------------------------------

class LevelMaker {
public:
    explicit LevelMaker(int level)
        : level_(level), rng_(SeedFor(level)), targets_(TargetsFor(level)) {
        palette_ = &kPalettes[std::min<size_t>(static_cast<size_t>((level - 1) / 20), 4)];
    }

    GeneratedLevel Make(const std::string& assetsDir);

private:
    void LayOutArena();
    void PlaceSpawns();
    void PlaceFeatures();
    bool Free(const Rect& footprint, double gap) const;
    void AddSolid(const std::string& name, const Rect& r, double height, const char* color);
    bool TryPlatform(int index);
    bool TryPassage(int index);
    void BuildGrid();
    void FindCandidates();
    Walk Estimate(const std::vector<int>& diamonds, int spawn);
    double WorstEstimate(const std::vector<int>& diamonds);
    void ChooseDiamonds();
    void PlaceCoins();
    double SurfaceHeight(int cell) const;
    std::string SceneText() const;
    void Check(const std::string& text, const std::string& assetsDir) const;
    const WalkTree& TreeOf(int cell);
    [[noreturn]] void Fail(const std::string& what) const {
        throw std::runtime_error(LevelSceneName(level_) + ": " + what);
    }

    int level_;
    Rng rng_;
    LevelTargets targets_;
    const Palette* palette_;
    double width_ = 24, depth_ = 24;  // the floor inside the rim
    std::vector<Box> boxes_;
    std::vector<Rect> taken_;  // footprints of features and keep-out areas
    std::vector<Rect> solids_;
    std::vector<Platform> platforms_;
    // Places that must hold a diamond (platform tops, the middle of passages).
    std::vector<std::pair<double, double>> specialPlaces_;
    std::vector<std::pair<double, double>> spawns_;
    std::unique_ptr<Grid> grid_;
    std::vector<int> clearance_;   // grid steps to the nearest blocked cell
    std::vector<int> candidates_;  // diamond places, in the order they are taken
    std::map<int, WalkTree> trees_;
    std::vector<int> diamonds_;  // chosen diamond cells
    Walk walk_;                  // from the first spawn point
    double estimate_ = 0;
    std::vector<int> coins_;
};

void LevelMaker::LayOutArena() {
    // The arena grows with the walk the level asks for, and later levels stretch it one way.
    const double side = 14.0 + 3.8 * std::sqrt(targets_.walkSeconds);
    const double stretch = level_ >= 10 ? rng_.Uniform(-0.15, 0.15) : 0.0;
    width_ = 2.0 * std::round(side * (1.0 + stretch) / 2.0);
    depth_ = 2.0 * std::round(side * (1.0 - stretch) / 2.0);
    boxes_.push_back({"Floor", 0, -0.5, 0, width_, 1, depth_, 0, 0, true, palette_->floor});
    const double hw = width_ / 2, hd = depth_ / 2, h = kWallHeight;
    boxes_.push_back(
        {"Wall North", 0, h / 2, hd + 0.5, width_ + 2, h, 1, 0, 0, false, palette_->walls});
    boxes_.push_back(
        {"Wall South", 0, h / 2, -hd - 0.5, width_ + 2, h, 1, 0, 0, false, palette_->walls});
    boxes_.push_back({"Wall East", hw + 0.5, h / 2, 0, 1, h, depth_, 0, 0, false, palette_->walls});
    boxes_.push_back(
        {"Wall West", -hw - 0.5, h / 2, 0, 1, h, depth_, 0, 0, false, palette_->walls});
}

void LevelMaker::PlaceSpawns() {
    // Spawn points along the south side, facing north, with the floor behind them open for the
    // follow camera and room around them.
    const int count = 1 + (level_ >= 30) + (level_ >= 70);
    const double hw = width_ / 2, z = -depth_ / 2 + kSpawnBack;
    for (int attempt = 0; attempt < 200 && static_cast<int>(spawns_.size()) < count; ++attempt) {
        const double x = R2(rng_.Uniform(-hw + 5.0, hw - 5.0));
        bool apart = true;
        for (auto& [sx, sz] : spawns_) apart = apart && std::fabs(sx - x) >= 9.0;
        if (!apart) continue;
        spawns_.push_back({x, z});
        taken_.push_back({x - 4.0, -depth_ / 2, x + 4.0, z + 4.0});
    }
}

bool LevelMaker::Free(const Rect& r, double gap) const {
    const double hw = width_ / 2, hd = depth_ / 2;
    if (r.x0 < -hw + kRimGap || r.x1 > hw - kRimGap || r.z0 < -hd + kRimGap || r.z1 > hd - kRimGap)
        return false;
    const Rect grown = r.Grown(gap);
    for (const Rect& t : taken_)
        if (grown.Overlaps(t)) return false;
    return true;
}

void LevelMaker::AddSolid(const std::string& name, const Rect& r, double height,
                          const char* color) {
    boxes_.push_back(
        {name, r.cx(), height / 2, r.cz(), r.x1 - r.x0, height, r.z1 - r.z0, 0, 0, false, color});
    solids_.push_back(r);
}

bool LevelMaker::TryPlatform(int index) {
    const double hx = R2(rng_.Uniform(2.5, 4.0)), hz = R2(rng_.Uniform(2.5, 4.0));
    const double cx = R2(rng_.Uniform(-width_ / 2, width_ / 2));
    const double cz = R2(rng_.Uniform(-depth_ / 2, depth_ / 2));
    const double height = R2(rng_.Uniform(1.0, 1.6));
    const int side = rng_.Int(0, 4);  // the ramp leaves the platform east, west, north or south
    const double rampLength = 4.0, rampWidth = 3.0;
    const Rect top = Around(cx, cz, hx, hz);
    Platform p{top, height, 0, 0, 0, 0, rampWidth, rampLength};
    const double dirs[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};  // up the ramp
    p.dirX = dirs[side][0];
    p.dirZ = dirs[side][1];
    // The ramp's top meets the platform's edge at its middle; its foot lies `rampLength` out.
    const double edgeX = cx - p.dirX * hx, edgeZ = cz - p.dirZ * hz;
    p.footX = edgeX - p.dirX * rampLength;
    p.footZ = edgeZ - p.dirZ * rampLength;
    // The ramp and a stretch of open floor before its foot are part of the footprint.
    const double reach = rampLength + 2.5;
    Rect all = top;
    const double endX = edgeX - p.dirX * reach, endZ = edgeZ - p.dirZ * reach;
    all.x0 = std::min({all.x0, endX - (p.dirX ? 0 : rampWidth / 2)});
    all.x1 = std::max({all.x1, endX + (p.dirX ? 0 : rampWidth / 2)});
    all.z0 = std::min({all.z0, endZ - (p.dirZ ? 0 : rampWidth / 2)});
    all.z1 = std::max({all.z1, endZ + (p.dirZ ? 0 : rampWidth / 2)});
    if (!Free(all, kFeatureGap / 2)) return false;
    taken_.push_back(all.Grown(kFeatureGap / 2));
    platforms_.push_back(p);
    const std::string n = std::to_string(index);
    boxes_.push_back({"Platform " + n, cx, height / 2, cz, 2 * hx, height, 2 * hz, 0, 0, true,
                      palette_->platforms});
    // The ramp: a thin box tilted up toward the platform, its top face from the floor at its
    // foot to the platform's height at its top.
    const double slope = std::atan2(height, rampLength);
    const double thick = 0.3;
    const double midX = (p.footX + edgeX) / 2, midZ = (p.footZ + edgeZ) / 2;
    const double yaw = Heading(p.dirX, p.dirZ);
    const double pitch = -slope * 180.0 / kPi;
    // The box's centre lies half its thickness below the middle of its top face.
    const double upX = -std::sin(slope) * p.dirX, upY = std::cos(slope),
                 upZ = -std::sin(slope) * p.dirZ;
    boxes_.push_back({"Ramp " + n, midX - upX * thick / 2, height / 2 - upY * thick / 2,
                      midZ - upZ * thick / 2, rampWidth, thick, std::hypot(rampLength, height),
                      R2(pitch), yaw, true, palette_->ramps});
    // Rails along both sides: the way onto the ramp is at its foot, never over its edge.
    const double railX = -p.dirZ, railZ = p.dirX;  // across the ramp
    const double out = rampWidth / 2 + kRailThickness / 2, lift = kRailHeight / 2;
    for (int side : {-1, 1})
        boxes_.push_back({"Ramp " + n + (side < 0 ? " Rail A" : " Rail B"),
                          midX + side * railX * out + upX * lift, height / 2 + upY * lift,
                          midZ + side * railZ * out + upZ * lift, kRailThickness, kRailHeight,
                          std::hypot(rampLength, height), R2(pitch), yaw, false, palette_->walls});
    return true;
}

bool LevelMaker::TryPassage(int index) {
    // Two walls side by side with a narrow way between them, and a diamond in the middle of it.
    const double length = R2(rng_.Uniform(7.0, 10.0)), gap = 2.4, thick = 0.8;
    const bool alongX = rng_.Chance(0.5);
    const double cx = R2(rng_.Uniform(-width_ / 2, width_ / 2));
    const double cz = R2(rng_.Uniform(-depth_ / 2, depth_ / 2));
    const double half = gap / 2 + thick;
    // The way must be open at both ends.
    const Rect all =
        alongX ? Around(cx, cz, length / 2 + 2.0, half) : Around(cx, cz, half, length / 2 + 2.0);
    if (!Free(all, kFeatureGap / 2)) return false;
    taken_.push_back(all.Grown(kFeatureGap / 2));
    const double off = gap / 2 + thick / 2;
    const std::string n = std::to_string(index);
    for (int s : {-1, 1}) {
        const Rect wall = alongX ? Around(cx, cz + s * off, length / 2, thick / 2)
                                 : Around(cx + s * off, cz, thick / 2, length / 2);
        AddSolid("Passage " + n + (s < 0 ? " A" : " B"), wall, 1.6, palette_->innerWalls);
    }
    specialPlaces_.push_back({cx, cz});
    return true;
}

void LevelMaker::PlaceFeatures() {
    const double t = Progress(level_);
    const double area = width_ * depth_;
    // Each feature gets a number of tries at random places; one that finds no room is left out.
    auto place = [&](int count, const std::function<bool(int)>& tryAt) {
        int made = 0;
        for (int k = 0; k < count; ++k)
            for (int attempt = 0; attempt < 60; ++attempt)
                if (tryAt(made + 1)) {
                    ++made;
                    break;
                }
    };
    place(level_ >= 12 ? 1 + (level_ >= 45) + (level_ >= 80) : 0, [&](int i) {
        if (!TryPlatform(i)) return false;
        const Rect& top = platforms_.back().top;
        specialPlaces_.push_back({top.cx(), top.cz()});
        return true;
    });
    place(level_ >= 25 ? 1 + (level_ >= 65) : 0, [&](int i) { return TryPassage(i); });
    place(level_ >= 55 && rng_.Chance(0.6) ? 1 : 0, [&](int i) {
        // Drawn one at a time, in the order the levels were first made in (the last argument
        // first): a function's arguments have no set order of evaluation, and GCC and clang
        // take them in opposite orders.
        const double h = R2(rng_.Uniform(2.5, 4.0));
        const double hz = R2(rng_.Uniform(2.5, 4.0));
        const double cz = R2(rng_.Uniform(-depth_ / 2, depth_ / 2));
        const double cx = R2(rng_.Uniform(-width_ / 2, width_ / 2));
        const Rect r = Around(cx, cz, h, hz);
        if (!Free(r, kFeatureGap)) return false;
        taken_.push_back(r.Grown(kFeatureGap / 2));
        AddSolid("Tower " + std::to_string(i), r, 2.4, palette_->pillars);
        return true;
    });
    place(level_ >= 6 ? 1 + static_cast<int>(3.0 * t + rng_.Uniform(0.0, 1.0)) : 0, [&](int i) {
        const double length = R2(rng_.Uniform(6.0, std::max(6.5, 0.4 * std::min(width_, depth_))));
        const bool alongX = rng_.Chance(0.5);
        const double cx = R2(rng_.Uniform(-width_ / 2, width_ / 2));
        const double cz = R2(rng_.Uniform(-depth_ / 2, depth_ / 2));
        const Rect r = alongX ? Around(cx, cz, length / 2, 0.4) : Around(cx, cz, 0.4, length / 2);
        if (!Free(r, kFeatureGap)) return false;
        taken_.push_back(r.Grown(kFeatureGap / 2));
        AddSolid("Wall " + std::to_string(i), r, 1.4, palette_->innerWalls);
        return true;
    });
    place(level_ >= 40 ? 1 + (level_ >= 75) : 0, [&](int i) {
        // Pillars in two rows of three, with ways between them.
        const bool alongX = rng_.Chance(0.5);
        const double spacing = 3.3, size = 1.0;
        const int nx = alongX ? 3 : 2, nz = alongX ? 2 : 3;
        const double cx = R2(rng_.Uniform(-width_ / 2, width_ / 2));
        const double cz = R2(rng_.Uniform(-depth_ / 2, depth_ / 2));
        const Rect all =
            Around(cx, cz, (nx - 1) * spacing / 2 + size / 2, (nz - 1) * spacing / 2 + size / 2);
        if (!Free(all, kFeatureGap)) return false;
        taken_.push_back(all.Grown(kFeatureGap / 2));
        int n = 0;
        for (int a = 0; a < nx; ++a)
            for (int b = 0; b < nz; ++b)
                AddSolid("Pillar " + std::to_string(i) + "-" + std::to_string(++n),
                         Around(cx + (a - (nx - 1) / 2.0) * spacing,
                                cz + (b - (nz - 1) / 2.0) * spacing, size / 2, size / 2),
                         2.2, palette_->pillars);
        return true;
    });
    place(1 + static_cast<int>(area / 90.0 * (0.4 + 0.6 * t)), [&](int i) {
        // One at a time, last argument first, as for the towers.
        const double hz = R2(rng_.Uniform(0.75, 1.75));
        const double hx = R2(rng_.Uniform(0.75, 1.75));
        const double cz = R2(rng_.Uniform(-depth_ / 2, depth_ / 2));
        const double cx = R2(rng_.Uniform(-width_ / 2, width_ / 2));
        const Rect r = Around(cx, cz, hx, hz);
        if (!Free(r, kFeatureGap)) return false;
        taken_.push_back(r.Grown(kFeatureGap / 2));
        AddSolid("Obstacle " + std::to_string(i), r, R2(rng_.Uniform(1.0, 1.8)),
                 palette_->obstacles);
        return true;
    });
}

void LevelMaker::BuildGrid() {
    const int w = static_cast<int>(std::lround(width_ / kCell));
    const int d = static_cast<int>(std::lround(depth_ / kCell));
    grid_ = std::make_unique<Grid>(-width_ / 2, -depth_ / 2, w, d);
    Grid& g = *grid_;
    for (const Platform& p : platforms_) g.rampLength.push_back(static_cast<float>(p.rampLength));
    const Rect inner = Around(0, 0, width_ / 2 - kClearance, depth_ / 2 - kClearance);
    for (int c = 0; c < g.size(); ++c) {
        const double x = g.X(c), z = g.Z(c);
        int zone = kFloor;
        bool decided = false;
        if (!inner.Contains(x, z)) {
            zone = kBlocked;
            decided = true;
        }
        // Ramps, and the platform cells where a ramp's top comes in.
        for (size_t k = 0; k < platforms_.size() && !decided; ++k) {
            const Platform& p = platforms_[k];
            const double s = (x - p.footX) * p.dirX + (z - p.footZ) * p.dirZ;
            const double lat = (x - p.footX) * -p.dirZ + (z - p.footZ) * p.dirX;
            if (std::fabs(lat) > p.rampWidth / 2 - kClearance) continue;
            if (s >= 0 && s <= p.rampLength) {
                zone = kRampZone + static_cast<int>(k);
                g.rampS(c) = static_cast<float>(s);
                decided = true;
            } else if (s > p.rampLength && s <= p.rampLength + kClearance + kCell &&
                       p.top.Contains(x, z)) {
                zone = 1 + static_cast<int>(k);
                decided = true;
            }
        }
        for (size_t k = 0; k < platforms_.size() && !decided; ++k)
            if (platforms_[k].top.Grown(-kClearance).Contains(x, z)) {
                zone = 1 + static_cast<int>(k);
                decided = true;
            }
        if (!decided) {
            for (const Rect& r : solids_)
                if (r.Grown(kClearance).Contains(x, z)) zone = kBlocked;
            for (const Platform& p : platforms_) {
                if (p.top.Grown(kClearance).Contains(x, z)) zone = kBlocked;
                // Under a ramp and beside its rails.
                const double s = (x - p.footX) * p.dirX + (z - p.footZ) * p.dirZ;
                const double lat = (x - p.footX) * -p.dirZ + (z - p.footZ) * p.dirX;
                if (s >= 0.0 && s <= p.rampLength + kClearance &&
                    std::fabs(lat) <= p.rampWidth / 2 + kRailThickness + kClearance)
                    zone = kBlocked;
            }
        }
        g.zone(c) = zone;
    }
    // Steps to the nearest blocked cell.
    clearance_.assign(static_cast<size_t>(g.size()), std::numeric_limits<int>::max());
    std::queue<int> open;
    for (int c = 0; c < g.size(); ++c)
        if (g.zone(c) == kBlocked) {
            clearance_[static_cast<size_t>(c)] = 0;
            open.push(c);
        }
    while (!open.empty()) {
        const int c = open.front();
        open.pop();
        const int i = c % g.w(), j = c / g.w();
        for (int dj = -1; dj <= 1; ++dj)
            for (int di = -1; di <= 1; ++di) {
                const int ni = i + di, nj = j + dj;
                if (ni < 0 || nj < 0 || ni >= g.w() || nj >= g.d()) continue;
                const int n = g.Index(ni, nj);
                if (clearance_[static_cast<size_t>(n)] > clearance_[static_cast<size_t>(c)] + 1) {
                    clearance_[static_cast<size_t>(n)] = clearance_[static_cast<size_t>(c)] + 1;
                    open.push(n);
                }
            }
    }
}

const WalkTree& LevelMaker::TreeOf(int cell) {
    auto it = trees_.find(cell);
    if (it == trees_.end()) it = trees_.emplace(cell, Walks(*grid_, cell)).first;
    return it->second;
}

void LevelMaker::FindCandidates() {
    const Grid& g = *grid_;
    const WalkTree& fromSpawn = TreeOf(g.Cell(spawns_[0].first, spawns_[0].second));
    auto apart = [&](double x, double z, double spacing) {
        for (int c : candidates_)
            if (std::hypot(g.X(c) - x, g.Z(c) - z) < spacing) return false;
        return true;
    };
    for (auto [x, z] : specialPlaces_) {
        const int c = g.Cell(x, z);
        if (fromSpawn.dist[static_cast<size_t>(c)] == kInf)
            Fail("a platform or passage cannot be reached");
        if (apart(g.X(c), g.Z(c), 3.0)) candidates_.push_back(c);
    }
    std::vector<int> cells;
    for (int c = 0; c < g.size(); ++c) {
        const int z = g.zone(c);
        if (z == kBlocked || z >= kRampZone || clearance_[static_cast<size_t>(c)] < 3) continue;
        if (fromSpawn.dist[static_cast<size_t>(c)] == kInf) continue;
        bool nearSpawn = false;
        for (auto [sx, sz] : spawns_)
            nearSpawn = nearSpawn || std::hypot(g.X(c) - sx, g.Z(c) - sz) < 3.5;
        if (!nearSpawn) cells.push_back(c);
    }
    for (size_t i = cells.size(); i > 1; --i)
        std::swap(cells[i - 1], cells[static_cast<size_t>(rng_.Int(0, static_cast<int>(i)))]);
    for (int c : cells)
        if (apart(g.X(c), g.Z(c), 3.0)) candidates_.push_back(c);
}

Walk LevelMaker::Estimate(const std::vector<int>& diamonds, int spawn) {
    const Grid& g = *grid_;
    const int start = g.Cell(spawns_[static_cast<size_t>(spawn)].first,
                             spawns_[static_cast<size_t>(spawn)].second);
    const size_t n = diamonds.size();
    std::vector<std::vector<float>> d(n + 1, std::vector<float>(n + 1, 0.0f));
    std::vector<int> places = {start};
    places.insert(places.end(), diamonds.begin(), diamonds.end());
    for (size_t j = 1; j <= n; ++j) {
        const WalkTree& t = TreeOf(places[j]);
        for (size_t i = 0; i <= n; ++i) {
            const float v = t.dist[static_cast<size_t>(places[i])];
            d[i][j] = v == kInf ? kUnreachable : v;
        }
    }
    for (size_t i = 1; i <= n; ++i) d[i][0] = d[0][i];
    const RoutePlan plan = PlanRoute(d);
    Walk walk;
    walk.order = plan.order;
    int from = start;
    double heading = 0.0, length = 0.0, turning = 0.0;
    for (int k : plan.order) {
        const int to = diamonds[static_cast<size_t>(k)];
        std::vector<int> corners = Corners(g, TreeOf(to), from);
        for (size_t c = 1; c < corners.size(); ++c) {
            const double dx = g.X(corners[c]) - g.X(corners[c - 1]);
            const double dz = g.Z(corners[c]) - g.Z(corners[c - 1]);
            const double h = Heading(dx, dz);
            turning += TurnBetween(heading, h);
            heading = h;
            length += std::hypot(dx, dz);
        }
        walk.legs.push_back(std::move(corners));
        from = to;
    }
    walk.seconds = (length - kPickupReach * static_cast<double>(n)) / kWalkSpeed +
                   turning / kTurnSpeed * kTurnCost + kStartCost;
    return walk;
}

double LevelMaker::WorstEstimate(const std::vector<int>& diamonds) {
    double worst = 0;
    for (size_t s = 0; s < spawns_.size(); ++s)
        worst = std::max(worst, Estimate(diamonds, static_cast<int>(s)).seconds);
    return worst;
}

void LevelMaker::ChooseDiamonds() {
    // As many diamonds (places in the order found) as make the bot's walk closest to the
    // walk the level's margin asks for.
    const int least = std::max<int>(1, static_cast<int>(specialPlaces_.size()));
    const int most = static_cast<int>(candidates_.size());
    if (most < least) Fail("no room for diamonds");
    auto first = [&](int k) {
        return std::vector<int>(candidates_.begin(), candidates_.begin() + k);
    };
    std::map<int, double> seen;
    auto estimate = [&](int k) {
        auto it = seen.find(k);
        if (it == seen.end()) it = seen.emplace(k, WorstEstimate(first(k))).first;
        return it->second;
    };
    const double want = targets_.walkSeconds;
    int lo = least, hi = most;
    if (estimate(hi) < want) {
        lo = hi;
    } else {
        while (lo < hi) {
            const int mid = (lo + hi) / 2;
            if (estimate(mid) >= want)
                hi = mid;
            else
                lo = mid + 1;
        }
        if (lo > least && want - estimate(lo - 1) < estimate(lo) - want) --lo;
    }
    diamonds_ = first(lo);
    estimate_ = estimate(lo);
    // One diamond more or less moves the walk by seconds; a closer fit comes from trying the
    // last diamond at the next places in the order.
    for (int alt = lo; alt < std::min(most, lo + 16); ++alt) {
        std::vector<int> tried = first(lo - 1);
        tried.push_back(candidates_[static_cast<size_t>(alt)]);
        const double e = WorstEstimate(tried);
        if (std::fabs(e - want) < std::fabs(estimate_ - want)) {
            diamonds_ = tried;
            estimate_ = e;
        }
    }
    walk_ = Estimate(diamonds_, 0);
}

void LevelMaker::PlaceCoins() {
    // Coins on the walk from the first spawn point: about one on every leg long enough.
    const Grid& g = *grid_;
    const size_t wanted =
        std::max<size_t>(2, static_cast<size_t>(std::lround(0.6 * diamonds_.size())));
    auto roomy = [&](int c) {
        if (g.zone(c) == kBlocked || g.zone(c) >= kRampZone ||
            clearance_[static_cast<size_t>(c)] < 3)
            return false;
        for (int d : diamonds_)
            if (std::hypot(g.X(c) - g.X(d), g.Z(c) - g.Z(d)) < 2.0) return false;
        for (int o : coins_)
            if (std::hypot(g.X(c) - g.X(o), g.Z(c) - g.Z(o)) < 2.0) return false;
        for (auto [sx, sz] : spawns_)
            if (std::hypot(g.X(c) - sx, g.Z(c) - sz) < 2.5) return false;
        return true;
    };
    for (const std::vector<int>& leg : walk_.legs) {
        if (coins_.size() >= wanted) break;
        double total = 0;
        for (size_t i = 1; i < leg.size(); ++i)
            total += std::hypot(g.X(leg[i]) - g.X(leg[i - 1]), g.Z(leg[i]) - g.Z(leg[i - 1]));
        if (total < 5.0) continue;
        for (double share : {0.5, 0.35, 0.65}) {
            // The point `share` of the way along the leg.
            double left = total * share;
            int cell = leg.back();
            for (size_t i = 1; i < leg.size(); ++i) {
                const double ax = g.X(leg[i - 1]), az = g.Z(leg[i - 1]);
                const double bx = g.X(leg[i]), bz = g.Z(leg[i]);
                const double len = std::hypot(bx - ax, bz - az);
                if (left <= len) {
                    const double f = len > 0 ? left / len : 0;
                    cell = g.Cell(ax + (bx - ax) * f, az + (bz - az) * f);
                    break;
                }
                left -= len;
            }
            if (roomy(cell)) {
                coins_.push_back(cell);
                break;
            }
        }
    }
}

double LevelMaker::SurfaceHeight(int cell) const {
    const int z = grid_->zone(cell);
    if (z >= kRampZone) {
        const Platform& p = platforms_[static_cast<size_t>(z - kRampZone)];
        return p.height * grid_->rampS(cell) / p.rampLength;
    }
    if (z > kFloor) return platforms_[static_cast<size_t>(z - 1)].height;
    return 0.0;
}

std::string LevelMaker::SceneText() const {
    const Grid& g = *grid_;
    std::vector<json> objects;
    objects.push_back({{"name", "Classic Level"}, {"template", "Classic Level"}});
    objects.push_back({{"name", "Level Timer"},
                       {"components", json::array({{{"type", "TimerController2M"},
                                                    {"MinutesLeft", targets_.minutesLeft},
                                                    {"TimerText", "TimerText"}}})}});
    for (const Box& b : boxes_) {
        json o = {{"name", b.name}, {"position", Vec(b.x, b.y, b.z)}};
        if (b.pitch != 0 || b.yaw != 0) o["rotation"] = Vec(b.pitch, b.yaw, 0);
        o["components"] = json::array({{{"type", "Block"},
                                        {"size", Vec(b.sx, b.sy, b.sz)},
                                        {"color", b.color},
                                        {"walkable", b.walkable}}});
        objects.push_back(std::move(o));
    }
    int n = 0;
    for (auto [x, z] : spawns_)
        objects.push_back({{"name", "SpawnPoint " + std::to_string(++n)},
                           {"template", "SpawnPoint"},
                           {"position", Vec(x, 0, z)}});
    n = 0;
    for (int c : diamonds_)
        objects.push_back({{"name", "Diamond " + std::to_string(++n)},
                           {"template", "Diamond"},
                           {"position", Vec(g.X(c), SurfaceHeight(c) + 0.8, g.Z(c))}});
    n = 0;
    for (int c : coins_)
        objects.push_back({{"name", "Coin " + std::to_string(++n)},
                           {"template", "Coin"},
                           {"position", Vec(g.X(c), SurfaceHeight(c) + 0.7, g.Z(c))}});
    const json head = {
        {"about", LevelSceneName(level_) +
                      ", made by the level generator (tools/levelgen) from seed " +
                      std::to_string(SeedFor(level_)) + ": " + std::to_string(diamonds_.size()) +
                      " diamonds, " + std::to_string(coins_.size()) + " coins."},
        {"navigation",
         {{"cellSize", 0.25},
          {"cellHeight", 0.2},
          {"agentRadius", 0.4},
          {"agentHeight", 2.0},
          {"agentMaxClimb", 0.4},
          {"agentMaxSlope", 45}}},
        {"clearColor", palette_->sky}};
    // One object a line, so that a change to a level reads as a change to its objects.
    std::string text = "{\n";
    for (auto& [key, value] : head.items())
        text += "  " + json(key).dump() + ": " + value.dump() + ",\n";
    text += "  \"objects\": [\n";
    for (size_t i = 0; i < objects.size(); ++i)
        text += "    " + objects[i].dump() + (i + 1 < objects.size() ? ",\n" : "\n");
    text += "  ]\n}\n";
    return text;
}

void LevelMaker::Check(const std::string& text, const std::string& assetsDir) const {
    std::unique_ptr<NavSystem> nav = MakeRecastNav();
    WorldServices services;
    services.nav = nav.get();
    services.assetsDir = assetsDir;
    World world(services);
    std::string error;
    if (!world.LoadSceneFromText(LevelSceneName(level_), text, &error)) Fail(error);
    if (!nav->HasMesh()) Fail("no navigation mesh");
    std::vector<GameObject*> pickups = world.FindAllWithTag("Diamond");
    if (pickups.empty()) Fail("no diamond");
    for (GameObject* c : world.FindAllWithTag("Coin")) pickups.push_back(c);
    int n = 0;
    for (auto [x, z] : spawns_) {
        ++n;
        const Vec3 at(static_cast<float>(x), 0.0f, static_cast<float>(z));
        // Open floor behind the spawn point for the follow camera, and to either side.
        for (Vec3 away : {Vec3(0, 0, -kCameraRoom), Vec3(-3, 0, 0), Vec3(3, 0, 0), Vec3(0, 0, 3)}) {
            const NavPath path = FindNavPath(world, at, at + away);
            if (!path.reaches || path.Length() > glm::length(away) + 0.3f)
                Fail("spawn point " + std::to_string(n) + " has no open floor around it");
        }
        for (GameObject* p : pickups)
            if (!FindNavPath(world, at, p->transform().position()).reaches)
                Fail(p->name() + " cannot be reached from spawn point " + std::to_string(n));
    }
}

GeneratedLevel LevelMaker::Make(const std::string& assetsDir) {
    LayOutArena();
    PlaceSpawns();
    if (spawns_.empty()) Fail("no room for a spawn point");
    PlaceFeatures();
    BuildGrid();
    FindCandidates();
    ChooseDiamonds();
    PlaceCoins();
    GeneratedLevel out;
    out.level = level_;
    out.json = SceneText();
    Check(out.json, assetsDir);
    out.diamonds = static_cast<int>(diamonds_.size());
    out.coins = static_cast<int>(coins_.size());
    out.spawns = static_cast<int>(spawns_.size());
    out.estimatedSeconds = static_cast<float>(estimate_);
    return out;
}

}  // namespace

LevelTargets TargetsFor(int level) {
    LevelTargets t;
    t.minutesLeft = MinutesLeftFor(level);
    t.seconds = 60.0f * static_cast<float>(t.minutesLeft + 1);
    t.margin = kFirstMargin + (kLastMargin - kFirstMargin) * Progress(level);
    t.walkSeconds = t.seconds * (1.0f - t.margin);
    return t;
}

uint64_t SeedFor(int level) {
    Rng mix(0x676c696e74ull + static_cast<uint64_t>(level) * 0x9E3779B97F4A7C15ull);
    return mix.Next() % 1000000007ull;
}

GeneratedLevel GenerateLevel(int level, const std::string& assetsDir) {
    if (level < kFirstLevel || level > kLastLevel)
        throw std::runtime_error("there is no level " + std::to_string(level));
    return LevelMaker(level).Make(assetsDir);
}

std::string LevelFileName(int level) { return LevelSceneName(level) + ".json"; }

}  // namespace glint::levelgen
