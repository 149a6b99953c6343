// The collider/mesh size check of `fruitroll check`: solid boxes and spheres whose drawn mesh is
// more than 10 % off warn (the file still passes); triggers, matching sizes and scaled geometry
// do not.

#include <gtest/gtest.h>

#include "app/collider_mesh_check.hpp"
#include "app/register_types.hpp"
#include "app_test_support.hpp"
#include "platform/core/run_context.hpp"
#include "platform/core/type_registry.hpp"
#include "platform/core/world.hpp"

namespace fr::app::testing {
namespace {

// Wraps one object's JSON in a minimal scene, loads it into a world of its own and returns the
// warning lines. A scene that fails to load records a test failure and yields an empty list, so
// the caller's expectation is still evaluated.
std::vector<std::string> mismatches(const std::string& object_json) {
    TypeRegistry registry;
    register_all_types(registry);
    World world;
    std::string error;
    const std::string text = R"({"objects": [)" + object_json + "]}";
    SceneLoadOptions options;
    options.assets_dir = std::string(FR_SOURCE_DIR) + "/assets";  // the shipped models
    auto scene = load_scene_text(world, text, "probe.json", registry, options, error);
    EXPECT_TRUE(scene) << error;
    const auto previous = world.run().assets_dir();
    // The run's assets folder is switched to the shipped assets just for the check, then put back.
    world.run().set_assets_dir(options.assets_dir);
    auto lines = scene ? collider_mesh_mismatches(*scene) : std::vector<std::string>{};
    world.run().set_assets_dir(previous);
    return lines;
}

TEST(ColliderMeshCheck, WarnsOnlyWhereSolidGeometryIsDrawnAtAnotherSize) {
    struct Case {
        const char* what;
        const char* object;
        bool warns;
    };
    // The sizes sit on both sides of the 10 % limit. The Box mesh is 1 m wide, so a collider side
    // of 1.09 passes and one of 0.88 warns. Object scale applies to collider and mesh alike: scale
    // 6, 1, 54 makes both 6 × 1 × 54 and nothing is reported, while the same numbers as collider
    // size leave the mesh at 1 × 1 × 1. For the hill, radius 1 at scale 16 is 32 m across against
    // a drawn 16 m. Triggers and objects without a mesh stay silent whatever their size.
    const Case cases[] = {
        {"track sized by its collider, drawn 1 m wide",
         R"({"name": "Track", "components": [{"type": "BoxCollider", "size": [6, 1, 54]},
             {"type": "MeshRenderer", "mesh": "Box"}]})",
         true},
        {"track sized by the object's scale",
         R"({"name": "Track", "scale": [6, 1, 54], "components": [{"type": "BoxCollider"},
             {"type": "MeshRenderer", "mesh": "Box"}]})",
         false},
        {"9 % apart on one axis",
         R"({"name": "Wall", "components": [{"type": "BoxCollider", "size": [1, 1.09, 1]},
             {"type": "MeshRenderer", "mesh": "Box"}]})",
         false},
        {"12 % apart on one axis",
         R"({"name": "Wall", "components": [{"type": "BoxCollider", "size": [1, 1, 0.88]},
             {"type": "MeshRenderer", "mesh": "Box"}]})",
         true},
        {"a pickup trigger larger than its mesh",
         R"({"name": "Coin", "components": [{"type": "SphereCollider", "radius": 1, "isTrigger": true},
             {"type": "MeshRenderer", "mesh": "Sphere"}]})",
         false},
        {"a hill whose sphere is twice its mesh",
         R"({"name": "Hill", "scale": [16, 16, 16], "components": [{"type": "SphereCollider", "radius": 1},
             {"type": "MeshRenderer", "mesh": "Sphere"}]})",
         true},
        {"a hill whose sphere matches its mesh",
         R"({"name": "Hill", "scale": [16, 16, 16], "components": [{"type": "SphereCollider"},
             {"type": "MeshRenderer", "mesh": "Sphere"}]})",
         false},
        {"a box collider round a cylinder post, drawn 2 m tall",
         R"({"name": "Post", "components": [{"type": "BoxCollider"}, {"type": "MeshRenderer", "mesh": "Cylinder"}]})",
         true},
        {"a crate model in its 1 m box",
         R"({"name": "Crate", "components": [{"type": "BoxCollider"},
             {"type": "ModelRenderer", "model": "models/Crate.glb"}]})",
         false},
        {"a crate model in a 2 m box",
         R"({"name": "Crate", "components": [{"type": "BoxCollider", "size": [2, 2, 2]},
             {"type": "ModelRenderer", "model": "models/Crate.glb"}]})",
         true},
        {"an invisible wall (no mesh)",
         R"({"name": "Edge", "components": [{"type": "BoxCollider", "size": [9, 9, 9]}]})", false},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh world, so no object from an earlier case can affect a later one.
        const auto lines = mismatches(c.object);
        // The first line is added to the message only if there is one, since front() on an empty
        // vector is undefined.
        EXPECT_EQ(!lines.empty(), c.warns) << c.what << (lines.empty() ? "" : ": " + lines.front());
    }
}

TEST(ColliderMeshCheck, CheckPrintsTheWarningNamingObjectAndSizesAndStillPasses) {
    Scratch s;
    const std::string file = s.write("track.json", R"({"objects": [{"name": "Track_A", "components": [
        {"type": "BoxCollider", "size": [6, 1, 54]}, {"type": "MeshRenderer", "mesh": "Box"}]}]})");
    RunResult r = run_app({"check", file});
    EXPECT_EQ(r.status, 0) << r.out;
    // The whole output is compared, which fixes the wording, the order (warning first, then "ok")
    // and the absence of further lines. Collider and mesh sizes both appear, here 6 × 1 × 54
    // against 1 × 1 × 1.
    EXPECT_EQ(r.out,
              file +
                  ": warning: object \"Track_A\": box collider 6 × 1 × 54 m, Box mesh drawn 1 × 1 × 1 m "
                  "(more than 10 % apart; size level geometry with the object's scale)\n" +
                  file + ": ok\n");
}

TEST(ColliderMeshCheck, ShippedScenesHaveNoMismatch) {
    const std::string root = FR_SOURCE_DIR;
    for (const char* scene : {"Boot", "Loading", "Game", "Demo"}) {
        const std::string file = root + "/assets/scenes/" + scene + ".json";
        RunResult r = run_app({"check", "--assets", root + "/assets", file});
        EXPECT_EQ(r.status, 0) << r.out;
        // Status 0 alone proves nothing here, because a size mismatch still passes the check; the
        // text has to be searched as well. A warning of another kind fails this test too.
        EXPECT_EQ(r.out.find("warning"), std::string::npos) << r.out;
    }
}

}  // namespace
}  // namespace fr::app::testing
