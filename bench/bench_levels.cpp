// Classic levels, headless: a whole level played by the autoplay bot (frames per second of game
// time, and how many times faster than real time it runs), and loading "Level 100" from its
// scene file to its first frame, navigation mesh included.
#include <benchmark/benchmark.h>

#include "bench/bench_support.h"
#include "engine/nav/recast_nav.h"
#include "engine/scene/world.h"
#include "game/bot/autoplay_bot.h"
#include "game/classic/canvas_script.h"
#include "game/classic/level_name.h"
#include "game/register.h"

namespace glint {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Plays level `range(0)` with the bot until it is won; counters: frames and real-time factor.
void BM_LevelPlayedByTheBot(benchmark::State& state) {
    RegisterOnce();
    const int level = static_cast<int>(state.range(0));
    int64_t frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<NavSystem> nav = MakeRecastNav();
        WorldServices services;
        services.nav = nav.get();
        services.seed = 7;
        World world(services);
        std::string error;
        if (!world.LoadSceneNow(LevelSceneName(level), &error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        StartAutoplay(world);
        world.Step(kFrame);
        state.ResumeTiming();
        int64_t n = 0;
        while (CanvasScript::Instance(world)->phase() == CanvasScript::Phase::Playing &&
               n < 60 * 400) {
            world.Step(kFrame);
            ++n;
        }
        frames += n;
        benchmark::DoNotOptimize(n);
    }
    state.counters["frames_per_second"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    state.counters["real_time_factor"] =
        benchmark::Counter(static_cast<double>(frames) * kFrame, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LevelPlayedByTheBot)->Arg(1)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond);

// Scene file to first frame: parsing, the templates, the navigation mesh, every creation and
// the first frame step.
void BM_LoadLevel100ToFirstFrame(benchmark::State& state) {
    RegisterOnce();
    std::unique_ptr<NavSystem> nav = MakeRecastNav();
    WorldServices services;
    services.nav = nav.get();
    World world(services);
    for (auto _ : state) {
        std::string error;
        if (!world.LoadSceneNow(LevelSceneName(100), &error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        world.Step(kFrame);
    }
}
BENCHMARK(BM_LoadLevel100ToFirstFrame)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace glint
