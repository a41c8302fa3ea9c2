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

// A scene of a few widgets: a screen-wide panel that takes no presses, a button in the
// bottom-right corner, a label in the top-left and a button that is hidden.
constexpr const char* kWidgetScene = R"({"navigation": false, "objects": [
  {"name": "Backdrop", "components": [{"type": "Panel", "anchorMin": [0, 0], "anchorMax": [1, 1],
    "size": [0, 0], "raycastTarget": false}], "children": [
    {"name": "Go", "components": [{"type": "Button", "anchorMin": [1, 1], "anchorMax": [1, 1],
      "pivot": [1, 1], "position": [-20, -20], "size": [200, 100], "label": "Go"}]},
    {"name": "Title", "components": [{"type": "TextLabel", "anchorMin": [0, 0],
      "anchorMax": [0, 0], "pivot": [0, 0], "position": [40, 40], "size": [400, 60],
      "text": "Hello"}]},
    {"name": "Hidden", "shown": false, "components": [{"type": "Button", "size": [50, 50]}]}
  ]}]})";

// Headless, --width and --height are the screen the widgets are laid out on, and the dump
// gives each shown widget's rectangle in its pixels (the 1280 x 720 reference fitted to it).
TEST(GameApp, AHeadlessRunLaysItsWidgetsOutOnItsWidthAndHeightAndTheDumpGivesTheirRectangles) {
    const fs::path dir = FreshDir("widgets");
    fs::create_directories(dir / "assets" / "scenes");
    std::ofstream(dir / "assets" / "scenes" / "Pad.json") << kWidgetScene;
    struct Case {
        int width, height;
        float scale;  // pixels per layout unit
    } cases[] = {{1280, 720, 1.0f}, {720, 1280, 0.5625f}, {1920, 1080, 1.5f}, {400, 800, 0.3125f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        Options o = HeadlessSandbox(0.1);
        o.scene = "Pad";
        o.assetsDir = (dir / "assets").string();
        o.width = c.width;
        o.height = c.height;
        o.dumpStateFile = (dir / "state.json").string();
        AppSeams seams;
        seams.dataDir = dir / "data";
        GameApp app(o, seams);
        ASSERT_TRUE(app.Start());
        while (app.Frame()) {
        }
        ASSERT_EQ(app.Stop(), 0);
        std::ifstream in(dir / "state.json");
        const auto state = nlohmann::json::parse(in);
        EXPECT_EQ(state["screen"]["width"], c.width);
        EXPECT_EQ(state["screen"]["height"], c.height);
        const auto& widgets = state["widgets"];
        ASSERT_EQ(widgets.size(), 3u) << widgets.dump();  // the hidden button is not on screen
        const float w = static_cast<float>(c.width), h = static_cast<float>(c.height), k = c.scale;
        struct Expected {
            const char* object;
            const char* kind;
            float x, y, width, height;
            bool pressable;
        } expected[] = {
            {"Backdrop", "Panel", 0, 0, w, h, false},
            {"Go", "Button", w - 220 * k, h - 120 * k, 200 * k, 100 * k, true},
            {"Title", "TextLabel", 40 * k, 40 * k, 400 * k, 60 * k, false},
        };
        for (size_t i = 0; i < 3; ++i) {
            const auto& got = widgets[i];
            const Expected& e = expected[i];
            EXPECT_EQ(got["object"], e.object);
            EXPECT_EQ(got["kind"], e.kind);
            EXPECT_NEAR(got["x"].get<float>(), e.x, 0.01f) << e.object;
            EXPECT_NEAR(got["y"].get<float>(), e.y, 0.01f) << e.object;
            EXPECT_NEAR(got["width"].get<float>(), e.width, 0.01f) << e.object;
            EXPECT_NEAR(got["height"].get<float>(), e.height, 0.01f) << e.object;
            EXPECT_EQ(got["pressable"], e.pressable) << e.object;
        }
        EXPECT_EQ(widgets[1]["text"], "Go");
        EXPECT_EQ(widgets[1]["interactable"], true);
        EXPECT_EQ(widgets[2]["text"], "Hello");
    }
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
