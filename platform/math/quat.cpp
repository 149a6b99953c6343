/*
 * Builds, combines and reads back rotations held as quaternions, and implements the 4×4 matrices
 * made from them. Angles come in and go out in degrees, with radians used only around the
 * trigonometric calls. Since q and -q are the same rotation, the comparing and blending functions
 * take the sign of the dot product into account. look_rotation makes an orthonormal basis and
 * converts it with from_basis, or falls back on from_to_rotation, while rotate_towards measures
 * with angle and moves with slerp_unclamped. Mat4::trs turns a quaternion into matrix columns.
 */
#include "platform/math/quat.hpp"

#include <algorithm>
#include <cmath>

#include "platform/math/scalar.hpp"

namespace fr {

Quat Quat::from_axis_angle(Vec3 axis, float degrees) {
    Vec3 n = axis.normalized();
    // normalized() returns an exact zero vector for near-zero input, so comparing with 0 is
    // enough. For a real axis, 90° about y gives (0, 0.7071, 0, 0.7071).
    if (n.sqr_length() == 0.0f) return identity();
    float half = degrees * k_deg_to_rad * 0.5f;
    float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quat Quat::from_euler(Vec3 d) {
    Quat qx = from_axis_angle({1, 0, 0}, d.x);
    Quat qy = from_axis_angle({0, 1, 0}, d.y);
    Quat qz = from_axis_angle({0, 0, 1}, d.z);
    // With d = (90, 0, 90), +x is first taken to +y by qz and then to +z by qx.
    return qy * qx * qz;
}

namespace {
/// Degrees in [0, 360), with a value within 1e-4° of a whole degree snapped onto it: a rotation
/// built from 45° reads back as 45, not 45.000004 (float noise of the quaternion's components).
float read_back_degrees(double radians) {
    double d = radians * (180.0 / 3.14159265358979323846);
    // Snapping comes before wrapping, so that -0.00004 reads as 0 and not as 359.99996.
    const double whole = std::round(d);
    if (std::fabs(d - whole) < 1e-4) d = whole;
    // fmod keeps the sign of its input: -90 is still -90 here and becomes 270 on the next line.
    d = std::fmod(d, 360.0);
    if (d < 0) d += 360.0;
    if (d >= 360.0) d -= 360.0;
    return static_cast<float>(d);
}
}  // namespace

Vec3 Quat::euler() const {
    // R = Ry · Rx · Rz; its elements give sin x = -R12, and y, z from the remaining row and column.
    // Worked in double so that whole degrees come back whole.
    Quat n = normalized();
    const double qx = n.x, qy = n.y, qz = n.z, qw = n.w;
    const double r12 = 2.0 * (qy * qz - qw * qx);
    // Rounding can push the sine just past ±1, where asin would return NaN.
    const double sx = std::clamp(-r12, -1.0, 1.0);
    double ex, ey, ez;
    if (std::fabs(sx) < 0.999999) {
        ex = std::asin(sx);
        // r02 and r22 are sin y and cos y times cos x, and r10 and r11 are sin z and cos z times
        // cos x. asin leaves cos x positive here, so it cancels in atan2. The angles can therefore
        // differ from those set: (100, 0, 0) reads back as (80, 180, 180), the same rotation.
        const double r02 = 2.0 * (qx * qz + qw * qy);
        const double r22 = 1.0 - 2.0 * (qx * qx + qy * qy);
        const double r10 = 2.0 * (qx * qy + qw * qz);
        const double r11 = 1.0 - 2.0 * (qx * qx + qz * qz);
        ey = std::atan2(r02, r22);
        ez = std::atan2(r10, r11);
    } else {
        // Gimbal lock: x is ±90°, only y − z (or y + z) is defined; put it all in y.
        ex = sx > 0 ? 3.14159265358979323846 / 2 : -3.14159265358979323846 / 2;
        // With z taken as 0, the first column of R is (cos y, 0, -sin y), which yields y directly.
        const double r00 = 1.0 - 2.0 * (qy * qy + qz * qz);
        const double r20 = 2.0 * (qx * qz - qw * qy);
        ey = std::atan2(-r20, r00);
        ez = 0.0;
    }
    return {read_back_degrees(ex), read_back_degrees(ey), read_back_degrees(ez)};
}

Vec3 Quat::operator*(Vec3 v) const {
    // v' = v + 2w(u×v) + 2u×(u×v), with u the vector part.
    Vec3 u{x, y, z};
    // The shortened formula holds for unit quaternions only, and nothing is normalised here.
    Vec3 t = cross(u, v) * 2.0f;
    return v + t * w + cross(u, t);
}

Quat Quat::normalized() const {
    float len = std::sqrt(x * x + y * y + z * z + w * w);
    // A quaternion with almost no length has no usable direction; the identity avoids dividing by
    // zero.
    if (len < 1e-12f) return identity();
    return {x / len, y / len, z / len, w / len};
}

float angle(const Quat& a, const Quat& b) {
    // The absolute value makes q and -q count as the same rotation and keeps the result within
    // 180°.
    float d = std::fabs(dot(a.normalized(), b.normalized()));
    // Rounding can bring d above 1, where acos gives NaN. The exact 0 returned here is also what
    // rotate_towards tests before it divides.
    if (d >= 1.0f - 1e-7f) return 0.0f;
    return 2.0f * std::acos(d) * k_rad_to_deg;
}

Quat from_to_rotation(Vec3 from, Vec3 to) {
    Vec3 f = from.normalized();
    Vec3 t = to.normalized();
    if (f.sqr_length() == 0.0f || t.sqr_length() == 0.0f) return Quat::identity();
    float d = dot(f, t);
    if (d >= 1.0f - 1e-6f) return Quat::identity();
    if (d <= -1.0f + 1e-6f) {
        // For from = +z and to = -z this gives the axis (0, -1, 0). The product vanishes when f
        // lies along x, hence the second try with y.
        Vec3 axis = cross({1, 0, 0}, f);
        if (axis.sqr_length() < 1e-6f) axis = cross({0, 1, 0}, f);
        return Quat::from_axis_angle(axis, 180.0f);
    }
    Vec3 c = cross(f, t);
    // As 1 + cos θ = 2cos²(θ/2), s is 2cos(θ/2), and c / s is the axis times sin(θ/2). At 90°, d =
    // 0 gives s = 1.4142 and w = 0.7071. The opposite case must be handled earlier, because s goes
    // to 0 there.
    float s = std::sqrt((1.0f + d) * 2.0f);
    return Quat{c.x / s, c.y / s, c.z / s, s * 0.5f}.normalized();
}

namespace {
// Quaternion of an orthonormal basis given as the images of +x, +y, +z.
Quat from_basis(Vec3 r, Vec3 u, Vec3 f) {
    // The three images are the matrix columns, so m01 is the x part of the image of +y.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    // The trace equals 4w² - 1. Each branch below takes its square root from a component that is
    // not small, so that s, four times that component, is a sound divisor. The identity has trace
    // 3, s = 4 and w = 1.
    float trace = m00 + m11 + m22;
    Quat q;
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}
}  // namespace

Quat look_rotation(Vec3 forward, Vec3 up) {
    Vec3 f = forward.normalized();
    if (f.sqr_length() == 0.0f) return Quat::identity();
    // In this order the product points right: up +y and forward +z give +x.
    Vec3 r = cross(up, f);
    // Catches a zero up as well as one parallel to f; neither fixes a sideways direction.
    if (r.sqr_length() < 1e-12f) return from_to_rotation({0, 0, 1}, f);
    r = r.normalized();
    // up need not be perpendicular to f, so the basis takes a fresh one. It has unit length
    // because f and r are unit and perpendicular.
    Vec3 u = cross(f, r);
    return from_basis(r, u, f);
}

Quat slerp_unclamped(const Quat& a, const Quat& b_in, float t) {
    Quat b = b_in;
    float d = dot(a, b);
    if (d < 0) {
        // Negating b keeps its rotation but puts it on the nearer side of a, which selects the
        // shorter arc.
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // Close to d = 1 the sine below nears 0, so rotations within about 3.6° are blended linearly
    // and renormalised instead.
    if (d > 0.9995f) {
        Quat r{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
        return r.normalized();
    }
    float theta = std::acos(clamp(d, -1.0f, 1.0f));
    float s = std::sin(theta);
    // theta is half the angle between the rotations. For two that are 90° apart, t = 0.5 gives
    // both weights sin 22.5° / sin 45° = 0.5412.
    float wa = std::sin((1 - t) * theta) / s;
    float wb = std::sin(t * theta) / s;
    return Quat{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}
        .normalized();
}

Quat slerp(const Quat& a, const Quat& b, float t) {
    return slerp_unclamped(a, b, clamp01(t));
}

Quat lerp(const Quat& a, const Quat& b_in, float t) {
    t = clamp01(t);
    // Same sign flip as in slerp_unclamped, to blend along the shorter arc.
    Quat b = dot(a, b_in) < 0 ? Quat{-b_in.x, -b_in.y, -b_in.z, -b_in.w} : b_in;
    return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}
        .normalized();
}

Quat rotate_towards(const Quat& from, const Quat& to, float max_degrees) {
    float a = angle(from, to);
    if (a == 0.0f) return to;
    // Only the upper end is capped. With 90° to go, a limit of 30 gives t = 1/3, and -30 gives
    // -1/3, which turns the other way.
    return slerp_unclamped(from, to, std::fmin(1.0f, max_degrees / a));
}

bool approx_equal(const Quat& a, const Quat& b, float tolerance_degrees) {
    return angle(a, b) <= tolerance_degrees;
}

Mat4 Mat4::trs(Vec3 t, const Quat& r, Vec3 s) {
    Mat4 out;
    // Each column is a scaled axis after rotation, so a point is scaled first, then rotated, then
    // moved by t in the last column.
    Vec3 cx = r * Vec3{s.x, 0, 0};
    Vec3 cy = r * Vec3{0, s.y, 0};
    Vec3 cz = r * Vec3{0, 0, s.z};
    out.m[0] = cx.x;
    out.m[1] = cx.y;
    out.m[2] = cx.z;
    out.m[3] = 0;
    out.m[4] = cy.x;
    out.m[5] = cy.y;
    out.m[6] = cy.z;
    out.m[7] = 0;
    out.m[8] = cz.x;
    out.m[9] = cz.y;
    out.m[10] = cz.z;
    out.m[11] = 0;
    out.m[12] = t.x;
    out.m[13] = t.y;
    out.m[14] = t.z;
    out.m[15] = 1;
    return out;
}

// The product applies o first and this matrix second, as with quaternions.
Mat4 Mat4::operator*(const Mat4& o) const {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float sum = 0;
            for (int k = 0; k < 4; ++k) sum += at(row, k) * o.at(k, c);
            r.at(row, c) = sum;
        }
    return r;
}

// The bottom row is not used and there is no division by w, so this suits affine matrices such as
// those from trs.
Vec3 Mat4::transform_point(Vec3 p) const {
    return {at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3),
            at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3),
            at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3)};
}

// Leaving out the last column makes translation irrelevant; scale still changes the length of the
// result.
Vec3 Mat4::transform_direction(Vec3 d) const {
    return {at(0, 0) * d.x + at(0, 1) * d.y + at(0, 2) * d.z,
            at(1, 0) * d.x + at(1, 1) * d.y + at(1, 2) * d.z,
            at(2, 0) * d.x + at(2, 1) * d.y + at(2, 2) * d.z};
}

Mat4 Mat4::inverse() const {
    // Cofactor expansion (as in the classic MESA gluInvertMatrix).
    const float* a = m;
    // Holds the transposed cofactors, still to be divided by the determinant. The flat indices
    // work for column-major storage too, since the inverse of a transpose is the transpose of the
    // inverse.
    float inv[16];
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    Mat4 out;
    // out is still the identity here. The limit is absolute, so a uniform scale of 1e-7, with
    // determinant 1e-21, also counts as singular.
    if (std::fabs(det) < 1e-20f) return out;
    for (int i = 0; i < 16; ++i) out.m[i] = inv[i] / det;
    return out;
}

}  // namespace fr
