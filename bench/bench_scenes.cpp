// The drawn frame of the game's own scenes in a real window, held either way: Level 1, 50 and
// 100, one scene of each arena mode and the main menu, at 1280 x 720 and 720 x 1280. Each runs
// through the game as `glint --scene NAME --width W --height H --seed 7` would, on a clock that
// moves 1/60 s a frame: 5 seconds of play untimed (the scene as a screenshot after 5 s shows
// it), then frames timed. A frame is the world's step, the drawing and the swap; the counter
// draw_ms is its mean wall time. Pin it to one core (taskset -c N) to count the software
// renderer's threads with it, as a phone's single GPU would.
//
// Needs a display: under Xvfb (xvfb-run) it uses X11; with no X server it asks SDL for its
// offscreen (EGL) driver. When neither works the benchmarks skip.
//
// For counts of instructions, which the machine's load does not move, run it under callgrind
// with the software renderer drawing on the calling thread, few frames, and only the timed ones
// counted:
//   GLINT_SCENE_WARMUP=30 GLINT_SCENE_FRAMES=4 LP_NUM_THREADS=0 xvfb-run valgrind
//     --tool=callgrind --smc-check=all-non-file --toggle-collect='*TimedFrame*'
//     bench_scenes --benchmark_filter='Level 1/1280'
// (the instructions of a frame: the total over GLINT_SCENE_FRAMES).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/game_app.h"

namespace glint {
namespace {

int EnvCount(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v && std::atoi(v) > 0 ? std::atoi(v) : fallback;
}

// One timed frame, apart so that a profiler can count it alone.
[[gnu::noinline]] double TimedFrame(GameApp& app) {
    using Clock = std::chrono::steady_clock;
    const auto t0 = Clock::now();
    app.Frame();
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

void SceneFrames(benchmark::State& state, const std::string& scene, int width, int height) {
    if (!std::getenv("DISPLAY") && !std::getenv("SDL_VIDEODRIVER"))
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
    namespace fs = std::filesystem;
    const fs::path data =
        fs::temp_directory_path() / ("glint-bench-scenes-" + std::to_string(getpid()));
    fs::remove_all(data);
    Options o;
    o.dataDir = data.string();
    o.scene = scene;
    o.width = width;
    o.height = height;
    o.seed = 7;
    o.seedGiven = true;
    double clock = 0.0;
    AppSeams seams;
    seams.now = [&clock] { return clock += 1.0 / 60.0; };
    GameApp app(o, seams);
    if (!app.Start()) {
        state.SkipWithError("the game did not start (no display?)");
        return;
    }
    for (int i = EnvCount("GLINT_SCENE_WARMUP", 300); i > 0; --i) app.Frame();
    double total = 0.0;
    for (auto _ : state) total += TimedFrame(app);
    const double n =
        static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["draw_ms"] = total / n * 1e3;
    app.Stop();
    fs::remove_all(data);
}

const int kRegistered = [] {
    const char* scenes[] = {"Level 1",       "Level 50", "Level 100",      "Collect Diamonds 1",
                            "One Diamond 1", "Catch 1",  "Diamond Rain 1", "Jumpy Diamonds 1",
                            "Main Menu"};
    for (const char* scene : scenes)
        for (auto [w, h] : {std::pair{1280, 720}, std::pair{720, 1280}}) {
            const std::string name =
                std::string(scene) + "/" + std::to_string(w) + "x" + std::to_string(h);
            benchmark::RegisterBenchmark(
                name.c_str(), [scene = std::string(scene), w = w,
                               h = h](benchmark::State& s) { SceneFrames(s, scene, w, h); })
                ->Unit(benchmark::kMillisecond)
                ->Iterations(EnvCount("GLINT_SCENE_FRAMES", 120));
        }
    return 0;
}();

}  // namespace
}  // namespace glint
