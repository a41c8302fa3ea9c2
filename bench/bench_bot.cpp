// The autoplay bot's route plan through a classic level's diamonds, on Level 100's real
// navigation mesh: its own 61 diamonds, and more places scattered round them (400, and 10,000
// as a level made by hand or by a tool might hold).
//
// BM_RoutePlan: the whole plan in one go (PlanRoute), what one frame held before the plan was
// spread over frames. BM_BotPlanningFrames: the bot's first frames in such a level, each with
// its share of the plan: the worst frame and the frames until the bot walks.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <random>

#include "bench/bench_support.h"
#include "engine/input/input_router.h"
#include "engine/nav/recast_nav.h"
#include "engine/scene/world.h"
#include "game/bot/autoplay_bot.h"
#include "game/bot/route_plan.h"
#include "game/classic/level_name.h"
#include "game/register.h"

namespace glint {
namespace {

// Level 100 with its first frame run, the places of `count` diamonds (its own first, then
// others scattered round them) and its first spawn point.
struct Level100 {
    std::unique_ptr<NavSystem> nav = MakeRecastNav();
    std::unique_ptr<World> world;
    std::vector<Vec3> targets;
    Vec3 start{0.0f};
    bool ok = false;

    explicit Level100(size_t count) {
        WorldServices services;
        services.nav = nav.get();
        services.seed = 7;
        world = std::make_unique<World>(services);
        std::string error;
        if (!world->LoadSceneNow(LevelSceneName(100), &error)) return;
        world->Step(1.0f / 60.0f);
        std::vector<Vec3> own;
        for (GameObject* d : world->FindAllWithTag("Diamond"))
            own.push_back(d->transform().position());
        const std::vector<GameObject*> spawns = world->FindAllWithTag("SpawnPoint");
        if (own.empty() || spawns.empty()) return;
        start = spawns.front()->transform().position();
        std::mt19937 rng(5);
        std::uniform_real_distribution<float> near(-1.5f, 1.5f);
        for (size_t i = 0; i < count; ++i) {
            Vec3 p = own[i % own.size()];
            if (i >= own.size()) p += Vec3(near(rng), 0.0f, near(rng));
            targets.push_back(p);
        }
        ok = true;
    }
    // Adds the scattered places to the level as diamonds the bot sees.
    void AddDiamonds(size_t own) {
        for (size_t i = own; i < targets.size(); ++i) {
            GameObject* o = world->CreateObject("Extra " + std::to_string(i));
            o->SetTag("Diamond");
            o->transform().SetPosition(targets[i]);
        }
        world->Step(1.0f / 60.0f);
    }
};

void BM_RoutePlan(benchmark::State& state) {
    RegisterOnce();
    Level100 level(static_cast<size_t>(state.range(0)));
    if (!level.ok) {
        state.SkipWithError("Level 100 did not load");
        return;
    }
    for (auto _ : state) {
        const RoutePlan plan = PlanRoute(*level.world, level.start, level.targets);
        benchmark::DoNotOptimize(plan.order.data());
    }
}
BENCHMARK(BM_RoutePlan)->Arg(61)->Arg(400)->Unit(benchmark::kMillisecond);

// The bot's first 60 frames: counters worst_frame_ms (the frame that waits longest for the
// plan) and frames_to_steer (frames until it first holds a steering button: the plan is
// ready).
void BM_BotPlanningFrames(benchmark::State& state) {
    RegisterOnce();
    double worst = 0.0, frames = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        Level100 level(static_cast<size_t>(state.range(0)));
        if (!level.ok) {
            state.SkipWithError("Level 100 did not load");
            return;
        }
        level.AddDiamonds(61);
        AutoplayBot& bot = StartAutoplay(*level.world);
        state.ResumeTiming();
        int walking = -1;
        double slowest = 0.0;
        for (int f = 0; f < 60; ++f) {
            const auto t0 = std::chrono::steady_clock::now();
            level.world->Step(1.0f / 60.0f);
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                    .count();
            slowest = std::max(slowest, ms);
            const bool steering = bot.Holding(AutoplayBot::kForward) ||
                                  bot.Holding(AutoplayBot::kLeft) ||
                                  bot.Holding(AutoplayBot::kRight);
            if (walking < 0 && steering) walking = f + 1;
        }
        worst += slowest;
        frames += walking;
    }
    state.counters["worst_frame_ms"] =
        benchmark::Counter(worst / static_cast<double>(state.iterations()));
    state.counters["frames_to_steer"] =
        benchmark::Counter(frames / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_BotPlanningFrames)
    ->Arg(61)
    ->Arg(400)
    ->Arg(10000)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace glint
