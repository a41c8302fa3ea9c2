#include "game/player/camera_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/render/block_query.h"
#include "engine/render/render_components.h"
#include "engine/scene/field_codecs.h"
#include "engine/scene/world.h"

namespace glint {

namespace {
// Heights of the character that must stay in sight (feet, middle, head), on its axis and at
// the side of its body that faces the camera, this far out: a line that only grazes a wall's
// edge on the way to the axis leaves the near half of the body behind the wall.
constexpr float kSightHeights[] = {0.1f, 0.9f, 1.65f};
constexpr float kBodyRadius = 0.45f;
// The camera's arm runs from the character's middle to where the placement rule puts it.
constexpr Vec3 kPivot{0.0f, 0.9f, 0.0f};
// Brought in along its arm, the camera stops this far short of the block in the way, and comes
// no nearer the character than kNearest; closer than that it swings up instead, at most to
// straight down (backed against a wall, only a view from above shows the feet).
constexpr float kClearance = 0.25f;
constexpr float kNearest = 2.0f;
constexpr float kSteepestDegrees = 89.5f;
constexpr float kSwingStepDegrees = 4.0f;
constexpr float kDegrees = 3.14159265358979323846f / 180.0f;

// The end of the arm from `pivot` to `end` swung up by `degrees`, in the vertical plane
// through both (`back` when the arm is vertical).
Vec3 Swung(Vec3 pivot, Vec3 end, Vec3 back, float degrees) {
    if (degrees == 0.0f) return end;  // the rule's own place, to the last bit
    const Vec3 arm = end - pivot;
    Vec3 flat(arm.x, 0.0f, arm.z);
    const float across = glm::length(flat);
    flat = across > 1e-4f ? flat / across : back;
    const float elevation =
        std::min(std::atan2(arm.y, across) + degrees * kDegrees, kSteepestDegrees * kDegrees);
    const float length = glm::length(arm);
    return pivot + flat * (length * std::cos(elevation)) + kUp * (length * std::sin(elevation));
}
}  // namespace

void CameraController::Bind(Binder<CameraController>& b) {
    b.field("offsetPosition", &CameraController::offsetPosition);
    b.field("StopCam", &CameraController::StopCam);
    b.operation("Refresh", &CameraController::Refresh);
    b.operation("CameraModifier", &CameraController::CameraModifier);
    b.operation("StopCameraFollow", &CameraController::StopCameraFollow);
    b.operation("ResumeCameraFollow", &CameraController::ResumeCameraFollow);
}

void CameraController::OnCreate() { ClaimInstance(this); }

void CameraController::OnFirstFrame() {
    if (GameObject* player = world().FindWithTag("Player")) {
        targetObject_ = player;
        target = &player->transform();
    }
}

void CameraController::OnAfterFrame() {
    if (!StopCam) Refresh();
}

CameraController::Framing CameraController::FramingFor(float aspect, float fieldOfView,
                                                       float behind, float above) {
    Framing f;
    if (!(aspect > 0.0f && aspect < 1.0f) || !(behind > 0.1f) || !std::isfinite(above)) return f;
    // Tangents of angles from the view's axis: the screen spans -half..half, shifted by
    // `shift` halves. The horizon lies the tilt above the axis; pick the shift that puts it at
    // its place, then the height from which the feet land at theirs.
    const float fov = std::clamp(std::isfinite(fieldOfView) ? fieldOfView : 60.0f, 1.0f, 170.0f);
    const float half = std::tan(fov * 0.5f * kDegrees) / aspect;
    const float tilt = kTiltDegrees * kDegrees;
    f.shift = std::max(0.0f, 1.0f - 2.0f * kUprightHorizon - std::tan(tilt) / half);
    const float below = std::atan(half * (2.0f * kUprightFeet - 1.0f + f.shift));
    const float down = std::min(tilt + below, 75.0f * kDegrees);
    f.rise = std::clamp(behind * std::tan(down) - above, 0.0f, 6.0f);
    return f;
}

void CameraController::Refresh() {
    if (!targetObject_) return;
    // Framed for the screen's shape: higher and with a shifted lens when it is upright.
    Vec3 offset = offsetPosition;
    if (Camera* cam = gameObject().GetComponent<Camera>(); cam && !cam->orthographic) {
        const Vec2 screen = world().screenSize();
        const Framing f = FramingFor(screen.y > 0.0f ? screen.x / screen.y : 1.0f, cam->fieldOfView,
                                     -offsetPosition.z, offsetPosition.y);
        offset.y += f.rise;
        cam->lensShift = Vec2(0.0f, f.shift);
    }
    const Vec3 at = offsetPositionSpace == Space::Self ? target->TransformPoint(offset)
                                                       : target->position() + offset;
    // With nothing in the way this is the placement rule itself: no swing, the whole arm.
    const Vec3 pivot = target->TransformPoint(kPivot);
    const Vec3 back = -target->forward();
    Vec3 eye = at;
    float swing = 0.0f;
    if (!OnArm(pivot, at, back, 0.0f, eye)) {
        // The least swing that places the camera (a step at a time, then halving the step
        // back towards the last that failed), so it rises no more than it must.
        const Vec3 arm = at - pivot;
        const float elevation = std::atan2(arm.y, glm::length(Vec3(arm.x, 0.0f, arm.z)));
        const float most = std::max(0.0f, kSteepestDegrees - elevation / kDegrees);
        float failed = 0.0f, placed = -1.0f;
        for (float s = kSwingStepDegrees; placed < 0.0f && failed < most; s += kSwingStepDegrees) {
            const float tryAt = std::min(s, most);
            (OnArm(pivot, at, back, tryAt, eye) ? placed : failed) = tryAt;
        }
        if (placed >= 0.0f) {
            for (int i = 0; i < 5; ++i) {
                const float mid = (failed + placed) * 0.5f;
                Vec3 unused;
                (OnArm(pivot, at, back, mid, unused) ? placed : failed) = mid;
            }
            OnArm(pivot, at, back, placed, eye);
            swing = placed;
        } else {
            // Nothing places it (something overhead too): straight above, the whole arm.
            swing = most;
            eye = Swung(pivot, at, back, most);
        }
    }
    transform().SetPosition(eye);
    transform().SetEulerAngles({kTiltDegrees + swing, target->eulerAngles().y, 0.0f});
}

bool CameraController::OnArm(Vec3 pivot, Vec3 end, Vec3 back, float swing, Vec3& eye) const {
    // A block between any part of the character and the arm's end brings the camera in to
    // the near side of the nearest one: the parts stand above one another, so a fraction of the
    // way from one of them out to the end is as far out along the arm.
    const Vec3 swung = Swung(pivot, end, back, swing);
    const Vec3 arm = swung - pivot;
    const float length = glm::length(arm);
    float nearest = 1.0f;
    for (Vec3 p : SightPoints(swung)) {
        BlockHit hit;
        if (SegmentHitsBlock(world(), p, swung, &hit)) nearest = std::min(nearest, hit.fraction);
    }
    const float reach = nearest < 1.0f ? nearest * length - kClearance : length;
    if (reach < std::min(kNearest, length)) return false;
    eye = reach < length ? pivot + arm * (reach / length) : swung;
    return SeesTarget(eye);
}

bool CameraController::SeesTarget(Vec3 eye) const {
    if (!target) return true;
    for (Vec3 p : SightPoints(eye))
        if (SegmentHitsBlock(world(), eye, p)) return false;
    return true;
}

std::array<Vec3, 6> CameraController::SightPoints(Vec3 eye) const {
    const Vec3 base = target->position();
    Vec3 toward(eye.x - base.x, 0.0f, eye.z - base.z);
    const float across = glm::length(toward);
    toward = across > 1e-4f ? toward * (kBodyRadius / across) : Vec3(0.0f);
    std::array<Vec3, 6> out;
    for (size_t i = 0; i < 3; ++i) {
        out[i * 2] = target->TransformPoint({0.0f, kSightHeights[i], 0.0f});
        out[i * 2 + 1] = out[i * 2] + toward;
    }
    return out;
}

void CameraController::CameraModifier(float Value) { offsetPosition.z = Value; }

void CameraController::StopCameraFollow() { StopCam = true; }

void CameraController::ResumeCameraFollow() { StopCam = false; }

}  // namespace glint
