#pragma once
// What the renderer draws: meshes, arena blocks and cameras, as components on scene objects.
//
// Each reports itself to its world's RenderScene (render_scene.h) when it is created, shown,
// hidden, moved (its placement or a parent's) and destroyed, so the renderer's draw lists are
// kept up to date without looking at every object each frame. Fields are set by scene data
// before creation; a mesh or block changed later goes through its setters (or Changed()) so
// the renderer hears of it. Camera fields are read every frame.
#include <cstdint>
#include <string>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene_box.h"

namespace glint {

class Widget;
class RenderScene;

// Where the render scene keeps a component in its lists (its own bookkeeping).
struct DrawSlot {
    int list = -1;  // which list, -1 when not drawn
    int batch = -1;
    uint32_t index = 0;
};

// A component the render scene draws: shown, it is in the scene's lists and watches its
// placement; hidden or ended, it is in neither.
template <class Self>
class Drawn : public Component, public PlacementWatcher {
public:
    void OnCreate() override;
    void OnEnd() override;
    void OnShownChanged(bool shown) override;
    void OnPlacementChanged(GameObject& object) override;

protected:
    bool InScene() const { return slot_.list >= 0; }

private:
    friend class RenderScene;
    DrawSlot slot_;
    RenderScene* watchedFor_ = nullptr;  // the world's render scene, once it has been reached
};

// A mesh of the mesh library by name (mesh_library.h; the game registers its models there),
// drawn with the object's placement and the mesh's material. Many objects with one solid mesh
// are drawn in one call.
class MeshRenderer : public Drawn<MeshRenderer> {
public:
    static void Bind(Binder<MeshRenderer>& b);
    std::string mesh;
    Vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
    bool shadow = true;  // soft blob shadow under the object (if its material casts one)
    bool spin = false;   // turns slowly about its vertical axis (pickups)

    void SetMesh(const std::string& name);
    void SetColor(Vec4 c);
    void SetShadow(bool on);
    void SetSpin(bool on);
    // Re-reads the fields after they were written directly.
    void Changed();
};

// A box of arena geometry: floors and ramps (walkable tops) and walls and obstacles.
// Drawn as a box of `size` with the object's placement; the navigation mesh is built from them
// (as SceneBoxes, so navigation needs nothing of the renderer).
class Block : public Drawn<Block>, public SceneBox {
public:
    static void Bind(Binder<Block>& b);
    Vec3 size{1.0f};
    Vec4 color{0.8f, 0.8f, 0.8f, 1.0f};
    bool walkable = false;
    Vec3 BoxSize() const override { return size; }
    bool BoxWalkable() const override { return walkable; }

    // Re-reads the fields after they were written.
    void Changed();
};

// A camera. The main camera fills the screen; a camera with a `display` widget draws into that
// widget's rectangle (the minimap). Higher `depth` draws later (on top).
class Camera : public Component {
public:
    static void Bind(Binder<Camera>& b);
    // Degrees across the screen's shorter side: vertical in landscape, horizontal upright (see
    // VerticalFieldOfView).
    float fieldOfView = 60.0f;
    float nearClip = 0.1f;
    float farClip = 300.0f;
    bool orthographic = false;
    float orthographicSize = 10.0f;  // half the view's height, in world units
    float depth = 0.0f;
    Vec4 clearColor{0.55f, 0.78f, 0.95f, 1.0f};
    Handle<Widget> display;  // draw into this widget's rectangle instead of the whole screen
    // Moves the picture on the screen without turning the camera (a shift lens), in halves of
    // the view: y 0.5 moves everything up by a quarter of the view's height, so more of what
    // lies below the camera's axis shows. Perspective cameras only.
    Vec2 lensShift{0.0f};

    void OnCreate() override;
    void OnEnd() override;
    void OnShownChanged(bool shown) override;
};

// The vertical angle a perspective camera draws with on a view of `aspect` (width / height):
// its fieldOfView in landscape; upright, the angle that gives fieldOfView across the width.
float VerticalFieldOfView(const Camera& camera, float aspect);
// The camera's view and projection on a view of `viewPixels` (the screen, or its display
// widget's rectangle): world to clip space, as the renderer draws it.
glm::mat4 CameraViewProjection(const Camera& camera, Vec2 viewPixels);

}  // namespace glint
