// Navigation costs: building arena meshes, moving agents (crowd and cheap mode), setting
// destinations, the worst frame of the catch mode (a new walking diamond every 6 frames), and
// the player's own agent in a headless walk of the game's Sandbox.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <random>

#include "bench/bench_support.h"
#include "engine/audio/audio_backend.h"
#include "engine/core/settings_store.h"
#include "engine/input/input_router.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/recast_nav.h"
#include "engine/scene/world.h"
#include "game/register.h"

namespace glint {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A square arena of `size` metres: floor, four walls and ten obstacles of mixed sizes, two
// of them turned.
std::vector<NavBox> Arena(float size) {
    const float h = size * 0.5f;
    std::vector<NavBox> boxes = {
        {{0, -0.5f, 0}, {size, 1, size}, {1, 0, 0, 0}, true},
        {{0, 1, h + 0.5f}, {size + 2, 2, 1}, {1, 0, 0, 0}, false},
        {{0, 1, -h - 0.5f}, {size + 2, 2, 1}, {1, 0, 0, 0}, false},
        {{h + 0.5f, 1, 0}, {1, 2, size}, {1, 0, 0, 0}, false},
        {{-h - 0.5f, 1, 0}, {1, 2, size}, {1, 0, 0, 0}, false},
    };
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> at(-h * 0.7f, h * 0.7f), side(1.0f, 4.0f);
    for (int i = 0; i < 10; ++i) {
        const glm::quat turn = glm::angleAxis(i % 5 == 0 ? 0.6f : 0.0f, glm::vec3(0, 1, 0));
        boxes.push_back({{at(rng), 1, at(rng)}, {side(rng), 2, side(rng)}, turn, false});
    }
    return boxes;
}

struct NavWorld {
    explicit NavWorld(float size, int crowdCapacity = 64)
        : nav(Options(crowdCapacity)), half(size * 0.5f - 1.0f) {
        std::string error;
        if (!nav.Build("bench", Arena(size), {}, error)) std::abort();
    }
    static RecastNavOptions Options(int crowdCapacity) {
        RecastNavOptions o;
        o.maxCrowdAgents = crowdCapacity;
        return o;
    }
    glm::vec3 Anywhere() {
        std::uniform_real_distribution<float> d(-half, half);
        return {d(rng), 0.0f, d(rng)};
    }
    // Somewhere on the far side, so trips are long.
    glm::vec3 Across(glm::vec3 from) {
        glm::vec3 p = Anywhere();
        p.x = from.x < 0.0f ? std::abs(p.x) : -std::abs(p.x);
        return p;
    }
    void PlanAll() {
        while (nav.PendingPlans() > 0) nav.Update(1e-5f);
    }

