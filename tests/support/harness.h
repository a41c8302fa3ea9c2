#pragma once
// A headless world for tests: loads small fixture scenes, steps frames at a fixed frame time,
// presses and releases widgets by name and reads state.
#include <memory>
#include <string>

#include "engine/audio/audio_backend.h"
#include "engine/core/settings_store.h"
#include "engine/scene/world.h"

namespace glint::test {

inline constexpr float kFrame = 1.0f / 60.0f;

class Harness {
public:
    // A world on in-memory services; `assetsDir` defaults to the game's assets.
    explicit Harness(std::string assetsDir = "", NavSystem* nav = nullptr);
    ~Harness();

    World& world() { return *world_; }
    SettingsStore& store() { return store_; }
    SilentAudio& audio() { return audio_; }

    // Loads scene JSON text; fails the test with the loader's message when it does not load.
    void LoadText(const std::string& json, const std::string& name = "Fixture");
    // Loads a scene by name from the assets; fails the test when it does not load.
    void Load(const std::string& sceneName);

    void Step(int frames = 1);
    void StepSeconds(double seconds);  // round(seconds * 60) frames

    GameObject& Object(const std::string& name);  // fails the test when missing
    template <class T>
    T& Get(const std::string& objectName) {
        T* c = Object(objectName).GetComponent<T>();
        if (!c) Fail("object '" + objectName + "' has no such component");
        return *c;
    }
    void Down(const std::string& widget, int pointer = 1);
    void Up(const std::string& widget, int pointer = 1);
    void Click(const std::string& widget);
    void KeyDown(const std::string& key);
    void KeyUp(const std::string& key);

private:
    [[noreturn]] void Fail(const std::string& what);
    MemoryStore store_;
    SilentAudio audio_;
    std::unique_ptr<World> world_;
};

// Registers the engine's and the game's components (once per process).
void RegisterAllComponents();

}  // namespace glint::test
