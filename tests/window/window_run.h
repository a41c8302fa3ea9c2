#pragma once
// Running the real `glint` in a window under a virtual X server (Xvfb, Mesa's software OpenGL)
// and reading its last frame, for the window tests.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "engine/ui/layout.h"
#include "support/screenshot.h"
#include "window/window_fixture.h"

namespace glint::test {

// One run of the game in a window: a name for its folder, the scene and how long it runs, then
// what differs from the defaults, e.g. WindowedRun("shop", "Main Menu", 1.2).Size(720, 1280).
struct WindowedRun {
    WindowedRun(std::string name, std::string scene, double seconds)
        : name(std::move(name)), scene(std::move(scene)), seconds(seconds) {}
    WindowedRun& Assets(std::string folder) { return assets = std::move(folder), *this; }
    WindowedRun& Size(int w, int h) { return width = w, height = h, *this; }
    WindowedRun& Script(std::string text) { return script = std::move(text), *this; }
    WindowedRun& Flags(std::string more) { return extra = std::move(more), *this; }
    WindowedRun& Env(std::string settings) { return env = std::move(settings), *this; }

    std::string name;  // names the run's folder, WindowRunFolder(name)
    std::string scene;
    double seconds;
    std::string assets = GLINT_ASSETS_DIR;
    int width = 1280, height = 720;
    std::string script;  // an input script, if any
    std::string extra;   // more flags
    std::string env;     // environment settings put before the command
};

// Pixels of `r` in `shot` whose colour passes `match`.
template <class Match>
int CountPixels(const Screenshot& shot, const Rect& r, Match match) {
    int n = 0;
    for (int y = static_cast<int>(r.y0); y < static_cast<int>(r.y1); ++y)
        for (int x = static_cast<int>(r.x0); x < static_cast<int>(r.x1); ++x)
            n += match(shot.At(static_cast<float>(x), static_cast<float>(y))) ? 1 : 0;
    return n;
}

// Where a run keeps its data folder, script, screenshot and log; emptied as the run starts.
inline std::filesystem::path WindowRunFolder(const std::string& name) {
    return std::filesystem::path(::testing::TempDir()) / ("glint_window_" + name);
}

// Runs the game for `run.seconds` and reads the screenshot of its last frame (empty when there
// is none, which fails the test).
inline Screenshot RunWindowed(const WindowedRun& run) {
    namespace fs = std::filesystem;
    const fs::path dir = WindowRunFolder(run.name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::string flags = run.extra;
    if (!run.script.empty()) {
        std::ofstream(dir / "script.txt") << run.script;
        flags += " --script '" + (dir / "script.txt").string() + "'";
    }
    const fs::path png = dir / "shot.png";
    // A square screen holds the window held either way.
    const std::string side = std::to_string(std::max(run.width, run.height));
    // In the sanitizer build, the leak checker cannot follow the software OpenGL driver's
    // threads and aborts at exit; memory errors are still caught. Window tests run side by
    // side: each looks for a free display from a number of its own (its process id), as two
    // servers started at once from the same number would both take it and one would fail.
    const std::string display = std::to_string(100 + ::getpid() % 20000);
    const std::string cmd =
        run.env + " ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -n " + display + " -s '-screen 0 " +
        side + "x" + side + "x24' '" GLINT_BINARY "' --assets '" + run.assets + "' --scene '" +
        run.scene + "' --width " + std::to_string(run.width) + " --height " +
        std::to_string(run.height) + " " + flags + " --data-dir '" + (dir / "data").string() +
        "' --seconds " + std::to_string(run.seconds) + " --screenshot '" + png.string() + "' > '" +
        (dir / "log").string() + "' 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    Screenshot shot;
    EXPECT_TRUE(shot.Load(png.string())) << "no screenshot at " << png;
    return shot;
}

}  // namespace glint::test
