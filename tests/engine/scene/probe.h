#pragma once
// Small components for engine tests: they count their callbacks and expose routines and
// operations by name.
#include <string>
#include <vector>

#include "engine/scene/field_codecs.h"
#include "engine/scene/instances.h"
#include "engine/scene/world.h"

namespace glint::test {

struct Probe : Component {
    static void Bind(Binder<Probe>& b) {
        b.field("label", &Probe::label);
        b.field("other", &Probe::other);
        b.field("spawn", &Probe::spawn);
        b.field("destroyOnTouch", &Probe::destroyOnTouch);
        b.operation("Tick", &Probe::Tick);
        b.operation("Add", &Probe::Add);
        b.routine("Sequence", &Probe::Sequence);
        b.routine("Forever", &Probe::Forever);
    }
    void OnCreate() override { ++creates; }
    void OnFirstFrame() override { firstFrameAt = static_cast<int>(world().frameCount()); }
    void OnFrame() override { ++frames; }
    void OnAfterFrame() override { ++afterFrames; }
    void OnTriggerEnter(GameObject& o) override {
        touched.push_back(o.name());
        if (destroyOnTouch) {
            Handle<GameObject> h = &o;
            world().Destroy(&o);
            // Still identifiable for the rest of the handler.
            stillThereInHandler = h && h->destroyPending() && !h->name().empty();
        }
    }
    void OnEnd() override { ++*ends(); }
    void OnAppBackground(bool inBackground) override { background.push_back(inBackground); }
    void Tick() { ++ticks; }
    void Add(int n) { ticks += n; }
    Routine Sequence() {
        steps.push_back("start");
        co_await WaitSeconds(1.0f);
        steps.push_back("after 1");
        co_await WaitSeconds(2.0f);
        steps.push_back("after 3");
    }
    Routine Forever() {
        for (;;) {
            ++ticks;
            co_await WaitSeconds(0.5f);
        }
    }
    static int* ends() {
        static int n = 0;
        return &n;
    }

    std::string label;
    Handle<GameObject> other;
    TemplateRef spawn;
    bool destroyOnTouch = false;
    int creates = 0, frames = 0, afterFrames = 0, ticks = 0, firstFrameAt = -1;
    bool stillThereInHandler = false;
    std::vector<std::string> touched, steps;
    std::vector<bool> background;
};

// Hears trigger entries of "Waypoint" objects only.
struct WaypointProbe : Component {
    static void Bind(Binder<WaypointProbe>& b) { b.triggerTags({"Waypoint"}); }
    void OnTriggerEnter(GameObject& o) override { touched.push_back(o.name()); }
    std::vector<std::string> touched;
};

struct Single : Component {
    static void Bind(Binder<Single>&) {}
    static Single* instance(const World& world) { return FindInstance<Single>(world); }
    void OnCreate() override { claimed = ClaimInstance(this); }
    bool claimed = false;
};

inline void RegisterProbes() {
    Registry().Register<Probe>("Probe");
    Registry().Register<Single>("Single");
    Registry().Register<WaypointProbe>("WaypointProbe");
}

}  // namespace glint::test
