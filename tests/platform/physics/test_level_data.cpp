// The physics components as level data: registration, scene files (a ball dropped onto a box
// floor), meshes from vertices and indices or built-in names, constraint names, bad values.

#include <optional>

#include "physics_test_scene.hpp"
#include "platform/core/log.hpp"
#include "platform/core/scene_loader.hpp"
#include "platform/core/type_info.hpp"
#include "platform/physics/register_physics_types.hpp"
#include "platform/view/register_view_types.hpp"

using namespace fr;
using namespace fr::physics;
using namespace fr::physics::test;

namespace {

// Fixture for tests that describe their objects as JSON: the text is loaded into the fixture's
// world, which the test then steps and inspects.
class LevelDataTest : public PhysicsScene {
  protected:
    // Both sets of types must be registered before a load, because the loader is handed this
    // registry to find the component types that the JSON names.
    LevelDataTest() {
        register_physics_types(registry);
        view::register_view_types(registry);  // the sample scene has a camera
    }
    /// Loads scene JSON and attaches it; the load error (empty on success).
    std::string load(const std::string& text) {
        // Only an error in the load itself is returned. Problems that are merely logged, such as
        // clamped values or bad meshes, leave the string empty, so tests for those also need a
        // LogCapture. Objects are moved into the world only when the loader returns a scene.
        std::string error;
        auto scene = load_scene_text(world, text, "level.json", registry, SceneLoadOptions{}, error);
        if (scene) world.attach_loaded(std::move(scene->objects));
        return error;
    }
    // Wraps a comma-separated list of object literals into a whole scene document, so a test
    // writes only the objects it needs.
    std::string objects(const std::string& list) { return load("{\"objects\": [" + list + "]}"); }

    // Belongs to one test and is separate from TypeRegistry::global(). Registering types here does
    // not make them known to code that uses the global registry.
    TypeRegistry registry;
};

}  // namespace

TEST_F(LevelDataTest, EveryPhysicsTypeIsRegisteredByName) {
    for (const char* name :
         {"RigidBody", "SphereCollider", "BoxCollider", "CapsuleCollider", "MeshCollider", "PhysicsMaterial"})
        EXPECT_NE(registry.find(name), nullptr) << name;
    EXPECT_NE(registry.find("SphereCollider")->field("isTrigger"), nullptr);
    EXPECT_NE(registry.find("SphereCollider")->field("material"), nullptr);
}

TEST_F(LevelDataTest, ABallDroppedOntoABoxFloorComesToRestOnIt) {
    std::string error;
    auto scene = load_scene_file(world, std::string(FR_SOURCE_DIR) + "/tests/fixtures/physics/ball_drop.json",
                                 registry, SceneLoadOptions{}, error);
    // Must be fatal, since the next line dereferences the scene. The loader's error text becomes
    // the failure message.
    ASSERT_TRUE(scene) << error;
    world.attach_loaded(std::move(scene->objects));
    SceneObject* ball = world.find_object("Ball");
    ASSERT_NE(ball, nullptr);
    auto* material = world.find_object("Materials")->get_component<PhysicsMaterial>();
    // Compares addresses, not values: the collider has to refer to the very component on the
    // "Materials" object, not to a copy with equal settings.
    EXPECT_EQ(ball->get_component<SphereCollider>()->material(), material);
    EXPECT_FLOAT_EQ(material->dynamic_friction, 0.4f);
    for (int frame = 0; frame < 240; ++frame) world.step_frame(1.0f / 60);  // 4 s, headless frames
    // The position is the ball's centre, so at rest it lies one radius above the top of the floor.
    EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.01f);
    EXPECT_NEAR(ball->transform().position().x, 0.0f, 0.01f);
    // The height alone could also be met by a ball just passing through it; the low speed shows
    // that it has come to rest.
    EXPECT_LT(ball->get_component<RigidBody>()->velocity().length(), 0.05f);
}

