// What a frame costs as the world grows, each beside the reference it should stay close to:
//
//   CatchScaling/N        the catch mode's frame with N walking diamonds (500 to 10,000), with the
//                         bare navigation step of the same agents timed inside the same frames
//                         (bare_nav_ms) and the cost per diamond, so the curve shows whether the
//                         frame grows with the diamonds or faster
//   SceneEnd/N            ending a scene that holds N walking agents (the next load's first half)
//   CreateDestroy/N/1     a frame that creates and destroys one object among N objects, and
//   CreateDestroy/N/0     the same frame without it
//   LoadLevel100          "Level 100" from its file to its first frame, and
//   ParseLevel100         reading and parsing that file alone (the floor under any load)
//
// Run pinned to one core, e.g. `taskset -c 5 build/default/bench/bench_costs`. The frames
// are timed in CPU time of the running thread, and SceneEnd reports it as its manual time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "bench/bench_support.h"
#include "engine/audio/audio_backend.h"
#include "engine/core/settings_store.h"
#include "engine/engine.h"
#include "engine/nav/nav_factory.h"
#include "engine/scene/world.h"
#include "game/arena/diamond_spawners.h"
#include "game/common/progress_record.h"
#include "game/register.h"

namespace glint {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Frames are timed on this thread's CPU clock: on a loaded machine the wall clock also counts
// the time other programs had the core.
struct Clock {
    using time_point = double;
    static double now() {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
    }
};
double MsSince(double t) { return Clock::now() - t; }

// The game's navigation system with its step timed: everything else is passed through.
class TimedNav final : public NavSystem {
public:
    explicit TimedNav(std::unique_ptr<NavSystem> inner) : in_(std::move(inner)) {}
    double updateMs = 0.0;

