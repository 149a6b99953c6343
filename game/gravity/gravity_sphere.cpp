/*
 * Computes the pull of a spherical shell of gravity from radii that derive has put in order. The
 * constructor calls derive directly, wake and validate lead to it, and GetGravity assumes its
 * ordering and cached slopes.
 */
#include "game/gravity/gravity_sphere.hpp"

#include <algorithm>

#include "platform/core/scene_object.hpp"

namespace fr::game {

void GravitySphere::describe(TypeInfo<GravitySphere>& t) {
    t.field("gravity", &GravitySphere::gravity);
    t.field("outerRadius", &GravitySphere::outerRadius);
    t.field("outerFalloffRadius", &GravitySphere::outerFalloffRadius);
    t.field("innerFalloffRadius", &GravitySphere::innerFalloffRadius);
    t.field("innerRadius", &GravitySphere::innerRadius);
}

void GravitySphere::derive() {
    // In this order: each radius is at least the one inside it.
    innerFalloffRadius = std::max(innerFalloffRadius, 0.0f);
    innerRadius = std::max(innerRadius, innerFalloffRadius);
    outerRadius = std::max(outerRadius, innerRadius);
    outerFalloffRadius = std::max(outerFalloffRadius, outerRadius);
    // The default radii 1, 5, 10 and 15 give slopes of 1/4 inside and 1/5 outside.
    innerFalloffFactor = 1.0f / (innerRadius - innerFalloffRadius);
    outerFalloffFactor = 1.0f / (outerFalloffRadius - outerRadius);
}

void GravitySphere::validate() {
    derive();
}

Vec3 GravitySphere::GetGravity(Vec3 position) const {
    Vec3 vector = transform().position() - position;
    float distance = vector.length();
    // The test for 0 matters when innerFalloffRadius is 0: the centre then passes the other two
    // tests and would be divided by.
    if (distance > outerFalloffRadius || distance < innerFalloffRadius || distance == 0) return {};
    // Includes the normalisation of vector. With the default radii the strength is 0.6 of gravity
    // at 12 m and 0.5 at 3 m.
    float g = gravity / distance;
    if (distance > outerRadius)
        g *= 1 - (distance - outerRadius) * outerFalloffFactor;
    else if (distance < innerRadius)
        g *= 1 - (innerRadius - distance) * innerFalloffFactor;
    return vector * g;
}

}  // namespace fr::game
