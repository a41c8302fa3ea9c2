#pragma once
// One input path for every device: fingers, the mouse and mapped keys all become pointer-down
// and pointer-up events on widgets. Each pointer (finger) remembers the widget it went down on,
// so its release goes to that widget wherever it ends. A pointer that travels inside a PageView
// drags that view instead (page_view.h).
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/scene/world_system.h"
#include "engine/ui/layout.h"

namespace glint {

class GameObject;
class PageView;
class World;

// A world's input router (InputRouter::Of(world)).
class InputRouter : public WorldSystem {
public:
    explicit InputRouter(World& world);
    static InputRouter& Of(World& world);
    // A scene change lets go of every pointer.
    void SceneEnded() override { ReleaseAll(); }
    ScreenLayout& screen() { return screen_; }

    // A pointer (finger id or the mouse) at a pixel position.
    void PointerDownAt(int pointer, Vec2 pixel);
    void PointerUpAt(int pointer, Vec2 pixel);
    // A pointer that is down moved (a finger sliding, the mouse moved with its button held).
    // Once it has travelled kDragStart layout units inside a PageView it drags that view, and the
    // widget it went down on hears a release away from it (so a drag never clicks a button).
    void PointerMoveAt(int pointer, Vec2 pixel);
    // The mouse wheel turned by `steps` notches (positive: away from the user) over `pixel`:
    // the PageView under it, if any, turns its pages.
    void WheelAt(Vec2 pixel, float steps);
    static constexpr float kDragStart = 16.0f;
    // A pointer on a named widget object (scripted input), pressed at the widget's centre
    // through the same hit test as a finger: whatever covers that point takes the press.
    // False if no shown widget has the name or something else took the press (or, for the
    // release, the pointer went down elsewhere).
    bool PointerDownOn(const std::string& objectName, int pointer);
    bool PointerUpOn(const std::string& objectName, int pointer);
    bool ClickOn(const std::string& objectName);
    // Keys by name, mapped onto widgets through their KeyShortcut components; while a modal
    // overlay is up (an ad), onto the overlay's widgets only.
    void KeyDown(const std::string& key);
    void KeyUp(const std::string& key);
    // Releases every pointer (window lost focus, scene changed).
    void ReleaseAll();

    void Down(GameObject& target, int pointer, Vec2 pixel);
    void Up(int pointer, Vec2 pixel, bool over);

private:
    // Where a pointer went down, and the view it may drag.
    struct Travel {
        Vec2 from{0.0f};
        Handle<PageView> view;
        bool dragging = false;
    };
    void Release(int pointer, Vec2 pixel, bool over);
    bool CentreOf(const std::string& name, Vec2& pixel) const;

    World& world_;
    ScreenLayout screen_;
    std::unordered_map<int, Handle<GameObject>> down_;  // pointer -> widget object
    std::unordered_map<int, Travel> travel_;
    std::unordered_map<std::string, std::vector<int>> keysDown_;
    int nextKeyPointer_ = 1000;
};

}  // namespace glint
