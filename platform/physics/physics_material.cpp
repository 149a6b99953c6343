/*
 * Declares the level-data fields of a surface material with their allowed ranges, and merges the
 * coefficients of two touching surfaces into one.
 */
#include "platform/physics/physics_material.hpp"

#include <algorithm>
#include <string>

#include "platform/core/log.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/core/text_format.hpp"

namespace fr::physics {

void PhysicsMaterial::describe(TypeInfo<PhysicsMaterial>& t) {
    constexpr double k_max_friction = 1e6;
    t.field("dynamicFriction", &PhysicsMaterial::dynamic_friction).range(0, k_max_friction);
    t.field("staticFriction", &PhysicsMaterial::static_friction).range(0, k_max_friction);
    t.field("bounciness", &PhysicsMaterial::bounciness).range(0, 1);
    t.field("frictionCombine", &PhysicsMaterial::friction_combine);
    t.field("bounceCombine", &PhysicsMaterial::bounce_combine);
}

float combine(float a, CombineMode mode_a, float b, CombineMode mode_b) {
    // The larger enum value decides, so the declaration order of CombineMode is the precedence and
    // must not be rearranged. Values 0.6 (average) and 0.5 (multiply) give 0.3.
    switch (std::max(mode_a, mode_b)) {
        case CombineMode::average:
            return (a + b) * 0.5f;
        case CombineMode::minimum:
            return std::min(a, b);
        case CombineMode::multiply:
            return a * b;
        case CombineMode::maximum:
            return std::max(a, b);
    }
    // Reached only by a value outside the enum, which is treated as average.
    return (a + b) * 0.5f;
}

}  // namespace fr::physics
