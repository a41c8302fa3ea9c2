// Arena matches headless: a whole collect-diamonds match with three rivals and the dummy, run
// to its completion panel by time (nobody steers the player), reported as the real-time factor
// (seconds of game time per second of wall time); the load of each arena scene, navigation
// mesh build included; and the frames of the modes whose diamonds keep coming at their worst:
// 3,000 walking diamonds (an idle player's catch match with its extra minute), 1,000 rain
// diamonds lying where they fell, and the hopping diamonds of a long jumpy match.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <string>

#include "bench/bench_support.h"
#include "engine/audio/audio_backend.h"
#include "engine/core/settings_store.h"
#include "engine/engine.h"
#include "engine/nav/nav_factory.h"
#include "engine/scene/world.h"
#include "game/arena/collect_diamonds_canvas.h"
#include "game/arena/diamond_spawners.h"
#include "game/common/progress_record.h"
#include "game/register.h"

namespace glint {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct Services {
    MemoryStore store;
    SilentAudio audio;
    std::unique_ptr<NavSystem> nav = MakeNavSystem();
    WorldServices Make() {
        RegisterOnce();
        WorldServices s;
        s.store = &store;
        s.audio = &audio;
        s.nav = nav.get();
        s.assetsDir = GLINT_ASSETS_DIR;
        return s;
    }
};

// This thread's CPU time in seconds: on a loaded machine the wall clock also counts the time
// other programs had the core.
double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void WholeMatch(benchmark::State& state) {
    double gameSeconds = 0.0, wallSeconds = 0.0, cpuSeconds = 0.0;
    for (auto _ : state) {
        Services services;
        WriteFirstRunDefaults(services.store);
        services.store.SetInt(keys::kSpawnDummy, 1);
        World world(services.Make());
        std::string error;
        if (!world.LoadSceneNow("Collect Diamonds 1", &error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = CpuSeconds();
        const ArenaScreen* screen = CollectDiamondsCanvas::Instance(world);
        int frames = 0;
        while (frames < 200 * 60 && screen && !screen->completed()) {
            world.Step(kFrame);
            ++frames;
        }
        wallSeconds +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        cpuSeconds += CpuSeconds() - cpuStart;
        gameSeconds += frames * static_cast<double>(kFrame);
        state.counters["characters"] = static_cast<double>(
            world.FindAllWithTag("Enemy").size() + world.FindAllWithTag("Friend").size() + 1);
    }
    state.counters["real_time_factor"] = gameSeconds / wallSeconds;
    state.counters["real_time_factor_cpu"] = gameSeconds / cpuSeconds;
    state.counters["match_seconds"] = gameSeconds / static_cast<double>(state.iterations());
}
BENCHMARK(WholeMatch)->Unit(benchmark::kMillisecond);

void LoadArena(benchmark::State& state, const char* scene) {
    Services services;
    WriteFirstRunDefaults(services.store);
    World world(services.Make());
    for (auto _ : state) {
        std::string error;
        if (!world.LoadSceneNow(scene, &error)) {
            state.SkipWithError(error.c_str());
            return;
        }
    }
}
BENCHMARK_CAPTURE(LoadArena, CollectDiamonds1, "Collect Diamonds 1")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LoadArena, CollectDiamonds4, "Collect Diamonds 4")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LoadArena, OneDiamond3, "One Diamond 3")->Unit(benchmark::kMillisecond);

// One frame of a mode at its worst, timed frame by frame over 3,000 frames (50 s of play)
// after the arena was filled with `fill` diamonds through the mode's own spawner, `perFrame` a
// frame, and left to settle for two seconds. The spawner keeps going meanwhile, the rivals walk
// and take what they touch, the screen ranks and recounts: the whole frame as a match runs it.
// The diamonds' count is reported at the start and the end of the timed frames.
template <class Spawner>
void SourcesFrames(benchmark::State& state, const char* scene, int fill, int perFrame) {
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        Services services;
        WriteFirstRunDefaults(services.store);
        World world(services.Make());
        std::string error;
        if (!world.LoadSceneNow(scene, &error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        world.Step(kFrame);
        Spawner* spawner = Spawner::Instance(world);
        if (!spawner) {
            state.SkipWithError("no diamond spawner in the scene");
            return;
        }
        for (int made = 0; made < fill; made += perFrame) {
            for (int i = 0; i < perFrame; ++i) spawner->SpawnDiamonds();
            world.Step(kFrame);
        }
        for (int i = 0; i < 120; ++i) world.Step(kFrame);
        const size_t start = world.FindAllWithTag("Diamond").size();
        double total = 0.0, worst = 0.0;
        long madeUp = 0;
        int worstAt =
            0;  // a spike at the same frame run after run is the game's, not the machine's
        constexpr int kFrames = 3000;
        for (int f = 0; f < kFrames; ++f) {
            // What the characters took is made up between the timed frames, so the arena holds
            // its worst all along (an idle player in a real match takes less than these four).
            const size_t live = world.FindAllWithTag("Diamond").size();
            for (size_t i = live; i < static_cast<size_t>(fill); ++i, ++madeUp)
                spawner->SpawnDiamonds();
            const auto t0 = Clock::now();
            world.Step(kFrame);
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
            total += ms;
            if (ms > worst) worst = ms, worstAt = f;
        }
        state.counters["diamonds_at_start"] = static_cast<double>(start);
        state.counters["diamonds_at_end"] =
            static_cast<double>(world.FindAllWithTag("Diamond").size());
        state.counters["made_up_per_s"] = static_cast<double>(madeUp) / (kFrames * kFrame);
        state.counters["mean_frame_ms"] = total / kFrames;
        state.counters["worst_frame_ms"] = worst;
        state.counters["worst_frame_at"] = worstAt;
    }
}
void CatchModeFrames3000(benchmark::State& state) {
    SourcesFrames<CatchDiamondsSpawner>(state, "Catch 1", 3000, 20);
}
void RainModeFrames1000(benchmark::State& state) {
    SourcesFrames<RainDiamondsSpawner>(state, "Diamond Rain 1", 1000, 10);
}
void JumpyModeFrames300(benchmark::State& state) {
    SourcesFrames<JumpyDiamondsSpawner>(state, "Jumpy Diamonds 1", 300, 5);
}
BENCHMARK(CatchModeFrames3000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(RainModeFrames1000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(JumpyModeFrames300)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace glint