TEST_F(LevelDataTest, MeshesComeFromVerticesAndIndicesOrBuiltInNames) {
    // The winding of the quad matters. For triangle 0, 1, 2 the edges from vertex 0 are (0, 0, 10)
    // and (10, 0, 10), whose cross product is (0, 100, 0). Triangle 0, 2, 3 gives the same, so
    // both face up towards the ball.
    ASSERT_EQ(objects(R"(
        {"name": "Ramp", "position": [0, 0, 0], "components": [{"type": "MeshCollider",
          "vertices": [[-5, 0, -5], [-5, 0, 5], [5, 0, 5], [5, 0, -5]], "indices": [0, 1, 2, 0, 2, 3]}]},
        {"name": "Crate", "position": [20, 0.5, 0], "components": [{"type": "MeshCollider", "mesh": "builtin:Cube"}]},
        {"name": "Ball", "position": [0, 2, 0], "components": [{"type": "RigidBody"}, {"type": "SphereCollider"}]},
        {"name": "Ball2", "position": [20, 3, 0], "components": [{"type": "RigidBody"}, {"type": "SphereCollider"}]}
    )"),
              "");
    run_steps(100);
    EXPECT_NEAR(world.find_object("Ball")->transform().position().y, 0.5f, 0.02f) << "rests on the quad";
    // The cube is centred at y 0.5 and its top is at 1; adding the ball's radius of 0.5 gives 1.5.
    EXPECT_NEAR(world.find_object("Ball2")->transform().position().y, 1.5f, 0.02f) << "rests on the cube";
    EXPECT_TRUE(world.find_object("Ramp")->get_component<MeshCollider>()->mesh_valid());
}

TEST_F(LevelDataTest, BadMeshesAreReportedByObjectAndTakePartInNothing) {
    // Each case is the JSON of a single component and the log text it must cause: an index past
    // the last vertex (5, where 0 to 2 exist), an index count that is not a multiple of three, and
    // a misspelt built-in name.
    struct Case {
        const char* component;
        const char* message;
    } cases[] = {
        {R"({"type": "MeshCollider", "vertices": [[0,0,0],[1,0,0],[0,0,1]], "indices": [0, 1, 5]})",
         "MeshCollider on 'Bad': indices[2] is 5, out of range for 3 vertices"},
        {R"({"type": "MeshCollider", "vertices": [[0,0,0],[1,0,0],[0,0,1]], "indices": [0, 1]})",
         "MeshCollider on 'Bad': \"indices\" holds 2 entries; three are needed per triangle"},
        {R"({"type": "MeshCollider", "mesh": "builtin:Cub"})",
         "MeshCollider on 'Bad': unknown mesh \"builtin:Cub\"; did you mean \"builtin:Cube\"?"},
    };
    for (const Case& c : cases) {
        // Each case gets a new world, because all of them name their object "Bad" and the overlap
        // check below must not meet anything from an earlier case.
        World w;
        // Created before the load so that it catches messages from both loading and attaching.
        log::LogCapture capture;
        std::string error;
        std::string text =
            std::string(R"({"objects": [{"name": "Bad", "components": [)") + c.component + "]}]}";
        auto scene = load_scene_text(w, text, "level.json", registry, SceneLoadOptions{}, error);
        // A bad mesh does not fail the load. The object and its component still exist, and the
        // fault is reported in the log only.
        ASSERT_TRUE(scene) << error;
        w.attach_loaded(std::move(scene->objects));
        EXPECT_TRUE(capture.contains(c.message)) << c.message;
        auto* mesh = w.find_object("Bad")->get_component<MeshCollider>();
        EXPECT_FALSE(mesh->mesh_valid());
        EXPECT_FALSE(mesh->in_simulation());
        // The vertices of the first two cases lie within 1 of the origin, so this sphere of radius
        // 2 would find their shape if it had entered the simulation.
        EXPECT_FALSE(w.system<PhysicsWorld>().check_sphere({0, 0, 0}, 2.0f));
    }
}

TEST_F(LevelDataTest, ConstraintsReadAsNamesOrBits) {
    ASSERT_EQ(objects(R"(
        {"name": "A", "components": [{"type": "RigidBody", "constraints": ["FreezePositionX", "FreezeRotation"]}]},
        {"name": "B", "components": [{"type": "RigidBody", "constraints": 6}]}
    )"),
              "");
    // Names in the list are combined with a bitwise or, and FreezeRotation may stand beside a
    // single position axis.
    EXPECT_EQ(world.find_object("A")->get_component<RigidBody>()->constraints(),
              RigidbodyConstraints::freeze_position_x | RigidbodyConstraints::freeze_rotation);
    // 6 is binary 110, so the number sets two flags at once, with the values 2 and 4 shared
    // between the x and y position axes.
    EXPECT_EQ(world.find_object("B")->get_component<RigidBody>()->constraints(),
              RigidbodyConstraints::freeze_position_y | RigidbodyConstraints::freeze_position_x);
    // Unlike a bad mesh, an unknown constraint name is an error of the load, so the message comes
    // back from objects() and needs no log capture.
    std::string error =
        objects(R"({"name": "C", "components": [{"type": "RigidBody", "constraints": ["FreezePositonY"]}]})");
    EXPECT_NE(error.find("unknown constraint \"FreezePositonY\"; did you mean \"FreezePositionY\"?"),
              std::string::npos)
        << error;
    EXPECT_NE(error.find("constraints"), std::string::npos) << "the message names the field: " << error;
}

