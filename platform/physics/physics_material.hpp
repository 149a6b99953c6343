#pragma once
// PhysicsMaterial: friction and bounce shared by every collider that refers to it.
//
// Form: a component on a scene object of the level (for example an object "Materials" holding
// one PhysicsMaterial per surface kind). A collider refers to it through its "material" field,
// {"ref": "ice"}, and any number of colliders may share one. The world reads the material of
// both colliders of every contact at every physics step, so changing a field at run time acts on
// all colliders that share it from the next step on; nothing needs to be re-applied. A collider
// without a material behaves as the defaults below. The material's own object need not be
// active, and its `enabled` flag plays no part.
//
// Combining: the two colliders' values are combined by the combine mode; when the two sides ask
// for different modes the one listed later wins (average < minimum < multiply < maximum).
// Static friction acts while the surfaces do not slide against each other (relative tangential
// speed below 1 cm/s), dynamic friction while they slide. Bounce is the restitution (0 = no
// bounce, 1 = no energy lost); impacts slower than 2 m/s do not bounce.

#include "platform/core/component.hpp"
#include "platform/core/type_info.hpp"

namespace fr::physics {

enum class CombineMode { average, minimum, multiply, maximum };

class PhysicsMaterial : public Component {
  public:
    // Level data
    float dynamic_friction = 0.6f;  ///< 0 or more; coefficient while sliding
    float static_friction = 0.6f;   ///< 0 or more; coefficient while at rest on the surface
    float bounciness = 0.0f;        ///< 0..1
    CombineMode friction_combine = CombineMode::average;
    CombineMode bounce_combine = CombineMode::average;

    /// The ranges are declared with the fields; the loader clamps level data into them.
    static void describe(TypeInfo<PhysicsMaterial>& t);
};

/// Combines two coefficients the way two materials in contact ask for.
float combine(float a, CombineMode mode_a, float b, CombineMode mode_b);

}  // namespace fr::physics

namespace fr {
template <>
struct EnumNames<physics::CombineMode> {
    static constexpr std::pair<physics::CombineMode, const char*> values[] = {
        {physics::CombineMode::average, "Average"},
        {physics::CombineMode::minimum, "Minimum"},
        {physics::CombineMode::multiply, "Multiply"},
        {physics::CombineMode::maximum, "Maximum"},
    };
};
}  // namespace fr
