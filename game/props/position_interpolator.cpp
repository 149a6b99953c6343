/*
 * Turns a fraction into a world position and moves a body, or this object, there.
 */
#include "game/props/position_interpolator.hpp"

#include "platform/core/transform.hpp"

namespace fr::game {

void PositionInterpolator::describe(TypeInfo<PositionInterpolator>& t) {
    using P = PositionInterpolator;
    t.field("body", &P::body);
    t.field("from", &P::from);
    t.field("to", &P::to);
    t.field("relativeTo", &P::relativeTo);
    t.call("Interpolate", &P::Interpolate);
}

Vec3 PositionInterpolator::PointAt(float t) const {
    Vec3 a = from, b = to;
    if (relativeTo) {
        // Converting the end points on every call lets the path follow relativeTo when it moves.
        const Transform& frame = relativeTo->transform();
        a = frame.transform_point(from);
        b = frame.transform_point(to);
    }
    // Between 2 and 6 on one axis, 0.25 gives 3 and 1.5 gives 8.
    return a + (b - a) * t;
}

void PositionInterpolator::Interpolate(float t) {
    const Vec3 p = PointAt(t);
    if (body)
        body->move_position(p);
    else
        transform().set_position(p);
}

}  // namespace fr::game
