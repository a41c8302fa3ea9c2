/*
 * Ties the life of meshes, blocks and cameras to their world's RenderScene: being created active
 * or shown files them there, being hidden or ended takes them out. A shown mesh or block also
 * watches its object's placement, and moves and most setters end in the scene's Changed, which
 * marks the instance for the next frame. Only a change of mesh files a component anew.
 */
#include "engine/render/render_components.h"

#include "engine/render/render_scene.h"
#include "engine/scene/field_codecs.h"
#include "engine/scene/world.h"
#include "engine/ui/widgets.h"

namespace glint {

namespace {
RenderScene& SceneOf(Component& c) { return c.world().System<RenderScene>(); }
// May return null, so OnEnd can finish when the world has no render scene.
RenderScene* FoundSceneOf(Component& c) { return c.world().FindSystem<RenderScene>(); }
}  // namespace

template <class Self>
void Drawn<Self>::OnCreate() {
    // An object created under a hidden parent is left out until OnShownChanged(true) files it.
    if (gameObject().activeInHierarchy()) OnShownChanged(true);
}

template <class Self>
void Drawn<Self>::OnEnd() {
    gameObject().UnwatchPlacement(this);
    if (RenderScene* scene = FoundSceneOf(*this)) scene->Remove(static_cast<Self&>(*this));
}

template <class Self>
void Drawn<Self>::OnShownChanged(bool shown) {
    RenderScene& scene = SceneOf(*this);
    watchedFor_ = &scene;
    if (shown) {
        gameObject().WatchPlacement(this);
        scene.Add(static_cast<Self&>(*this));
    } else {
        gameObject().UnwatchPlacement(this);
        scene.Remove(static_cast<Self&>(*this));
    }
}

// Only watched while shown, so the scene it was added to is there: thousands of moving objects
// tell it of every move without looking it up.
template <class Self>
void Drawn<Self>::OnPlacementChanged(GameObject&) {
    // The pointer outlives hiding, so a setter on a hidden component still gets here; the scene
    // ignores it because its slot is in no list.
    if (watchedFor_) watchedFor_->Changed(static_cast<Self&>(*this));
}

// The template bodies live in this file, so another Drawn type needs its own line here.
template class Drawn<MeshRenderer>;
template class Drawn<Block>;

void MeshRenderer::Bind(Binder<MeshRenderer>& b) {
    b.field("mesh", &MeshRenderer::mesh);
    b.field("color", &MeshRenderer::color);
    b.field("shadow", &MeshRenderer::shadow);
    b.field("spin", &MeshRenderer::spin);
}

void MeshRenderer::SetMesh(const std::string& name) {
    // Filing again would restart a burst's age, so an unchanged name must stop here.
    if (name == mesh) return;
    mesh = name;
    Changed();
}
void MeshRenderer::SetColor(Vec4 c) {
    color = c;
    OnPlacementChanged(gameObject());  // the instance is rebuilt whatever changed
}
void MeshRenderer::SetShadow(bool on) {
    shadow = on;
    OnPlacementChanged(gameObject());
}
void MeshRenderer::SetSpin(bool on) {
    spin = on;
    OnPlacementChanged(gameObject());
}
// A hidden renderer only keeps its fields; they are read when it is next shown.
void MeshRenderer::Changed() {
    // The mesh may have changed kind (solid, posed, burst): file it again.
    if (!InScene()) return;
    RenderScene& scene = world().System<RenderScene>();
    scene.Remove(*this);
    scene.Add(*this);
}

void Block::Bind(Binder<Block>& b) {
    b.field("size", &Block::size);
    b.field("color", &Block::color);
    b.field("walkable", &Block::walkable);
}

// Blocks share one batch whatever their fields hold, so marking the instance is enough.
void Block::Changed() { OnPlacementChanged(gameObject()); }

void Camera::Bind(Binder<Camera>& b) {
    b.field("fieldOfView", &Camera::fieldOfView);
    b.field("nearClip", &Camera::nearClip);
    b.field("farClip", &Camera::farClip);
    b.field("orthographic", &Camera::orthographic);
    b.field("orthographicSize", &Camera::orthographicSize);
    b.field("depth", &Camera::depth);
    b.field("clearColor", &Camera::clearColor);
    b.field("display", &Camera::display);
    b.field("lensShift", &Camera::lensShift);
}

void Camera::OnCreate() {
    if (gameObject().activeInHierarchy()) world().System<RenderScene>().Add(*this);
}
void Camera::OnEnd() {
    if (RenderScene* scene = FoundSceneOf(*this)) scene->Remove(*this);
}
void Camera::OnShownChanged(bool shown) {
    RenderScene& scene = world().System<RenderScene>();
    // The scene lists a camera once however often it is added.
    if (shown)
        scene.Add(*this);
    else
        scene.Remove(*this);
}

}  // namespace glint
