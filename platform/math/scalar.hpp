#pragma once
// Scalar helpers that game code uses for easing and angles. Angles in degrees.

#include <algorithm>
#include <cmath>

namespace fr {

inline constexpr float k_pi = 3.14159265358979323846f;
inline constexpr float k_deg_to_rad = k_pi / 180.0f;
inline constexpr float k_rad_to_deg = 180.0f / k_pi;

constexpr float clamp(float v, float lo, float hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
constexpr int clamp(int v, int lo, int hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
constexpr float clamp01(float v) {
    return clamp(v, 0.0f, 1.0f);
}
constexpr float lerp(float a, float b, float t) {
    return a + (b - a) * clamp01(t);
}
constexpr float lerp_unclamped(float a, float b, float t) {
    return a + (b - a) * t;
}
/// Where v lies between a and b, clamped to [0, 1]; 0 when a == b.
constexpr float inverse_lerp(float a, float b, float v) {
    return a == b ? 0.0f : clamp01((v - a) / (b - a));
}
/// Moves current towards target by at most max_delta, never past it.
inline float move_towards(float current, float target, float max_delta) {
    if (std::fabs(target - current) <= max_delta) return target;
    return current + (target > current ? max_delta : -max_delta);
}
/// t wrapped into [0, length).
inline float repeat(float t, float length) {
    return clamp(t - std::floor(t / length) * length, 0.0f, length);
}
/// Shortest signed difference from `current` to `target` in degrees, in (-180, 180].
inline float delta_angle(float current, float target) {
    float d = repeat(target - current, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    return d;
}
/// Like move_towards, but along the shorter way round the circle (degrees).
inline float move_towards_angle(float current, float target, float max_delta) {
    float d = delta_angle(current, target);
    if (-max_delta < d && d < max_delta) return target;
    return move_towards(current, current + d, max_delta);
}
/// An angle in degrees wrapped into [0, 360).
inline float wrap_degrees(float a) {
    float r = std::fmod(a, 360.0f);
    if (r < 0) r += 360.0f;
    if (r >= 360.0f) r = 0.0f;  // -1e-8 + 360 rounds to 360
    return r;
}
inline bool approx_equal(float a, float b, float tolerance = 1e-5f) {
    return std::fabs(a - b) <= tolerance;
}
inline float sign(float v) {
    return v >= 0.0f ? 1.0f : -1.0f;
}

}  // namespace fr
