/*
 * Builds a World on in-memory services and drives it by hand: a test loads a scene, steps frames
 * and sends input by widget name through the world's InputRouter. Failures go through Fail, whose
 * exception ends the test at that call. A scene has to be loaded before its objects or widgets can
 * be named.
 */
#include "support/harness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "engine/engine.h"
#include "engine/input/input_router.h"
#include "game/register.h"
#include "support/recording_menus.h"
#include "support/recording_screen.h"

namespace glint::test {

void RegisterAllComponents() {
    // The initialiser of a static runs once, so later calls register nothing again.
    static bool done = [] {
        RegisterEngineComponents();
        RegisterGameComponents();
        Registry().Register<RecordingScreen>("RecordingScreen");
        Registry().Register<RecordingChooser>("RecordingChooser");
        Registry().Register<RecordingShop>("RecordingShop");
        Registry().Register<RecordingSkins>("RecordingSkins");
        return true;
    }();
    (void)done;
}

Harness::Harness(std::string assetsDir, NavSystem* nav) {
    RegisterAllComponents();
    // A routine or operation name that its class does not bind ends the test at once.
    SetUnknownNamesFatal(true);
    WorldServices s;
    // The world gets pointers to members declared before `world_`, which are therefore destroyed
    // after it. `nav` belongs to the caller and should outlive the harness.
    s.store = &store_;
    s.audio = &audio_;
    s.nav = nav;
    s.assetsDir = assetsDir;
    s.seed = 7;
    world_ = std::make_unique<World>(s);
}

Harness::~Harness() = default;

// Throwing lets functions that return a reference, such as Object, fail without having anything to
// return.
void Harness::Fail(const std::string& what) { throw std::runtime_error(what); }

void Harness::LoadText(const std::string& json, const std::string& name) {
    std::string error;
    if (!world_->LoadSceneFromText(name, json, &error)) Fail("scene did not load: " + error);
}

void Harness::Load(const std::string& sceneName) {
    std::string error;
    if (!world_->LoadSceneNow(sceneName, &error)) Fail("scene did not load: " + error);
}

void Harness::Step(int frames) {
    for (int i = 0; i < frames; ++i) world_->Step(kFrame);
}

// Rounds to the nearest frame: 0.25 s is 15 frames, 0.01 s is 1, and 0.005 s is none.
void Harness::StepSeconds(double seconds) { Step(static_cast<int>(std::lround(seconds * 60.0))); }

GameObject& Harness::Object(const std::string& name) {
    GameObject* o = world_->FindByName(name);
    if (!o) Fail("no object named '" + name + "'");
    return *o;
}

void Harness::Down(const std::string& w, int pointer) {
    if (!InputRouter::Of(*world_).PointerDownOn(w, pointer)) Fail("no shown widget '" + w + "'");
}
void Harness::Up(const std::string& w, int pointer) {
    // Unlike Down and Click, this raises no failure of its own.
    InputRouter::Of(*world_).PointerUpOn(w, pointer);
}
void Harness::Click(const std::string& w) {
    if (!InputRouter::Of(*world_).ClickOn(w)) Fail("no shown widget '" + w + "'");
}
void Harness::KeyDown(const std::string& key) { InputRouter::Of(*world_).KeyDown(key); }
void Harness::KeyUp(const std::string& key) { InputRouter::Of(*world_).KeyUp(key); }

}  // namespace glint::test
