#include "engine/render/render_components.h"

#include "engine/render/render_scene.h"
#include "engine/scene/field_codecs.h"
#include "engine/scene/world.h"
#include "engine/ui/widgets.h"

namespace glint {

namespace {
// Shown components are in the render scene and watch their placement; hidden ones are not.
template <class C>
void Show(C& c, bool shown) {
    RenderScene& scene = c.world().template System<RenderScene>();
    if (shown) {
        c.gameObject().WatchPlacement(&c);
        scene.Add(c);
    } else {
        c.gameObject().UnwatchPlacement(&c);
        scene.Remove(c);
    }
}
template <class C>
void End(C& c) {
    c.gameObject().UnwatchPlacement(&c);
    if (RenderScene* scene = c.world().template FindSystem<RenderScene>()) scene->Remove(c);
}
template <class C>
void Touch(C& c) {
    if (RenderScene* scene = c.world().template FindSystem<RenderScene>()) scene->Changed(c);
}
}  // namespace

void MeshRenderer::Bind(Binder<MeshRenderer>& b) {
    b.field("mesh", &MeshRenderer::mesh);
    b.field("color", &MeshRenderer::color);
    b.field("shadow", &MeshRenderer::shadow);
    b.field("spin", &MeshRenderer::spin);
}

void MeshRenderer::OnCreate() {
    if (gameObject().activeInHierarchy()) Show(*this, true);
}
void MeshRenderer::OnEnd() { End(*this); }
void MeshRenderer::OnShownChanged(bool shown) { Show(*this, shown); }
void MeshRenderer::OnPlacementChanged(GameObject&) { Touch(*this); }

void MeshRenderer::SetMesh(const std::string& name) {
    if (name == mesh) return;
    mesh = name;
    Changed();
}
void MeshRenderer::SetColor(Vec4 c) {
    color = c;
    Touch(*this);
}
void MeshRenderer::SetShadow(bool on) {
    shadow = on;
    Touch(*this);
}
void MeshRenderer::SetSpin(bool on) {
    spin = on;
    Touch(*this);
}
void MeshRenderer::Changed() {
    // The mesh may have changed kind (solid, posed, burst): file it again.
    if (slot_.list < 0) return;
    RenderScene& scene = world().System<RenderScene>();
    scene.Remove(*this);
    scene.Add(*this);
}

void Block::Bind(Binder<Block>& b) {
    b.field("size", &Block::size);
    b.field("color", &Block::color);
    b.field("walkable", &Block::walkable);
}

void Block::OnCreate() {
    if (gameObject().activeInHierarchy()) Show(*this, true);
}
void Block::OnEnd() { End(*this); }
void Block::OnShownChanged(bool shown) { Show(*this, shown); }
void Block::OnPlacementChanged(GameObject&) { Touch(*this); }
void Block::Changed() { Touch(*this); }

void Camera::Bind(Binder<Camera>& b) {
    b.field("fieldOfView", &Camera::fieldOfView);
    b.field("nearClip", &Camera::nearClip);
    b.field("farClip", &Camera::farClip);
    b.field("orthographic", &Camera::orthographic);
    b.field("orthographicSize", &Camera::orthographicSize);
    b.field("depth", &Camera::depth);
    b.field("clearColor", &Camera::clearColor);
    b.field("display", &Camera::display);
}

void Camera::OnCreate() {
    if (gameObject().activeInHierarchy()) world().System<RenderScene>().Add(*this);
}
void Camera::OnEnd() {
    if (RenderScene* scene = world().FindSystem<RenderScene>()) scene->Remove(*this);
}
void Camera::OnShownChanged(bool shown) {
    RenderScene& scene = world().System<RenderScene>();
    if (shown)
        scene.Add(*this);
    else
        scene.Remove(*this);
}

}  // namespace glint
