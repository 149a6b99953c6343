#pragma once
// Easing functions of the tween library.
//
// An easing maps the linear progress t of a tween (0 at its start, 1 at its end) to the eased
// progress that the tween applies. Every function returns exactly 0 at t = 0 and 1 at t = 1;
// "back" and "elastic" overshoot outside [0, 1] in between, "bounce" stays inside. The formulas are
// the classic Penner ones (see easing.cpp). Values of t outside [0, 1] are clamped.
//
// The default easing of every tween, authored or made in code, is Ease::out_quad (fast start,
// gentle stop): it is what `TweenSettings{}` and the tween component use unless told otherwise.
//
// Level data names the easings in camel case: "linear", "inSine", "outSine", "inOutSine", …,
// "inOutBounce" (EnumNames<Ease> below); their numbers follow the declaration order.

#include <utility>

namespace fr::tween {

enum class Ease {
    linear,
    in_sine,
    out_sine,
    in_out_sine,
    in_quad,
    out_quad,
    in_out_quad,
    in_cubic,
    out_cubic,
    in_out_cubic,
    in_quart,
    out_quart,
    in_out_quart,
    in_quint,
    out_quint,
    in_out_quint,
    in_expo,
    out_expo,
    in_out_expo,
    in_circ,
    out_circ,
    in_out_circ,
    in_back,
    out_back,
    in_out_back,
    in_elastic,
    out_elastic,
    in_out_elastic,
    in_bounce,
    out_bounce,
    in_out_bounce,
};

/// The easing a tween uses when nobody chose one.
inline constexpr Ease k_default_ease = Ease::out_quad;

/// The eased progress for linear progress t (clamped to [0, 1]).
float ease(Ease kind, float t);

/// The level-data name of an easing ("inOutQuad").
const char* ease_name(Ease kind);

}  // namespace fr::tween

namespace fr {
template <class E>
struct EnumNames;

template <>
struct EnumNames<tween::Ease> {
    using E = tween::Ease;
    static constexpr std::pair<E, const char*> values[] = {
        {E::linear, "linear"},
        {E::in_sine, "inSine"},
        {E::out_sine, "outSine"},
        {E::in_out_sine, "inOutSine"},
        {E::in_quad, "inQuad"},
        {E::out_quad, "outQuad"},
        {E::in_out_quad, "inOutQuad"},
        {E::in_cubic, "inCubic"},
        {E::out_cubic, "outCubic"},
        {E::in_out_cubic, "inOutCubic"},
        {E::in_quart, "inQuart"},
        {E::out_quart, "outQuart"},
        {E::in_out_quart, "inOutQuart"},
        {E::in_quint, "inQuint"},
        {E::out_quint, "outQuint"},
        {E::in_out_quint, "inOutQuint"},
        {E::in_expo, "inExpo"},
        {E::out_expo, "outExpo"},
        {E::in_out_expo, "inOutExpo"},
        {E::in_circ, "inCirc"},
        {E::out_circ, "outCirc"},
        {E::in_out_circ, "inOutCirc"},
        {E::in_back, "inBack"},
        {E::out_back, "outBack"},
        {E::in_out_back, "inOutBack"},
        {E::in_elastic, "inElastic"},
        {E::out_elastic, "outElastic"},
        {E::in_out_elastic, "inOutElastic"},
        {E::in_bounce, "inBounce"},
        {E::out_bounce, "outBounce"},
        {E::in_out_bounce, "inOutBounce"},
    };
};
}  // namespace fr
