// glint_screens: writes the screens that the layout files make (the menus, the classic level's
// template, the play rig, the arena modes' screens) into the assets, or checks them.
//
//   glint_screens [--check] [--assets DIR] [--layouts DIR]
//
// --assets (default: the game's assets) is where the files go or, with --check, where they are
// compared; --layouts (default: tools/screens/layouts) where the layouts are read. --check
// changes nothing, names every file that differs or is missing, and exits 1 if any does.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tools/screens/screen_files.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    fs::path assets = GLINT_ASSETS_DIR, layouts = GLINT_LAYOUTS_DIR;
    bool check = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--check") {
            check = true;
        } else if (a == "--assets" && i + 1 < argc) {
            assets = argv[++i];
        } else if (a == "--layouts" && i + 1 < argc) {
            layouts = argv[++i];
        } else {
            std::fprintf(stderr, "usage: glint_screens [--check] [--assets DIR] [--layouts DIR]\n");
            return 2;
        }
    }
    std::vector<glint::screens::File> files;
    try {
        files = glint::screens::ScreenFiles(layouts, assets);
    } catch (const glint::screens::LayoutError& e) {
        std::fprintf(stderr, "glint_screens: %s\n", e.what());
        return 1;
    }
    int differing = 0;
    for (const glint::screens::File& f : files) {
        const fs::path path = assets / f.path;
        if (check) {
            std::ifstream in(path, std::ios::binary);
            std::ostringstream have;
            have << in.rdbuf();
            if (!in || have.str() != f.text) {
                std::fprintf(stderr, "glint_screens: %s is not what the layouts make\n",
                             path.string().c_str());
                ++differing;
            }
            continue;
        }
        std::ofstream out(path, std::ios::binary);
        out << f.text;
        if (!out) {
            std::fprintf(stderr, "glint_screens: cannot write %s\n", path.string().c_str());
            return 1;
        }
    }
    if (differing > 0)
        std::fprintf(stderr, "glint_screens: %d file(s) differ; run glint_screens to write them\n",
                     differing);
    return differing == 0 ? 0 : 1;
}
