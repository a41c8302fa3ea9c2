#pragma once
// One input path for every device: fingers, the mouse and mapped keys all become pointer-down
// and pointer-up events on widgets. Each pointer (finger) remembers the widget it went down on,
// so its release goes to that widget wherever it ends.
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/scene/world_system.h"
#include "engine/ui/layout.h"

namespace glint {

class GameObject;
class World;

// A world's input router (World::input()).
class InputRouter : public WorldSystem {
public:
    explicit InputRouter(World& world);
    // A scene change lets go of every pointer.
    void SceneEnded() override { ReleaseAll(); }
    ScreenLayout& screen() { return screen_; }

    // A pointer (finger id or the mouse) at a pixel position.
    void PointerDownAt(int pointer, Vec2 pixel);
    void PointerUpAt(int pointer, Vec2 pixel);
    // A pointer on a named widget object (scripted input): false if no shown object has it.
    bool PointerDownOn(const std::string& objectName, int pointer);
    bool PointerUpOn(const std::string& objectName, int pointer);
    bool ClickOn(const std::string& objectName);
    // Keys by name, mapped onto widgets through their KeyShortcut components.
    void KeyDown(const std::string& key);
    void KeyUp(const std::string& key);
    // Releases every pointer (window lost focus, scene changed).
    void ReleaseAll();

    void Down(GameObject& target, int pointer, Vec2 pixel);
    void Up(int pointer, Vec2 pixel, bool over);

private:
    World& world_;
    ScreenLayout screen_;
    std::unordered_map<int, Handle<GameObject>> down_;  // pointer -> widget object
    std::unordered_map<std::string, std::vector<int>> keysDown_;
    int nextKeyPointer_ = 1000;
};

}  // namespace glint
