/*
 * Turns linear tween progress into eased progress. ease() clamps its input, settles both ends
 * itself, then evaluates one closed formula for the chosen kind, with shared helpers for the power
 * and bounce families. Nothing is stored between calls, so a result depends only on the kind and
 * t. ease_name() searches the EnumNames table in the header.
 */
#include "platform/tween/easing.hpp"

#include <cmath>

#include "platform/math/scalar.hpp"

// The Penner easing equations in their usual closed forms. "in" variants accelerate from zero,
// "out" variants decelerate to zero, "in-out" variants do the first half "in" and the second half
// "out". Constants: back overshoot 1.70158 (about 10 %), in-out back 1.70158 × 1.525; elastic
// period 1/3 of the duration (in-out: 1/4.5); bounce: four parabolic hops (7.5625, 2.75).

namespace fr::tween {
namespace {

constexpr float k_back = 1.70158f;
constexpr float k_back_in_out = k_back * 1.525f;
// The formulas multiply this by 10t, so one full wave takes 0.3 of t; the in-out form uses 20t and
// takes 0.225.
constexpr float k_elastic = 2.0f * k_pi / 3.0f;
constexpr float k_elastic_in_out = 2.0f * k_pi / 4.5f;

// Each branch after the first shifts t to the middle of its hop, where the parabola is lowest.
// Because n equals d squared, neighbouring hops meet at height 1. At t = 0.5 the second hop gives
// 7.5625 × 0.04545² + 0.75, about 0.766.
float out_bounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

float power_in(float t, int p) {
    float r = 1;
    for (int i = 0; i < p; ++i) r *= t;
    return r;
}
float power_out(float t, int p) {
    return 1.0f - power_in(1.0f - t, p);
}
// Both halves give 0.5 at t = 0.5, so the curve has no jump there; cubic gives 0.0625 at 0.25 and
// 0.9375 at 0.75.
float power_in_out(float t, int p) {
    return t < 0.5f ? power_in(2.0f * t, p) * 0.5f : 1.0f - power_in(-2.0f * t + 2.0f, p) * 0.5f;
}

}  // namespace

float ease(Ease kind, float t) {
    t = clamp01(t);
    // Exact ends for every easing (the exponential and elastic forms miss them by ~1e-3 otherwise).
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    switch (kind) {
        case Ease::linear:
            return t;
        case Ease::in_sine:
            return 1.0f - std::cos(t * k_pi * 0.5f);
        case Ease::out_sine:
            return std::sin(t * k_pi * 0.5f);
        case Ease::in_out_sine:
            return -(std::cos(k_pi * t) - 1.0f) * 0.5f;
        case Ease::in_quad:
            return power_in(t, 2);
        case Ease::out_quad:
            return power_out(t, 2);
        case Ease::in_out_quad:
            return power_in_out(t, 2);
        case Ease::in_cubic:
            return power_in(t, 3);
        case Ease::out_cubic:
            return power_out(t, 3);
        case Ease::in_out_cubic:
            return power_in_out(t, 3);
        case Ease::in_quart:
            return power_in(t, 4);
        case Ease::out_quart:
            return power_out(t, 4);
        case Ease::in_out_quart:
            return power_in_out(t, 4);
        case Ease::in_quint:
            return power_in(t, 5);
        case Ease::out_quint:
            return power_out(t, 5);
        case Ease::in_out_quint:
            return power_in_out(t, 5);
        case Ease::in_expo:
            return std::pow(2.0f, 10.0f * t - 10.0f);
        case Ease::out_expo:
            return 1.0f - std::pow(2.0f, -10.0f * t);
        case Ease::in_out_expo:
            return t < 0.5f ? std::pow(2.0f, 20.0f * t - 10.0f) * 0.5f
                            : (2.0f - std::pow(2.0f, -20.0f * t + 10.0f)) * 0.5f;
        case Ease::in_circ:
            // A quarter circle: t = 0.6 gives 1 - 0.8 = 0.2. The clamp above keeps the value under
            // the root from going negative.
            return 1.0f - std::sqrt(1.0f - t * t);
        case Ease::out_circ:
            return std::sqrt(1.0f - (t - 1.0f) * (t - 1.0f));
        case Ease::in_out_circ:
            return t < 0.5f ? (1.0f - std::sqrt(1.0f - 4.0f * t * t)) * 0.5f
                            : (std::sqrt(1.0f - (-2.0f * t + 2.0f) * (-2.0f * t + 2.0f)) + 1.0f) * 0.5f;
        case Ease::in_back:
            // Negative until t reaches k_back / (k_back + 1), about 0.63; at 0.5 it is about
            // -0.088.
            return (k_back + 1.0f) * t * t * t - k_back * t * t;
        case Ease::out_back: {
            float u = t - 1.0f;
            return 1.0f + (k_back + 1.0f) * u * u * u + k_back * u * u;
        }
        case Ease::in_out_back: {
            constexpr float c = k_back_in_out;
            if (t < 0.5f) {
                float u = 2.0f * t;
                return u * u * ((c + 1.0f) * u - c) * 0.5f;
            }
            // u runs from -1 to 0 here, so this half starts at (-1 + 2) × 0.5 = 0.5, where the
            // first half ends.
            float u = 2.0f * t - 2.0f;
            return (u * u * ((c + 1.0f) * u + c) + 2.0f) * 0.5f;
        }
        case Ease::in_elastic:
            // 10.75 is 10 plus a quarter of the wave length 3, so the sine is -1 at t = 1 and the
            // curve arrives at 1.
            return -std::pow(2.0f, 10.0f * t - 10.0f) * std::sin((t * 10.0f - 10.75f) * k_elastic);
        case Ease::out_elastic:
            return std::pow(2.0f, -10.0f * t) * std::sin((t * 10.0f - 0.75f) * k_elastic) + 1.0f;
        case Ease::in_out_elastic:
            return t < 0.5f ? -(std::pow(2.0f, 20.0f * t - 10.0f) *
                                std::sin((20.0f * t - 11.125f) * k_elastic_in_out)) *
                                  0.5f
                            : std::pow(2.0f, -20.0f * t + 10.0f) *
                                      std::sin((20.0f * t - 11.125f) * k_elastic_in_out) * 0.5f +
                                  1.0f;
        case Ease::in_bounce:
            return 1.0f - out_bounce(1.0f - t);
        case Ease::out_bounce:
            return out_bounce(t);
        case Ease::in_out_bounce:
            // Each half rescales t to the full 0 to 1 range; they meet at 0.5 because
            // out_bounce(0) is 0.
            return t < 0.5f ? (1.0f - out_bounce(1.0f - 2.0f * t)) * 0.5f
                            : (1.0f + out_bounce(2.0f * t - 1.0f)) * 0.5f;
    }
    // Every enumerator returns above, so only a value outside the enum gets here, and it is
    // treated as linear.
    return t;
}

// An unlisted value gets the name that matches the fallback in ease().
const char* ease_name(Ease kind) {
    for (const auto& [value, name] : EnumNames<Ease>::values)
        if (value == kind) return name;
    return "linear";
}

}  // namespace fr::tween