    RecastNav nav;
    float half;
    std::mt19937 rng{42};
};

void BM_BuildMesh(benchmark::State& state) {
    const float size = static_cast<float>(state.range(0));
    const std::vector<NavBox> boxes = Arena(size);
    RecastNav nav;
    std::string error;
    for (auto _ : state) {
        if (!nav.Build("bench", boxes, {}, error)) state.SkipWithError(error.c_str());
    }
}
BENCHMARK(BM_BuildMesh)->Arg(30)->Arg(60)->Unit(benchmark::kMillisecond);

// One frame of `count` walking agents. Agents that get close to their goal are sent across
// the arena again between timed frames, so every frame moves everyone.
void BM_AgentUpdate(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const bool avoidance = state.range(1) != 0;
    NavWorld w(60.0f, count);
    NavAgentParams p;
    p.avoidance = avoidance;
    p.radius = 0.3f;
    p.speed = 1.5f;
    std::vector<NavAgentId> ids;
    for (int i = 0; i < count; ++i) {
        const NavAgentId id = w.nav.AddAgent(p, w.Anywhere());
        if (!id.valid()) {
            state.SkipWithError("could not add an agent");
            return;
        }
        w.nav.SetDestination(id, w.Across(w.nav.AgentPosition(id)));
        ids.push_back(id);
    }
    w.PlanAll();
    for (int i = 0; i < 30; ++i) w.nav.Update(kFrame);  // everyone under way
    int frame = 0;
    for (auto _ : state) {
        w.nav.Update(kFrame);
        if (++frame % 120 == 0) {
            state.PauseTiming();
            for (NavAgentId id : ids)
                if (w.nav.RemainingDistance(id) < 3.5f)
                    w.nav.SetDestination(id, w.Across(w.nav.AgentPosition(id)));
            w.PlanAll();
            state.ResumeTiming();
        }
    }
    state.counters["per_agent"] = benchmark::Counter(
        static_cast<double>(count),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_AgentUpdate)
    ->ArgNames({"agents", "avoidance"})
    ->ArgsProduct({{100, 1000, 3000}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

// The call alone: snapping the destination and queueing (cheap) or requesting (crowd).
void BM_SetDestinationCall(benchmark::State& state) {
    NavWorld w(60.0f);
    NavAgentParams p;
    p.avoidance = state.range(0) != 0;
    const NavAgentId id = w.nav.AddAgent(p, {-25, 0, -25});
    std::vector<glm::vec3> goals;
    for (int i = 0; i < 64; ++i) goals.push_back(w.Anywhere());
    size_t i = 0;
    for (auto _ : state) w.nav.SetDestination(id, goals[i++ % goals.size()]);
}
BENCHMARK(BM_SetDestinationCall)->ArgName("avoidance")->Arg(0)->Arg(1);

// A cheap agent's whole plan across the 60 m arena: the call plus the frame that searches the
// path and turns it into corners.
void BM_PlanAcrossArena(benchmark::State& state) {
    NavWorld w(60.0f);
    NavAgentParams p;
    p.avoidance = false;
    const NavAgentId id = w.nav.AddAgent(p, {-25, 0, -25});
    for (auto _ : state) {
        w.nav.SetDestination(id, {25, 0, 25});
        w.nav.Update(1e-5f);
        benchmark::DoNotOptimize(w.nav.RemainingDistance(id));
    }
}
BENCHMARK(BM_PlanAcrossArena)->Unit(benchmark::kMicrosecond);

// The catch mode: a new walking diamond every 6 frames until there are 3000, each sent to a
// random spot and sent on again when it gets there. Reports the worst frame and the mean of
// the last second.
void BM_CatchModeFrames(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        NavWorld w(60.0f);
        NavAgentParams p;
        p.avoidance = false;
        p.radius = 0.3f;
        std::vector<NavAgentId> ids;
        double worst = 0.0, lastSecond = 0.0;
        const int frames = 3000 * 6;
        for (int f = 0; f < frames; ++f) {
            const auto t0 = Clock::now();
            if (f % 6 == 0) {
                ids.push_back(w.nav.AddAgent(p, w.Anywhere()));
                w.nav.SetDestination(ids.back(), w.Anywhere());
            }
            w.nav.Update(kFrame);
            for (NavAgentId id : w.nav.MovedAgents())
                if (w.nav.RemainingDistance(id) < 0.1f) w.nav.SetDestination(id, w.Anywhere());
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
            worst = std::max(worst, ms);
            if (f >= frames - 60) lastSecond += ms / 60.0;
        }
        state.counters["worst_frame_ms"] = worst;
        state.counters["mean_frame_ms_at_3000"] = lastSecond;
        state.counters["plans_waiting_at_end"] = w.nav.PendingPlans();
    }
}
BENCHMARK(BM_CatchModeFrames)->Iterations(1)->Unit(benchmark::kMillisecond);

// A headless walk of the game's Sandbox: the real player, held on the mesh by its own agent
// (a crowd agent, as the skins declare it), walking in circles with W and A held, or standing.
// The third variant disables the agent, so the difference is what the agent costs a frame.
void BM_PlayerWalk(benchmark::State& state) {
    const bool walking = state.range(0) != 0;
    const bool agent = state.range(1) != 0;
    RegisterOnce();
    MemoryStore store;
    SilentAudio audio;
    std::unique_ptr<NavSystem> nav = MakeRecastNav();
    WorldServices services;
    services.store = &store;
    services.audio = &audio;
    services.nav = nav.get();
    services.assetsDir = GLINT_ASSETS_DIR;
    services.seed = 3;
    World world(services);
    std::string error;
    if (!world.LoadSceneNow("Sandbox", &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    GameObject* player = world.FindWithTag("Player");
    NavAgent* playerAgent = player ? player->GetComponent<NavAgent>() : nullptr;
    if (!playerAgent) {
        state.SkipWithError("no player with a NavAgent in the Sandbox");
        return;
    }
    for (int i = 0; i < 30; ++i) world.Step(kFrame);
    if (!agent) playerAgent->SetEnabled(false);
    if (walking) {
        InputRouter::Of(world).KeyDown("w");
        InputRouter::Of(world).KeyDown("a");
    }
    for (int i = 0; i < 30; ++i) world.Step(kFrame);
    const Vec3 start = player->transform().position();
    for (auto _ : state) world.Step(kFrame);
    state.counters["walked_m"] = glm::length(player->transform().position() - start);
}
BENCHMARK(BM_PlayerWalk)
    ->ArgNames({"walking", "agent"})
    ->ArgsProduct({{0, 1}, {1, 0}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace glint
