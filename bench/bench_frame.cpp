// One frame step of a busy arena: 3,000 moving trigger objects (the catch mode's walking
// diamonds at the end of a match), a few static volumes and five moving characters that
// listen for trigger entries.
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/engine.h"
#include "engine/physics/trigger_volume.h"
#include "engine/scene/field_codecs.h"
#include "engine/scene/world.h"

namespace glint {
namespace {

// Drifts round a small circle, like a diamond walking between points.
struct Drifter : Component {
    static void Bind(Binder<Drifter>&) {}
    void OnFrame() override {
        phase += world().deltaTime();
        const Vec3 p = transform().position();
        transform().SetPosition(p + Vec3(std::cos(phase), 0.0f, std::sin(phase)) * 0.05f);
    }
    float phase = 0.0f;
};

// A drifter that listens for what it touches, like a walking diamond that turns at waypoints.
struct ListeningDrifter : Drifter {
    static void Bind(Binder<ListeningDrifter>&) {}
    void OnTriggerEnter(GameObject&) override { ++touches; }
    int touches = 0;
};

// The same, listening only for the waypoints' tag, as a walking diamond declares.
struct WaypointDrifter : ListeningDrifter {
    static void Bind(Binder<WaypointDrifter>& b) { b.triggerTags({"DiamondLocation"}); }
};

// A character that counts what it touches.
struct Picker : Component {
    static void Bind(Binder<Picker>&) {}
    void OnFrame() override {
        phase += world().deltaTime() * 0.5f;
        transform().SetPosition({std::cos(phase) * radius, 0.0f, std::sin(phase) * radius});
    }
    void OnTriggerEnter(GameObject&) override { ++touches; }
    float phase = 0.0f, radius = 10.0f;
    int touches = 0;
};

template <class Mover>
void FrameStep(benchmark::State& state) {
    static bool registered = [] {
        RegisterEngineComponents();
        Registry().Register<Drifter>("Drifter");
        Registry().Register<ListeningDrifter>("ListeningDrifter");
        Registry().Register<WaypointDrifter>("WaypointDrifter");
        Registry().Register<Picker>("Picker");
        return true;
    }();
    (void)registered;
    World world(WorldServices{});
    world.LoadSceneFromText("Bench", R"({"navigation": false, "objects": []})", nullptr);
    const int movers = static_cast<int>(state.range(0));
    for (int i = 0; i < movers; ++i) {
        GameObject* o = world.CreateObject("Diamond");
        o->SetTag("Diamond");
        o->transform().SetPosition(
            {world.random().Range(-30.0f, 30.0f), 0.8f, world.random().Range(-30.0f, 30.0f)});
        o->AddComponent<TriggerVolume>()->radius = 0.5f;
        o->AddComponent<Mover>()->phase = static_cast<float>(i);
    }
    for (int i = 0; i < 20; ++i) {
        GameObject* o = world.CreateObject("DiamondLocation");
        o->SetTag("DiamondLocation");
        o->transform().SetPosition({-28.0f + 3.0f * i, 0.0f, 25.0f});
        o->AddComponent<TriggerVolume>()->radius = 0.7f;
    }
    for (int i = 0; i < 5; ++i) {
        GameObject* o = world.CreateObject("Character");
        o->AddComponent<TriggerVolume>()->radius = 0.5f;
        Picker* p = o->AddComponent<Picker>();
        p->phase = i * 1.2f;
        p->radius = 5.0f + 4.0f * i;
    }
    for (int i = 0; i < 10; ++i) world.Step(1.0f / 60.0f);  // settle first-frame work
    for (auto _ : state) world.Step(1.0f / 60.0f);
    state.counters["objects"] = static_cast<double>(world.objects().size());
}
// Movers that nobody listens to (raining or jumping diamonds) and movers that listen
// themselves (walking diamonds that turn at waypoints).
void BM_FrameStep(benchmark::State& state) { FrameStep<Drifter>(state); }
void BM_FrameStepListeningMovers(benchmark::State& state) { FrameStep<ListeningDrifter>(state); }
void BM_FrameStepWaypointMovers(benchmark::State& state) { FrameStep<WaypointDrifter>(state); }
BENCHMARK(BM_FrameStep)->Arg(0)->Arg(1000)->Arg(3000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameStepListeningMovers)->Arg(1000)->Arg(3000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameStepWaypointMovers)->Arg(1000)->Arg(3000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace glint
