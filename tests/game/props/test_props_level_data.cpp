// The props as level data wires them: a detection zone's events switch a slider on (its enabled
// flag) and set its direction, the slider's value drives a position interpolator, a button-like
// event selects a material; names and defaults; and the messages for badly written calls.

#include <gtest/gtest.h>

#include <string>

#include "../game_scene_types.hpp"
#include "game/props/acceleration_zone.hpp"
#include "game/props/automatic_slider.hpp"
#include "game/props/detection_zone.hpp"
#include "game/props/material_selector.hpp"
#include "game/props/position_interpolator.hpp"
#include "platform/core/log.hpp"
#include "platform/core/prefs.hpp"
#include "platform/core/scene_loader.hpp"
#include "platform/core/type_registry.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "props_test_support.hpp"

namespace fr::game::props_test {
namespace {

// Loads props from JSON scene text through the type registry and checks that the wiring written
// there works as it does in code. One scene chains them: a zone's events set a slider's direction
// and switch it on, the slider's value is passed to an interpolator, and that moves a kinematic
// lift. Other tests look at the registry itself, for names, defaults, argument kinds and read-only
// state, and at the errors for bad event calls. Types are registered in the fixture's constructor,
// since loading looks them up by name.
class PropsLevelDataTest : public ::testing::Test {
  protected:
    PropsLevelDataTest() {
        log::set_stdout_enabled(false);
        fr::game::test::register_game_scene_types(registry);
    }
    ~PropsLevelDataTest() override { log::set_stdout_enabled(true); }

    // Wraps the given objects in a scene and attaches them to the world when loading succeeds. The
    // result is the loader's error text, so tests compare it with an empty string to require
    // success.
    std::string load(const std::string& objects) {
        std::string error;
        SceneLoadOptions options;
        options.assets_dir = FR_SOURCE_DIR "/assets";
        auto scene = load_scene_text(world, R"({"objects": [)" + objects + "]}", "props.json", registry,
                                     options, error);
        // A refused scene gives a null result; nothing is attached then, and the error says why.
        if (scene) world.attach_loaded(std::move(scene->objects));
        return error;
    }

