#pragma once
// Frustum: the six planes of a view-projection matrix (a camera's, or the light's for the shadow
// map), and the test the passes use to leave out what cannot reach the picture.
//
// The test is conservative: a box is dropped only when it lies wholly outside one plane, so a box
// partly inside, or one that only straddles a corner of the volume, is always kept (drawing a
// little too much is correct, dropping a visible piece is not). Boxes are a mesh's local bounds
// carried into world space by its object-to-world matrix: the test uses the world box round
// them, which is larger than the mesh for rotated objects, never smaller.
// The planes follow OpenGL's clip space: −w ≤ x, y, z ≤ w.

#include "platform/math/quat.hpp"
#include "platform/math/vec.hpp"

namespace fr::render {

class Frustum {
  public:
    /// The volume that `view_projection` (world → clip space) maps into the clip cube.
    static Frustum from_view_projection(const Mat4& view_projection);

    /// False only when the box (local bounds lo..hi, carried by `to_world`) is wholly outside.
    bool intersects(const Mat4& to_world, Vec3 lo, Vec3 hi) const;
    /// The same for a box already in world space.
    bool intersects_world_box(Vec3 centre, Vec3 half_size) const;

  private:
    struct Plane {
        Vec3 normal;  // points into the volume (not unit: only signs matter)
        float offset = 0;
    };
    Plane planes_[6];
};

}  // namespace fr::render
