#pragma once
// The follow camera: after every frame it sits at a fixed offset in the character's own axes,
// looking along the character's heading and tilted down, with no smoothing. It can be stopped
// (the win and loss turns) and resumed (play goes on after extra time).
#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

namespace glint {

class CameraController : public Component {
public:
    enum class Space { Self, World };

    static void Bind(Binder<CameraController>& b);
    static inline Handle<CameraController> Instance;

    static constexpr float kTiltDegrees = 20.0f;

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnAfterFrame() override;

    void Refresh();
    void CameraModifier(float Value);
    void StopCameraFollow();
    void ResumeCameraFollow();

    Transform* target = nullptr;  // the character's placement, found on the first frame
    // Where the camera sits; z is replaced on the first frame by the skin's camera distance.
    Vec3 offsetPosition{0.0f};
    Space offsetPositionSpace = Space::Self;
    bool StopCam = false;  // while true the camera keeps its last placement

private:
    Handle<GameObject> targetObject_;  // keeps `target` from outliving its object
};

}  // namespace glint
