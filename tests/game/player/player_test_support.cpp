/*
 * Builds small physics scenes around a real World and moves them along. The player and the boxes
 * are filled while inactive and switched on last, so their components do not wake with half-set
 * data. Tests then advance the scene with step and use place to put the body somewhere new at
 * rest.
 */
#include "player_test_support.hpp"

#include "platform/render/mesh_renderer.hpp"

namespace fr::game::test {

PlayerParts make_player(World& world, Vec3 position, const std::function<void(MovingSphere&)>& configure) {
    PlayerParts p;
    SceneObject& o = world.create_object("Player");
    o.set_active(false);
    o.set_tag("Player");
    o.transform().set_position(position);
    p.object = &o;
    p.body = &o.add_component<physics::RigidBody>();
    p.collider = &o.add_component<physics::SphereCollider>();
    SceneObject& ball = world.create_object("Ball", &o.transform());
    ball.add_component<render::MeshRenderer>().mesh = render::PrimitiveMesh::sphere;
    p.ball = &ball;
    p.sphere = &o.add_component<MovingSphere>();
    p.sphere->ball = Ref<SceneObject>(&ball);
    // Runs before the ranges and validate(), so values a test sets here go through both, as level
    // data would.
    if (configure) configure(*p.sphere);
    // Fields set in code the way the level editor sets them: its ranges apply, then validate().
    apply_declared_ranges(*p.sphere, "MovingSphere");
    p.sphere->validate();
    o.set_active(true);
    return p;
}

SceneObject& make_box(World& world, const std::string& name, Vec3 size, Vec3 center, Vec3 euler, int layer,
                      const std::string& tag, bool trigger) {
    SceneObject& o = world.create_object(name);
    o.set_active(false);
    o.transform().set_position(center);
    o.transform().set_rotation(Quat::from_euler(euler));
    o.set_layer(layer);
    o.set_tag(tag);
    auto& box = o.add_component<physics::BoxCollider>();
    box.set_size(size);
    box.set_trigger(trigger);
    o.set_active(true);
    return o;
}

GravityPlane& make_gravity_plane(World& world) {
    auto& plane = world.create_object("Gravity").add_component<GravityPlane>();
    plane.range = 100;
    return plane;
}

Vec3 top_normal(Vec3 euler) {
    // Turns the world's up axis by the box's rotation; with no rotation the result is (0, 1, 0).
    return Quat::from_euler(euler) * Vec3::up();
}

void step(World& world, int n) {
    for (int i = 0; i < n; ++i) world.step_frame(0.02f);
}

void place(PlayerParts& p, Vec3 position) {
    // Both velocities are cleared as well, otherwise the body would carry its old motion and spin
    // into the new position.
    p.body->set_position(position);
    p.body->set_velocity({});
    p.body->set_angular_velocity({});
}

}  // namespace fr::game::test
