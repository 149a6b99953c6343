/*
 * Pins down the conventions of the rotation and vector maths: a left-handed world with x right, y
 * up and z forward, angles in degrees, and defined results for zero or parallel input. Most
 * rotations are judged by where they send a basis vector, or by comparing whole quaternions within
 * a tolerance. Exact comparison is kept for Euler angles that must read back as whole degrees. The
 * last test covers scalars, vectors and matrices.
 */
#include "platform/math/quat.hpp"

#include <gtest/gtest.h>

#include "platform/math/scalar.hpp"

using namespace fr;

namespace {
// Passes when the vectors agree within 1e-4. A failure is reported at the line inside this helper,
// not at the caller's, so what has to name the case.
void expect_vec(Vec3 actual, Vec3 expected, const char* what) {
    EXPECT_TRUE(approx_equal(actual, expected, 1e-4f))
        << what << ": got (" << actual.x << ", " << actual.y << ", " << actual.z << ")";
}
}  // namespace

TEST(Rotation, AxisConventionsOfTheLeftHandedWorld) {
    expect_vec(Quat::from_axis_angle(Vec3::up(), 90) * Vec3::forward(), Vec3::right(), "+90 about y");
    expect_vec(Quat::from_axis_angle(Vec3::right(), 90) * Vec3::forward(), Vec3::down(), "+90 about x");
    expect_vec(Quat::from_axis_angle(Vec3::forward(), 90) * Vec3::right(), Vec3::up(), "+90 about z");
}

TEST(Rotation, EulerOrderIsZThenXThenYAboutFixedAxes) {
    Quat q = Quat::from_euler(30, 40, 50);
    // The arguments are x, y, z = 30, 40, 50. The rightmost factor acts first, so the vector turns
    // 50 about z, then 30 about x, then 40 about y.
    Quat expected = Quat::from_axis_angle(Vec3::up(), 40) * Quat::from_axis_angle(Vec3::right(), 30) *
                    Quat::from_axis_angle(Vec3::forward(), 50);
    EXPECT_TRUE(approx_equal(q, expected));
    // Products compose right to left: the right operand is applied first.
    Quat a = Quat::from_axis_angle(Vec3::up(), 90);
    Quat b = Quat::from_axis_angle(Vec3::right(), 90);
    // Here b takes forward to down, and a, turning about y, leaves it there. In the opposite order
    // a would give right and b would leave that, so a swapped product cannot pass.
    expect_vec((a * b) * Vec3::forward(), a * (b * Vec3::forward()), "composition");
}

TEST(Rotation, EulerReadsBackInZeroTo360) {
    // The x inputs stay between -90 and 90 because a rotation has two Euler forms: (80, 200, 300)
    // is the same rotation as (100, 20, 120), and the form with the smaller x is expected back.
    struct Case {
        Vec3 in, out;
    } cases[] = {
        {{0, 0, 0}, {0, 0, 0}},       {{10, 20, 30}, {10, 20, 30}},     {{-10, 0, 0}, {350, 0, 0}},
        {{0, -90, 0}, {0, 270, 0}},   {{0, 365, 0}, {0, 5, 0}},         {{0, 0, -45}, {0, 0, 315}},
        {{45, 180, 0}, {45, 180, 0}}, {{80, 200, 300}, {80, 200, 300}},
    };
    for (const auto& c : cases) {
        Vec3 e = Quat::from_euler(c.in).euler();
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(e[i], 0.0f);
            // The range is half open: a full turn has to read as 0, not as 360.
            EXPECT_LT(e[i], 360.0f);
        }
        EXPECT_TRUE(approx_equal(Quat::from_euler(e), Quat::from_euler(c.in), 1e-2f));
        expect_vec(e, c.out, "euler read back");
    }
    // At x = 90 (gimbal lock) the rotation still reads back as an equal rotation.
    Quat locked = Quat::from_euler(90, 30, 20);
    // With x at 90, y and z turn about the same line and only their difference counts: (90, 30,
    // 20) is the same rotation as (90, 10, 0). So the rotations are compared, not the angles.
    EXPECT_TRUE(approx_equal(Quat::from_euler(locked.euler()), locked, 0.05f));
}

TEST(Rotation, WholeDegreesReadBackExactlyWhole) {
    // A camera-turn zone at 45° must log "45", not "45.000004".
    for (float deg : {1.0f, 30.0f, 45.0f, 90.0f, 135.0f, 180.0f, 270.0f, 359.0f, -45.0f}) {
        // Angles read back from 0 up to 360, so -45 is expected as 315.
        const float expected = deg < 0 ? deg + 360.0f : deg;
        EXPECT_EQ(Quat::from_euler(0, deg, 0).euler().y, expected) << deg;
        EXPECT_EQ(Quat::from_euler(0, 0, deg).euler().z, expected) << deg;
    }
    EXPECT_EQ(Quat::from_euler(30, 45, 0).euler().x, 30.0f);
    // A value truly off a whole degree keeps its fraction.
    EXPECT_NEAR(Quat::from_euler(0, 45.25f, 0).euler().y, 45.25f, 1e-4f);
    EXPECT_NE(Quat::from_euler(0, 45.25f, 0).euler().y, 45.0f);
}

