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
        b.routine("Guarded", &Probe::Guarded);
        b.routine("StopsItself", &Probe::StopsItself);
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
    // A local of a routine frame that counts its constructions and destructions and, as it
    // goes, whether its component was still there and touches it (a use after free under
    // AddressSanitizer when the frame outlives the component).
    struct FrameGuard {
        static inline int made = 0, gone = 0, goneWithoutOwner = 0;
        explicit FrameGuard(Probe& p) : owner(&p) { ++made; }
        FrameGuard(const FrameGuard&) = delete;
        FrameGuard& operator=(const FrameGuard&) = delete;
        ~FrameGuard() {
            ++gone;
            if (Probe* p = owner.get())
                ++p->guardsGone;
            else
                ++goneWithoutOwner;
        }
        Handle<Probe> owner;
    };
    Routine Guarded() {
        FrameGuard guard(*this);
        for (;;) {
            ++ticks;
            co_await WaitSeconds(0.5f);
        }
    }
    // Stops itself by name while it runs, then waits: its frame must survive to the wait.
    Routine StopsItself() {
        FrameGuard guard(*this);
        StopRoutine("StopsItself");
        steps.push_back("stopped itself");
        co_await WaitSeconds(0.5f);
        steps.push_back("resumed after stopping");
    }
    static int* ends() {
        static int n = 0;
        return &n;
    }

    std::string label;
    Handle<GameObject> other;
    TemplateRef spawn;
    bool destroyOnTouch = false;
    int creates = 0, frames = 0, afterFrames = 0, ticks = 0, firstFrameAt = -1, guardsGone = 0;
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
