// Callbacks change the world while the world walks its lists: every kind of callback creates,
// destroys, shows and hides objects, and every walk survives it; the changes show after it.
#include <gtest/gtest.h>

#include <string>

#include "engine/physics/trigger_volume.h"
#include "probe.h"
#include "support/harness.h"

namespace glint::test {
namespace {

// Acts once, from the callback named by `hook`: "create" makes 64 objects (with volumes and
// components, half of them children of its own object) and adds components to its own
// object, so every list the world keeps grows and moves; "destroy" destroys the victim and its
// own object; "hide" hides the victim; "show" shows the hidden victim; "schedule" starts 64
// routines and 64 repeating calls on its own object's probe and stops the victim's.
struct Meddler : Component {
    static void Bind(Binder<Meddler>& b) {
        b.field("hook", &Meddler::hook);
        b.field("act", &Meddler::act);
        b.operation("Meddle", &Meddler::Meddle);
        b.routine("MeddleSoon", &Meddler::MeddleSoon);
    }
    std::string hook, act;
    bool done = false;

    void On(const char* h) {
        if (hook == h && !done) Meddle();
    }
    void Meddle() {
        done = true;
        World& w = world();
        if (act == "create") {
            for (int i = 0; i < 64; ++i) {
                GameObject* o = w.CreateObject("Spawned");
                o->SetTag("Spawned");
                o->AddComponent<Probe>();
                o->AddComponent<TriggerVolume>();
                if (i % 2) o->SetParent(&gameObject());
            }
            for (int i = 0; i < 8; ++i) gameObject().AddComponent<Probe>();
        } else if (act == "destroy") {
            w.Destroy(w.FindByName("Victim"));
            w.Destroy(&gameObject());
        } else if (act == "schedule") {
            Probe* mine = gameObject().GetComponent<Probe>();
            for (int i = 0; i < 64; ++i) {
                mine->StartRoutine("Forever");
                mine->InvokeRepeating("Tick", 0.0f, 0.0f);
            }
            if (GameObject* v = w.FindByName("Victim")) {
                v->GetComponent<Probe>()->StopAllRoutines();
                v->GetComponent<Probe>()->CancelInvoke();
            }
        } else if (act == "hide") {
            if (GameObject* v = w.FindByName("Victim")) v->SetActive(false);
        } else if (act == "show") {
            if (GameObject* v = w.FindByName("Hidden Victim")) v->SetActive(true);
        }
    }
    Routine MeddleSoon() {
        co_await WaitSeconds(0.0f);
        Meddle();
    }
    void OnCreate() override { On("OnCreate"); }
    void OnFirstFrame() override { On("OnFirstFrame"); }
    void OnFrame() override { On("OnFrame"); }
    void OnAfterFrame() override { On("OnAfterFrame"); }
    void OnTriggerEnter(GameObject&) override { On("OnTriggerEnter"); }
    void OnPointerDown(const PointerEvent&) override { On("OnPointerDown"); }
    void OnPointerUp(const PointerEvent&) override { On("OnPointerUp"); }
    void OnEnd() override { On("OnEnd"); }
    void OnShownChanged(bool) override { On("OnShownChanged"); }
    void OnAppBackground(bool) override { On("OnAppBackground"); }
};

int CountNamed(World& w, const std::string& name) {
    int n = 0;
    for (auto& o : w.objects()) n += o->name() == name && !o->destroyPending();
    return n;
}

TEST(WorldWalks, EveryCallbackMayCreateDestroyShowAndHide) {
    RegisterProbes();
    Registry().Register<Meddler>("Meddler");
    const char* hooks[] = {"OnCreate",       "OnFirstFrame",    "OnFrame",     "OnAfterFrame",
                           "OnTriggerEnter", "OnPointerDown",   "OnPointerUp", "OnEnd",
                           "OnShownChanged", "OnAppBackground", "routine",     "repeating"};
    const char* acts[] = {"create", "destroy", "hide", "show", "schedule"};
    for (const char* hook : hooks)
        for (const char* act : acts) {
            SCOPED_TRACE(std::string(hook) + " / " + act);
            Harness h;
            const std::string meddlerHook =
                std::string(hook) == "routine" || std::string(hook) == "repeating" ? "none" : hook;
            h.LoadText(R"({"navigation": false, "objects": [
                {"name": "Meddler", "components": [
                    {"type": "Meddler", "hook": ")" +
                       meddlerHook + R"(", "act": ")" + act + R"("},
                    {"type": "Probe"}, {"type": "TriggerVolume"},
                    {"type": "KeyShortcut", "keys": ["space"]}],
                 "children": [{"name": "Child", "components": [
                    {"type": "Probe"}, {"type": "TriggerVolume"}]}]},
                {"name": "Victim", "components": [{"type": "Probe"}, {"type": "TriggerVolume"}],
                 "children": [{"name": "Victim Child", "components": [{"type": "Probe"}]}]},
                {"name": "Hidden Victim", "shown": false, "components": [{"type": "Probe"}]}]})");
            World& w = h.world();
            const std::string k = hook;
            // The meddler may be gone already (destroyed from its own creation).
            GameObject* found = w.FindByName("Meddler");
            GameObject& meddler = found ? *found : *w.CreateObject("Stand-in");
            Handle<Probe> mine = meddler.GetComponent<Probe>();
            Meddler* m = meddler.GetComponent<Meddler>();
            if (k == "OnPointerDown" || k == "OnPointerUp") {
                h.KeyDown("space");
                h.KeyUp("space");
            } else if (k == "OnEnd") {
                w.Destroy(&meddler);
            } else if (k == "OnShownChanged") {
                meddler.SetActive(false);
            } else if (k == "OnAppBackground") {
                w.SetInBackground(true);
            } else if (k == "routine") {
                m->StartRoutine("MeddleSoon");
            } else if (k == "repeating") {
                m->InvokeRepeating("Meddle", 0.0f, 0.1f);
            }
            h.Step(3);
            const std::string a = act;
            if (a == "create") {
                // Made while its object ended, the meddler's own children go with it.
                EXPECT_EQ(CountNamed(w, "Spawned"), k == "OnEnd" ? 32 : 64);
                for (auto& o : w.objects())
                    if (o->name() == "Spawned") {
                        EXPECT_EQ(o->GetComponent<Probe>()->creates, 1);
                    }
            } else if (a == "destroy") {
                EXPECT_EQ(w.FindByName("Victim"), nullptr);
                EXPECT_EQ(w.FindByName("Victim Child"), nullptr);
                EXPECT_EQ(w.FindByName("Meddler"), nullptr);
            } else if (a == "hide") {
                EXPECT_FALSE(h.Object("Victim").activeInHierarchy());
                EXPECT_FALSE(h.Object("Victim Child").activeInHierarchy());
            } else if (a == "show") {
                EXPECT_TRUE(h.Object("Hidden Victim").activeInHierarchy());
            } else {
                // Ended with its object, the probe left nothing running.
                if (k == "OnEnd") {
                    EXPECT_FALSE(mine);
                } else {
                    ASSERT_TRUE(mine);
                    EXPECT_EQ(w.RunningRoutines(*mine, "Forever"), 64);
                    EXPECT_TRUE(mine->IsInvoking("Tick"));
                }
            }
            // The next scene replaces everything, whatever the meddler left behind.
            h.LoadText(R"({"navigation": false, "objects": [{"name": "Next"}]})", "Next");
            h.Step(2);
            EXPECT_EQ(w.objects().size(), 1u);
            EXPECT_NE(w.FindByName("Next"), nullptr);
        }
}

}  // namespace
}  // namespace glint::test
