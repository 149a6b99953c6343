// The pointer from window events to the game: a press on an interface widget reaches the widget
// and never also taps the collider behind it; a press beside it taps the collider — through the
// window's event pump, the interface and the physics module's collider taps, all real.

#include <gtest/gtest.h>

#include "platform/core/world.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/primitive_colliders.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/rect_node.hpp"
#include "platform/ui/selectable.hpp"
#include "platform/view/camera.hpp"
#include "platform/window/input_pump.hpp"

using namespace fr;

namespace {

struct TapCounter : Component {
    int taps = 0;
    void on_tap() override { ++taps; }
};

class PointerRouting : public ::testing::Test {
  protected:
    PointerRouting() : pump(world.input()) {
        pump.set_sizes({540, 960}, {540, 960});
        world.system<physics::PhysicsWorld>();
        auto& cam = world.create_object("Main Camera");
        cam.set_tag("MainCamera");
        cam.transform().set_position({0, 0, -10});
        cam.add_component<view::Camera>();
        // A 4 m crate filling the middle of the screen (about 330 pixels across at 10 m).
        auto& crate = world.create_object("Crate");
        crate.add_component<physics::BoxCollider>().set_size({4, 4, 1});
        target = &crate.add_component<TapCounter>();
        // A 200 × 100 pixel button in the middle of the screen, in front of the crate.
        auto& canvas = world.create_object("Canvas");
        canvas.add_component<ui::Canvas>();
        auto& b = world.create_object("Button", &canvas.transform());
        auto& node = b.add_component<ui::RectNode>();
        node.size_delta = {200, 100};
        b.add_component<ui::Image>();
        button = &b.add_component<ui::Button>();
        button->on_click_.add_listener([this] { ++clicks; });
        world.step_frame(1.0f / 60);
    }
    /// A press and release at a window point (top-left origin), one frame each.
    void click_at(Vec2 window_point) {
        pump.mouse_down(window_point);
        world.step_frame(1.0f / 60);
        pump.mouse_up(window_point);
        world.step_frame(1.0f / 60);
    }

    World world;
    window::InputPump pump;
    TapCounter* target = nullptr;
    ui::Button* button = nullptr;
    int clicks = 0;
};

}  // namespace

TEST_F(PointerRouting, APressOnAButtonClicksItAndNeverTapsTheColliderBehind) {
    click_at({270, 480});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(target->taps, 0);
}

TEST_F(PointerRouting, APressBesideTheButtonTapsTheCollider) {
    click_at({270, 480 - 120});  // above the button, still on the crate
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(target->taps, 1);
    click_at({20, 20});  // the sky: nothing
    EXPECT_EQ(target->taps, 1);
}

TEST_F(PointerRouting, AGreyedOutButtonStillShieldsTheSceneBehind) {
    button->set_interactable(false);
    click_at({270, 480});
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(target->taps, 0);
}

TEST_F(PointerRouting, ADialogBackgroundThatTakesPressesShieldsTheCrate) {
    auto& dialog = world.create_object("Dialog", &world.find_object("Canvas")->transform());
    dialog.add_component<ui::RectNode>().stretch_to_parent();
    dialog.add_component<ui::Image>().raycast_target = true;
    world.step_frame(1.0f / 60);
    click_at({270, 480 - 120});
    EXPECT_EQ(target->taps, 0);
    click_at({270, 480});
    EXPECT_EQ(clicks, 0) << "the dialog lies over the button too";
}

TEST_F(PointerRouting, HighDpiWindowsTapWhereThePlayerPointed) {
    // A 2× drawable: window units are doubled into pixels, the camera and interface see pixels.
    pump.set_sizes({540, 960}, {1080, 1920});
    world.step_frame(1.0f / 60);
    click_at({270, 480});
    EXPECT_EQ(clicks, 1) << "the button's rectangle is laid out on the 1080 × 1920 screen";
    click_at({270, 480 - 120});
    EXPECT_EQ(target->taps, 1);
}
