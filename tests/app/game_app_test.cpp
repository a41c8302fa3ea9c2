// The main loop as a steppable object: what a driver (the desktop loop, a browser's frame
// callback) can rely on.
#include "app/game_app.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/settings_store.h"
#include "engine/scene/world.h"

namespace glint {
namespace {

namespace fs = std::filesystem;

fs::path FreshDir(const std::string& name) {
    fs::path d = fs::temp_directory_path() / ("glint-app-" + name + "-" + std::to_string(getpid()));
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
}

Options HeadlessSandbox(double seconds) {
    Options o;
    o.headless = true;
    o.scene = "Sandbox";
    o.seconds = seconds;
    o.seed = 5;
    o.seedGiven = true;
    o.network = Reachability::NotReachable;
    return o;
}

TEST(GameApp, StepsOneFrameAtATimeUntilItsSecondsAndStopWritesTheDump) {
    const fs::path dir = FreshDir("steps");
    Options o = HeadlessSandbox(0.5);
    o.dumpStateFile = (dir / "state.json").string();
    AppSeams seams;
    seams.dataDir = dir / "data";  // the store path is the seam's, not the default folder
    GameApp app(o, seams);
    ASSERT_TRUE(app.Start());
    ASSERT_NE(app.world(), nullptr);
    EXPECT_EQ(app.world()->activeSceneName(), "Sandbox");
    int frames = 0;
    while (app.Frame()) {
        ++frames;
        EXPECT_EQ(app.world()->frameCount(), static_cast<uint64_t>(frames));
    }
    EXPECT_EQ(frames, 30);
    EXPECT_FALSE(app.Frame());  // over is over
    app.store()->SetInt("Coins", 7);
    EXPECT_EQ(app.Stop(), 0);
    EXPECT_EQ(app.Stop(), 0);
    EXPECT_EQ(app.world(), nullptr);
    EXPECT_TRUE(fs::exists(dir / "data" / "progress.db"));
    std::ifstream in(dir / "state.json");
    const auto state = nlohmann::json::parse(in);
    EXPECT_EQ(state["frames"], 30);
    EXPECT_EQ(state["store"]["Coins"], 7);  // the dump is written before the store closes
}

TEST(GameApp, QuitEndsTheRunBeforeTheNextFrame) {
    const fs::path dir = FreshDir("quit");
    AppSeams seams;
    seams.dataDir = dir;
    GameApp app(HeadlessSandbox(-1), seams);
    ASSERT_TRUE(app.Start());
    EXPECT_TRUE(app.Frame());
    EXPECT_TRUE(app.Frame());
    app.Quit();
    EXPECT_FALSE(app.Frame());
    EXPECT_EQ(app.world()->frameCount(), 2u);
    EXPECT_EQ(app.Stop(), 0);
}

// The browser build opens its own kind of store through this seam: the game must use the
// store it returns (here one that already holds a value) and open it in the seam's folder.
TEST(GameApp, TheStoreSeamOpensTheStoreInTheStoreFolder) {
    const fs::path dir = FreshDir("store-seam");
    AppSeams seams;
    seams.dataDir = dir / "data";
    fs::path openedIn;
    seams.openStore = [&](const fs::path& where, std::string*) -> std::unique_ptr<SettingsStore> {
        openedIn = where;
        auto store = std::make_unique<MemoryStore>();
        store->SetInt("CurrentLevel", 4);
        return store;
    };
    GameApp app(HeadlessSandbox(0.1), seams);
    ASSERT_TRUE(app.Start());
    EXPECT_EQ(openedIn, dir / "data");
    EXPECT_EQ(app.world()->store().GetInt("CurrentLevel"), 4);
    EXPECT_FALSE(fs::exists(dir / "data" / "progress.db"));
    EXPECT_EQ(app.Stop(), 0);
}

TEST(GameApp, AFailedStartRunsNoFrameAndStopGivesItsStatus) {
    const fs::path dir = FreshDir("fail");
    Options o = HeadlessSandbox(1);
    o.scene = "No Such Scene";
    o.dumpStateFile = (dir / "state.json").string();
    AppSeams seams;
    seams.dataDir = dir;
    GameApp app(o, seams);
    EXPECT_FALSE(app.Start());
    EXPECT_FALSE(app.Frame());
    EXPECT_EQ(app.Stop(), 2);
    EXPECT_FALSE(fs::exists(dir / "state.json"));
}

}  // namespace
}  // namespace glint
