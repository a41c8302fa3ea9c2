#pragma once
// The follow camera: after every frame it sits at a fixed offset in the character's own axes,
// looking along the character's heading and tilted down, with no smoothing. It can be stopped
// (the win and loss turns) and resumed (play goes on after extra time).
//
// The character stays in view whatever stands between it and that place. The camera hangs on an
// arm from the character's middle to the place the rule gives: an arena block between the
// character (its feet, middle or head) and that place, such as a wall behind a spawn point,
// brings the camera in along the arm to the near side of the block; when that would bring it
// too close, the arm swings up over the block, the camera tilting down as much more as it
// rises, just far enough to place it (backed against a wall, that is a view from straight
// above).
//
// On a screen held upright the picture is framed for its shape: the camera stands higher above
// the character (the same distance behind, the same 20-degree tilt) and its lens is shifted
// (Camera::lensShift), so that the horizon sits near the top of the screen, under the bar of
// counters, and the character stands a little below the middle with the ground ahead of it
// filling the screen above. Landscape screens keep the placement rule as it is.
#include <array>

#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/instances.h"

namespace glint {

class CameraController : public Component {
public:
    enum class Space { Self, World };

    static void Bind(Binder<CameraController>& b);
    static CameraController* Instance(const World& world) {
        return FindInstance<CameraController>(world);
    }

    static constexpr float kTiltDegrees = 20.0f;

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnAfterFrame() override;

    void Refresh();
    // The framing for a view of `aspect` (width / height) with a perspective camera of
    // `fieldOfView` degrees across the shorter side, the camera `behind` units behind and
    // `above` units above the character: how much higher the camera goes, and its lens shift
    // (in halves of the view). Both 0 on landscape screens.
    struct Framing {
        float rise = 0.0f;
        float shift = 0.0f;
    };
    static Framing FramingFor(float aspect, float fieldOfView, float behind, float above);
    // Where the horizon and the character's feet land from the top of an upright screen.
    static constexpr float kUprightHorizon = 0.16f;
    static constexpr float kUprightFeet = 0.62f;
    // Whether no block hides the character's feet, middle or head from `eye`.
    bool SeesTarget(Vec3 eye) const;

    void CameraModifier(float Value);
    void StopCameraFollow();
    void ResumeCameraFollow();

    Transform* target = nullptr;  // the character's placement, found on the first frame
    // Where the camera sits; z is replaced on the first frame by the skin's camera distance.
    Vec3 offsetPosition{0.0f};
    Space offsetPositionSpace = Space::Self;
    bool StopCam = false;  // while true the camera keeps its last placement

private:
    // The camera on the arm from `pivot` to `end` swung up by `swing` degrees and brought in to
    // the near side of a block in the way; false when that is too close or does not see the
    // whole character.
    bool OnArm(Vec3 pivot, Vec3 end, Vec3 back, float swing, Vec3& eye) const;
    // Points of the character to keep in sight from `eye`.
    std::array<Vec3, 6> SightPoints(Vec3 eye) const;

    Handle<GameObject> targetObject_;  // keeps `target` from outliving its object
};

}  // namespace glint
