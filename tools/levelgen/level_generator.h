#pragma once
// The level generator: makes the classic levels "Level 1" to "Level 100" from one seed per
// level, as scene files on the shared level template.
//
// A level is laid out on a grid of its own (walls, obstacles, raised platforms with their
// ramps, narrow passages, pillars), and its diamonds are added until the walk the autoplay bot
// would take through them fills the share of the level's time that the difficulty curve asks
// for: the time left over (the margin) falls gently from level 1 to level 100, while arenas
// grow and gain variety. Coins lie along that walk. The finished scene is loaded into a world
// with the real navigation mesh, which must reach every diamond and coin from every spawn
// point, with open floor behind each spawn point for the follow camera.
//
// The layout and the walk estimate use only the generator's own grid, so the levels come out
// the same however the navigation mesh is tuned; the mesh only has to agree that everything
// can be reached.
#include <cstdint>
#include <string>

namespace glint::levelgen {

inline constexpr int kFirstLevel = 1;
inline constexpr int kLastLevel = 100;

// What level `level` is made to: its time (MinutesLeft plus the first minute), the share of it
// the bot should have left, and so the seconds its walk should take.
struct LevelTargets {
    int minutesLeft = 0;
    float seconds = 60.0f;
    float margin = 0.5f;
    float walkSeconds = 30.0f;
};
LevelTargets TargetsFor(int level);

// The seed each level is made from.
uint64_t SeedFor(int level);

struct GeneratedLevel {
    int level = 0;
    std::string json;  // the scene file's text
    int diamonds = 0;
    int coins = 0;
    int spawns = 0;
    float estimatedSeconds = 0.0f;  // the bot's walk, by the generator's own estimate
};

// Makes the level and checks it on the real navigation mesh, loading it with the templates
// under `assetsDir` (the game's components must be registered). Throws std::runtime_error
// naming the level and the check when it fails.
GeneratedLevel GenerateLevel(int level, const std::string& assetsDir = GLINT_ASSETS_DIR);

// "Level 12.json".
std::string LevelFileName(int level);

}  // namespace glint::levelgen
