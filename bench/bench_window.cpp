// CPU a paced window costs per frame, the whole process counted (the software renderer's
// threads included): screens where nothing moves (the level chooser, the shop, a paused level:
// the same picture, so nothing is drawn), the main menu with its dancing characters, and a
// catch match, where everything moves. Frames are paced as the game paces them (the display's
// rate, 60 a second when it reports none); each case runs 4 seconds after 1 second to settle.
//
// Needs a display: under Xvfb (xvfb-run) it uses X11; with no X server it asks SDL for its
// offscreen (EGL) driver. When neither works the benchmark skips.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "app/frame_pacer.h"
#include "app/game_app.h"
#include "engine/scene/world.h"

namespace glint {
namespace {

double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double WallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void PacedWindowCpu(benchmark::State& state, const char* scene, const char* script) {
    if (!std::getenv("DISPLAY") && !std::getenv("SDL_VIDEODRIVER"))
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
    namespace fs = std::filesystem;
    const fs::path data =
        fs::temp_directory_path() / ("glint-bench-window-" + std::to_string(getpid()));
    for (auto _ : state) {
        fs::remove_all(data);
        Options o;
        o.dataDir = data.string();
        o.scene = scene;
        if (*script) {
            const fs::path file = data.string() + ".script";
            std::ofstream(file) << script << "\n";
            o.scriptFile = file.string();
        }
        GameApp app(o);
        if (!app.Start()) {
            state.SkipWithError("the game did not start (no display?)");
            return;
        }
        FramePacer pacer(app.RefreshRate(), WallSeconds, [](double s) {
            std::this_thread::sleep_for(std::chrono::duration<double>(s));
        });
        const int hz = static_cast<int>(pacer.period() > 0 ? 1.0 / pacer.period() + 0.5 : 60);
        for (int i = 0; i < hz; ++i) {
            app.Frame();
            pacer.Wait();
        }
        const double cpu0 = CpuSeconds(), wall0 = WallSeconds();
        const int frames = 4 * hz;
        for (int i = 0; i < frames; ++i) {
            app.Frame();
            pacer.Wait();
        }
        const double cpu = CpuSeconds() - cpu0, wall = WallSeconds() - wall0;
        state.SetIterationTime(wall);
        state.counters["cpu_ms_per_frame"] = cpu * 1000.0 / frames;
        state.counters["cores"] = cpu / wall;
        state.counters["fps"] = frames / wall;
        app.Stop();
    }
    fs::remove_all(data);
    fs::remove(data.string() + ".script");
}
BENCHMARK_CAPTURE(PacedWindowCpu, IdleMainMenu, "Main Menu", "")
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PacedWindowCpu, Chooser, "Level Choose", "")
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PacedWindowCpu, Shop, "Shop", "")
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PacedWindowCpu, PausedLevel, "Level 1", "0.3 click PauseButton")
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PacedWindowCpu, CatchMatch, "Catch 1", "")
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace glint
