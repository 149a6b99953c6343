/*
 * Turns a screen press into a ray from the main camera and passes the tap to the hit object's
 * components.
 */
#include "platform/physics/collider_taps.hpp"

#include "platform/core/world.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/view/camera.hpp"

namespace fr::physics {

ColliderTaps::ColliderTaps(World&) {}

bool ColliderTaps::tap(World& world, Vec2 screen_pixels) {
    const view::Camera* camera = view::Camera::main(world);
    if (!camera) return false;
    Ray ray = camera->screen_point_to_ray(screen_pixels);
    PhysicsWorld& physics = world.system<PhysicsWorld>();
    // Transform changes otherwise wait for the next physics step, so the ray would test old poses.
    physics.sync_transforms();
    RaycastHit hit;
    float reach = camera->far_clip_plane - camera->near_clip_plane;
    if (!physics.raycast(ray.origin, ray.direction, hit, reach, mask, QueryTriggers::collide)) return false;
    SceneObject& target = hit.collider->object();
    const auto& list = target.components();
    const std::size_t count = list.size();
    // Components added by a handler are not called, since `count` is fixed beforehand; rechecking
    // `size()` keeps the index valid if one is removed.
    for (std::size_t i = 0; i < count && i < list.size(); ++i) list[i]->on_tap();
    return true;
}

}  // namespace fr::physics
