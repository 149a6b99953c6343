// The rolling body and its pickups as level data: names, defaults, operations, the editor ranges
// applied on load, and bad files.

#include <gtest/gtest.h>

#include <string>

#include "../game_scene_types.hpp"
#include "game/player/moving_sphere.hpp"
#include "game/player/rotation.hpp"
#include "game/player/track_fruit_collect.hpp"
#include "platform/core/log.hpp"
#include "platform/core/prefs.hpp"
#include "platform/core/scene_loader.hpp"
#include "platform/core/type_registry.hpp"
#include "platform/core/world.hpp"

namespace fr::game::test {
namespace {

// Checks the player and pickup components through the type registry and the scene loader instead
// of through play. Some tests ask a type's description for its fields and operations, others load
// a small scene text and inspect the component that comes out. The registry has to be filled
// before either, which the constructor does. load() returns the loader's error text, empty on
// success, and attaches the objects to the world only if a scene was produced.
class PlayerLevelDataTest : public ::testing::Test {
  protected:
    PlayerLevelDataTest() {
        log::set_stdout_enabled(false);
        register_game_scene_types(registry);
    }
    ~PlayerLevelDataTest() override { log::set_stdout_enabled(true); }

    // Wraps the given component list in a scene with one object named and tagged Player. Callers
    // pass only the comma-separated component entries and find the result in the world by that
    // name.
    std::string load(const std::string& components) {
        std::string error;
        const std::string text =
            R"({"objects": [{"id": "p", "name": "Player", "tag": "Player", "components": [)" + components +
            "]}]}";
        auto scene = load_scene_text(world, text, "level.json", registry, SceneLoadOptions{}, error);
        if (scene) world.attach_loaded(std::move(scene->objects));
        return error;
    }

