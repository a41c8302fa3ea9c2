/*
 * Checks the conversion between Euler angles in degrees and quaternions: which way yaw and pitch
 * turn the forward axis, and that a rotation survives the trip there and back.
 */
#include "engine/core/math.h"

#include <gtest/gtest.h>

namespace glint {
namespace {

TEST(Math, EulerRoundTripsAndAxesFollowTheConvention) {
    // Yaw +90 turns forward from +z to +x; pitch +20 tilts forward downward.
    const Vec3 f = EulerToQuat({0, 90, 0}) * kForward;
    EXPECT_NEAR(f.x, 1.0f, 1e-5f);
    EXPECT_NEAR(f.z, 0.0f, 1e-5f);
    const Vec3 down = EulerToQuat({20, 0, 0}) * kForward;
    EXPECT_LT(down.y, -0.3f);
    for (Vec3 e :
         {Vec3{0, 0, 0}, Vec3{20, 135, 0}, Vec3{90, 45, 0}, Vec3{10, 300, 5}, Vec3{350, 10, 20}}) {
        const Vec3 back = QuatToEuler(EulerToQuat(e));
        const Quat a = EulerToQuat(e), b = EulerToQuat(back);
        // Compares rotations, not angles: several angle triples can mean one rotation, and so do q
        // and -q, hence the absolute value.
        EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, 1e-4f) << e.x << "," << e.y << "," << e.z;
    }
    EXPECT_NEAR(QuatToEuler(EulerToQuat({20, 135, 0})).y, 135.0f, 1e-3f);
    // Angles come back in positive form, so -90 is read as 270.
    EXPECT_NEAR(QuatToEuler(EulerToQuat({0, -90, 0})).y, 270.0f, 1e-3f);
}

}  // namespace
}  // namespace glint
