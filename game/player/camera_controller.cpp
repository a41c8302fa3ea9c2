#include "game/player/camera_controller.h"

#include "engine/scene/field_codecs.h"
#include "engine/scene/world.h"

namespace glint {

void CameraController::Bind(Binder<CameraController>& b) {
    b.field("offsetPosition", &CameraController::offsetPosition);
    b.field("StopCam", &CameraController::StopCam);
    b.operation("Refresh", &CameraController::Refresh);
    b.operation("CameraModifier", &CameraController::CameraModifier);
    b.operation("StopCameraFollow", &CameraController::StopCameraFollow);
    b.operation("ResumeCameraFollow", &CameraController::ResumeCameraFollow);
}

void CameraController::OnCreate() { ClaimInstance(Instance, this); }

void CameraController::OnFirstFrame() {
    if (GameObject* player = world().FindWithTag("Player")) {
        targetObject_ = player;
        target = &player->transform();
    }
}

void CameraController::OnAfterFrame() {
    if (!StopCam) Refresh();
}

void CameraController::Refresh() {
    if (!targetObject_) return;
    const Vec3 at = offsetPositionSpace == Space::Self ? target->TransformPoint(offsetPosition)
                                                       : target->position() + offsetPosition;
    transform().SetPosition(at);
    transform().SetEulerAngles({kTiltDegrees, target->eulerAngles().y, 0.0f});
}

void CameraController::CameraModifier(float Value) { offsetPosition.z = Value; }

void CameraController::StopCameraFollow() { StopCam = true; }

void CameraController::ResumeCameraFollow() { StopCam = false; }

}  // namespace glint
