// The shipped game draws its characters and props with the game's models, not with bare boxes and
// spheres: each mechanic's level is loaded from the game scene as a player reaches it, and every
// walker, passenger, lift, runner, pedestrian and ragdoll part shows at least one model that
// loads, and no primitive mesh.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/register_types.hpp"
#include "game/arcade/ragdoll_hazards.hpp"
#include "game/arcade/skat_char_anim.hpp"
#include "game/puzzles/animal_move_manager.hpp"
#include "game/puzzles/elevator_move_manager.hpp"
#include "game/puzzles/lift_click_chk.hpp"
#include "platform/core/prefs.hpp"
#include "platform/core/run_context.hpp"
#include "platform/core/scene_library.hpp"
#include "platform/core/type_registry.hpp"
#include "platform/core/world.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/render/model.hpp"

namespace fr::app {
namespace {

const std::string k_assets = std::string(FR_SOURCE_DIR) + "/assets";

// Members are built in declaration order and destroyed in reverse. The store must therefore come
// before the run context built from it, and the world, which is built from that context, goes
// first. The constructor registers the types and sets the assets folder before any test body can
// call load().
class LevelModels : public ::testing::Test {
  protected:
    LevelModels() {
        register_all_types(registry);
        run.set_assets_dir(k_assets);
    }

    // Replaces the current world with the game scene at the given level. The level travels through
    // the preferences, so both keys are written before the scene loads, and every call overwrites
    // what the previous one left. The returned reference, and any object pointer taken from it,
    // dies at the next call.
    World& load(int level) {
        world = std::make_unique<World>(run);
        world->input().set_screen_size({540, 960});
        auto library = std::make_shared<SceneLibrary>(registry, k_assets);
        library->set_entries({{"Game", "scenes/Game.json"}});
        world->set_scene_library(library);
        store.set_int("LEVEL_NUMBER", level);
        store.set_int("_DISPLAY_LEVEL_NUMBER", level);
        // EXPECT rather than ASSERT, because gtest's fatal assertions return without a value and
        // this method returns a reference.
        EXPECT_TRUE(world->load_scene_now("Game"));
        // Three steps of 1/60 s let 0.05 s of game time pass before the caller inspects the scene.
        for (int i = 0; i < 3; ++i) world->step_frame(1.0f / 60);
        return *world;
    }

    TypeRegistry registry;
    Prefs store = Prefs::in_memory();
    RunContext run{store};
    std::unique_ptr<World> world;
};

/// What `root` draws: its models that load and its primitive meshes (shown objects only, unless
/// `hidden_too`: a ragdoll waits hidden until it is thrown).
struct Drawn {
    int models = 0;
    std::vector<std::string> primitives;
};

Drawn drawn_under(SceneObject& root, bool hidden_too) {
    Drawn d;
    // A renderer whose model did not load adds 0, so it cannot satisfy the check for at least one
    // model.
    for (render::ModelRenderer* m : root.get_components_in_children<render::ModelRenderer>(hidden_too))
        d.models += m->loaded() != nullptr;
    // A renderer set to no primitive is accepted; for the others the object's name is kept for the
    // failure message.
    for (render::MeshRenderer* r : root.get_components_in_children<render::MeshRenderer>(hidden_too))
        if (r->mesh != render::PrimitiveMesh::none) d.primitives.push_back(r->object().name());
    return d;
}

TEST_F(LevelModels, EveryCharacterAndPropOfTheMechanicLevelsWearsItsModels) {
    struct Case {
        const char* what;
        int level;
        // The roots to look under, found in the loaded level.
        std::function<std::vector<SceneObject*>(World&)> roots;
        // Guards against an empty pass: with no roots found, the loop over them would check
        // nothing.
        std::size_t at_least;
        // Governs only the search below each root. Finding hidden roots is the picker's own flag,
        // so the ragdoll row needs both set to true, and then expects at least 4 * 11 = 44 parts.
        bool hidden_too = false;
    };
    // Turns a component query into a root finder, giving one root per component found. The query
    // and flag are captured by value, since the returned lambda is called long after this one has
    // returned.
    auto of = [](auto pick, bool include_hidden) {
        return [pick, include_hidden](World& w) {
            std::vector<SceneObject*> out;
            for (auto* c : pick(w, include_hidden))
                if (include_hidden || c->object().active_in_hierarchy()) out.push_back(&c->object());
            return out;
        };
    };
    auto walkers =
        of([](World& w, bool h) { return w.find_components<game::Animal_Move_Manager>(h); }, false);
    auto passengers =
        of([](World& w, bool h) { return w.find_components<game::Elevator_Move_Manager>(h); }, false);
    auto lifts = of([](World& w, bool h) { return w.find_components<game::Lift_Click_CHK>(h); }, false);
    auto runners = of([](World& w, bool h) { return w.find_components<game::Skat_Char_Anim>(h); }, false);
    auto ragdoll_parts =
        of([](World& w, bool h) { return w.find_components<game::RagDoll_Collider>(h); }, true);
    // Pedestrians are picked by tag instead of by component, so the string must match the scene's
    // tag exactly, odd spelling included.
    auto pedestrians = [](World& w) {
        std::vector<SceneObject*> out;
        w.for_each_object([&](SceneObject& o) {
            if (o.active_in_hierarchy() && o.compare_tag("Signal_RED_POEPLE")) out.push_back(&o);
        });
        return out;
    };
    const Case cases[] = {
        {"walker pen", 0, walkers, 6},
        {"walker pen, harder", 6, walkers, 6},
        {"lift hall: passengers", 2, passengers, 5},
        {"lift hall: lifts", 2, lifts, 2},
        {"lift hall, harder: lifts", 7, lifts, 3},
        {"tap runners", 4, runners, 3},
        {"tap runners: pedestrians", 4, pedestrians, 1},
        {"curved tap runners", 9, runners, 5},
        {"ragdolls: every part", 11, ragdoll_parts, 4 * 11, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World& w = load(c.level);
        const std::vector<SceneObject*> roots = c.roots(w);
        // A shortfall is reported without stopping, so the roots that were found and the remaining
        // rows are still checked.
        EXPECT_GE(roots.size(), c.at_least);
        for (SceneObject* root : roots) {
            const Drawn d = drawn_under(*root, c.hidden_too);
            EXPECT_GE(d.models, 1) << root->name() << " draws no model";
            for (const std::string& p : d.primitives)
                ADD_FAILURE() << root->name() << " still draws a primitive mesh on " << p;
        }
    }
}

}  // namespace
}  // namespace fr::app
