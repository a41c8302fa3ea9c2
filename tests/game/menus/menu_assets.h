#pragma once
// The game's menu scenes in a scratch copy of the assets, beside stand-ins for every scene they
// open (the hundred levels and the twenty arena scenes: empty scenes), so that a test can follow
// a menu into the next scene whatever other scenes exist yet.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/scene/world.h"

namespace glint::test {

inline const std::string& MenuAssets() {
    static const std::string dir = [] {
        namespace fs = std::filesystem;
        const fs::path root =
            fs::temp_directory_path() / ("glint-menu-assets-" + std::to_string(getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "scenes");
        const fs::path assets = GLINT_ASSETS_DIR;
        fs::copy(assets / "templates", root / "templates", fs::copy_options::recursive);
        fs::copy(assets / "shared", root / "shared", fs::copy_options::recursive);
        for (const char* menu : {"Main Menu", "Level Choose", "Shop", "Skins"})
            fs::copy(assets / "scenes" / (std::string(menu) + ".json"), root / "scenes");
        auto stub = [&](const std::string& name) {
            std::ofstream(root / "scenes" / (name + ".json"))
                << R"({"about": "stand-in", "navigation": false, "objects": []})";
        };
        for (int n = 1; n <= 100; ++n) stub("Level " + std::to_string(n));
        std::ifstream stems(assets / "shared" / "Mode Stems.json");
        for (const std::string& stem : nlohmann::json::parse(stems))
            for (int v = 1; v <= 4; ++v) stub(stem + std::to_string(v));
        static const fs::path removeAtExit = root;
        std::atexit([] { fs::remove_all(removeAtExit); });
        return root.string();
    }();
    return dir;
}

}  // namespace glint::test
