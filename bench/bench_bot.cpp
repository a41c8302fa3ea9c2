// The autoplay bot's route plan through a classic level's diamonds, on Level 100's real
// navigation mesh: its own 61 diamonds, and more places scattered round them (400, and 10,000
// as a level made by hand or by a tool might hold). The plan runs inside one frame, so its
// time is a frame's stall.
#include <benchmark/benchmark.h>

#include <random>

#include "engine/nav/recast_nav.h"
#include "engine/scene/world.h"
#include "game/bot/route_plan.h"
#include "game/classic/level_name.h"
#include "game/register.h"

namespace glint {
namespace {

void RegisterOnce() {
    static bool done = [] {
        RegisterEngineComponents();
        RegisterGameComponents();
        return true;
    }();
    (void)done;
}

// Plans a walk through `range(0)` places of Level 100 from its first spawn point.
void BM_RoutePlan(benchmark::State& state) {
    RegisterOnce();
    std::unique_ptr<NavSystem> nav = MakeRecastNav();
    WorldServices services;
    services.nav = nav.get();
    World world(services);
    std::string error;
    if (!world.LoadSceneNow(LevelSceneName(100), &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    world.Step(1.0f / 60.0f);
    std::vector<Vec3> diamonds;
    for (GameObject* d : world.FindAllWithTag("Diamond"))
        diamonds.push_back(d->transform().position());
    const std::vector<GameObject*> spawns = world.FindAllWithTag("SpawnPoint");
    if (diamonds.empty() || spawns.empty()) {
        state.SkipWithError("Level 100 has no diamonds or no spawn point");
        return;
    }
    const Vec3 start = spawns.front()->transform().position();
    const size_t count = static_cast<size_t>(state.range(0));
    std::vector<Vec3> targets;
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> near(-1.5f, 1.5f);
    for (size_t i = 0; i < count; ++i) {
        Vec3 p = diamonds[i % diamonds.size()];
        if (i >= diamonds.size()) p += Vec3(near(rng), 0.0f, near(rng));
        targets.push_back(p);
    }
    for (auto _ : state) {
        const RoutePlan plan = PlanRoute(world, start, targets);
        benchmark::DoNotOptimize(plan.order.data());
    }
}
BENCHMARK(BM_RoutePlan)->Arg(61)->Arg(400)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RoutePlan)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace glint
