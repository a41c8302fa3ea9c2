#include "tools/arena/arena_content.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <utility>

#include "game/common/modes.h"

namespace glint::arena_content {

namespace {

using J = nlohmann::ordered_json;

constexpr double kPi = 3.14159265358979323846;

// ---- Scene data helpers ----------------------------------------------------------------------

J V3(double x, double y, double z) { return J::array({x, y, z}); }

// Rounds generated numbers to what a person would write, so the files read well and do not
// depend on the last bits of a computation.
double R(double v) { return std::round(v * 1000.0) / 1000.0; }

J Object(const std::string& name, J components = J::array(), J children = J::array()) {
    J o;
    o["name"] = name;
    if (!components.empty()) o["components"] = std::move(components);
    if (!children.empty()) o["children"] = std::move(children);
    return o;
}

J At(J o, double x, double y, double z) {
    o["position"] = V3(R(x), R(y), R(z));
    return o;
}

// ---- The modes -------------------------------------------------------------------------------

// How a mode's diamonds come into the arena.
enum class Source {
    LaidOut,  // a whole set laid out in advance (collect diamonds)
    One,      // one diamond, moved to a drawn diamond location at the start
    Walking,  // a walking diamond on a diamond location every 0.1 s (catch)
    Rain,     // a diamond dropped from the sky every 0.15 s (diamond rain)
    Jumping,  // a hopping diamond on a diamond location every 0.2 s (jumpy diamonds)
};

// A mode's row of the shared mode table, with where its diamonds come from.
struct Mode : ModeRow {
    Source source;
};

const std::vector<Mode>& Modes() {
    static const std::vector<Mode> modes = {
        {ModeRowOf(mode::kCollectDiamonds), Source::LaidOut},
        {ModeRowOf(mode::kOneDiamond), Source::One},
        {ModeRowOf(mode::kCatch), Source::Walking},
        {ModeRowOf(mode::kDiamondRain), Source::Rain},
        {ModeRowOf(mode::kJumpy), Source::Jumping},
    };
    return modes;
}

// ---- Rival and dummy templates ---------------------------------------------------------------

// A character of skin `skin` walking the arena for the mode, crediting its pickups to `skin`.
// The dummy is a smaller, paler copy of the player's own character on the player's side.
J CharacterTemplate(const Mode& m, int skin, bool dummy) {
    const std::string name = std::string(dummy ? "Dummy " : "Rival ") + std::to_string(skin);
    J mesh{{"type", "MeshRenderer"}, {"mesh", "character" + std::to_string(skin)}};
    if (dummy) mesh["color"] = "#d8f6ff";
    J o = Object(name, J::array({
                           J{{"type", m.rival}, {"agent", name}, {"CharacterIndex", skin}},
                           J{{"type", "TriggerVolume"},
                             {"shape", "sphere"},
                             {"radius", 0.5},
                             {"center", V3(0, 0.9, 0)}},
                           J{{"type", "Animator"},
                             {"states", {"Idle", "Running", "Jumping", "Winning", "Losing"}},
                             {"defaultState", "Running"}},
                           J{{"type", "NavAgent"},
                             {"speed", dummy ? 3.4 : 3.2},
                             {"acceleration", 10},
                             {"radius", 0.4},
                             {"avoidance", true}},
                           mesh,
                       }));
    if (dummy) o["scale"] = 0.8;
    return o;
}

// ---- Diamond templates ------------------------------------------------------------------------

// The look and the pickup volume of every diamond, 0.8 above the ground it stands on.
J DiamondLook() {
    return J{{"type", "MeshRenderer"}, {"mesh", "diamond"}, {"color", "#5fe3ff"}, {"spin", true}};
}

// The catch mode's walking diamond: its own cheap path-following agent (no avoidance) carries
// it 0.8 above the ground, like every diamond. It is a little slower than the characters, so a
// chase can be won. Thousands of them in view cast no blob shadows: that would double what the
// frame blends for little to see.
J MovingDiamondTemplate() {
    J look = DiamondLook();
    look["shadow"] = false;
    J o = Object(
        "Moving Diamond",
        J::array({J{{"type", "CatchDiamond"}},
                  J{{"type", "NavAgent"},
                    {"speed", 2.4},
                    {"acceleration", 8},
                    {"radius", 0.3},
                    {"baseOffset", 0.8},
                    {"avoidance", false}},
                  look, J{{"type", "TriggerVolume"}, {"shape", "sphere"}, {"radius", 0.6}}}));
    o["tag"] = "Diamond";
    return o;
}

// The jumpy mode's hopping diamond; one that comes down below the arena's floor is taken away.
J JumpingDiamondTemplate() {
    J o = Object("Jumping Diamond",
                 J::array({J{{"type", "JumpyDiamond"}, {"FallLimit", -2.0}}, DiamondLook(),
                           J{{"type", "TriggerVolume"}, {"shape", "sphere"}, {"radius", 0.6}}}));
    o["tag"] = "Diamond";
    return o;
}

// ---- The arenas ------------------------------------------------------------------------------

struct P3 {
    double x, y, z;
};
struct Box {
    P3 c, size;  // centre and full size
};
struct Ramp {
    P3 low, high;  // the middle of its low and high edges: along x or along z
    double width;
};

struct Layout {
    const char* name = "";  // what the arena is
    double halfX = 15, halfZ = 15;
    const char *floor = "", *wall = "", *obstacle = "", *platform = "";
    std::vector<Box> obstacles;  // blocked out
    std::vector<Box> platforms;  // walkable tops
    std::vector<Ramp> ramps;
    std::vector<P3> spawns;  // ground points; the player faces +z, the camera sits behind
    std::vector<P3> destinations;
    std::vector<P3> diamondLocations;
    std::vector<P3> extraDiamonds;  // up on the platforms
    double diamondSpacing = 5;      // of the grid of diamonds on the ground floor
    int collectMinutes = 1, oneMinutes = 1;
};

constexpr double kWallHeight = 2.0;

bool Inside(const Box& b, double x, double z, double margin) {
    return std::abs(x - b.c.x) < b.size.x / 2 + margin &&
           std::abs(z - b.c.z) < b.size.z / 2 + margin;
}

bool InRampFootprint(const Ramp& r, double x, double z, double margin) {
    const double x0 = std::min(r.low.x, r.high.x), x1 = std::max(r.low.x, r.high.x);
    const double z0 = std::min(r.low.z, r.high.z), z1 = std::max(r.low.z, r.high.z);
    const bool alongX = r.low.x != r.high.x;
    const double hx = alongX ? 0 : r.width / 2, hz = alongX ? r.width / 2 : 0;
    return x > x0 - hx - margin && x < x1 + hx + margin && z > z0 - hz - margin &&
           z < z1 + hz + margin;
}

// Open ground floor: away from the walls, obstacles, platforms and ramps.
bool OpenFloor(const Layout& a, double x, double z, double margin) {
    if (std::abs(x) > a.halfX - margin || std::abs(z) > a.halfZ - margin) return false;
    for (const Box& b : a.obstacles)
        if (Inside(b, x, z, margin)) return false;
    for (const Box& b : a.platforms)
        if (Inside(b, x, z, margin)) return false;
    for (const Ramp& r : a.ramps)
        if (InRampFootprint(r, x, z, margin)) return false;
    return true;
}

// A character starting there would pick the diamond up before anyone moved.
bool NearSpawn(const Layout& a, double x, double z) {
    for (const P3& p : a.spawns)
        if (std::hypot(x - p.x, z - p.z) < 2.5) return true;
    return false;
}

// The diamonds of the collect-diamonds arena: a regular grid over the open floor, then those
// up on the platforms.
std::vector<P3> CollectDiamonds(const Layout& a, double spacing) {
    std::vector<P3> out;
    const int nx = static_cast<int>((a.halfX - 2) * 2 / spacing);
    const int nz = static_cast<int>((a.halfZ - 2) * 2 / spacing);
    for (int iz = 0; iz <= nz; ++iz)
        for (int ix = 0; ix <= nx; ++ix) {
            const double x = -(nx * spacing) / 2 + ix * spacing;
            const double z = -(nz * spacing) / 2 + iz * spacing;
            if (OpenFloor(a, x, z, 1.2) && !NearSpawn(a, x, z)) out.push_back({x, 0, z});
        }
    for (const P3& p : a.extraDiamonds) out.push_back(p);
    return out;
}

J BlockObject(const std::string& name, const Box& b, const char* color, bool walkable) {
    J o = Object(name, J::array({J{{"type", "Block"},
                                   {"size", V3(R(b.size.x), R(b.size.y), R(b.size.z))},
                                   {"color", color},
                                   {"walkable", walkable}}}));
    return At(o, b.c.x, b.c.y, b.c.z);
}

// A thin walkable slab tilted so that its top runs from the low edge to the high edge.
J RampObject(const std::string& name, const Ramp& r, const char* color) {
    constexpr double kThickness = 0.2;
    const bool alongX = r.low.x != r.high.x;
    const double run = alongX ? r.high.x - r.low.x : r.high.z - r.low.z;
    const double rise = r.high.y - r.low.y;
    const double angle = std::atan2(rise, std::abs(run));
    const double length = std::sqrt(run * run + rise * rise);
    // Rotating about z by +a raises the +x end; about x by +a lowers the +z end.
    const double sign = run > 0 ? 1 : -1;
    const double deg = angle * 180 / kPi * sign;
    P3 up = alongX ? P3{-std::sin(angle * sign), std::cos(angle), 0}
                   : P3{0, std::cos(angle), -std::sin(angle * sign)};
    const P3 mid{(r.low.x + r.high.x) / 2 - up.x * kThickness / 2,
                 (r.low.y + r.high.y) / 2 - up.y * kThickness / 2,
                 (r.low.z + r.high.z) / 2 - up.z * kThickness / 2};
    J o = Object(name, J::array({J{{"type", "Block"},
                                   {"size", alongX ? V3(R(length), kThickness, r.width)
                                                   : V3(r.width, kThickness, R(length))},
                                   {"color", color},
                                   {"walkable", true}}}));
    o = At(o, mid.x, mid.y, mid.z);
    o["rotation"] = alongX ? V3(0, 0, R(deg)) : V3(R(-deg), 0, 0);
    return o;
}

std::vector<Layout> Layouts() {
    std::vector<Layout> out(4);
    // 1: a small flat courtyard with four pillars and two benches.
    Layout& a = out[0];
    a.name = "a small flat courtyard with pillars and two benches";
    a.halfX = 15, a.halfZ = 15;
    a.floor = "#8fd694", a.wall = "#f2e8cf", a.obstacle = "#f28482", a.platform = "#f4a261";
    a.obstacles = {{{-8, 1, 7}, {3, 2, 3}},
                   {{8, 1, 7}, {3, 2, 3}},
                   {{0, 1, 10}, {3, 2, 2}},
                   {{-6, 0.5, -1}, {4, 1, 1}},
                   {{6, 0.5, -1}, {4, 1, 1}}};
    a.spawns = {{-10, 0, -6}, {-4, 0, -6}, {4, 0, -6}, {10, 0, -6}};
    a.destinations = {{-12, 0, 12}, {12, 0, 12}, {-12, 0, -12}, {12, 0, -12},
                      {0, 0, 3},    {-12, 0, 2}, {12, 0, 2},    {0, 0, -12}};
    a.diamondLocations = {{-4, 0, 6}, {4, 0, 6},   {-11, 0, -2}, {11, 0, -2},
                          {0, 0, -9}, {-4, 0, 12}, {4, 0, 12},   {0, 0, 2}};
    a.diamondSpacing = 4.5;
    a.collectMinutes = 1, a.oneMinutes = 1;

    // 2: a wide sandy arena with a raised terrace in the middle and a ramp at either end.
    Layout& b = out[1];
    b.name = "a wide sandy arena with a raised terrace in the middle and a ramp at either end";
    b.halfX = 20, b.halfZ = 15;
    b.floor = "#f6d69a", b.wall = "#e9c46a", b.obstacle = "#e76f51", b.platform = "#f4a261";
    b.obstacles = {{{-14, 1, 4}, {2, 2, 2}},
                   {{14, 1, 4}, {2, 2, 2}},
                   {{-9, 1, 1}, {2, 2, 2}},
                   {{9, 1, 1}, {2, 2, 2}}};
    b.platforms = {{{0, 0.6, 7}, {10, 1.2, 6}}};
    b.ramps = {{{-10, 0, 7}, {-5, 1.2, 7}, 3}, {{10, 0, 7}, {5, 1.2, 7}, 3}};
    b.spawns = {{-15, 0, -5}, {-5, 0, -6}, {5, 0, -6}, {15, 0, -5}};
    b.destinations = {{-17, 0, 12}, {17, 0, 12}, {-17, 0, -12}, {17, 0, -12}, {0, 1.2, 7},
                      {0, 0, -2},   {-12, 0, 0}, {12, 0, 0},    {0, 0, 12.5}};
    b.diamondLocations = {{-3, 1.2, 8}, {3, 1.2, 6},  {-16, 0, 9}, {16, 0, 9},
                          {0, 0, -10},  {-10, 0, -9}, {10, 0, -9}, {0, 0, 1}};
    b.extraDiamonds = {{-3, 1.2, 5}, {0, 1.2, 5}, {3, 1.2, 5},
                       {-3, 1.2, 9}, {0, 1.2, 9}, {3, 1.2, 9}};
    b.diamondSpacing = 6.0;
    b.collectMinutes = 1, b.oneMinutes = 1;

    // 3: a stone square split by low walls into four yards, with a raised corner in the
    // north-east and a higher one in the north-west.
    Layout& c = out[2];
    c.name = "a stone square split by low walls into four yards, with two raised corners";
    c.halfX = 18, c.halfZ = 18;
    c.floor = "#c9d6df", c.wall = "#52616b", c.obstacle = "#8e7dbe", c.platform = "#9ad1d4";
    c.obstacles = {{{-9.5, 1, 0}, {7, 2, 1}},
                   {{9.5, 1, 0}, {7, 2, 1}},
                   {{0, 1, 9.5}, {1, 2, 7}},
                   {{0, 1, -10}, {1, 2, 4}}};
    c.platforms = {{{13, 0.4, 13}, {8, 0.8, 8}}, {{-13, 0.5, 13}, {8, 1.0, 8}}};
    c.ramps = {{{13, 0, 4}, {13, 0.8, 9}, 3}, {{-4, 0, 13}, {-9, 1.0, 13}, 3}};
    c.spawns = {{-13, 0, -6}, {-4, 0, -5}, {4, 0, -5}, {13, 0, -6}};
    c.destinations = {{-15, 0, -15}, {15, 0, -15}, {13, 0.8, 13}, {-13, 1.0, 13}, {-4, 0, 4},
                      {4, 0, 4},     {0, 0, -3},   {-15, 0, 5},   {15, 0, -2}};
    c.diamondLocations = {{-14, 1.0, 14}, {14, 0.8, 14}, {-6, 0, -13}, {6, 0, -13}, {-3, 0, 3},
                          {3, 0, 15},     {-15, 0, 3},   {15, 0, 1},   {0, 0, 0}};
    c.extraDiamonds = {{11, 0.8, 11},  {15, 0.8, 11},  {11, 0.8, 15},  {15, 0.8, 15},
                       {-11, 1.0, 11}, {-15, 1.0, 11}, {-11, 1.0, 15}, {-15, 1.0, 15}};
    c.diamondSpacing = 6.0;
    c.collectMinutes = 2, c.oneMinutes = 1;

    // 4: a big meadow with rows of pillars and a long raised walkway, a ramp at each end.
    Layout& d = out[3];
    d.name = "a big meadow with rows of pillars and a long raised walkway, a ramp at each end";
    d.halfX = 24, d.halfZ = 20;
    d.floor = "#b5e48c", d.wall = "#76c893", d.obstacle = "#ffb703", d.platform = "#90e0ef";
    d.obstacles = {{{-16, 1, -2}, {2, 2, 2}}, {{-5, 1, -2}, {2, 2, 2}},  {{5, 1, -2}, {2, 2, 2}},
                   {{16, 1, -2}, {2, 2, 2}},  {{-10, 1, 3}, {2, 2, 2}},  {{10, 1, 3}, {2, 2, 2}},
                   {{0, 1, 3}, {2, 2, 2}},    {{-20, 1, 16}, {3, 2, 3}}, {{20, 1, 16}, {3, 2, 3}}};
    d.platforms = {{{0, 0.8, 11}, {24, 1.6, 4}}};
    d.ramps = {{{-19, 0, 11}, {-12, 1.6, 11}, 3}, {{19, 0, 11}, {12, 1.6, 11}, 3}};
    d.spawns = {{-18, 0, -10}, {-9, 0, -9}, {0, 0, -10}, {9, 0, -9}, {18, 0, -10}};
    d.destinations = {{-21, 0, -17}, {21, 0, -17}, {-21, 0, 6}, {21, 0, 6},
                      {-8, 1.6, 11}, {8, 1.6, 11}, {0, 0, 17},  {0, 0, -5},
                      {-12, 0, 17},  {12, 0, 17},  {0, 0, -17}};
    d.diamondLocations = {{-6, 1.6, 11}, {6, 1.6, 11}, {-22, 0, 0}, {22, 0, 0},  {0, 0, 18},
                          {-12, 0, -15}, {12, 0, -15}, {0, 0, 7},   {-16, 0, 8}, {16, 0, 8}};
    d.extraDiamonds = {{-10, 1.6, 11}, {-6, 1.6, 11}, {-2, 1.6, 11},
                       {2, 1.6, 11},   {6, 1.6, 11},  {10, 1.6, 11}};
    d.diamondSpacing = 7.5;
    d.collectMinutes = 2, d.oneMinutes = 1;
    return out;
}

// Four flat arenas with no platforms, for the rain (whose diamonds all land at one height) and
// the hopping diamonds.
std::vector<Layout> FlatLayouts() {
    std::vector<Layout> out(4);
    // 5: a long garden with hedges and three trees.
    Layout& a = out[0];
    a.name = "a long garden with hedges and three trees";
    a.halfX = 17, a.halfZ = 12;
    a.floor = "#a7d676", a.wall = "#dde5b6", a.obstacle = "#386641", a.platform = "#6a994e";
    a.obstacles = {{{-9, 0.75, 6}, {5, 1.5, 1}},   {{9, 0.75, 6}, {5, 1.5, 1}},
                   {{0, 0.75, -8}, {1.6, 1.5, 4}}, {{-13, 1, 9}, {2, 2, 2}},
                   {{13, 1, 9}, {2, 2, 2}},        {{0, 1, 8}, {3, 2, 2}}};
    a.spawns = {{-12, 0, -3}, {-4, 0, -3}, {4, 0, -3}, {12, 0, -3}};
    a.destinations = {{-15, 0, 10}, {15, 0, 10}, {-15, 0, -10}, {15, 0, -10},
                      {0, 0, 3},    {-8, 0, 0},  {8, 0, 0},     {0, 0, 10.5}};
    a.diamondLocations = {{-10, 0, 10}, {10, 0, 10}, {-5, 0, 3},   {5, 0, 3},  {-15, 0, -5},
                          {15, 0, -5},  {0, 0, -4},  {-9, 0, -10}, {9, 0, -10}};

    // 6: a square with a fountain in the middle and two flower beds.
    Layout& b = out[1];
    b.name = "a square with a fountain in the middle and two flower beds";
    b.halfX = 14, b.halfZ = 14;
    b.floor = "#e9edc9", b.wall = "#ccd5ae", b.obstacle = "#48cae4", b.platform = "#ffafcc";
    b.obstacles = {
        {{0, 0.6, 3}, {4, 1.2, 4}}, {{-8, 0.4, 8}, {3, 0.8, 2}}, {{8, 0.4, 8}, {3, 0.8, 2}}};
    b.spawns = {{-9, 0, -5}, {-3, 0, -5}, {3, 0, -5}, {9, 0, -5}};
    b.destinations = {{-11, 0, 11}, {11, 0, 11}, {-11, 0, -11}, {11, 0, -11},
                      {0, 0, -1},   {0, 0, 9},   {-11, 0, 2},   {11, 0, 2}};
    b.diamondLocations = {{-4, 0, 9}, {4, 0, 9},    {-6, 0, 3},  {6, 0, 3},
                          {0, 0, 12}, {-12, 0, -3}, {12, 0, -3}, {0, 0, -12}};

    // 7: a market with two rows of stalls.
    Layout& c = out[2];
    c.name = "a market with two rows of stalls";
    c.halfX = 22, c.halfZ = 16;
    c.floor = "#f1dca7", c.wall = "#d9ae94", c.obstacle = "#9b2226", c.platform = "#ee9b00";
    c.obstacles = {{{-15, 0.9, 6}, {5, 1.8, 2.5}}, {{-5, 0.9, 6}, {5, 1.8, 2.5}},
                   {{5, 0.9, 6}, {5, 1.8, 2.5}},   {{15, 0.9, 6}, {5, 1.8, 2.5}},
                   {{-10, 0.9, 12}, {4, 1.8, 2}},  {{0, 0.9, 12}, {4, 1.8, 2}},
                   {{10, 0.9, 12}, {4, 1.8, 2}}};
    c.spawns = {{-15, 0, -4}, {-5, 0, -4}, {5, 0, -4}, {15, 0, -4}};
    c.destinations = {{-19, 0, 13}, {19, 0, 13}, {-19, 0, -13}, {19, 0, -13}, {0, 0, 9},
                      {-10, 0, 9},  {10, 0, 9},  {0, 0, 2},     {0, 0, -13}};
    c.diamondLocations = {{-20, 0, 6},  {20, 0, 6}, {-10, 0, 2},   {10, 0, 2},  {-5, 0, 14.5},
                          {5, 0, 14.5}, {0, 0, -8}, {-12, 0, -12}, {12, 0, -12}};

    // 8: a wide lawn with four big rocks and low fences.
    Layout& d = out[3];
    d.name = "a wide lawn with four big rocks and low fences";
    d.halfX = 19, d.halfZ = 19;
    d.floor = "#95d5b2", d.wall = "#b7e4c7", d.obstacle = "#6c757d", d.platform = "#bc6c25";
    d.obstacles = {{{-10, 1.25, 10}, {4, 2.5, 4}},  {{10, 1.25, 10}, {4, 2.5, 4}},
                   {{-16, 1.25, -16}, {3, 2.5, 3}}, {{16, 1.25, -16}, {3, 2.5, 3}},
                   {{0, 0.5, 2}, {8, 1, 0.5}},      {{-9, 0.5, 0}, {0.5, 1, 6}},
                   {{9, 0.5, 0}, {0.5, 1, 6}},      {{0, 0.5, 14}, {6, 1, 0.5}}};
    d.spawns = {{-12, 0, -6}, {-4, 0, -6}, {4, 0, -6}, {12, 0, -6}};
    d.destinations = {{-16, 0, 16}, {16, 0, 16}, {-17, 0, -8}, {17, 0, -8}, {0, 0, 8},
                      {0, 0, -3},   {-14, 0, 3}, {14, 0, 3},   {0, 0, 17}};
    d.diamondLocations = {{-10, 0, 16}, {10, 0, 16}, {-5, 0, 8},   {5, 0, 8},   {-16, 0, -2},
                          {16, 0, -2},  {0, 0, -16}, {-8, 0, -16}, {8, 0, -16}, {0, 0, 5}};
    return out;
}

// The match clock of the mode in this arena, with the mode's reward marks (among them the one
// that gives the minimap).
J MatchClock(int minutes, std::span<const int> rewardMarks) {
    const std::vector<int> marks(rewardMarks.begin(), rewardMarks.end());
    return Object("Match Clock", J::array({J{{"type", "ModesTime"},
                                             {"TimerText", "Timer Text"},
                                             {"RewardText", "Reward Text"},
                                             {"MinutesLeft", minutes},
                                             {"RewardingSeconds", marks}}}));
}

// The diamond source of the modes whose diamonds keep coming, and what keeps the hopping
// diamonds in: removers around the whole arena, from below the floor to far above it (each hop
// carries a diamond up to 10 along x and z and 8 up, and hop after hop it drifts higher), thick
// enough that no frame's step can cross one.
void DiamondSource(const Mode& m, const Layout& a, J& objects) {
    constexpr double kRainHeight = 0.8 + 14.4;  // the drop lands a diamond 0.8 above the floor
    if (m.source == Source::Walking)
        objects.push_back(Object(
            "Diamond Spawner",
            J::array({J{{"type", "CatchDiamondsSpawner"}, {"MovingDiamond", "Moving Diamond"}}})));
    if (m.source == Source::Rain)
        objects.push_back(At(Object("Rain Spawner", J::array({J{{"type", "RainDiamondsSpawner"},
                                                                {"Xlimits", a.halfX - 1},
                                                                {"Zlimits", a.halfZ - 1},
                                                                {"Diamond", "Diamond"}}})),
                             0, kRainHeight, 0));
    if (m.source != Source::Jumping) return;
    objects.push_back(Object(
        "Diamond Spawner",
        J::array({J{{"type", "JumpyDiamondsSpawner"}, {"JumpingDiamond", "Jumping Diamond"}}})));
    constexpr double kThick = 6, kBottom = -10, kTop = 60;
    const double y = (kBottom + kTop) / 2, h = kTop - kBottom;
    const double x = a.halfX + kThick / 2, z = a.halfZ + kThick / 2;
    const Box ring[4] = {{{0, y, z}, {2 * (a.halfX + kThick), h, kThick}},
                         {{0, y, -z}, {2 * (a.halfX + kThick), h, kThick}},
                         {{x, y, 0}, {kThick, h, 2 * a.halfZ}},
                         {{-x, y, 0}, {kThick, h, 2 * a.halfZ}}};
    const char* side[4] = {"North", "South", "East", "West"};
    for (int i = 0; i < 4; ++i) {
        const Box& b = ring[i];
        J r = Object(std::string("Diamonds Remover ") + side[i],
                     J::array({J{{"type", "TriggerVolume"},
                                 {"shape", "box"},
                                 {"size", V3(R(b.size.x), R(b.size.y), R(b.size.z))}}}));
        r["tag"] = "DiamondsRemover";
        objects.push_back(At(r, b.c.x, b.c.y, b.c.z));
    }
}

J MatchClockOf(const Mode& m, const Layout& a) {
    switch (m.source) {
        case Source::LaidOut:
            return MatchClock(a.collectMinutes, m.rewardMarks);
        case Source::One:
            return MatchClock(a.oneMinutes, m.rewardMarks);
        default:
            return MatchClock(2, m.rewardMarks);
    }
}

std::string AboutDiamonds(const Mode& m, size_t laidOut) {
    switch (m.source) {
        case Source::LaidOut:
            return std::to_string(laidOut) + " diamonds laid out; ";
        case Source::One:
            return "1 diamond, placed on one of the diamond locations at the start; ";
        case Source::Walking:
            return "a walking diamond on a diamond location every 0.1 s; ";
        case Source::Rain:
            return "a diamond falls from the sky every 0.15 s; ";
        case Source::Jumping:
            return "a hopping diamond on a diamond location every 0.2 s, removers all round; ";
    }
    return "";
}

J ArenaScene(const Mode& m, const Layout& a, int variant) {
    J objects = J::array();
    J screen;
    screen["name"] = "Arena Screen";
    screen["template"] = std::string(m.stem) + " Screen";
    objects.push_back(screen);
    objects.push_back(MatchClockOf(m, a));
    // Ground, walls, obstacles, platforms and ramps.
    objects.push_back(
        BlockObject("Floor", {{0, -0.5, 0}, {a.halfX * 2, 1, a.halfZ * 2}}, a.floor, true));
    const double h = kWallHeight;
    objects.push_back(BlockObject(
        "Wall North", {{0, h / 2, a.halfZ + 0.5}, {a.halfX * 2 + 2, h, 1}}, a.wall, false));
    objects.push_back(BlockObject(
        "Wall South", {{0, h / 2, -a.halfZ - 0.5}, {a.halfX * 2 + 2, h, 1}}, a.wall, false));
    objects.push_back(
        BlockObject("Wall East", {{a.halfX + 0.5, h / 2, 0}, {1, h, a.halfZ * 2}}, a.wall, false));
    objects.push_back(
        BlockObject("Wall West", {{-a.halfX - 0.5, h / 2, 0}, {1, h, a.halfZ * 2}}, a.wall, false));
    int n = 0;
    for (const Box& b : a.obstacles)
        objects.push_back(BlockObject("Obstacle " + std::to_string(++n), b, a.obstacle, false));
    n = 0;
    for (const Box& b : a.platforms)
        objects.push_back(BlockObject("Platform " + std::to_string(++n), b, a.platform, true));
    n = 0;
    for (const Ramp& r : a.ramps)
        objects.push_back(RampObject("Ramp " + std::to_string(++n), r, a.platform));
    // Where the characters start, where the rivals walk, where diamonds go.
    n = 0;
    for (const P3& p : a.spawns) {
        J s;
        s["name"] = "Spawn " + std::to_string(++n);
        s["template"] = "SpawnPoint";
        objects.push_back(At(s, p.x, p.y, p.z));
    }
    n = 0;
    for (const P3& p : a.destinations) {
        J d =
            Object("Destination " + std::to_string(++n),
                   J::array({J{{"type", "TriggerVolume"}, {"shape", "sphere"}, {"radius", 1.0}}}));
        d["tag"] = "Destination";
        objects.push_back(At(d, p.x, p.y + 0.5, p.z));
    }
    // The rain needs no diamond locations; the walking diamonds touch theirs to turn.
    n = 0;
    if (m.source != Source::Rain)
        for (const P3& p : a.diamondLocations) {
            J d =
                m.source == Source::Walking
                    ? Object("Diamond Location " + std::to_string(++n),
                             J::array({J{
                                 {"type", "TriggerVolume"}, {"shape", "sphere"}, {"radius", 0.8}}}))
                    : Object("Diamond Location " + std::to_string(++n));
            d["tag"] = "DiamondLocation";
            objects.push_back(At(d, p.x, p.y + 0.8, p.z));
        }
    // The diamonds laid out in advance: the whole set, or the one that the spawner moves to a
    // drawn diamond location at the start.
    std::vector<P3> diamonds;
    if (m.source == Source::LaidOut) diamonds = CollectDiamonds(a, a.diamondSpacing);
    if (m.source == Source::One) diamonds = {a.diamondLocations.front()};
    n = 0;
    for (const P3& p : diamonds) {
        J d;
        d["name"] = "Diamond " + std::to_string(++n);
        d["template"] = "Diamond";
        objects.push_back(At(d, p.x, p.y + 0.8, p.z));
    }
    DiamondSource(m, a, objects);
    J scene;
    scene["about"] = std::string(m.stem) + " " + std::to_string(variant) + ": " + a.name + ". " +
                     AboutDiamonds(m, diamonds.size()) +
                     "the spawn points have open floor around and behind them for the follow "
                     "camera. Generated by tools/arena (arena_scenes): edit the generator, not "
                     "this file.";
    scene["navigation"] = J{{"cellSize", 0.25},
                            {"cellHeight", 0.2},
                            {"agentRadius", 0.4},
                            {"agentHeight", 2.0},
                            {"agentMaxClimb", 0.4}};
    scene["clearColor"] = "#8cc8f0";
    scene["objects"] = objects;
    return scene;
}

}  // namespace

std::vector<File> ArenaFiles() {
    std::vector<File> files;
    for (const Mode& m : Modes()) {
        for (int skin = 0; skin < 4; ++skin) {
            const std::string n = std::to_string(skin);
            files.push_back({"templates/" + std::string(m.stem) + " Rival " + n + ".json",
                             CharacterTemplate(m, skin, false)});
            files.push_back({"templates/" + std::string(m.stem) + " Dummy " + n + ".json",
                             CharacterTemplate(m, skin, true)});
        }
    }
    files.push_back({"templates/Moving Diamond.json", MovingDiamondTemplate()});
    files.push_back({"templates/Jumping Diamond.json", JumpingDiamondTemplate()});
    // Walking diamonds climb the terraces and ramps of the first four arenas; the rain and the
    // hopping diamonds have the four flat ones.
    const std::vector<Layout> layouts = Layouts(), flat = FlatLayouts();
    for (const Mode& m : Modes()) {
        const bool onFlat = m.source == Source::Rain || m.source == Source::Jumping;
        const std::vector<Layout>& arenas = onFlat ? flat : layouts;
        for (size_t v = 0; v < arenas.size(); ++v) {
            const int variant = static_cast<int>(v) + 1;
            files.push_back(
                {"scenes/" + std::string(m.stem) + " " + std::to_string(variant) + ".json",
                 ArenaScene(m, arenas[v], variant)});
        }
    }
    return files;
}

}  // namespace glint::arena_content
