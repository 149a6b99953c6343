#pragma once
// GravityPlane: full-strength gravity towards a plane, up to `range` above it and everywhere
// below it.
//
// The plane goes through the object's position with the object's up direction as its normal.
// At a point whose height above the plane (along that normal) is at most `range` the pull is
// up × −gravity; higher up there is none. There is no falloff and no derived state.

#include "game/gravity/gravity_source.hpp"

namespace fr::game {

class GravityPlane : public GravitySource {
  public:
    // Level data
    float gravity = 9.81f;  ///< strength of the pull, m/s²
    float range = 1.0f;     ///< metres above the plane up to which it pulls; editor range 0 or more

    static void describe(TypeInfo<GravityPlane>& t);
    Vec3 GetGravity(Vec3 position) const override;
};

}  // namespace fr::game
