// The arcade components as level data: every type registered by name, the fields level data sets,
// the run-time state it may read but not set, and the operations level data calls.

#include <gtest/gtest.h>

#include <string>

#include "platform/core/scene_loader.hpp"
#include "platform/core/type_registry.hpp"
#include "platform/core/world.hpp"
#include "tests/game/game_scene_types.hpp"

using namespace fr;

// Builds one registry, checks a table of component types against it, then tries a load that has to
// fail. Each row gives a type with the fields level data may set, the state it may only read and
// the calls it may make, and the loop looks them up by string. The same registry then goes to
// load_scene_text, so the read_only flag checked in the table is also seen stopping a real load.
TEST(ArcadeLevelData, TypesFieldsStateAndOperations) {
    TypeRegistry registry;
    game::test::register_game_scene_types(registry);
    struct Entry {
        const char* type;
        std::vector<const char*> fields, state, calls;
    } entries[] = {
        {"Skat_Tap_Control",
         {"Path_Parent_Obj", "pathtype", "Speed_Duration", "arrow_obj", "Next_Tutorial_Info_Obj",
          "Prev_arrow_Obj"},
         {"IS_Running", "skat_Char_Script", "escaped"},
         {"Tap_To_Move"}},
        {"Skat_Char_Anim",
         {"Hit_Effect", "SticMan_Anim", "Coin_Effect"},
         {"Effect_Default_POS"},
         {"Call_Hit_Particle_Effect", "Play_Hit_Animation", "Play_Run_Animation", "Escape_to_Coin_Effect"}},
        {"RED_GREEN_Light", {"RED_Light_Obj", "Green_Light_Obj", "Timer_TXT", "Timer_TEMP"}, {"isRed"}, {}},
        {"Selected_RagDoll_and_Force", {"All_RagDoll"}, {"childArray"}, {"Selected_RangDoll_Show"}},
        {"RagDoll_Collider", {}, {"touchedWater"}, {}},
        {"Platform_Detect_Script", {"Do_Anim_Obj"}, {}, {}},
        {"Runner_Escape_Counter", {"Runners", "onEscape"}, {"escapes"}, {}},
        {"RagDoll_Splash_Counter", {"onSplash"}, {"splashes"}, {}},
        {"HingeJoint",
         {"connectedBody", "anchor", "axis", "useLimits", "minAngle", "maxAngle", "breakForce"},
         {"isHolding", "isBroken", "angle"},
         {}},
        {"ConeTwistJoint",
         {"connectedBody", "swingAxis", "swing1Limit", "swing2Limit", "twistLimit"},
         {"isHolding", "swingAngle", "twistAngle"},
         {}},
    };
    for (const Entry& e : entries) {
        const TypeDesc* d = registry.find(e.type);
        // An assert, because d is dereferenced below. A missing type therefore ends the whole
        // test, and neither the later rows nor the load check run.
        ASSERT_NE(d, nullptr) << e.type;
        for (const char* f : e.fields) {
            ASSERT_NE(d->field(f), nullptr) << e.type << "." << f;
            // A field that turned read-only would still be found by name, yet level files that set
            // it would stop loading, so the flag is checked as well as the name.
            EXPECT_FALSE(d->field(f)->read_only) << e.type << "." << f;
        }
        for (const char* s : e.state) {
            ASSERT_NE(d->field(s), nullptr) << e.type << "." << s;
            EXPECT_TRUE(d->field(s)->read_only) << e.type << "." << s;
        }
        for (const char* c : e.calls) EXPECT_NE(d->call(c), nullptr) << e.type << "." << c;
    }

    World world;
    std::string error;
    // IS_Running is listed above as state of Skat_Tap_Control, so setting it must make the whole
    // load come back empty, not just skip the value.
    auto scene = load_scene_text(world, R"({"objects": [{"name": "R", "components": [
        {"type": "Skat_Tap_Control", "IS_Running": true}]}]})",
                                 "lane.json", registry, SceneLoadOptions{}, error);
    EXPECT_FALSE(scene);
    EXPECT_NE(error.find("IS_Running"), std::string::npos) << error;
    EXPECT_NE(error.find("read-only"), std::string::npos) << error;
}
