/*
 * Implements the vector helpers that need a square root, a clamp or a zero check. Lengths are
 * tested before each division, so degenerate input gives a defined result instead of NaN.
 */
#include "platform/math/vec.hpp"

#include "platform/math/scalar.hpp"

namespace fr {

namespace {
constexpr float k_normalize_epsilon = 1e-5f;
}

Vec2 Vec2::normalized() const {
    float len = length();
    return len > k_normalize_epsilon ? *this / len : Vec2{};
}

Vec3 Vec3::normalized() const {
    float len = length();
    return len > k_normalize_epsilon ? *this / len : Vec3{};
}

Vec3 lerp(Vec3 a, Vec3 b, float t) {
    return lerp_unclamped(a, b, clamp01(t));
}

Vec3 move_towards(Vec3 current, Vec3 target, float max_delta) {
    Vec3 d = target - current;
    float len = d.length();
    // The zero test matters for a negative max_delta, which otherwise moves away from the target.
    if (len <= max_delta || len == 0.0f) return target;
    return current + d / len * max_delta;
}

Vec3 project(Vec3 v, Vec3 onto) {
    float sq = onto.sqr_length();
    if (sq < 1e-15f) return {};
    return onto * (dot(v, onto) / sq);
}

Vec3 project_on_plane(Vec3 v, Vec3 plane_normal) {
    float sq = plane_normal.sqr_length();
    if (sq < 1e-15f) return v;
    // Dividing by the squared length lets the normal have any non-zero length.
    return v - plane_normal * (dot(v, plane_normal) / sq);
}

float angle(Vec3 from, Vec3 to) {
    float denom = std::sqrt(from.sqr_length() * to.sqr_length());
    if (denom < 1e-15f) return 0.0f;
    // Rounding can take the cosine of parallel vectors past 1, where acos returns NaN.
    float c = clamp(dot(from, to) / denom, -1.0f, 1.0f);
    return std::acos(c) * k_rad_to_deg;
}

Vec3 clamp_length(Vec3 v, float max_length) {
    float sq = v.sqr_length();
    if (sq > max_length * max_length) return v / std::sqrt(sq) * max_length;
    return v;
}

bool approx_equal(Vec3 a, Vec3 b, float tolerance) {
    return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance &&
           std::fabs(a.z - b.z) <= tolerance;
}

}  // namespace fr
