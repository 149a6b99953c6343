#pragma once
// Test support for the swipe runner: the runner as a level builds it (RigidBody, SphereCollider,
// Move, a spinning child "Sub_ball", fruit models), its camera object (view::Camera and a
// CameraFollow chasing the runner) and its tutorial hint, in the real physics world.

#include <functional>
#include <vector>

#include "game/cameras/camera_follow.hpp"
#include "game/player/move.hpp"
#include "platform/core/world.hpp"
#include "platform/physics/primitive_colliders.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/view/camera.hpp"

namespace fr::game::test {

struct RunnerParts {
    SceneObject* object = nullptr;
    physics::RigidBody* body = nullptr;
    physics::SphereCollider* collider = nullptr;
    Move* move = nullptr;
    SceneObject* sub_ball = nullptr;
    std::vector<SceneObject*> fruits;
    SceneObject* camera_object = nullptr;
    view::Camera* camera = nullptr;
    CameraFollow* follow = nullptr;
    SceneObject* tutor = nullptr;
};

/// Builds the runner at `position` with three fruit models (radii 0.5, 0.6, 0.7) and its camera
/// turned by `camera_euler` (degrees). `configure` may set level data before the objects wake.
inline RunnerParts make_runner(World& world, Vec3 position, Vec3 camera_euler = {},
                               const std::function<void(RunnerParts&)>& configure = {}) {
    RunnerParts r;
    r.camera_object = &world.create_object("Runner_Camera");
    r.camera_object->set_active(false);
    r.camera_object->transform().set_rotation(Quat::from_euler(camera_euler));
    r.camera = &r.camera_object->add_component<view::Camera>();
    r.follow = &r.camera_object->add_component<CameraFollow>();
    r.tutor = &world.create_object("Swipe_Tutor");

    SceneObject& o = world.create_object("Runner");
    o.set_active(false);
    o.set_tag("Player");
    o.transform().set_position(position);
    r.object = &o;
    r.body = &o.add_component<physics::RigidBody>();
    r.collider = &o.add_component<physics::SphereCollider>();
    r.sub_ball = &world.create_object("Sub_ball", &o.transform());
    for (const char* name : {"Apple", "Orange", "Pear"})
        r.fruits.push_back(&world.create_object(name, &r.sub_ball->transform()));
    r.move = &o.add_component<Move>();
    r.move->Playercamera = Ref<view::Camera>(r.camera);
    r.move->cameraFollow = Ref<CameraFollow>(r.follow);
    r.move->TutorText = Ref<SceneObject>(r.tutor);
    r.move->Sub_ball = Ref<SceneObject>(r.sub_ball);
    for (SceneObject* f : r.fruits) r.move->All_Fruit.emplace_back(f);
    r.move->Fruit_Collider_radius = {0.5f, 0.6f, 0.7f};
    r.follow->target = Ref<SceneObject>(&o);
    if (configure) configure(r);
    r.camera_object->set_active(true);
    o.set_active(true);
    return r;
}

}  // namespace fr::game::test
