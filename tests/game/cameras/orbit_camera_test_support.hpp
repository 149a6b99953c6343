#pragma once
// Test support for the orbit camera: a World with a focus object ("Player") and a camera object
// carrying a real view::Camera and an OrbitCamera whose level data the test sets before it
// wakes. Frames are 1/60 s unless a test steps another length.

#include <gtest/gtest.h>

#include <functional>

#include "game/cameras/orbit_camera.hpp"
#include "game/gravity/custom_gravity.hpp"
#include "platform/core/world.hpp"
#include "platform/view/camera.hpp"

namespace fr::game::test {

inline constexpr float k_frame = 1.0f / 60.0f;

class OrbitCameraScene {
  public:
    OrbitCameraScene() {
        player = &world.create_object("Player");
        player->set_tag("Player");
        camera_object = &world.create_object("Orbit Camera");
        camera_object->set_active(false);  // woken by wake_camera(), after the test set its data
        camera = &camera_object->add_component<view::Camera>();
        orbit = &camera_object->add_component<OrbitCamera>();
        orbit->focus = player;
    }

    /// Applies the level-data rules (as a scene load does) and wakes the camera.
    void wake_camera(const std::function<void(OrbitCamera&)>& data = {}) {
        if (data) data(*orbit);
        orbit->validate();
        camera_object->set_active(true);
    }
    void frame(float seconds = k_frame) { world.step_frame(seconds); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    Vec3 camera_up() const { return orbit->gravityAlignment * Vec3::up(); }

    World world;
    SceneObject* player = nullptr;
    SceneObject* camera_object = nullptr;
    view::Camera* camera = nullptr;
    OrbitCamera* orbit = nullptr;
};

class OrbitCameraTest : public ::testing::Test, public OrbitCameraScene {
  protected:
    void SetUp() override {
        ASSERT_TRUE(CustomGravity::sources().empty()) << "a test left a gravity source listed";
    }
};

}  // namespace fr::game::test
