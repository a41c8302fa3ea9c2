#include "engine/core/math.h"

#include <algorithm>
#include <cmath>

namespace glint {

namespace {
constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
constexpr float kRadToDeg = 180.0f / 3.14159265358979323846f;

float Wrap360(float deg) {
    float r = std::fmod(deg, 360.0f);
    if (r < 0.0f) r += 360.0f;
    if (r >= 360.0f) r -= 360.0f;
    return r;
}
}  // namespace

Quat EulerToQuat(Vec3 degrees) {
    const Quat qx = glm::angleAxis(degrees.x * kDegToRad, kRight);
    const Quat qy = glm::angleAxis(degrees.y * kDegToRad, kUp);
    const Quat qz = glm::angleAxis(degrees.z * kDegToRad, kForward);
    return qy * qx * qz;
}

Vec3 QuatToEuler(Quat q) {
    // R = Ry * Rx * Rz. With m = the rotation matrix (column-major in glm, m[col][row]):
    // m[2][1] = -sin(x); m[2][0] = cos(x) sin(y); m[2][2] = cos(x) cos(y);
    // m[0][1] = cos(x) sin(z); m[1][1] = cos(x) cos(z).
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    const float sx = -m[2][1];
    float x, y, z;
    if (std::fabs(sx) > 0.99999f) {
        // Looking straight up or down: roll and yaw share one axis; put it all in yaw.
        x = std::copysign(90.0f, sx);
        y = std::atan2(-m[0][2], m[0][0]) * kRadToDeg;
        z = 0.0f;
    } else {
        x = std::asin(sx) * kRadToDeg;
        y = std::atan2(m[2][0], m[2][2]) * kRadToDeg;
        z = std::atan2(m[0][1], m[1][1]) * kRadToDeg;
    }
    return {Wrap360(x), Wrap360(y), Wrap360(z)};
}

float YawOf(Vec3 direction) { return Wrap360(std::atan2(direction.x, direction.z) * kRadToDeg); }

// With c and s the cosine and sine of the yaw, the half-angle formulas give the quaternion.
Quat FacingRotation(Vec3 direction) {
    const float len = std::sqrt(direction.x * direction.x + direction.z * direction.z);
    if (len <= 0.0f) return Quat(1.0f, 0.0f, 0.0f, 0.0f);
    const float c = std::clamp(direction.z / len, -1.0f, 1.0f);
    const float halfCos = std::sqrt((1.0f + c) * 0.5f);
    const float halfSin = std::copysign(std::sqrt((1.0f - c) * 0.5f), direction.x);
    return Quat(halfCos, 0.0f, halfSin, 0.0f);
}

}  // namespace glint
