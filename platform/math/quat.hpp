#pragma once
// Unit quaternions and the engine's rotation conventions.
//
// World axes: x right, y up, z forward, left-handed. The ordinary formulas are used
// (q = (axis·sin(θ/2), cos(θ/2)), v' = q·v·q⁻¹), which with these axes give: +90° about y turns
// forward into right, +90° about x turns forward into down, +90° about z turns right into up.
// Products compose right to left: a * b applies b first.
// Euler angles (x, y, z) in degrees build q = q_y · q_x · q_z (z first, then x, then y, about fixed
// axes) and read back each in [0, 360).
//
// Edge behaviour, chosen so that cameras and bodies stay stable:
//  - from_to_rotation with a zero vector is the identity; for opposite directions it turns 180°
//    about an axis perpendicular to `from` (x if possible, else y).
//  - look_rotation of a zero forward is the identity; when forward is parallel to up, the result
//    is the shortest rotation from +z to forward.
//  - from_axis_angle with a zero axis is the identity.

#include "platform/math/vec.hpp"

namespace fr {

struct Quat {
    float x = 0, y = 0, z = 0, w = 1;

    constexpr Quat() = default;
    constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    static constexpr Quat identity() { return {0, 0, 0, 1}; }

    /// Rotation of `degrees` about `axis` (any length; zero axis gives the identity).
    static Quat from_axis_angle(Vec3 axis, float degrees);
    /// Euler angles in degrees, applied z, then x, then y about fixed axes.
    static Quat from_euler(Vec3 degrees);
    static Quat from_euler(float x_deg, float y_deg, float z_deg) {
        return from_euler({x_deg, y_deg, z_deg});
    }
    /// Euler angles in degrees, each in [0, 360); within 1e-4° of a whole degree reads as it
    /// (worked in double), so a rotation set from whole degrees reads back whole.
    Vec3 euler() const;

    constexpr Quat operator*(const Quat& o) const {
        return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
                w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
    }
    /// Rotates a vector.
    Vec3 operator*(Vec3 v) const;
    Quat& operator*=(const Quat& o) { return *this = *this * o; }
    constexpr bool operator==(const Quat&) const = default;

    constexpr Quat conjugate() const { return {-x, -y, -z, w}; }
    /// The inverse of a unit quaternion (its conjugate).
    constexpr Quat inverse() const { return conjugate(); }
    Quat normalized() const;
};

constexpr float dot(const Quat& a, const Quat& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}
/// Angle between two rotations in degrees, 0..180.
float angle(const Quat& a, const Quat& b);
/// Shortest rotation that turns direction `from` into direction `to`.
Quat from_to_rotation(Vec3 from, Vec3 to);
/// Rotation that maps +z onto `forward` and +y as close to `up` as it can.
Quat look_rotation(Vec3 forward, Vec3 up = Vec3::up());
/// Spherical interpolation along the shorter arc, t not clamped.
Quat slerp_unclamped(const Quat& a, const Quat& b, float t);
/// Spherical interpolation along the shorter arc, t clamped to [0, 1].
Quat slerp(const Quat& a, const Quat& b, float t);
/// Normalised linear interpolation, t clamped; cheaper than slerp for small steps.
Quat lerp(const Quat& a, const Quat& b, float t);
/// Turns `from` towards `to` by at most `max_degrees` (negative turns away).
Quat rotate_towards(const Quat& from, const Quat& to, float max_degrees);
bool approx_equal(const Quat& a, const Quat& b, float tolerance_degrees = 1e-3f);

/// 4×4 column-major matrix for the renderer and for transforming points.
struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    static Mat4 trs(Vec3 t, const Quat& r, Vec3 s);
    Mat4 operator*(const Mat4& o) const;
    Vec3 transform_point(Vec3 p) const;
    Vec3 transform_direction(Vec3 d) const;
    float& at(int row, int col) { return m[col * 4 + row]; }
    float at(int row, int col) const { return m[col * 4 + row]; }
    /// General inverse; the identity when the matrix is singular.
    Mat4 inverse() const;
};

}  // namespace fr
