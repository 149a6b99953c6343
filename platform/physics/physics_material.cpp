#include "platform/physics/physics_material.hpp"

#include <algorithm>
#include <string>

#include "platform/core/log.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/core/text_format.hpp"

namespace fr::physics {

void PhysicsMaterial::describe(TypeInfo<PhysicsMaterial>& t) {
    t.field("dynamicFriction", &PhysicsMaterial::dynamic_friction);
    t.field("staticFriction", &PhysicsMaterial::static_friction);
    t.field("bounciness", &PhysicsMaterial::bounciness);
    t.field("frictionCombine", &PhysicsMaterial::friction_combine);
    t.field("bounceCombine", &PhysicsMaterial::bounce_combine);
}

void PhysicsMaterial::validate() {
    auto clamp_field = [this](float& value, float lo, float hi, const char* field) {
        float fixed = std::clamp(value, lo, hi);
        if (fixed == value) return;
        log::warning("PhysicsMaterial on '" + object().name() + "': " + field + " " + format_number(value) +
                     " is outside " + format_number(lo) + ".." + format_number(hi) + "; " + format_number(fixed) +
                     " is used");
        value = fixed;
    };
    constexpr float k_max_friction = 1e6f;
    clamp_field(dynamic_friction, 0, k_max_friction, "dynamicFriction");
    clamp_field(static_friction, 0, k_max_friction, "staticFriction");
    clamp_field(bounciness, 0, 1, "bounciness");
}

float combine(float a, CombineMode mode_a, float b, CombineMode mode_b) {
    switch (std::max(mode_a, mode_b)) {
        case CombineMode::average: return (a + b) * 0.5f;
        case CombineMode::minimum: return std::min(a, b);
        case CombineMode::multiply: return a * b;
        case CombineMode::maximum: return std::max(a, b);
    }
    return (a + b) * 0.5f;
}

}  // namespace fr::physics
