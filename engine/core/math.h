#pragma once
// Placement math shared by the whole engine.
//
// World axes: +x right, +y up, +z forward (the forward direction of an unturned object).
// Euler angles are in degrees and are applied as z (roll), then x (pitch), then y (yaw), so
// a yaw of +90 turns an object's forward from +z to +x (a right turn seen from above) and a
// pitch of +20 tilts its forward 20 degrees downward.
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace glint {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;

inline constexpr Vec3 kForward{0.0f, 0.0f, 1.0f};
inline constexpr Vec3 kUp{0.0f, 1.0f, 0.0f};
inline constexpr Vec3 kRight{1.0f, 0.0f, 0.0f};

// Rotation from Euler angles in degrees (z, then x, then y).
Quat EulerToQuat(Vec3 degrees);
// Euler angles in degrees of a rotation, each in [0, 360), the inverse of EulerToQuat.
Vec3 QuatToEuler(Quat q);
// Yaw in degrees, [0, 360), of a direction projected on the ground plane.
float YawOf(Vec3 direction);
// The turn about the vertical axis that faces +z along `direction` on the ground plane: the
// rotation of EulerToQuat({0, YawOf(direction), 0}), without the trigonometry, for the
// thousands of walkers that face where they go every frame. A vertical direction gives none.
Quat FacingRotation(Vec3 direction);

}  // namespace glint
