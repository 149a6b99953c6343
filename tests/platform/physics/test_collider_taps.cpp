// Taps on colliders: a press goes through the main camera's pointer ray to the first collider
// hit, after the interface (a system with a higher tap priority) had its chance.

#include "physics_test_scene.hpp"
#include "platform/physics/collider_taps.hpp"
#include "platform/view/camera.hpp"

using namespace fr;
using namespace fr::physics;
using namespace fr::physics::test;

namespace {

struct TapCounter : Component {
    int taps = 0;
    void on_tap() override { ++taps; }
};

/// Stands in for the interface: asks first and takes every press while `take` is set.
struct FrontSystem : WorldSystem {
    explicit FrontSystem(World&) {}
    int tap_priority() const override { return 100; }
    bool tap(World&, Vec2) override {
        // The press is counted before the answer, so one that is let through still raises `asked`.
        // Returning true keeps it from systems of lower priority.
        ++asked;
        return take;
    }
    bool take = false;
    int asked = 0;
};

class ColliderTapsTest : public PhysicsScene {
  protected:
    // The camera stands 10 units from a box at the origin, so the ray through the screen centre
    // meets the box. The box's object carries two counters, one of them disabled.
    void SetUp() override {
        SceneObject& cam = world.create_object("camera");
        cam.set_tag("MainCamera");
        cam.transform().set_position({0, 0, -10});
        camera = &cam.add_component<view::Camera>();
        SceneObject& box = world.create_object("box");
        box.add_component<BoxCollider>();
        counter = &box.add_component<TapCounter>();
        disabled = &box.add_component<TapCounter>();
        disabled->set_enabled(false);
        run_steps(1);
    }
    // Press and release each get a frame of their own, so the next call starts with the pointer up
    // and counts as a new press.
    void press(Vec2 at) {
        world.input().feed_press(at);
        world.step_frame(k_step);
        world.input().feed_release();
        world.step_frame(k_step);
    }
    Vec2 centre() const { return world.input().screen_size() * 0.5f; }

    view::Camera* camera = nullptr;
    TapCounter* counter = nullptr;
    TapCounter* disabled = nullptr;
};

}  // namespace

TEST_F(ColliderTapsTest, APressOnAColliderTapsEveryComponentOfItsObject) {
    press(centre());
    EXPECT_EQ(counter->taps, 1);
    EXPECT_EQ(disabled->taps, 1) << "disabled components hear taps too";
    press({10, 10});
    EXPECT_EQ(counter->taps, 1) << "a press beside the box hits nothing";
    EXPECT_EQ(world.system<ColliderTaps>().tap_priority(), 0);
}

TEST_F(ColliderTapsTest, TheInterfaceAsksFirstAndMayTakeThePress) {
    // The first request for this system brings it into the world; the other tests run without it.
    auto& front = world.system<FrontSystem>();
    press(centre());
    EXPECT_EQ(front.asked, 1);
    EXPECT_EQ(counter->taps, 1) << "not taken by the interface: the collider gets it";
    front.take = true;
    press(centre());
    EXPECT_EQ(front.asked, 2);
    EXPECT_EQ(counter->taps, 1);
}

TEST_F(ColliderTapsTest, OrthographicCamerasAndTriggersWork) {
    camera->orthographic = true;
    camera->orthographic_size = 5;
    SceneObject& side = world.create_object("side");
    side.transform().set_position({2, 0, 0});
    auto& zone = side.add_component<SphereCollider>();
    zone.set_radius(0.3f);
    zone.set_trigger(true);
    auto& side_counter = side.add_component<TapCounter>();
    Vec2 size = world.input().screen_size();
    // The orthographic size is half the view's height, so half its width is 5 times the aspect
    // ratio. On a 16:9 screen that is about 8.89, and x = 2 maps to (2 / 8.89 + 1) / 2 ≈ 0.61 of
    // the screen's width.
    float half_width = 5 * size.x / size.y;
    press({(2 / half_width + 1) * 0.5f * size.x, size.y * 0.5f});
    EXPECT_EQ(side_counter.taps, 1);
    EXPECT_EQ(counter->taps, 0);
}

TEST_F(ColliderTapsTest, ThereIsNoTapWithoutAMainCamera) {
    camera->set_enabled(false);
    press(centre());
    EXPECT_EQ(counter->taps, 0);
}

TEST_F(ColliderTapsTest, AColliderMovedThisFrameIsTappedWhereItIsNow) {
    world.find_object("box")->transform().set_position({50, 0, 0});
    // With time stopped, the tap itself has to see the moved transform: the ray through the centre
    // must miss the place the box has just left.
    world.set_time_scale(0);  // no physics step between the move and the tap
    press(centre());
    EXPECT_EQ(counter->taps, 0);
}
