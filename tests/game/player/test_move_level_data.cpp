// The swipe runner and its cameras as level data: names, defaults and read-only run-time state
// of Move, CameraFollow, KMX_CameraOrbit, OrbitDragInput and Offset_Move; level data that tries
// to set run-time state is refused with the object and field named.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../game_scene_types.hpp"
#include "platform/core/component.hpp"
#include "platform/core/log.hpp"
#include "platform/core/scene_loader.hpp"
#include "platform/core/type_registry.hpp"
#include "platform/core/world.hpp"

namespace fr::game::test {
namespace {

// Gives each test its own registry with the game's types and an empty world. The registry is
// declared first, so it outlives the world.
class RunnerLevelDataTest : public ::testing::Test {
  protected:
    RunnerLevelDataTest() {
        // The log stays off the console during a test, and the destructor turns it back on even
        // when an ASSERT ends the test early.
        log::set_stdout_enabled(false);
        register_game_scene_types(registry);
    }
    ~RunnerLevelDataTest() override { log::set_stdout_enabled(true); }

    TypeRegistry registry;
    World world;
};

TEST_F(RunnerLevelDataTest, FieldsAndStateHaveTheirNamesDefaultsAndKinds) {
    struct Field {
        const char* type;
        const char* name;
        const char* json;  // the default as level data writes it
        bool state;        // read-only run-time state
    };
    // Defaults are compared as exact text. Floats are written with the digits of a double, so 0.1f
    // appears as 0.10000000149011612 and 3.65f as 3.6500000953674316. Changing a default in a
    // component means changing its row here.
    const Field fields[] = {
        {"Move", "frictionCoefficient", "1.5", false},
        {"Move", "Fruit_Collider_radius", "[]", false},
        {"Move", "WinSound", "\"\"", false},
        {"Move", "_isReadyToPlay", "true", true},
        {"Move", "currentSpeed", "0.0", true},
        {"Move", "rotationSpeed", "2000.0", true},
        {"Move", "MouseStart", "[0.0,0.0,0.0]", true},
        {"Move", "_checkpointROT", "[0.0,0.0,0.0]", true},
        {"CameraFollow", "followSpeed", "5.0", false},
        {"CameraFollow", "rotationSpeed", "5.0", false},
        {"CameraFollow", "distance", "0.0", false},
        {"CameraFollow", "height", "2.0", false},
        {"CameraFollow", "CanFollow", "false", true},
        {"KMX_CameraOrbit", "distance", "10.0", false},
        {"KMX_CameraOrbit", "yMinLimit", "-20.0", false},
        {"KMX_CameraOrbit", "yMaxLimit", "80.0", false},
        {"KMX_CameraOrbit", "IS_TrainSelect", "false", false},
        {"KMX_CameraOrbit", "rotation1_X", "0.0", true},
        {"OrbitDragInput", "degreesPerPixel", "0.10000000149011612", false},
        {"OrbitDragInput", "dragging", "false", true},
        {"Offset_Move", "scrollSpeed", "3.6500000953674316", false},
        {"Offset_Move", "IS_Y", "false", false},
        {"Offset_Move", "offset", "[0.0,0.0]", true},
    };
    for (const Field& f : fields) {
        const TypeDesc* desc = registry.find(f.type);
        ASSERT_NE(desc, nullptr) << f.type;
        const FieldDesc* field = desc->field(f.name);
        ASSERT_NE(field, nullptr) << f.type << "." << f.name;
        // A component on its own, with no object or world, so the values are those of construction
        // and no start-up code has touched them.
        std::unique_ptr<Component> fresh = desc->create_component();
        // Field access works on the concrete type, so the base pointer is converted through the
        // type's description first.
        EXPECT_EQ(field->write(desc->component_to_object(fresh.get())).dump(), f.json)
            << f.type << "." << f.name;
        // Checked for every row, so a setting that becomes read-only fails just as run-time state
        // that becomes writable does.
        EXPECT_EQ(field->read_only, f.state) << f.type << "." << f.name;
    }
    // Operations are found by their registered text, so a renamed or dropped registration fails
    // here although the C++ still compiles.
    for (const char* op : {"Swipe_2", "Swipe", "Selected_Fruit_SET", "ReEnableMovement"})
        EXPECT_NE(registry.find("Move")->call(op), nullptr) << op;
    for (const char* op : {"Touch_Down", "Touch_UP", "Last_Rotation"})
        EXPECT_NE(registry.find("KMX_CameraOrbit")->call(op), nullptr) << op;
    EXPECT_NE(registry.find("CinemaCamera"), nullptr);
}

TEST_F(RunnerLevelDataTest, LevelDataCannotSetRunTimeState) {
    std::string error;
    // currentSpeed is marked as run-time state in the table above and is the only field given, so
    // the refusal must be about it.
    const std::string text = R"({"objects": [{"id": "p", "name": "Runner", "components": [
        {"type": "Move", "currentSpeed": 4}]}]})";
    auto scene = load_scene_text(world, text, "level.json", registry, SceneLoadOptions{}, error);
    EXPECT_FALSE(scene);
    // The message has to carry the object's name, not just its id "p", so that a level author can
    // find the entry.
    EXPECT_NE(error.find("Runner"), std::string::npos) << error;
    EXPECT_NE(error.find("currentSpeed"), std::string::npos) << error;
    EXPECT_NE(error.find("read-only"), std::string::npos) << error;
}

}  // namespace
}  // namespace fr::game::test
