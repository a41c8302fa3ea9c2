// Launch to the first drawn main menu, as the game starts on a fresh install: the game's own
// start-up (GameApp::Start: components and art registered, the store opened in an empty data
// folder, sound, the window with its renderer, the "Main Menu" scene loaded) and its first frame
// (the first-run record written, the menu drawn and presented), ending with glFinish so the
// GPU's work counts. The aim is under half a second. Start-up and the first frame are also
// reported apart, as counters in seconds.
//
// Needs a display: under Xvfb (xvfb-run) it uses X11; with no X server it asks SDL for its
// offscreen (EGL) driver. When neither works the benchmark skips.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/game_app.h"
#include "engine/scene/world.h"

namespace glint {
namespace {

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point t) {
    return std::chrono::duration<double>(Clock::now() - t).count();
}

void BM_LaunchToFirstMainMenuFrame(benchmark::State& state) {
    if (!std::getenv("DISPLAY") && !std::getenv("SDL_VIDEODRIVER"))
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
    namespace fs = std::filesystem;
    const fs::path data =
        fs::temp_directory_path() / ("glint-bench-launch-" + std::to_string(getpid()));
    double startS = 0, frameS = 0;
    for (auto _ : state) {
        fs::remove_all(data);
        Options o;
        o.dataDir = data.string();
        const auto begin = Clock::now();
        GameApp app(o);
        if (!app.Start()) {
            state.SkipWithError("the game did not start (no display?)");
            return;
        }
        startS += Since(begin);
        const auto frame = Clock::now();
        app.Frame();
        glFinish();
        frameS += Since(frame);
        state.SetIterationTime(Since(begin));
        if (app.world()->activeSceneName() != "Main Menu") {
            state.SkipWithError("the game did not start in the main menu");
            return;
        }
        app.Stop();
    }
    fs::remove_all(data);
    const double n = static_cast<double>(state.iterations());
    state.counters["start_s"] = startS / n;
    state.counters["first_frame_s"] = frameS / n;
}
BENCHMARK(BM_LaunchToFirstMainMenuFrame)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

}  // namespace
}  // namespace glint
