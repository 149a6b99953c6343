/*
 * Gives a constant pull against the object's up direction, cut off above a set height.
 */
#include "game/gravity/gravity_plane.hpp"

#include "platform/core/scene_object.hpp"

namespace fr::game {

void GravityPlane::describe(TypeInfo<GravityPlane>& t) {
    t.field("gravity", &GravityPlane::gravity);
    t.field("range", &GravityPlane::range).min(0);
}

Vec3 GravityPlane::GetGravity(Vec3 position) const {
    const Transform& t = transform();
    Vec3 up = t.up();
    float distance = dot(up, position - t.position());
    // The distance is signed: points below the plane are negative and pass.
    if (distance > range) return {};
    return up * -gravity;
}

}  // namespace fr::game