    bool Build(const std::string& s, const std::vector<NavBox>& b, const NavBuildSettings& st,
               std::string& e) override {
        return in_->Build(s, b, st, e);
    }
    void Clear() override { in_->Clear(); }
    bool HasMesh() const override { return in_->HasMesh(); }
    bool PrepareBuild(const std::string& s, const std::vector<NavBox>& b,
                      const NavBuildSettings& st, std::string& e) override {
        return in_->PrepareBuild(s, b, st, e);
    }
    void CommitBuild() override { in_->CommitBuild(); }
    void DiscardBuild() override { in_->DiscardBuild(); }
    NavAgentId AddAgent(const NavAgentParams& p, glm::vec3 pos) override {
        return in_->AddAgent(p, pos);
    }
    void RemoveAgent(NavAgentId id) override { in_->RemoveAgent(id); }
    void SetDestination(NavAgentId id, glm::vec3 d) override { in_->SetDestination(id, d); }
    void SetStopped(NavAgentId id, bool s) override { in_->SetStopped(id, s); }
    void SetEnabled(NavAgentId id, bool e, glm::vec3 p) override { in_->SetEnabled(id, e, p); }
    void SetRadius(NavAgentId id, float r) override { in_->SetRadius(id, r); }
    void SetSpeed(NavAgentId id, float s) override { in_->SetSpeed(id, s); }
    void SetAcceleration(NavAgentId id, float a) override { in_->SetAcceleration(id, a); }
    void SetStoppingDistance(NavAgentId id, float d) override { in_->SetStoppingDistance(id, d); }
    void Teleport(NavAgentId id, glm::vec3 p) override { in_->Teleport(id, p); }
    glm::vec3 MoveAgent(NavAgentId id, glm::vec3 to) override { return in_->MoveAgent(id, to); }
    NavAgentParams AgentParams(NavAgentId id) const override { return in_->AgentParams(id); }
    void Update(float dt) override {
        const auto t0 = Clock::now();
        in_->Update(dt);
        updateMs += MsSince(t0);
    }
    const std::vector<NavAgentId>& MovedAgents() const override { return in_->MovedAgents(); }
    glm::vec3 AgentPosition(NavAgentId id) const override { return in_->AgentPosition(id); }
    glm::vec3 AgentVelocity(NavAgentId id) const override { return in_->AgentVelocity(id); }
    float RemainingDistance(NavAgentId id) const override { return in_->RemainingDistance(id); }
    glm::vec3 MoveAlongSurface(glm::vec3 f, glm::vec3 t) override {
        return in_->MoveAlongSurface(f, t);
    }
    glm::vec3 SnapToSurface(glm::vec3 p) override { return in_->SnapToSurface(p); }
    bool FindPath(glm::vec3 f, glm::vec3 t, std::vector<glm::vec3>& c) override {
        return in_->FindPath(f, t, c);
    }
    void DebugTriangles(std::vector<glm::vec3>& out) const override { in_->DebugTriangles(out); }
    void DebugPaths(std::vector<std::vector<glm::vec3>>& out) const override {
        in_->DebugPaths(out);
    }

private:
    std::unique_ptr<NavSystem> in_;
};

// The catch mode filled to N walking diamonds through its own spawner (20 a frame), settled
// for two seconds, then 300 frames timed one by one while what the rivals take is made up
// between frames, so the arena holds N all along.
void CatchScaling(benchmark::State& state) {
    RegisterOnce();
    const int fill = static_cast<int>(state.range(0));
    for (auto _ : state) {
        MemoryStore store;
        SilentAudio audio;
        TimedNav nav(MakeNavSystem());
        WriteFirstRunDefaults(store);
        WorldServices s;
        s.store = &store;
        s.audio = &audio;
        s.nav = &nav;
        s.assetsDir = GLINT_ASSETS_DIR;
        World world(s);
        std::string error;
        if (!world.LoadSceneNow("Catch 1", &error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        world.Step(kFrame);
        CatchDiamondsSpawner* spawner = CatchDiamondsSpawner::Instance(world);
        if (!spawner) {
            state.SkipWithError("no diamond spawner in the scene");
            return;
        }
        for (int made = 0; made < fill; made += 20) {
            for (int i = 0; i < 20; ++i) spawner->SpawnDiamonds();
            world.Step(kFrame);
        }
        for (int i = 0; i < 120; ++i) world.Step(kFrame);
        constexpr int kFrames = 300;
        double total = 0.0;
        nav.updateMs = 0.0;
        size_t diamonds = 0;
        for (int f = 0; f < kFrames; ++f) {
            const size_t live = world.FindAllWithTag("Diamond").size();
            for (size_t i = live; i < static_cast<size_t>(fill); ++i) spawner->SpawnDiamonds();
            diamonds += world.FindAllWithTag("Diamond").size();
            const auto t0 = Clock::now();
            world.Step(kFrame);
            total += MsSince(t0);
        }
        const double mean = total / kFrames;
        const double bare = nav.updateMs / kFrames;
        state.counters["diamonds"] = static_cast<double>(diamonds) / kFrames;
        state.counters["mean_frame_ms"] = mean;
        state.counters["bare_nav_ms"] = bare;
        state.counters["frame_over_bare"] = mean / bare;
        state.counters["us_per_diamond"] = mean * 1000.0 / fill;
    }
}
BENCHMARK(CatchScaling)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(3000)
    ->Arg(10000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// A 60 x 60 floor and N agents walking across it (cheap path following, as the walking
// diamonds are).
std::string AgentsScene(int n) {
    std::ostringstream s;
    s << R"({"navigation": {"cellSize": 0.3}, "objects": [)"
      << R"({"name": "Floor", "position": [0, -0.5, 0], "components": [)"
      << R"({"type": "Block", "size": [60, 1, 60], "walkable": true}]})";
    for (int i = 0; i < n; ++i)
        s << R"(, {"name": "Walker", "position": [)" << (i % 100) * 0.55f - 27.0f << ", 0, "
          << (i / 100) * 0.55f - 27.0f
          << R"(], "components": [{"type": "NavAgent", "avoidance": false, "radius": 0.2}]})";
    s << "]}";
    return s.str();
}

void SceneEnd(benchmark::State& state) {
    RegisterOnce();
    const int n = static_cast<int>(state.range(0));
    const std::string scene = AgentsScene(n);
    std::unique_ptr<NavSystem> nav = MakeNavSystem();
    WorldServices s;
    s.nav = nav.get();
    World world(s);
    for (auto _ : state) {
        std::string error;
        if (!world.LoadSceneFromText("Agents", scene, &error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        world.Step(kFrame);
        // The next scene has nothing in it: what is timed is the old scene's end.
        const auto t0 = Clock::now();
        if (!world.LoadSceneFromText("Empty", R"({"navigation": false, "objects": []})", &error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        state.SetIterationTime(MsSince(t0) / 1000.0);
    }
}
BENCHMARK(SceneEnd)->Arg(1000)->Arg(3000)->Arg(9000)->UseManualTime()->Unit(
    benchmark::kMillisecond);

// N plain objects, and a frame that makes one more and destroys it (or only steps).
void CreateDestroy(benchmark::State& state) {
    RegisterOnce();
    const int n = static_cast<int>(state.range(0));
    const bool churn = state.range(1) != 0;
    World world(WorldServices{});
    std::string error;
    if (!world.LoadSceneFromText("Many", R"({"navigation": false, "objects": []})", &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (int i = 0; i < n; ++i) world.CreateObject("Object");
    world.Step(kFrame);
    for (auto _ : state) {
        if (churn) world.Destroy(world.CreateObject("Passing"));
        world.Step(kFrame);
    }
    state.counters["objects"] = static_cast<double>(world.objects().size());
}
BENCHMARK(CreateDestroy)
    ->ArgNames({"objects", "churn"})
    ->ArgsProduct({{3000, 30000}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

void LoadLevel100(benchmark::State& state) {
    RegisterOnce();
    std::unique_ptr<NavSystem> nav = MakeNavSystem();
    WorldServices s;
    s.nav = nav.get();
    World world(s);
    for (auto _ : state) {
        std::string error;
        if (!world.LoadSceneNow("Level 100", &error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        world.Step(kFrame);
    }
}
BENCHMARK(LoadLevel100)->Unit(benchmark::kMillisecond);

void ParseLevel100(benchmark::State& state) {
    const std::string path = std::string(GLINT_ASSETS_DIR) + "/scenes/Level 100.json";
    for (auto _ : state) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        nlohmann::json j = nlohmann::json::parse(text.str());
        benchmark::DoNotOptimize(j);
    }
}
BENCHMARK(ParseLevel100)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace glint
