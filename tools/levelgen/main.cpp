// glint_levelgen: writes the classic levels' scene files, or checks that the checked-in ones
// are what the generator makes.
//
//   glint_levelgen [--out DIR] [--check] [--assets DIR] [LEVEL...]
//
// Without levels it makes all of them. --out (default: the game's assets/scenes) is where the
// files go or, with --check, where they are compared; --check changes nothing and fails when a
// file differs or is missing.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/scene/binding.h"
#include "game/register.h"
#include "tools/levelgen/level_generator.h"

namespace fs = std::filesystem;
using namespace glint;

int main(int argc, char** argv) {
    fs::path out = fs::path(GLINT_ASSETS_DIR) / "scenes";
    std::string assets = GLINT_ASSETS_DIR;
    bool check = false;
    std::vector<int> levels;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--check") {
            check = true;
        } else if (a == "--out" && i + 1 < argc) {
            out = argv[++i];
        } else if (a == "--assets" && i + 1 < argc) {
            assets = argv[++i];
        } else {
            char* end = nullptr;
            const long n = std::strtol(a.c_str(), &end, 10);
            if (!end || *end || n < levelgen::kFirstLevel || n > levelgen::kLastLevel) {
                std::fprintf(stderr,
                             "glint_levelgen: '%s' is not a level (1 to 100) or an option\n",
                             a.c_str());
                return 2;
            }
            levels.push_back(static_cast<int>(n));
        }
    }
    if (levels.empty())
        for (int n = levelgen::kFirstLevel; n <= levelgen::kLastLevel; ++n) levels.push_back(n);

    RegisterEngineComponents();
    RegisterGameComponents();
    int status = 0;
    for (int n : levels) {
        levelgen::GeneratedLevel level;
        try {
            level = levelgen::GenerateLevel(n, assets);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "glint_levelgen: %s\n", e.what());
            return 1;
        }
        const fs::path file = out / levelgen::LevelFileName(n);
        const levelgen::LevelTargets t = levelgen::TargetsFor(n);
        if (check) {
            std::ifstream in(file, std::ios::binary);
            std::stringstream have;
            have << in.rdbuf();
            if (!in || have.str() != level.json) {
                std::fprintf(stderr, "glint_levelgen: %s is not what the generator makes\n",
                             file.string().c_str());
                status = 1;
            }
            continue;
        }
        std::ofstream(file, std::ios::binary) << level.json;
        std::printf(
            "%-10s %3d diamonds %3d coins %d spawn points  %3.0f s  walk %5.1f s (wanted %5.1f)\n",
            ("Level " + std::to_string(n)).c_str(), level.diamonds, level.coins, level.spawns,
            t.seconds, level.estimatedSeconds, t.walkSeconds);
    }
    return status;
}
