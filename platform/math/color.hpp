/*
 * Keeps a colour as four plain floats, opaque white by default, and blends two colours by one
 * linear formula on all four channels, alpha included.
 */
#pragma once
// RGBA colour with float channels in [0, 1] (not clamped; HDR values pass through).

namespace fr {

struct Color {
    float r = 1, g = 1, b = 1, a = 1;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    constexpr bool operator==(const Color&) const = default;
};

// t is free: black to white at t = 1.5 gives 1.5 in r, g and b.
constexpr Color lerp_unclamped(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace fr
