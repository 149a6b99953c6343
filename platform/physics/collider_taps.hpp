#pragma once
// ColliderTaps: turns a press into a tap on the first collider under the pointer.
//
// A WorldSystem made together with the PhysicsWorld. In frame step 4 the World offers a press
// that went down this frame to the systems in descending tap priority; the interface asks first
// (priority 100), this system comes after it (priority 0). It casts a ray from the main camera
// (view::Camera::main) through the pointer — perspective or orthographic, from the camera's
// field of view or size, near clip and aspect — against every layer, triggers included, after
// taking over moved transforms, and calls on_tap() on every component of the first hit
// collider's object, enabled or not. A press that hits a collider is taken; a press without a
// main camera or without a hit is left to later systems.

#include "platform/core/layer_mask.hpp"
#include "platform/core/world_system.hpp"

namespace fr::physics {

class ColliderTaps : public WorldSystem {
  public:
    static constexpr int k_priority = 0;

    explicit ColliderTaps(World& world);
    int tap_priority() const override { return k_priority; }
    bool tap(World& world, Vec2 screen_pixels) override;

    /// Layers that can be tapped (all by default).
    LayerMask mask = LayerMask::everything();
};

}  // namespace fr::physics
