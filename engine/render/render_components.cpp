#include "engine/render/render_components.h"

#include "engine/scene/field_codecs.h"
#include "engine/ui/widgets.h"

namespace glint {

void MeshRenderer::Bind(Binder<MeshRenderer>& b) {
    b.field("mesh", &MeshRenderer::mesh);
    b.field("color", &MeshRenderer::color);
    b.field("shadow", &MeshRenderer::shadow);
    b.field("spin", &MeshRenderer::spin);
}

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

}  // namespace glint
