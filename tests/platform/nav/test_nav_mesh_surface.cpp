// NavMeshSurface built from the physics module's static colliders (a real Bullet world runs
// alongside): static boxes and meshes count, bodies and triggers do not; an agent walks the result.

#include <gtest/gtest.h>

#include "platform/core/log.hpp"
#include "platform/core/scene_loader.hpp"
#include "platform/core/world.hpp"
#include "platform/nav/nav_agent.hpp"
#include "platform/nav/nav_mesh_surface.hpp"
#include "platform/nav/register_nav_types.hpp"
#include "platform/physics/register_physics_types.hpp"

using namespace fr;
using namespace fr::nav;

namespace {

constexpr float k_dt = 1.0f / 60.0f;

// The floor is a box collider, the wall a scaled built-in cube mesh. A crate with a rigid body
// and a trigger zone stand on the floor: neither may cut a hole in the mesh.
const char* k_level = R"({"objects": [
  {"id": "env", "name": "Env_Lift", "components": [{"type": "NavMeshSurface", "agentRadius": 0.4}],
   "children": [
     {"id": "floor", "name": "Floor", "position": [0, -0.5, 0],
      "components": [{"type": "BoxCollider", "size": [12, 1, 12]}]},
     {"id": "wall", "name": "Wall", "tag": "Wall", "position": [0, 1, 0], "scale": [0.4, 2, 8],
      "components": [{"type": "MeshCollider", "mesh": "builtin:Cube"}]},
     {"id": "crate", "name": "Crate", "position": [3, 1, -3],
      "components": [{"type": "RigidBody"}, {"type": "BoxCollider", "size": [2, 2, 2]}]},
     {"id": "zone", "name": "DeathZone", "position": [-3, 1, -3],
      "components": [{"type": "BoxCollider", "size": [2, 2, 2], "isTrigger": true}]},
     {"id": "ball", "name": "Ball", "position": [-3, 1, 3], "components": [{"type": "SphereCollider"}]},
     {"id": "agent", "name": "Passenger", "position": [-3, 0, 0],
      "components": [{"type": "NavAgent", "stoppingDistance": 0.1}]},
     {"id": "place", "name": "Place_0", "position": [3, 0, 0]}]}
]})";

}  // namespace

TEST(NavMeshSurface, StaticBoxAndMeshCollidersMakeTheMeshBodiesAndTriggersDoNot) {
    TypeRegistry registry;
    register_nav_types(registry);
    physics::register_physics_types(registry);
    World world;
    SceneLoadOptions options;
    std::string error;
    auto scene = load_scene_text(world, k_level, "level.json", registry, options, error);
    ASSERT_TRUE(scene) << error;
    world.attach_loaded(std::move(scene->objects));

    auto* surface = world.find_object("Env_Lift")->get_component<NavMeshSurface>();
    ASSERT_TRUE(surface->has_mesh());
    EXPECT_EQ(surface->source_count(), 0);
    EXPECT_EQ(surface->collider_count(), 2);  // the floor and the wall

    const Vec3 probe{0.2f, 1.0f, 0.2f};
    // Where the crate and the zone stand, the floor is walkable at floor height.
    for (Vec3 p : {Vec3{3, 0.5f, -3}, Vec3{-3, 0.5f, -3}}) {
        auto on = surface->mesh().nearest_point(p, probe * 2.0f);
        ASSERT_TRUE(on) << p.x << ", " << p.z;
        EXPECT_NEAR(on->y, 0.0f, 0.15f);
    }
    // The wall is solid: nothing walkable on or beside its middle.
    EXPECT_FALSE(surface->mesh().nearest_point({0, 0, 0}, {0.3f, 1.0f, 0.3f}));

    auto* agent = world.find_object("Passenger")->get_component<NavAgent>();
    const Vec3 place = world.find_object("Place_0")->transform().position();
    ASSERT_TRUE(agent->set_destination(place));
    for (int i = 0; i < 60 * 15 && !agent->arrived(); ++i) {
        world.step_frame(k_dt);
        const Vec3 p = agent->transform().position();
        ASSERT_FALSE(std::fabs(p.x) < 0.5f && std::fabs(p.z) < 4.0f) << "through the wall";
    }
    ASSERT_TRUE(agent->arrived());
    const Vec3 at = agent->transform().position();
    EXPECT_LE(std::hypot(at.x - place.x, at.z - place.z), 0.1f + 1e-3f);
}
