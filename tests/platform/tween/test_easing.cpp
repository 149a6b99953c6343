// Easing values at key points, against the closed forms written out independently here in double
// precision.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "platform/tween/easing.hpp"

using namespace fr::tween;

namespace {

constexpr double pi = 3.14159265358979323846;

// Four parabolas of equal steepness n, split at t = 1/2.75, 2/2.75 and 2.5/2.75 (about 0.364,
// 0.727 and 0.909). The first climbs from 0 to 1; the others dip to 0.75, 0.9375 and 0.984375 and
// come back to 1, so the curve has no jumps and ends at 1. The ascending tests let each branch
// assume that the earlier ranges are ruled out.
double bounce_out(double t) {
    const double n = 7.5625, d = 2.75;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) return n * (t - 1.5 / d) * (t - 1.5 / d) + 0.75;
    if (t < 2.5 / d) return n * (t - 2.25 / d) * (t - 2.25 / d) + 0.9375;
    return n * (t - 2.625 / d) * (t - 2.625 / d) + 0.984375;
}

// One easing with the name ease_name must return for it and its reference formula, which takes and
// returns double so that its rounding stays far below the test's tolerance.
struct Case {
    Ease ease;
    const char* name;
    std::function<double(double)> f;
};

// s sets how far the back curves overshoot: inBack stays below 0 until t = s / (s + 1), about
// 0.63. The in-out form uses the larger s2, about 2.595.
const double s = 1.70158, s2 = 1.70158 * 1.525;

// Each easing needs a row here: the table's size is compared with the enum's name list, so a new
// easing without a row fails that test.
const Case k_cases[] = {
    {Ease::linear, "linear", [](double t) { return t; }},
    {Ease::in_sine, "inSine", [](double t) { return 1 - std::cos(t * pi / 2); }},
    {Ease::out_sine, "outSine", [](double t) { return std::sin(t * pi / 2); }},
    {Ease::in_out_sine, "inOutSine", [](double t) { return -(std::cos(pi * t) - 1) / 2; }},
    {Ease::in_quad, "inQuad", [](double t) { return t * t; }},
    {Ease::out_quad, "outQuad", [](double t) { return t * (2 - t); }},
    {Ease::in_out_quad, "inOutQuad", [](double t) { return t < 0.5 ? 2 * t * t : -1 + (4 - 2 * t) * t; }},
    {Ease::in_cubic, "inCubic", [](double t) { return t * t * t; }},
    {Ease::out_cubic, "outCubic", [](double t) { return std::pow(t - 1, 3) + 1; }},
    {Ease::in_out_cubic, "inOutCubic",
     [](double t) { return t < 0.5 ? 4 * t * t * t : (t - 1) * (2 * t - 2) * (2 * t - 2) + 1; }},
    {Ease::in_quart, "inQuart", [](double t) { return std::pow(t, 4); }},
    {Ease::out_quart, "outQuart", [](double t) { return 1 - std::pow(t - 1, 4); }},
    {Ease::in_out_quart, "inOutQuart",
     [](double t) { return t < 0.5 ? 8 * std::pow(t, 4) : 1 - 8 * std::pow(t - 1, 4); }},
    {Ease::in_quint, "inQuint", [](double t) { return std::pow(t, 5); }},
    {Ease::out_quint, "outQuint", [](double t) { return 1 + std::pow(t - 1, 5); }},
    {Ease::in_out_quint, "inOutQuint",
     [](double t) { return t < 0.5 ? 16 * std::pow(t, 5) : 1 + 16 * std::pow(t - 1, 5); }},
    {Ease::in_expo, "inExpo", [](double t) { return t == 0 ? 0 : std::pow(2, 10 * (t - 1)); }},
    {Ease::out_expo, "outExpo", [](double t) { return t == 1 ? 1 : 1 - std::pow(2, -10 * t); }},
    {Ease::in_out_expo, "inOutExpo",
     [](double t) {
         // The formula misses the ends: at t = 0 it gives 2^-10 / 2, about 0.0005, and at t = 1
         // about 0.9995. Returning t makes both exact.
         if (t == 0 || t == 1) return t;
         return t < 0.5 ? std::pow(2, 20 * t - 10) / 2 : (2 - std::pow(2, -20 * t + 10)) / 2;
     }},
    {Ease::in_circ, "inCirc", [](double t) { return 1 - std::sqrt(1 - t * t); }},
    {Ease::out_circ, "outCirc", [](double t) { return std::sqrt(1 - (t - 1) * (t - 1)); }},
    {Ease::in_out_circ, "inOutCirc",
     [](double t) {
         // Both halves give 0.5 at the middle, where each square root is 0.
         return t < 0.5 ? (1 - std::sqrt(1 - 4 * t * t)) / 2
                        : (std::sqrt(1 - std::pow(-2 * t + 2, 2)) + 1) / 2;
     }},
    {Ease::in_back, "inBack", [](double t) { return t * t * ((s + 1) * t - s); }},
    {Ease::out_back, "outBack", [](double t) { return (t - 1) * (t - 1) * ((s + 1) * (t - 1) + s) + 1; }},
    {Ease::in_out_back, "inOutBack",
     [](double t) {
         // The doubled time u picks the half. From u = 1 on, subtracting 2 makes it run from -1 to
         // 0, towards the end point. For t = 0.75, u is -0.5 and the result is 0.5 × (0.199 + 2),
         // about 1.1: the overshoot.
         double u = 2 * t;
         if (u < 1) return 0.5 * (u * u * ((s2 + 1) * u - s2));
         u -= 2;
         return 0.5 * (u * u * ((s2 + 1) * u + s2) + 2);
     }},
    {Ease::in_elastic, "inElastic",
     [](double t) {
         // At t = 0 the formula would leave about -0.0005 instead of 0.
         if (t == 0 || t == 1) return t;
         // amplitude 1, period 0.3: −2^(10(t−1)) sin((t − 1 − p/4) 2π / p)
         double p = 0.3;
         // The shift by p / 4 puts the sine at -1 when t = 1, and the leading minus turns that
         // into the end value 1.
         return -std::pow(2, 10 * (t - 1)) * std::sin((t - 1 - p / 4) * 2 * pi / p);
     }},
    {Ease::out_elastic, "outElastic",
     [](double t) {
         if (t == 0 || t == 1) return t;
         double p = 0.3;
         return std::pow(2, -10 * t) * std::sin((t - p / 4) * 2 * pi / p) + 1;
     }},
    {Ease::in_out_elastic, "inOutElastic",
     [](double t) {
         if (t == 0 || t == 1) return t;
         // u runs from -1 to 1 and its sign picks the half. At u = 0 the sine is -1, so both
         // halves meet at 0.5.
         double p = 0.45, u = 2 * t - 1;  // period 0.45 over the doubled time
         if (u < 0) return -0.5 * std::pow(2, 10 * u) * std::sin((u - p / 4) * 2 * pi / p);
         return 0.5 * std::pow(2, -10 * u) * std::sin((u - p / 4) * 2 * pi / p) + 1;
     }},
    {Ease::in_bounce, "inBounce", [](double t) { return 1 - bounce_out(1 - t); }},
    {Ease::out_bounce, "outBounce", [](double t) { return bounce_out(t); }},
    {Ease::in_out_bounce, "inOutBounce",
     [](double t) { return t < 0.5 ? (1 - bounce_out(1 - 2 * t)) / 2 : (1 + bounce_out(2 * t - 1)) / 2; }},
};

}  // namespace

