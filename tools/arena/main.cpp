// Writes the generated arena scenes and templates into an assets folder, or checks that the
// folder holds exactly what would be written.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tools/arena/arena_content.h"

namespace fs = std::filesystem;

// Both modes walk the same generated list: a check goes through all of it and counts mismatches,
// while a write stops at its first failure. The exit status is 0 for success, 1 for a mismatch or
// failed write, 2 for bad usage.
int main(int argc, char** argv) {
    const bool check = argc == 3 && std::string(argv[1]) == "--check";
    if (argc != 2 && !check) {
        std::fprintf(stderr, "usage: arena_scenes [--check] ASSETS_DIR\n");
        return 2;
    }
    const fs::path assets = argv[argc - 1];
    int differing = 0;
    for (const glint::arena_content::File& f : glint::arena_content::ArenaFiles()) {
        const fs::path path = assets / f.path;
        const std::string text = f.Text();
        if (check) {
            // Binary mode, here and when writing, keeps newlines untranslated, so the comparison
            // is byte for byte.
            std::ifstream in(path, std::ios::binary);
            std::ostringstream have;
            have << in.rdbuf();
            // A missing file fails to open, so it counts as differing too.
            if (!in || have.str() != text) {
                std::fprintf(stderr, "arena_scenes: %s is not what the generator writes\n",
                             path.string().c_str());
                ++differing;
            }
            continue;
        }
        // An ofstream creates no folders itself.
        fs::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary);
        out << text;
        if (!out) {
            std::fprintf(stderr, "arena_scenes: cannot write %s\n", path.string().c_str());
            return 1;
        }
    }
    return differing == 0 ? 0 : 1;
}
