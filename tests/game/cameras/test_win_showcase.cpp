// The fruit viewer of the game scene's win: once a level is won, the Win_Effect object shows a
// pedestal of fruits under the win dialog, seen by an overlay camera (KMX_CameraOrbit in showcase
// mode) that spins idly and turns as the player drags (OrbitDragInput).

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "../flow/flow_test_support.hpp"
#include "game/cameras/kmx_camera_orbit.hpp"
#include "platform/core/scene_library.hpp"
#include "platform/core/type_registry.hpp"
#include "tests/game/game_scene_types.hpp"

namespace fr::game::test {
namespace {

class WinShowcaseTest : public FlowTest {
  protected:
    void SetUp() override {
        register_game_scene_types(registry);
        auto library = std::make_shared<SceneLibrary>(registry, "assets");
        library->set_entries({{"Game", "scenes/Game.json"}});
        world.set_scene_library(library);
        ASSERT_TRUE(world.load_scene_now("Game"));
        gm = Game_Manager::instance.get();
        ASSERT_TRUE(gm);
        world.for_each_object([&](SceneObject& o) {
            if (o.name() == "Showcase_Camera") camera = &o;
            if (o.name() == "Showcase_Focus") focus = &o;
        });
        ASSERT_TRUE(camera && focus);
        orbit = camera->get_component<KMX_CameraOrbit>();
        ASSERT_TRUE(orbit);
        frame();
    }
    void win() {
        gm->BT_Tap_ToStart();
        gm->Current_Score = gm->Target_Score_Count;
        gm->LVL_Complete();
        frames(40);  // the win effect shows 0.1 s after the win, the dialog 0.5 s later
    }

    TypeRegistry registry;
    SceneObject* camera = nullptr;
    SceneObject* focus = nullptr;
    KMX_CameraOrbit* orbit = nullptr;
};

TEST_F(WinShowcaseTest, HiddenDuringPlayShownAndSpinningAfterAWin) {
    EXPECT_FALSE(camera->active_in_hierarchy());
    win();
    ASSERT_TRUE(camera->active_in_hierarchy());
    EXPECT_TRUE(gm->LVL_Compl_Dialog->active_self());
    const float x0 = orbit->x;
    frames(10);
    EXPECT_NEAR(orbit->x, x0 - 3, 1e-3f) << "0.3 degrees per frame while left alone";
    const float reach = distance(camera->transform().position(), focus->transform().position());
    EXPECT_NEAR(reach, std::sqrt(4 + orbit->distance * orbit->distance), 1e-3f);
}

TEST_F(WinShowcaseTest, DraggingTurnsTheFruitsAndTheTurnDiesAwayAfterRelease) {
    win();
    Input& in = world.input();
    in.feed_press({270, 880});
    frame();
    const float x0 = orbit->x;
    for (int i = 1; i <= 10; ++i) {
        in.feed_move({270 + 10.0f * static_cast<float>(i), 880});
        frame();
    }
    // 10 samples of 1 degree: each turns 3 at once and 3 more in its frame.
    EXPECT_NEAR(orbit->x, x0 + 60, 1e-2f);
    in.feed_release();
    frame();
    EXPECT_TRUE(orbit->decaying());
    frames(40);
    EXPECT_FALSE(orbit->decaying());
    EXPECT_EQ(orbit->rotation1_X, -0.3f) << "back to the idle spin";
}

}  // namespace
}  // namespace fr::game::test