TEST(Easing, MatchesItsFormulaAtKeyPoints) {
    // The points include both ends and the 0.5 where the in-out forms change halves, and they land
    // on all four arcs of bounce_out: 0.1 and 0.25, then 0.4 to 0.6, then 0.75 and 0.9, then 1.
    const double points[] = {0.0, 0.1, 0.25, 0.4, 0.5, 0.6, 0.75, 0.9, 1.0};
    for (const Case& c : k_cases) {
        EXPECT_STREQ(ease_name(c.ease), c.name);
        for (double t : points) {
            double want = c.f(t);
            EXPECT_NEAR(ease(c.ease, static_cast<float>(t)), want, 2e-5) << c.name << " at t = " << t;
        }
    }
}

TEST(Easing, EveryEasingIsCoveredAndEndsExactly) {
    EXPECT_EQ(std::size(k_cases), std::size(fr::EnumNames<Ease>::values));
    for (const auto& [e, name] : fr::EnumNames<Ease>::values) {
        // Compared exactly, unlike the formula test, so an easing that stops a rounding error
        // short of its end fails here.
        EXPECT_EQ(ease(e, 0.0f), 0.0f) << name;
        EXPECT_EQ(ease(e, 1.0f), 1.0f) << name;
        // Progress outside [0, 1] is clamped.
        EXPECT_EQ(ease(e, -0.5f), 0.0f) << name;
        // Unclamped, inQuad would give 2.25 here.
        EXPECT_EQ(ease(e, 1.5f), 1.0f) << name;
    }
}

TEST(Easing, KnownLandmarks) {
    // This falls on the second arc: 7.5625 × (0.5 - 1.5/2.75)² is 0.015625, plus 0.75.
    EXPECT_FLOAT_EQ(ease(Ease::out_bounce, 0.5f), 0.765625f);
    EXPECT_FLOAT_EQ(ease(Ease::in_out_quad, 0.5f), 0.5f);
    EXPECT_LT(ease(Ease::in_back, 0.3f), 0.0f);   // pulls back before it goes
    EXPECT_GT(ease(Ease::out_back, 0.7f), 1.0f);  // overshoots before it settles
    EXPECT_EQ(k_default_ease, Ease::out_quad);
}
