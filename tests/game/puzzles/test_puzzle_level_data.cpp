// The tap puzzles and the level glue as level data: a level file wires walkers, passengers and
// lifts (All_Lift_Script naming the lift component), their run-time state reads back through the
// registry as a tester's --field does, and a file that sets run-time state is refused.

#include <gtest/gtest.h>

#include <string>

#include "../game_scene_types.hpp"
#include "game/flow/game_manager.hpp"
#include "game/levelkit/level_glue.hpp"
#include "game/puzzles/animal_move_manager.hpp"
#include "game/puzzles/elevator_move_manager.hpp"
#include "game/puzzles/lift_click_chk.hpp"
#include "platform/core/log.hpp"
#include "platform/core/prefs.hpp"
#include "platform/core/scene_loader.hpp"
#include "platform/core/type_registry.hpp"
#include "platform/core/world.hpp"

namespace fr::game::test {
namespace {

// The registry is filled in the constructor body, after the members exist and before a test can
// load anything. Console logging is off for the length of each test and comes back in the
// destructor.
class PuzzleLevelDataTest : public ::testing::Test {
  protected:
    PuzzleLevelDataTest() {
        log::set_stdout_enabled(false);
        register_game_scene_types(registry);
    }
    ~PuzzleLevelDataTest() override { log::set_stdout_enabled(true); }

    // Takes the objects without the enclosing brackets and returns the loader's error, empty on
    // success. Objects join the world only when the whole scene loaded, so a refused file leaves
    // nothing behind.
    std::string load(const std::string& objects) {
        std::string error;
        auto scene = load_scene_text(world, R"({"objects": [)" + objects + "]}", "level.json", registry,
                                     SceneLoadOptions{}, error);
        if (scene) world.attach_loaded(std::move(scene->objects));
        return error;
    }
    /// A field or state entry of `c` as the report writes it.
    std::string read(const Component& c, const char* name) {
        // typeid on a reference gives the type of the actual component, so a plain Component
        // reference still finds the description of the derived class.
        const TypeDesc* desc = registry.find(typeid(c));
        const FieldDesc* f = desc ? desc->field(name) : nullptr;
        // An unknown name yields a marker that matches no expected value, so a missing entry shows
        // up as a readable mismatch and not as a crash.
        if (!f) return "<no " + std::string(name) + ">";
        return f->write(desc->component_to_object(const_cast<Component*>(&c))).dump();
    }

    // Declaration order matters: the context takes the store and the world takes the context.
    // Destruction runs backwards, so the world goes first.
    Prefs store = Prefs::in_memory();
    RunContext scoped{store};
    TypeRegistry registry;
    World world{scoped};
};

// A list of objects for load(), which adds the outer brackets. The manager refers to a lift that
// is defined after it, and names the component because that object also carries a BoxCollider.
const char* k_lift_level = R"(
  {"id": "gm", "name": "GameManager", "components": [{"type": "Game_Manager",
     "All_Lift_Script": [{"ref": "lift", "component": "Lift_Click_CHK"}]}]},
  {"id": "lift", "name": "Lift_A", "components": [
     {"type": "BoxCollider", "isTrigger": true, "size": [2, 3, 2]},
     {"type": "Lift_Click_CHK", "Lift_KG": 100, "All_POS_Obj": [{"ref": "place"}], "Total_KG_txt": {"ref": "kg"}}],
   "children": [{"id": "place", "name": "Place_0"},
                {"id": "kg", "name": "KG", "components": [{"type": "TextLabel3D"}]}]},
  {"id": "p", "name": "P40", "components": [
     {"type": "Elevator_Move_Manager", "Player_ID": 40, "All_Animal": [{"ref": "m"}], "All_TXT_Obj": [{"ref": "t"}]}],
   "children": [{"id": "m", "name": "Model", "components": [{"type": "ClipPlayer"}]},
                {"id": "t", "name": "Label", "components": [{"type": "TextLabel3D"}]}]},
  {"id": "w", "name": "W3", "tag": "AI_Player", "components": [
     {"type": "Animal_Move_Manager", "Player_ID": 3, "All_Animal": [{"ref": "wm"}], "All_TXT_Obj": [{"ref": "wt"}]}],
   "children": [{"id": "wm", "name": "Model", "components": [{"type": "ClipPlayer"}]},
                {"id": "wt", "name": "Label", "components": [{"type": "TextLabel3D"}]}]},
  {"id": "glue", "name": "Level_Glue", "components": [{"type": "TargetScoreEvent",
     "onTargetReached": [{"target": "gm", "call": "LVL_Complete"}]},
     {"type": "DepartureCounter", "expected": 2, "onAllDeparted": [{"target": "gm", "call": "LVL_Complete"}]}]}
)";

}  // namespace