    // The order matters: the run context is built on the store, and the world on the context.
    // Preferences are kept in memory, so a test leaves nothing on disk.
    Prefs store = Prefs::in_memory();
    RunContext scoped{store};
    TypeRegistry registry;
    World world{scoped};
};

// A lift: standing in the zone runs the slider towards 1 (the lift rises); leaving it runs the
// slider back to 0.
const char* k_lift = R"(
  {"id": "lift", "name": "Lift", "position": [0, 0, 0], "components": [
    {"type": "RigidBody", "isKinematic": true, "useGravity": false},
    {"type": "BoxCollider", "size": [2, 0.2, 2]},
    {"type": "AutomaticSlider", "duration": 0.5,
     "onValueChanged": [{"target": "lift", "call": "Interpolate"}]},
    {"type": "PositionInterpolator", "body": {"ref": "lift"}, "from": [0, 0, 0], "to": [0, 4, 0]}]},
  {"id": "zone", "name": "Zone", "position": [10, 0, 0], "components": [
    {"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]},
    {"type": "DetectionZone",
     "onFirstEnter": [{"target": "lift", "call": "Reversed", "arg": false},
                      {"target": "lift", "component": "AutomaticSlider", "call": "enabled", "arg": true}],
     "onLastExit": [{"target": "lift", "call": "Reversed", "arg": true},
                    {"target": "lift", "component": "AutomaticSlider", "call": "enabled", "arg": true}]}]},
  {"id": "switch", "name": "Switch", "components": [
    {"type": "MeshRenderer", "material": "materials/Ball_Normal.json"},
    {"type": "MaterialSelector", "meshRenderer": {"ref": "switch"},
     "materials": ["materials/Ball_Normal.json", "materials/Ball_Climbing.json"]}]}
)";

TEST_F(PropsLevelDataTest, AZoneRunsASliderThatDrivesAnInterpolator) {
    ASSERT_EQ(load(k_lift), "");
    auto* slider = world.find_component<AutomaticSlider>();
    auto* zone = world.find_component<DetectionZone>();
    auto* lift = world.find_object("Lift")->get_component<physics::RigidBody>();
    ASSERT_TRUE(slider && zone && lift);
    // Both start switched off although the scene text does not mention the flag: the slider waits
    // for an event, the zone for a first enter.
    EXPECT_FALSE(slider->enabled());
    EXPECT_FALSE(zone->enabled());

    // The rider starts at the zone's centre, so the first step already delivers its enter. Being
    // kinematic, it stays where the test puts it.
    physics::RigidBody& rider = make_ball(world, "Rider", {10, 0, 0}, true);
    step(world, 10);
    EXPECT_TRUE(slider->enabled());
    // Switched on by the first step's callbacks, the slider runs from the second step on, and each
    // value moves the kinematic lift during the same step.
    EXPECT_NEAR(lift->position().y, 4 * 9 * 0.04f, 1e-3f);
    // Reaching 1 takes 25 running steps. Nine are done, so 16 of these 20 finish the rise and the
    // slider then switches itself off.
    step(world, 20);
    EXPECT_FALSE(slider->enabled()) << "stopped at 1";
    EXPECT_NEAR(lift->position().y, 4, 1e-4f);

    // Leaving the zone fires its last exit. That event sets the direction first and enables
    // second, so the slider's first frame already runs downwards.
    rider.transform().set_position({30, 0, 0});
    step(world, 2);
    EXPECT_TRUE(slider->Reversed());
    EXPECT_TRUE(slider->enabled());
    // The way down from 1 also takes 25 steps, fewer than the 30 given here, so the lift is at
    // rest when it is checked.
    step(world, 30);
    EXPECT_NEAR(lift->position().y, 0, 1e-4f) << "back down";
    EXPECT_FALSE(slider->enabled());
}

TEST_F(PropsLevelDataTest, AnEventSelectsAMaterialByIndex) {
    // The raw text starts with a comma, since it continues the list of objects in the lift scene.
    // The button is another detection zone whose events carry fixed indexes as arguments.
    ASSERT_EQ(load(std::string(k_lift) + R"(,
      {"id": "button", "name": "Button", "position": [0, 0, -10], "components": [
        {"type": "BoxCollider", "isTrigger": true},
        {"type": "DetectionZone", "onFirstEnter": [{"target": "switch", "call": "Select", "arg": 1}],
                                  "onLastExit": [{"target": "switch", "call": "Select", "arg": 0}]}]})"),
              "");
    auto* renderer = world.find_object("Switch")->get_component<render::MeshRenderer>();
    // The ball is created well away from the button at z = −10, so that the enter comes from the
    // move below.
    physics::RigidBody& ball = make_ball(world, "Ball", {0, 0, 30}, true);
    ball.transform().set_position(world.find_object("Button")->transform().position());
    // One step is enough: the enter is delivered within it and the event calls Select(1) directly.
    // Moving away selects entry 0 in the same way.
    step(world);
    EXPECT_EQ(renderer->material_.path, "materials/Ball_Climbing.json");
    ball.transform().set_position({0, 0, 30});
    step(world);
    EXPECT_EQ(renderer->material_.path, "materials/Ball_Normal.json");
}

TEST_F(PropsLevelDataTest, NamesDefaultsAndOperations) {
    struct Field {
        const char* type;
        const char* name;
        const char* json;
    };
    // The third column is the JSON text a newly created component writes for the field. Level data
    // that leaves a field out relies on these defaults, so changing one changes existing levels.
    const Field fields[] = {
        {"AccelerationZone", "acceleration", "10.0"},
        {"AccelerationZone", "speed", "10.0"},
        {"AutomaticSlider", "duration", "1.0"},
        {"AutomaticSlider", "autoReverse", "false"},
        {"AutomaticSlider", "smoothstep", "false"},
        {"AutomaticSlider", "onValueChanged", "[]"},
        {"DetectionZone", "onFirstEnter", "[]"},
        {"DetectionZone", "onLastExit", "[]"},
        {"PositionInterpolator", "from", "[0.0,0.0,0.0]"},
        {"PositionInterpolator", "to", "[0.0,0.0,0.0]"},
        {"PositionInterpolator", "body", "null"},
        {"PositionInterpolator", "relativeTo", "null"},
        {"MaterialSelector", "materials", "[]"},
        {"MaterialSelector", "meshRenderer", "null"},
    };
    // A world that holds no objects; the components below are created on their own by the
    // registry, not added to it.
    World scratch;
    for (const Field& f : fields) {
        const TypeDesc* desc = registry.find(f.type);
        ASSERT_NE(desc, nullptr) << f.type;
        const FieldDesc* field = desc->field(f.name);
        ASSERT_NE(field, nullptr) << f.type << "." << f.name;
        std::unique_ptr<Component> fresh = desc->create_component();
        // The descriptor's field functions work on the concrete object, so the component pointer
        // is converted first. Comparing dumped text also checks the kind of number: 10.0 is not
        // the same text as 10.
        EXPECT_EQ(field->write(desc->component_to_object(fresh.get())).dump(), f.json)
            << f.type << "." << f.name;
    }
    const std::pair<const char*, ArgKind> calls[] = {{"Reversed", ArgKind::boolean},
                                                     {"AutoReverse", ArgKind::boolean}};
    // These names are what level data writes in "call"; the argument kind decides which "arg"
    // values the loader accepts.
    for (const auto& [name, kind] : calls) {
        const CallDesc* call = registry.find("AutomaticSlider")->call(name);
        ASSERT_NE(call, nullptr) << name;
        EXPECT_EQ(call->arg, kind) << name;
    }
    // Run-time state is registered so that it can be read by name, but it must be marked read-only
    // so that level data cannot set it.
    const std::pair<const char*, const char*> state[] = {{"AutomaticSlider", "value"},
                                                         {"AutomaticSlider", "Reversed"},
                                                         {"AutomaticSlider", "SmoothedValue"},
                                                         {"DetectionZone", "colliders"},
                                                         {"CustomGravityRigidbody", "submergence"},
                                                         {"CustomGravityRigidbody", "gravity"},
                                                         {"CustomGravityRigidbody", "floatDelay"},
                                                         {"StableFloatingRigidbody", "submergence"},
                                                         {"StableFloatingRigidbody", "floatDelay"}};
    for (const auto& [type, name] : state) {
        const FieldDesc* f = registry.find(type)->field(name);
        ASSERT_NE(f, nullptr) << type << "." << name;
        EXPECT_TRUE(f->read_only) << type << "." << name;
    }
    // Interpolate takes a number, which lets the slider's value event pass its float straight on;
    // Select takes a whole number because it indexes a list.
    EXPECT_EQ(registry.find("PositionInterpolator")->call("Interpolate")->arg, ArgKind::number);
    EXPECT_EQ(registry.find("MaterialSelector")->call("Select")->arg, ArgKind::integer);
}

TEST_F(PropsLevelDataTest, RunTimeStateReadsBackAndLevelDataCannotSetIt) {
    ASSERT_EQ(load(k_lift), "");
    auto* slider = world.find_component<AutomaticSlider>();
    // 0.25 is exact in binary, and so is its smoothed value 0.15625, so the dumped texts can be
    // compared without rounding.
    slider->value = 0.25f;
    slider->SetReversed(true);
    const TypeDesc* desc = registry.find("AutomaticSlider");
    EXPECT_EQ(desc->field("value")->write(slider).dump(), "0.25");
    // Reversed is both a read-only field and a call: it is read here under the same name that
    // events use to set it.
    EXPECT_EQ(desc->field("Reversed")->write(slider).dump(), "true");
    EXPECT_EQ(desc->field("SmoothedValue")->write(slider).dump(), "0.15625");

    // The refused scene gets a world of its own, apart from the lift loaded above.
    World w;
    std::string error;
    EXPECT_FALSE(load_scene_text(w, R"({"objects": [{"name": "S", "components": [
        {"type": "AutomaticSlider", "value": 0.5}]}]})",
                                 "props.json", registry, SceneLoadOptions{}, error));
    // Just a part of the message is compared, so its wording around "read-only" can change freely.
    EXPECT_NE(error.find("read-only"), std::string::npos) << error;
}