TEST_F(LevelDataTest, ValuesBelowTheirMinimumAreClampedWithAWarning) {
    log::LogCapture capture;
    // The load must still report success: a value out of range is replaced and logged, not
    // rejected.
    ASSERT_EQ(objects(R"(
        {"name": "S", "components": [{"type": "SphereCollider", "radius": -1}]},
        {"name": "R", "components": [{"type": "RigidBody", "mass": 0}]},
        {"name": "M", "components": [{"type": "PhysicsMaterial", "bounciness": 2}]}
    )"),
              "");
    EXPECT_TRUE(capture.contains(
        "SphereCollider on 'S': radius -1 is outside the editor's range 0 or more; 0 is used"));
    EXPECT_EQ(world.find_object("S")->get_component<SphereCollider>()->radius(), 0.0f);
    // The text is matched literally, so the tiny minimum has to be printed as a plain decimal, not
    // in exponent form.
    EXPECT_TRUE(capture.contains(
        "RigidBody on 'R': mass 0 is outside the editor's range 0.0000001 or more; 0.0000001 is used"));
    // This one is clamped at the upper end: 2 lies above the range 0 to 1, so 1 is used.
    EXPECT_TRUE(capture.contains(
        "PhysicsMaterial on 'M': bounciness 2 is outside the editor's range 0 to 1; 1 is used"));
}

TEST_F(LevelDataTest, CapsulesLieAlongTheirDirection) {
    // The floor is 1 thick and centred at y -0.5, which puts its top at 0, so the resting heights
    // below are measured from there. Rotation is frozen so that neither capsule can topple or roll
    // into another pose.
    ASSERT_EQ(objects(R"(
        {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [20, 1, 20]}]},
        {"name": "Up", "position": [0, 3, 0], "components": [{"type": "RigidBody", "constraints": ["FreezeRotation"]},
          {"type": "CapsuleCollider", "radius": 0.5, "height": 2}]},
        {"name": "Lying", "position": [5, 3, 0], "components": [{"type": "RigidBody", "constraints": ["FreezeRotation"]},
          {"type": "CapsuleCollider", "radius": 0.5, "height": 2, "direction": "X"}]}
    )"),
              "");
    run_steps(120);
    // Height counts the round caps: a capsule of height 2 standing upright has its centre 1 above
    // the floor. With no "direction" given it stands along y.
    EXPECT_NEAR(world.find_object("Up")->transform().position().y, 1.0f, 0.02f);
    // Lying along x, the capsule's lowest point is one radius below its centre, hence 0.5.
    EXPECT_NEAR(world.find_object("Lying")->transform().position().y, 0.5f, 0.02f);
}

TEST_F(LevelDataTest, CopiesOfAnObjectGetTheirOwnShapes) {
    ASSERT_EQ(objects(R"(
        {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [20, 1, 20]}]},
        {"name": "Ball", "position": [0, 0.5, 0], "components": [{"type": "RigidBody"}, {"type": "SphereCollider"}]}
    )"),
              "");
    // instantiate() is passed no registry, so the fixture's own one cannot serve it; the physics
    // types have to be in the global registry. That registry outlives a single test, so the types
    // are added only if they are not there yet.
    TypeRegistry& global = TypeRegistry::global();
    if (!global.find("SphereCollider")) register_physics_types(global);
    SceneObject& copy = world.instantiate(*world.find_object("Ball"), {3, 0.5f, 0}, Quat{});
    // The copy starts at y 0.5, so with radius 1 it reaches 0.5 into the floor and has to be
    // pushed out to y 1. The original at x 0 must not change size, which it would if both shared
    // one shape.
    copy.get_component<SphereCollider>()->set_radius(1);
    run_steps(60);
    EXPECT_NEAR(world.find_object("Ball")->transform().position().y, 0.5f, 0.02f)
        << "the original keeps its size";
    EXPECT_NEAR(copy.transform().position().y, 1.0f, 0.02f);
    // Only the two balls have a RigidBody; the floor is a collider alone and is not counted.
    EXPECT_EQ(physics().stats().bodies, 2);
}
