// Arena matches headless: a whole collect-diamonds match with three rivals and the dummy, run
// to its completion panel by time (nobody steers the player), reported as the real-time factor
// (seconds of game time per second of wall time); and the load of each arena scene, navigation
// mesh build included.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "engine/audio/audio_backend.h"
#include "engine/engine.h"
#include "engine/nav/nav_factory.h"
#include "engine/scene/world.h"
#include "engine/store/settings_store.h"
#include "game/arena/collect_diamonds_canvas.h"
#include "game/menus/progress_record.h"
#include "game/register.h"

namespace glint {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct Services {
    MemoryStore store;
    SilentAudio audio;
    std::unique_ptr<NavSystem> nav = MakeNavSystem();
    WorldServices Make() {
        static bool registered = [] {
            RegisterEngineComponents();
            RegisterGameComponents();
            return true;
        }();
        (void)registered;
        WorldServices s;
        s.store = &store;
        s.audio = &audio;
        s.nav = nav.get();
        s.assetsDir = GLINT_ASSETS_DIR;
        return s;
    }
};

void WholeMatch(benchmark::State& state) {
    double gameSeconds = 0.0, wallSeconds = 0.0;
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
        const ArenaScreen* screen = CollectDiamondsCanvas::Instance.get();
        int frames = 0;
        while (frames < 200 * 60 && screen && !screen->completed()) {
            world.Step(kFrame);
            ++frames;
        }
        wallSeconds +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        gameSeconds += frames * static_cast<double>(kFrame);
        state.counters["characters"] = static_cast<double>(
            world.FindAllWithTag("Enemy").size() + world.FindAllWithTag("Friend").size() + 1);
    }
    state.counters["real_time_factor"] = gameSeconds / wallSeconds;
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

}  // namespace
}  // namespace glint