TEST_F(PuzzleLevelDataTest, ALevelFileWiresTheLiftsAndTheRunTimeStateReadsBack) {
    ASSERT_EQ(load(k_lift_level), "");
    auto* gm = world.find_object("GameManager")->get_component<Game_Manager>();
    auto* lift = world.find_object("Lift_A")->get_component<Lift_Click_CHK>();
    auto* p = world.find_object("P40")->get_component<Elevator_Move_Manager>();
    auto* w = world.find_object("W3")->get_component<Animal_Move_Manager>();
    auto* counter = world.find_object("Level_Glue")->get_component<DepartureCounter>();
    ASSERT_EQ(gm->All_Lift_Script.size(), 1u);
    EXPECT_EQ(gm->All_Lift_Script[0].get(), lift);
    world.step_frame(1.0f / 60);
    // Set by hand because passenger taps count only while the game runs.
    gm->IS_GAME_RUNNING = true;
    p->on_tap();
    // Adds the weight directly, with no lift tap and no walk. That is why the table below expects
    // one person and 40 in the load, yet Cur_ID 0, an empty Lift_Script and IS_NAV_RUNING false.
    lift->Add_People_Weight(40, &p->object());
    // One frame writes the label and is still well inside the 0.25 s tap guard, so IS_TAP reads
    // true.
    world.step_frame(1.0f / 60);
    // The level expects two departures, so after this one the counter reads 1 and is not complete.
    counter->Departed();

    struct Read {
        const Component* c;
        const char* name;
        const char* json;
    };
    // The expected values are JSON text, so an unset reference reads as a pair of quotes and a
    // float keeps its decimal.
    const Read reads[] = {
        {p, "IS_SELECT", "true"},    {p, "IS_TAP", "true"},      {p, "IS_NAV_RUNING", "false"},
        {p, "movespeed", "3.0"},     {p, "Lift_Script", "\"\""}, {p, "Player_ID", "40"},
        {lift, "Current_KG", "40"},  {lift, "people", "1"},      {lift, "Cur_ID", "0"},
        {lift, "departed", "false"}, {w, "IS_SELECT", "false"},  {w, "movespeed", "3.0"},
        {w, "IS_Turn", "false"},     {counter, "departed", "1"}, {counter, "complete", "false"},
    };
    for (const Read& r : reads) EXPECT_EQ(read(*r.c, r.name), r.json) << r.name;
    EXPECT_EQ(lift->Total_KG_txt->text, "40/100KG");
}

// The cases cover plain members such as Current_KG as well as values reached through a call, such
// as departed(). The same object id can serve every case because a refused file attaches nothing.
TEST_F(PuzzleLevelDataTest, LevelDataCannotSetRunTimeState) {
    struct Case {
        const char* component;
        const char* state;
    };
    const Case cases[] = {
        {R"({"type": "Lift_Click_CHK", "Current_KG": 40})", "Current_KG"},
        {R"({"type": "Lift_Click_CHK", "departed": true})", "departed"},
        {R"({"type": "Elevator_Move_Manager", "IS_NAV_RUNING": true})", "IS_NAV_RUNING"},
        {R"({"type": "Animal_Move_Manager", "IS_SELECT": true})", "IS_SELECT"},
        {R"({"type": "DepartureCounter", "complete": true})", "complete"},
    };
    for (const Case& c : cases) {
        const std::string error =
            load(std::string(R"({"id": "o", "name": "O", "components": [)") + c.component + "]}");
        // Looks for the quoted name together with the reason, so a file refused for some other
        // fault does not pass.
        EXPECT_NE(error.find(std::string("\"") + c.state + "\" is run-time state, read-only"),
                  std::string::npos)
            << error;
    }
}

}  // namespace fr::game::test
