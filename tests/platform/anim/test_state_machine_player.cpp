// StateMachinePlayer: triggers, clip-end transitions, playing a state at once, unknown names.

#include <gtest/gtest.h>

#include "platform/anim/clip_player.hpp"
#include "platform/anim/register_anim_types.hpp"
#include "platform/anim/state_machine_player.hpp"
#include "platform/core/log.hpp"
#include "platform/core/scene_loader.hpp"
#include "platform/core/world.hpp"

using namespace fr;
using namespace fr::anim;

namespace {

constexpr float k_dt = 1.0f / 60.0f;

// A coin that spins while idle; "CoinCollect" shrinks it to nothing in 0.5 s, then it rests in
// "Gone". A "hit" trigger only leads anywhere from "Idle".
const char* k_coin = R"({"objects": [
  {"id": "coin", "name": "Coin", "components": [
    {"type": "ClipPlayer", "playAutomatically": false, "clips": [
       {"name": "spin", "tracks": [{"path": "", "property": "rotation", "keys": [[0, 0, 0, 0], [1, 0, 360, 0]]}]},
       {"name": "collect", "loop": false,
        "tracks": [{"path": "", "property": "scale", "keys": [[0, 1, 1, 1], [0.5, 0, 0, 0]]}]},
       {"name": "wobble", "tracks": [{"path": "", "property": "position", "keys": [[0, 0, 1, 0]]}]}]},
    {"type": "StateMachinePlayer", "defaultState": "Idle",
     "states": [{"name": "Idle", "clip": "spin"}, {"name": "CoinCollect", "clip": "collect", "speed": 2},
                {"name": "Gone", "clip": "wobble"}],
     "transitions": [{"from": "*", "to": "CoinCollect", "trigger": "collect"},
                     {"from": "CoinCollect", "to": "Gone", "onClipEnd": true},
                     {"from": "Idle", "to": "Gone", "trigger": "hit"}]}]}
]})";

class StateMachineTest : public ::testing::Test {
  protected:
    StateMachineTest() {
        register_anim_types(registry);
        SceneLoadOptions options;
        std::string error;
        auto scene = load_scene_text(world, k_coin, "coin.json", registry, options, error);
        EXPECT_TRUE(scene) << error;
        if (scene) world.attach_loaded(std::move(scene->objects));
        coin = world.find_object("Coin");
    }
    StateMachinePlayer& machine() { return *coin->get_component<StateMachinePlayer>(); }
    ClipPlayer& clips() { return *coin->get_component<ClipPlayer>(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.step_frame(k_dt);
    }

    TypeRegistry registry;
    World world;
    SceneObject* coin = nullptr;
};

}  // namespace

TEST_F(StateMachineTest, TriggersLeadToTheirStatesAndClipEndsMoveOn) {
    EXPECT_EQ(machine().current_state(), "Idle");
    EXPECT_TRUE(clips().is_playing("spin"));
    frames(15);
    EXPECT_NEAR(coin->transform().local_euler_angles().y, 90.0f, 0.05f);

    machine().set_trigger("collect");
    EXPECT_EQ(machine().current_state(), "Idle");  // transitions are followed in frame step 6
    frames(1);
    EXPECT_EQ(machine().current_state(), "CoinCollect");
    EXPECT_FALSE(machine().is_trigger_set("collect"));  // used up
    EXPECT_TRUE(clips().is_playing("collect"));
    EXPECT_FLOAT_EQ(clips().speed("collect"), 2.0f);  // the state's speed
    EXPECT_EQ(coin->transform().local_scale(), Vec3::one());
    frames(6);  // 0.1 s at speed 2: 0.2 of 0.5 s
    EXPECT_NEAR(coin->transform().local_scale().x, 0.6f, 1e-3f);
    frames(8);  // 0.4 of 0.5 s
    EXPECT_EQ(machine().current_state(), "CoinCollect");
    frames(2);  // the clip ends; the same pass follows the clip-end transition
    EXPECT_EQ(machine().current_state(), "Gone");
    EXPECT_EQ(coin->transform().local_scale(), Vec3{});  // its last pose stays
    EXPECT_FLOAT_EQ(coin->transform().local_position().y, 1.0f);

    // A trigger with no transition from here stays raised until a state uses it.
    machine().set_trigger("hit");
    frames(3);
    EXPECT_EQ(machine().current_state(), "Gone");
    EXPECT_TRUE(machine().is_trigger_set("hit"));
    machine().play("Idle");
    EXPECT_EQ(machine().current_state(), "Idle");
    frames(1);
    EXPECT_EQ(machine().current_state(), "Gone");
}

TEST_F(StateMachineTest, PlayEntersAStateAtOnceAndUnknownNamesWarnOnce) {
    frames(10);
    machine().play("CoinCollect");
    EXPECT_EQ(machine().current_state(), "CoinCollect");
    EXPECT_TRUE(clips().is_playing("collect"));
    EXPECT_EQ(coin->transform().local_scale(), Vec3::one());  // its first pose at once

    log::LogCapture log;
    for (int i = 0; i < 3; ++i) {
        machine().play("Colect");
        machine().set_trigger("colect");
    }
    EXPECT_EQ(log.texts(),
              (std::vector<std::string>{
                  "anim: no state named \"Colect\" (StateMachinePlayer on 'Coin')",
                  "anim: no transition uses the trigger \"colect\" (StateMachinePlayer on 'Coin')",
              }));
    EXPECT_EQ(machine().current_state(), "CoinCollect");
    EXPECT_FALSE(machine().is_trigger_set("colect"));
}
