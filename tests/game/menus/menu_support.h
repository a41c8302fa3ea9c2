#pragma once
// What the menu tests share: the game's menu scenes in a scratch copy of the assets, beside
// stand-ins for every scene they open (the hundred levels and the twenty arena scenes: empty
// scenes), so that a test can follow a menu into the next scene whatever other scenes exist
// yet; opening a menu on a fresh record; a rewarded ad's two events.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/platform/main_loop_queue.h"
#include "engine/scene/world.h"
#include "game/common/progress_record.h"
#include "support/harness.h"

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
        fs::copy(assets / "ads.json", root / "ads.json");  // the menus' ad placements
        for (const char* menu : {"Main Menu", "Level Choose", "Shop", "Skins"})
            fs::copy(assets / "scenes" / (std::string(menu) + ".json"), root / "scenes");
        auto stub = [&](const std::string& name) {
            std::ofstream(root / "scenes" / (name + ".json"))
                << R"({"about": "stand-in", "navigation": false, "objects": []})";
        };
        for (int n = 1; n <= 100; ++n) stub("Level " + std::to_string(n));
        std::ifstream stems(assets / "shared" / "Mode Stems.json");
        for (const auto& stem : nlohmann::json::parse(stems))
            for (int v = 1; v <= 4; ++v) stub(stem.get<std::string>() + std::to_string(v));
        static const fs::path removeAtExit = root;
        std::atexit([] { fs::remove_all(removeAtExit); });
        return root.string();
    }();
    return dir;
}

// Opens `scene` over a fresh first-run record with `stored` written on top, and runs its first
// frame.
inline void OpenOnFreshRecord(Harness& h, const std::string& scene,
                              std::initializer_list<std::pair<const char*, int>> stored) {
    for (const auto& [key, value] : kFirstRunDefaults) h.store().SetInt(key, value);
    h.store().SetInt("1stTimeX", 1);
    for (auto& [key, value] : stored) h.store().SetInt(key, value);
    h.Load(scene);
    h.Step();
}

// A rewarded ad's events as the ad layer hands them to the main loop: the earned reward (unless
// `earned` is false) and the close, both in one frame, in the given order; then the frames in
// which the screen reloads.
inline void DeliverRewardedAd(Harness& h, const std::function<void()>& reward,
                              const std::function<void()>& closed, bool rewardFirst,
                              bool earned = true) {
    if (rewardFirst && earned) h.world().queue().Post(reward);
    h.world().queue().Post(closed);
    if (!rewardFirst && earned) h.world().queue().Post(reward);
    h.Step(2);
}

}  // namespace glint::test
