#pragma once
// Helpers for the physics tests: small scenes built in code on a real World and a real Bullet
// world, and a component that writes down every contact callback it receives.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/scene_object.hpp"
#include "platform/core/world.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/collision.hpp"
#include "platform/physics/mesh_collider.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/primitive_colliders.hpp"
#include "platform/physics/rigid_body.hpp"

namespace fr::physics::test {

inline constexpr float k_step = Time::k_fixed_step;

/// Writes "<own object> <callback> <other object>" for every contact callback (disabled or not).
struct Recorder : Component {
    std::vector<std::string>* journal = nullptr;
    int trigger_stays = 0;
    int collision_stays = 0;
    // The last collision seen (enter or stay), copied out of the callback.
    std::vector<ContactPoint> contacts;
    Collider* other = nullptr;
    RigidBody* other_body = nullptr;
    Collider* this_collider = nullptr;
    Vec3 impulse;

    void note(const char* what, const Collider& c) {
        if (journal) journal->push_back(object().name() + " " + what + " " + c.object().name());
    }
    void keep(const Collision& col) {
        contacts.assign(col.contacts.begin(), col.contacts.end());
        other = col.collider;
        other_body = col.rigidbody;
        this_collider = col.this_collider;
        impulse = col.impulse;
    }
    void on_trigger_enter(Collider& c) override { note("trigger-enter", c); }
    void on_trigger_stay(Collider& c) override {
        ++trigger_stays;
        note("trigger-stay", c);
    }
    void on_trigger_exit(Collider& c) override { note("trigger-exit", c); }
    void on_collision_enter(const Collision& col) override {
        keep(col);
        note("collision-enter", *col.collider);
    }
    void on_collision_stay(const Collision& col) override {
        ++collision_stays;
        keep(col);
        note("collision-stay", *col.collider);
    }
    void on_collision_exit(const Collision& col) override { note("collision-exit", *col.collider); }
};

class PhysicsScene : public ::testing::Test {
  protected:
    PhysicsWorld& physics() { return world.system<PhysicsWorld>(); }
    void run_steps(int n) {
        for (int i = 0; i < n; ++i) world.step_frame(k_step);
    }
    /// A static box whose top face is at y = top (20 × 1 × 20 by default).
    SceneObject& make_floor(float top = 0.0f, Vec3 size = {20, 1, 20}, std::string name = "floor") {
        SceneObject& o = world.create_object(std::move(name));
        o.transform().set_position({0, top - size.y * 0.5f, 0});
        o.add_component<BoxCollider>().set_size(size);
        return o;
    }
    SceneObject& make_ball(Vec3 position, float radius = 0.5f, std::string name = "ball") {
        SceneObject& o = world.create_object(std::move(name));
        o.transform().set_position(position);
        o.add_component<RigidBody>();
        o.add_component<SphereCollider>().set_radius(radius);
        return o;
    }
    SceneObject& make_trigger(Vec3 position, Vec3 size, std::string name = "zone") {
        SceneObject& o = world.create_object(std::move(name));
        o.transform().set_position(position);
        auto& box = o.add_component<BoxCollider>();
        box.set_size(size);
        box.set_trigger(true);
        return o;
    }
    Recorder& record(SceneObject& o) {
        auto& r = o.add_component<Recorder>();
        r.journal = &journal;
        return r;
    }
    /// The journal lines written since the last call.
    std::vector<std::string> take() { return std::exchange(journal, {}); }
    static int count(const std::vector<std::string>& lines, const std::string& line) {
        int n = 0;
        for (const auto& l : lines) n += l == line;
        return n;
    }

    World world;
    std::vector<std::string> journal;
};

using Lines = std::vector<std::string>;

}  // namespace fr::physics::test
