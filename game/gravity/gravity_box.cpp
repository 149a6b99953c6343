/*
 * Works out the pull of a box-shaped gravity source at a world point. The constructor, wake and
 * validate all go through derive, which orders the distances and caches the two falloff slopes
 * that GetGravity relies on. GetGravity takes the point into the box's unscaled local frame,
 * follows an outside or an inside branch there, and turns the result back to world space.
 */
#include "game/gravity/gravity_box.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/scene_object.hpp"

namespace fr::game {

void GravityBox::describe(TypeInfo<GravityBox>& t) {
    t.field("gravity", &GravityBox::gravity);
    t.field("boundaryDistance", &GravityBox::boundaryDistance);
    t.field("innerDistance", &GravityBox::innerDistance).min(0);
    t.field("innerFalloffDistance", &GravityBox::innerFalloffDistance).min(0);
    t.field("outerDistance", &GravityBox::outerDistance).min(0);
    t.field("outerFalloffDistance", &GravityBox::outerFalloffDistance).min(0);
}

void GravityBox::derive() {
    // In this order (outerDistance itself is left as it is).
    boundaryDistance = {std::max(boundaryDistance.x, 0.0f), std::max(boundaryDistance.y, 0.0f),
                        std::max(boundaryDistance.z, 0.0f)};
    // The centre plane of the thinnest axis lies this deep, so capping both inner distances here
    // keeps the bands of opposite faces from overlapping.
    float max_inner = std::min({boundaryDistance.x, boundaryDistance.y, boundaryDistance.z});
    innerDistance = std::min(innerDistance, max_inner);
    innerFalloffDistance = std::max(std::min(innerFalloffDistance, max_inner), innerDistance);
    outerFalloffDistance = std::max(outerFalloffDistance, outerDistance);
    // A band of zero width makes this infinite. GetGravity multiplies by it only for a distance
    // strictly above the lower limit and not above the upper one, which equal limits rule out.
    innerFalloffFactor = 1.0f / (innerFalloffDistance - innerDistance);
    outerFalloffFactor = 1.0f / (outerFalloffDistance - outerDistance);
}

void GravityBox::validate() {
    derive();
}

Vec3 GravityBox::GetGravity(Vec3 position) const {
    const Transform& t = transform();
    Vec3 p = t.inverse_transform_direction(position - t.position());  // rotation only
    const Vec3 b = boundaryDistance;
    Vec3 vector{};
    int outside = 0;
    for (int axis = 0; axis < 3; ++axis) {
        if (p[axis] > b[axis]) {
            vector[axis] = b[axis] - p[axis];
            ++outside;
        } else if (p[axis] < -b[axis]) {
            vector[axis] = -b[axis] - p[axis];
            ++outside;
        }
    }
    if (outside > 0) {
        // Exactly one axis out: the distance to that face; more: to the nearest edge or corner.
        float distance = outside == 1 ? std::fabs(vector.x + vector.y + vector.z) : vector.length();
        if (distance > outerFalloffDistance) return {};
        // Dividing by the distance normalises vector in the later product: 2 m off one face,
        // vector is (-2, 0, 0) and g is gravity / 2, so the pull has length gravity.
        float g = gravity / distance;
        if (distance > outerDistance) g *= 1 - (distance - outerDistance) * outerFalloffFactor;
        return t.transform_direction(vector * g);
    }
    // Depth below each pair of faces. With half sizes of 1 and p = (0.8, 0, 0), d is (0.2, 1, 1):
    // x is nearest and the pull is -g along x.
    Vec3 d{b.x - std::fabs(p.x), b.y - std::fabs(p.y), b.z - std::fabs(p.z)};
    int axis = (d.x < d.y && d.x < d.z) ? 0 : (d.y < d.z ? 1 : 2);
    float face = d[axis];
    if (face > innerFalloffDistance) return {};
    float g = gravity;
    if (face > innerDistance) g *= 1 - (face - innerDistance) * innerFalloffFactor;
    Vec3 pull{};
    pull[axis] = p[axis] > 0 ? -g : g;
    return t.transform_direction(pull);
}

}  // namespace fr::game