TEST(Rotation, LookRotationAndShortestRotationEdges) {
    expect_vec(look_rotation({1, 0, 0}) * Vec3::forward(), {1, 0, 0}, "look right");
    expect_vec(look_rotation({0, 0, 1}, {0, 1, 0}) * Vec3::up(), {0, 1, 0}, "look ahead keeps up");
    EXPECT_TRUE(approx_equal(look_rotation({0, 0, 0}), Quat::identity())) << "zero forward gives identity";
    // With forward parallel to up their cross product is zero and gives no sideways axis. The roll
    // is then a free choice, so only the forward direction is checked.
    expect_vec(look_rotation({0, 1, 0}, {0, 1, 0}) * Vec3::forward(), {0, 1, 0}, "forward parallel to up");
    EXPECT_TRUE(approx_equal(from_to_rotation({0, 0, 0}, {0, 1, 0}), Quat::identity()));
    // Any axis at right angles to up makes this half turn, so the test asks where up lands and not
    // which rotation was chosen.
    expect_vec(from_to_rotation({0, 1, 0}, {0, -1, 0}) * Vec3::up(), {0, -1, 0}, "opposite directions");
    // The target has length √2, but a rotation keeps up at length 1, so the expected vector is
    // normalized.
    expect_vec(from_to_rotation({0, 1, 0}, {1, 1, 0}) * Vec3::up(), Vec3{1, 1, 0}.normalized(), "45 degrees");
}

TEST(Rotation, SlerpRotateTowardsAndAngle) {
    Quat a = Quat::identity();
    Quat b = Quat::from_axis_angle(Vec3::up(), 90);
    EXPECT_NEAR(angle(a, b), 90.0f, 1e-3f);
    EXPECT_NEAR(angle(a, slerp_unclamped(a, b, 0.5f)), 45.0f, 1e-2f);
    // 1.5 times 90 degrees is 135; the clamped form on the next line stops at 90.
    EXPECT_NEAR(angle(a, slerp_unclamped(a, b, 1.5f)), 135.0f, 1e-2f) << "unclamped goes past the end";
    EXPECT_NEAR(angle(a, slerp(a, b, 1.5f)), 90.0f, 1e-2f);
    // The last argument is a limit in degrees: 10 moves a ninth of the way, while 200 exceeds the
    // 90 available and ends on b without passing it.
    EXPECT_NEAR(angle(a, rotate_towards(a, b, 10)), 10.0f, 1e-2f);
    EXPECT_TRUE(approx_equal(rotate_towards(a, b, 200), b));
}

TEST(Scalar, AngleAndVectorHelpers) {
    EXPECT_FLOAT_EQ(wrap_degrees(365), 5);
    EXPECT_FLOAT_EQ(wrap_degrees(-5), 355);
    // Adding 360 to so small a negative number rounds to exactly 360 in float, which is outside
    // the range, so the wrap has to give 0 here.
    EXPECT_FLOAT_EQ(wrap_degrees(-1e-9f), 0);
    // The short way from 350 to 10 passes through 0: +20, not -340.
    EXPECT_FLOAT_EQ(delta_angle(350, 10), 20);
    EXPECT_FLOAT_EQ(move_towards(0.0f, 10.0f, 3.0f), 3);
    EXPECT_FLOAT_EQ(move_towards(9.0f, 10.0f, 3.0f), 10);
    // A zero vector has no direction. Dividing by its length would give NaN, so zero comes back,
    // and the angle on the next line is 0 for the same input.
    EXPECT_EQ(Vec3{}.normalized(), Vec3{});
    EXPECT_FLOAT_EQ(angle(Vec3{}, Vec3::up()), 0);
    // The normal has length 2 on purpose: the dot product 4 must be divided by the squared length
    // 4, which removes exactly the y of 2.
    expect_vec(project_on_plane({1, 2, 3}, {0, 2, 0}), {1, 0, 3}, "project on plane");
    expect_vec(project_on_plane({1, 2, 3}, {}), {1, 2, 3}, "zero normal");
    expect_vec(move_towards(Vec3{}, Vec3{10, 0, 0}, 4), {4, 0, 0}, "move towards");
    Mat4 m = Mat4::trs({1, 2, 3}, Quat::from_euler(0, 90, 0), {2, 2, 2});
    // Scale comes first, then rotation, then translation: (0, 0, 1) becomes (0, 0, 2), then (2, 0,
    // 0), then (3, 2, 3).
    expect_vec(m.transform_point({0, 0, 1}), {3, 2, 3}, "trs");
    expect_vec(m.inverse().transform_point({3, 2, 3}), {0, 0, 1}, "inverse");
}
