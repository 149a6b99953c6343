#pragma once
// GravityBox: gravity towards the faces of a box, from outside and from inside.
//
// The box is centred on the object's position, turned with its rotation, and sized by
// boundaryDistance alone (half sizes along the local axes; the object's scale plays no part).
// Outside, a point is pulled towards the nearest point of the box's surface: full strength up to
// outerDistance from the box, falling linearly to 0 at outerFalloffDistance, nothing farther.
// Inside, a point is pulled away from its nearest face (towards the box's centre plane) along
// that face's axis: full strength up to innerDistance from the face, falling linearly to 0 at
// innerFalloffDistance, nothing deeper. Equal face distances go to the later axis (y over x,
// z over both); a point exactly on a face plane counts as inside on that axis. With the default
// distances (all 0) a box pulls only at points exactly on a face.
// The four distances have the editor range 0 or more (declared with the fields; the loader clamps).
// validate() orders the fields and derives the two factors (1 / band width,
// infinite for a band of zero width, which the pull never uses); it runs after level data is
// read, whenever it is edited, and when the component wakes.

#include "game/gravity/gravity_source.hpp"

namespace fr::game {

class GravityBox : public GravitySource {
  public:
    // Level data, in declaration order (metres, m/s²); the editor keeps the four distances at 0
    // or more.
    float gravity = 9.81f;
    Vec3 boundaryDistance{1, 1, 1};
    float innerDistance = 0;
    float innerFalloffDistance = 0;
    float outerDistance = 0;
    float outerFalloffDistance = 0;
    // Derived by validate()
    float innerFalloffFactor = 0;
    float outerFalloffFactor = 0;

    GravityBox() { derive(); }
    static void describe(TypeInfo<GravityBox>& t);
    Vec3 GetGravity(Vec3 position) const override;
    /// Applies the editor's minimums (with a warning naming the object), then the box rules.
    void validate() override;
    void wake() override { derive(); }

  private:
    void derive();
};

}  // namespace fr::game
