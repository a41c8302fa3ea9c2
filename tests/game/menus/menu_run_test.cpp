// The menus in the real game, run as a process: a fresh install starts in the main menu with the
// first-run record; a script walks from the menu to level 1 and home; a scripted purchase.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "engine/store/sqlite_store.h"
#include "menu_support.h"

namespace glint::test {
namespace {

namespace fs = std::filesystem;

// Starts the built game through the shell and judges it by its exit status and the JSON state it
// dumps. Each test works in a scratch directory of its own, emptied first, with the game's store
// under "data" inside it. Runs given the same directory therefore continue from the same store,
// which one test relies on and another prevents by deleting "data" between runs.
fs::path Scratch(const std::string& name) {
    fs::path d =
        fs::temp_directory_path() / ("glint-menu-run-" + name + "-" + std::to_string(getpid()));
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
}

// Runs glint headless for `seconds` and returns its state dump.
nlohmann::json RunGlint(const fs::path& dir, const std::string& args, double seconds) {
    const fs::path out = dir / "state.json";
    // Tests run the game repeatedly in one directory; an old dump left here would be read as the
    // result of a run that wrote none.
    fs::remove(out);
    // Paths are quoted here, but args goes in as it stands, so callers must quote values with
    // spaces such as 'Level 1'.
    const std::string cmd = std::string(GLINT_BINARY) + " --headless --seed 4 --data-dir '" +
                            (dir / "data").string() + "' --seconds " + std::to_string(seconds) +
                            " --dump-state '" + out.string() + "' " + args + " > '" +
                            (dir / "log").string() + "' 2>&1";
    const int rc = std::system(cmd.c_str());
    // The exit status means something only after a normal exit, hence the order of the two checks.
    EXPECT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 0) << cmd;
    std::ifstream in(out);
    if (!in) {
        ADD_FAILURE() << "no state dump from " << cmd;
        return {};
    }
    return nlohmann::json::parse(in);
}

TEST(MenuRun, AFreshInstallStartsInTheMainMenuWithTheFirstRunRecord) {
    const fs::path dir = Scratch("fresh");
    const auto state = RunGlint(dir, "", 1.0);
    EXPECT_EQ(state["scene"], "Main Menu");
    const nlohmann::json want = {
        {"1stTimeX", 1},   {"Coins", 0},        {"CurrentEXP", 0},    {"CurrentLevel", 1},
        {"EXPLevel", 1},   {"JumpOwned", 3},    {"MGOwned", 3},       {"MapOwned", 3},
        {"Mute", 1},       {"RequiredEXP", 10}, {"SingleMode", 0},    {"SkinNum", 0},
        {"SpawnDummy", 0}, {"SpeedOwned", 3},   {"UnlockedModes", 1}, {"UnlockedSkins", 1}};
    // Compares the whole store, so an extra key fails as surely as a missing or different one.
    EXPECT_EQ(state["store"], want);
}

// A level played before the first visit to the main menu (opened directly) keeps its coins and
// its next level when the menu then writes the first-run record.
TEST(MenuRun, TheFirstRunRecordKeepsWhatALevelPlayedBeforeItStored) {
    const fs::path dir = Scratch("played-first");
    const auto played = RunGlint(dir, "--scene 'Level 1' --autoplay", 120.0);
    ASSERT_EQ(played["store"]["CurrentLevel"], 2) << played["store"].dump();
    const int coins = played["store"]["Coins"];
    // The first-run values are 0 coins and level 1, so only a store that differs from both can
    // show that the menu kept it.
    ASSERT_GT(coins, 0);
    const auto menu = RunGlint(dir, "", 0.5);
    EXPECT_EQ(menu["scene"], "Main Menu");
    EXPECT_EQ(menu["store"]["Coins"], coins);
    EXPECT_EQ(menu["store"]["CurrentLevel"], 2);
    EXPECT_EQ(menu["store"]["1stTimeX"], 1);
    EXPECT_EQ(menu["store"]["MGOwned"], 3);
    EXPECT_EQ(menu["store"].size(), 16u) << menu["store"].dump();
}

TEST(MenuRun, AScriptGoesFromTheMenuThroughTheChooserIntoLevelOneAndHome) {
    const fs::path dir = Scratch("walk");
    const fs::path assets = dir / "assets";
    // A private copy, because the other tests in this process share MenuAssets and its empty Level
    // 1, which has no HomeButton to click.
    fs::copy(MenuAssets(), assets, fs::copy_options::recursive);
    fs::copy_file(GLINT_FIXTURES_DIR "/menus/Level 1.json", assets / "scenes" / "Level 1.json",
                  fs::copy_options::overwrite_existing);
    const fs::path script = dir / "walk.txt";
    std::ofstream(script) << "0.3 click StartButton\n"
                             "0.6 click Level 1 Button\n"
                             "0.9 click HomeButton\n";
    const std::string args =
        "--assets '" + assets.string() + "' --script '" + script.string() + "'";
    struct Stop {
        double seconds;
        const char* scene;
    };
    // Each stop replays the script from the start and ends between two clicks: 0.5 s falls after
    // the click at 0.3 and before the one at 0.6.
    for (const Stop s : {Stop{0.5, "Level Choose"}, Stop{0.8, "Level 1"}, Stop{1.1, "Main Menu"}}) {
        fs::remove_all(dir / "data");
        EXPECT_EQ(RunGlint(dir, args, s.seconds)["scene"], s.scene) << "at " << s.seconds << " s";
    }
}

TEST(MenuRun, AScriptedPurchaseTakesTheBoundPriceAndAddsOne) {
    const fs::path dir = Scratch("buy");
    {
        // The inner scope ends this store's life before the game opens the same directory.
        std::string message;
        auto store = SqliteStore::Open(dir / "data", &message);
        ASSERT_TRUE(store) << message;
        store->SetInt("1stTimeX", 1);
        store->SetInt("Coins", 100);
        store->SetInt("MapOwned", 2);
    }
    // The price as the scene binds it on the button.
    std::ifstream shop(fs::path(GLINT_ASSETS_DIR) / "scenes" / "Shop.json");
    // Stays -1 if no binding matches, which the assertion after the search catches.
    int price = -1;
    std::function<void(const nlohmann::json&)> find = [&](const nlohmann::json& j) {
        if (j.is_object()) {
            // Objects without a name yield an empty string and are still searched further down.
            // The click list must sit on the button's first component, and the operation name
            // picks the purchase out of its bindings.
            if (j.value("name", "") == "Buy Map")
                for (const auto& bind : j["components"][0]["onClick"])
                    if (bind["operation"] == "MapButton") price = bind["arg"];
            for (auto& [k, v] : j.items()) find(v);
        } else if (j.is_array()) {
            for (auto& v : j) find(v);
        }
    };
    find(nlohmann::json::parse(shop));
    ASSERT_GT(price, 0);
    std::ofstream(dir / "buy.txt") << "0.3 click ShopButton\n0.6 click Buy Map\n";
    const auto state = RunGlint(dir, "--script '" + (dir / "buy.txt").string() + "'", 1.0);
    EXPECT_EQ(state["scene"], "Shop");
    // With a price of 20, for example, 80 coins remain while the count goes from 2 to 3.
    EXPECT_EQ(state["store"]["Coins"], 100 - price);
    EXPECT_EQ(state["store"]["MapOwned"], 3);
}

}  // namespace
}  // namespace glint::test