TEST_F(PropsLevelDataTest, BadlyWrittenCallsAreRefusedWithAMessage) {
    // This text stops inside the onFirstEnter list. A row's call is put in there, and the tail
    // "]}]}]}" closes the list, the detection zone, the components, the object, the objects and
    // the scene, in that order.
    const std::string zone_with = R"({"id": "zone", "name": "Zone", "components": [
        {"type": "BoxCollider", "isTrigger": true}, {"type": "AutomaticSlider"},
        {"type": "DetectionZone", "onFirstEnter": [)";
    // Each row is well-formed JSON with one mistake in the event call: no component named for a
    // flag, a number instead of true or false, and two misspelt names that must bring up the
    // nearest valid one. The second column is a fragment of the expected message.
    struct Case {
        const char* call;
        const char* message;
    } cases[] = {
        {R"({"target": "zone", "call": "enabled", "arg": true})",
         R"("enabled" sets a component's flag: name the component)"},
        {R"({"target": "zone", "component": "AutomaticSlider", "call": "enabled", "arg": 1})",
         R"("enabled" takes true or false, found)"},
        {R"({"target": "zone", "component": "AutomaticSlider", "call": "enable", "arg": true})",
         R"(has no operation "enable" on AutomaticSlider; did you mean "enabled"?)"},
        {R"({"target": "zone", "call": "Reversd", "arg": true})", R"(did you mean "Reversed"?)"},
    };
    for (const Case& k : cases) {
        World w;
        std::string error;
        SceneLoadOptions options;
        auto scene = load_scene_text(w, R"({"objects": [)" + zone_with + k.call + "]}]}]}", "props.json",
                                     registry, options, error);
        // A bad call must refuse the whole scene while it loads, rather than wait until the event
        // fires in play.
        EXPECT_FALSE(scene) << k.call;
        EXPECT_NE(error.find(k.message), std::string::npos) << error;
        // The message must also name the scene file, so that an author can tell which level to
        // correct.
        EXPECT_NE(error.find("props.json"), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace fr::game::props_test
