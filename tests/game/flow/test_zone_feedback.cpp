// The camera shake: a jolt on top of where the camera's controller puts it, fading out over its
// duration in unscaled time, and taken back before the next frame's controller runs.

#include <gtest/gtest.h>

#include "game/flow/zone_feedback.hpp"
#include "platform/core/world.hpp"

using namespace fr;
using namespace fr::game;

namespace {

/// Stands in for a camera controller that eases from the camera's own position towards a goal.
class FollowFromHere : public Component {
  public:
    Vec3 goal{0, 2, -6};
    void late_update() override {
        transform().set_position(transform().position() + (goal - transform().position()) * 0.5f);
    }
};

}  // namespace

TEST(CameraShake, JoltsFadesAndLeavesTheControllersPathUntouched) {
    World shaken, calm;
    auto setup = [](World& w, bool with_shake) -> Camera_Shake* {
        SceneObject& cam = w.create_object("Camera");
        cam.transform().set_position({0, 0, 0});
        cam.add_component<FollowFromHere>();
        return with_shake ? &cam.add_component<Camera_Shake>() : nullptr;
    };
    Camera_Shake* shake = setup(shaken, true);
    setup(calm, false);
    ASSERT_TRUE(shake);
    shaken.step_frame(1.0f / 60);
    calm.step_frame(1.0f / 60);
    shake->Shake();
    float largest = 0;
    for (int frame = 0; frame < 60; ++frame) {
        shaken.step_frame(1.0f / 60);
        calm.step_frame(1.0f / 60);
        const Vec3 a = shaken.find_object("Camera")->transform().position();
        const Vec3 b = calm.find_object("Camera")->transform().position();
        largest = std::max(largest, (a - b).length());
        EXPECT_LE((a - b).length(), shake->Amplitude * 1.5f) << frame;
        if (frame == 5) {
            EXPECT_GT(shake->remaining(), 0.0f);
        }
    }
    EXPECT_GT(largest, shake->Amplitude * 0.3f) << "a visible jolt";
    EXPECT_FLOAT_EQ(shake->remaining(), 0.0f) << "over after its duration";
    shaken.step_frame(1.0f / 60);
    calm.step_frame(1.0f / 60);
    const Vec3 a = shaken.find_object("Camera")->transform().position();
    const Vec3 b = calm.find_object("Camera")->transform().position();
    EXPECT_NEAR((a - b).length(), 0.0f, 1e-5f) << "no drift left in the controller's path";
}
