// Launch to the first drawn main menu, as the game starts on a fresh install: the store opened
// in an empty data folder, the window with its renderer, the "Main Menu" scene loaded, its first
// frame stepped (the first-run record written) and drawn, ending with glFinish so the GPU's
// work counts. The aim is under half a second. Each phase is reported as a counter (seconds).
//
// Needs a display: under Xvfb (xvfb-run) it uses X11 with a hidden window; with no X server it
// asks SDL for its offscreen (EGL) driver. When neither works the benchmark skips.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/render/display.h"
#include "engine/scene/binding.h"
#include "engine/scene/world.h"
#include "engine/store/sqlite_store.h"
#include "game/register.h"

namespace glint {
namespace {

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point t) {
    return std::chrono::duration<double>(Clock::now() - t).count();
}

void BM_LaunchToFirstMainMenuFrame(benchmark::State& state) {
    if (!std::getenv("DISPLAY") && !std::getenv("SDL_VIDEODRIVER"))
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
    static const bool registered = [] {
        RegisterEngineComponents();
        RegisterGameComponents();
        return true;
    }();
    (void)registered;
    namespace fs = std::filesystem;
    const fs::path data =
        fs::temp_directory_path() / ("glint-bench-launch-" + std::to_string(getpid()));
    double storeS = 0, windowS = 0, loadS = 0, frameS = 0;
    for (auto _ : state) {
        fs::remove_all(data);
        const auto start = Clock::now();
        std::string error;
        std::unique_ptr<SettingsStore> store = SqliteStore::Open(data, &error);
        storeS += Since(start);

        auto t = Clock::now();
        WindowOptions o;
        o.hidden = true;
        o.vsync = false;
        std::unique_ptr<Display> display = OpenWindowDisplay(o, &error);
        if (!display) {
            state.SkipWithError(("no display for the renderer: " + error).c_str());
            return;
        }
        windowS += Since(t);

        t = Clock::now();
        WorldServices s;
        s.store = store.get();
        s.screenSize = display->PixelSize();
        auto world = std::make_unique<World>(s);
        if (!world->LoadSceneNow("Main Menu", &error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        loadS += Since(t);

        t = Clock::now();
        world->Step(1.0f / 60.0f);
        display->Render(*world);
        glFinish();
        frameS += Since(t);
        state.SetIterationTime(Since(start));

        world.reset();
        display.reset();
        store.reset();
    }
    fs::remove_all(data);
    const double n = static_cast<double>(state.iterations());
    state.counters["store_s"] = storeS / n;
    state.counters["window_s"] = windowS / n;
    state.counters["load_s"] = loadS / n;
    state.counters["first_frame_s"] = frameS / n;
}
BENCHMARK(BM_LaunchToFirstMainMenuFrame)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

}  // namespace
}  // namespace glint