    Prefs store = Prefs::in_memory();
    RunContext scoped{store};
    TypeRegistry registry;
    World world{scoped};
};

// Defaults are compared as the JSON text each field writes, so the number type matters too: a
// float appears as "10.0", an integer as "0". A mask of 4294967295 is 2^32 - 1, all 32 layers; a
// mask of 0 selects none.
TEST_F(PlayerLevelDataTest, LevelDataFieldsHaveTheirNamesAndDefaults) {
    const TypeDesc* desc = registry.find("MovingSphere");
    ASSERT_NE(desc, nullptr);
    // Stands alone, attached to no object, so the values are those of construction, before any
    // start-up code could change them.
    MovingSphere fresh;
    struct Field {
        const char* name;
        const char* json;
    };
    const Field fields[] = {
        {"maxSpeed", "10.0"},         {"maxAirJumps", "0"},
        {"maxGroundAngle", "25.0"},   {"maxStairsAngle", "50.0"},
        {"maxClimbAngle", "140.0"},   {"maxSnapSpeed", "100.0"},
        {"probeDistance", "1.0"},     {"probeMask", "4294967295"},
        {"stairsMask", "4294967295"}, {"climbMask", "4294967295"},
        {"waterMask", "0"},           {"submergenceOffset", "0.5"},
        {"submergenceRange", "1.0"},  {"swimThreshold", "0.5"},
        {"ballRadius", "0.5"},        {"ballAlignSpeed", "180.0"},
        {"ballAirRotation", "0.5"},   {"ballSwimRotation", "2.0"},
        {"All_Fruit", "[]"},          {"Fruit_Collider_radius", "[]"},
        {"Coin_Animation_Obj", "[]"}, {"normalMaterial", "\"\""},
    };
    for (const Field& f : fields) {
        const FieldDesc* field = desc->field(f.name);
        // Stops the test here, since the next line would follow a null pointer if the field were
        // missing.
        ASSERT_NE(field, nullptr) << f.name;
        EXPECT_EQ(field->write(&fresh).dump(), f.json) << f.name;
    }
    // These fields are checked for presence only; no default is compared.
    for (const char* name : {"playerInputSpace", "ball", "climbingMaterial", "swimmingMaterial", "TutorText",
                             "Obstacle_Hit_Particle"})
        EXPECT_NE(desc->field(name), nullptr) << name;
    for (const char* op : {"PreventSnapToGround", "Selected_Fruit_SET", "Swipe_2", "SetPlayerStatic",
                           "Play_Coin_Collect_Animation", "ReEnableMovement"})
        EXPECT_NE(desc->call(op), nullptr) << op;
    EXPECT_EQ(fresh.Box_Force, 0.5f);
    EXPECT_TRUE(fresh._isReadyToPlay);
    for (const char* name : {"coinValue", "collectSound", "rotationSpeed", "All_Fruit", "Cur_Fruit_ID"})
        EXPECT_NE(registry.find("Track_Fruit_Collect")->field(name), nullptr) << name;
    for (const char* name : {"coinValue", "collectSound", "rotationSpeed"})
        EXPECT_NE(registry.find("Rotation")->field(name), nullptr) << name;
}

// Out-of-range values do not fail the load: they are moved to the nearest limit and a message is
// logged. Values inside their range arrive unchanged, and masks are read from lists of layer
// numbers.
TEST_F(PlayerLevelDataTest, AScenePlayerIsReadWithItsRangesApplied) {
    log::LogCapture capture;
    ASSERT_EQ(load(R"({"type": "RigidBody"}, {"type": "SphereCollider"},
                      {"type": "MovingSphere", "maxSpeed": 12, "maxGroundAngle": 30, "maxClimbAngle": 60,
                       "waterMask": [4], "stairsMask": [0, 1], "swimThreshold": 2, "maxAirJumps": 2})"),
              "");
    auto* s = world.find_object("Player")->get_component<MovingSphere>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->maxSpeed, 12);
    EXPECT_EQ(s->maxAirJumps, 2);
    EXPECT_EQ(s->maxClimbAngle, 90) << "the editor's minimum";
    EXPECT_EQ(s->swimThreshold, 1) << "the editor's maximum";
    // The angle limits are turned into cosines: 30 degrees gives 0.8660.
    EXPECT_NEAR(s->minGroundDotProduct, 0.8660f, 1e-4f);
    // Uses the corrected angle: cos 90 is 0, whereas the 60 in the scene text would have given
    // 0.5.
    EXPECT_NEAR(s->minClimbDotProduct, 0.0f, 1e-6f);
    EXPECT_TRUE(s->waterMask.contains(4));
    EXPECT_FALSE(s->stairsMask.contains(2));
    // Layer 1 is in stairsMask and gets the stairs limit; layer 2 is not and falls back to the
    // ground limit.
    EXPECT_EQ(s->GetMinDot(1), s->minStairsDotProduct);
    EXPECT_EQ(s->GetMinDot(2), s->minGroundDotProduct);
    EXPECT_TRUE(capture.contains(
        "MovingSphere on 'Player': maxClimbAngle 60 is outside the editor's range 90 to 180; "
        "90 is used"));
    EXPECT_TRUE(s->body) << "the body of the same object, taken when woken";
}

// An unknown field name fails the load, and the error names both the misspelling and the closest
// real field. A fraction for an integer field is refused as well, rather than rounded.
TEST_F(PlayerLevelDataTest, ABadFieldIsRefusedWithItsNearestName) {
    const std::string error = load(R"({"type": "MovingSphere", "maxSped": 3})");
    EXPECT_NE(error.find("maxSped"), std::string::npos) << error;
    EXPECT_NE(error.find("maxSpeed"), std::string::npos) << error;
    EXPECT_NE(load(R"({"type": "Track_Fruit_Collect", "Cur_Fruit_ID": 1.5})"), "");
}

// Looks operations up by name and invokes them with an empty argument, then reads their effect on
// the component.
TEST_F(PlayerLevelDataTest, OperationsCanBeCalledFromLevelData) {
    ASSERT_EQ(load(R"({"type": "RigidBody"}, {"type": "SphereCollider"}, {"type": "MovingSphere"})"), "");
    auto* s = world.find_object("Player")->get_component<MovingSphere>();
    const TypeDesc* desc = registry.find("MovingSphere");
    desc->call("PreventSnapToGround")->invoke(*s, OpArg{});
    EXPECT_EQ(s->stepsSinceLastJump, -1);
    // Has to come before ReEnableMovement: the flag starts out true, so without this step the
    // final check would prove nothing.
    desc->call("SetPlayerStatic")->invoke(*s, OpArg{});
    EXPECT_FALSE(s->_isReadyToPlay);
    desc->call("ReEnableMovement")->invoke(*s, OpArg{});
    EXPECT_TRUE(s->_isReadyToPlay);
}

}  // namespace
}  // namespace fr::game::test
