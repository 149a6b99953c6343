#pragma once
// GravitySphere: gravity towards a centre, in a shell with linear falloff bands inside and out.
//
// The pull points at the object's position. It has full strength `gravity` between innerRadius
// and outerRadius; from outerRadius it falls linearly to 0 at outerFalloffRadius (nothing
// beyond); below innerRadius it falls linearly to 0 at innerFalloffRadius (nothing closer).
// The two derived factors are 1 / (band width); a band of zero width gives an infinite factor,
// which the pull never uses. They are recomputed by validate() (after level data is read and
// whenever it is edited, and when the component wakes); code that changes the radii calls
// validate(). At the exact centre there is no direction to pull in: the pull is (0, 0, 0).

#include "game/gravity/gravity_source.hpp"

namespace fr::game {

class GravitySphere : public GravitySource {
  public:
    // Level data, in declaration order (metres, m/s²); the editor keeps the radii at 0 or more.
    float gravity = 9.81f;
    float outerRadius = 10.0f;
    float outerFalloffRadius = 15.0f;
    float innerFalloffRadius = 1.0f;
    float innerRadius = 5.0f;
    // Derived by validate()
    float innerFalloffFactor = 0;
    float outerFalloffFactor = 0;

    GravitySphere() { derive(); }
    static void describe(TypeInfo<GravitySphere>& t);
    Vec3 GetGravity(Vec3 position) const override;
    /// Orders the radii (inner falloff ≤ inner ≤ outer ≤ outer falloff) and derives the factors.
    void validate() override;
    void wake() override { validate(); }

  private:
    void derive();
};

}  // namespace fr::game
