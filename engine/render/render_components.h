#pragma once
// What the renderer draws: meshes, arena blocks and cameras, as components on scene objects.
#include <string>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/scene/block.h"
#include "engine/scene/component.h"

namespace glint {

class Widget;

// A mesh made in code, by name ("diamond", "coin", "character0".."character3", "spawn", ...),
// drawn with the object's placement. Many objects with the same mesh are drawn in one call.
class MeshRenderer : public Component {
public:
    static void Bind(Binder<MeshRenderer>& b);
    std::string mesh;
    Vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
    bool shadow = true;  // soft blob shadow under the object
    bool spin = false;   // turns slowly about its vertical axis (pickups)
};

// A camera. The main camera fills the screen; a camera with a `display` widget draws into that
// widget's rectangle (the minimap). Higher `depth` draws later (on top).
class Camera : public Component {
public:
    static void Bind(Binder<Camera>& b);
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClip = 0.1f;
    float farClip = 300.0f;
    bool orthographic = false;
    float orthographicSize = 10.0f;  // half the view's height, in world units
    float depth = 0.0f;
    Vec4 clearColor{0.55f, 0.78f, 0.95f, 1.0f};
    Handle<Widget> display;  // draw into this widget's rectangle instead of the whole screen
};

}  // namespace glint
