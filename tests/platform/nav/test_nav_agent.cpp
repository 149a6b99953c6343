// Navigation agents on a small real navigation mesh (Recast + Detour): walking around an obstacle,
// stopping distance, unreachable destinations, time scale 0, and the mesh build itself.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/log.hpp"
#include "platform/core/scene_loader.hpp"
#include "platform/core/world.hpp"
#include "platform/nav/nav_agent.hpp"
#include "platform/nav/nav_mesh_surface.hpp"
#include "platform/nav/register_nav_types.hpp"

using namespace fr;
using namespace fr::nav;

namespace {

constexpr float k_dt = 1.0f / 60.0f;

// A 12 × 12 m floor with a wall across the middle (x = 0, from z = −4 to 4, 2 m high), and a
// separate 3 × 3 m platform 20 m away that no path leads to.
const char* k_pen = R"({"objects": [
  {"id": "env", "name": "Env_Lift", "components": [{"type": "NavMeshSurface", "agentRadius": 0.4}],
   "children": [
     {"id": "floor", "name": "Floor", "position": [0, -0.5, 0],
      "components": [{"type": "NavMeshSource", "size": [12, 1, 12]}]},
     {"id": "wall", "name": "Wall", "position": [0, 1, 0],
      "components": [{"type": "NavMeshSource", "size": [0.4, 2, 8], "walkable": false}]},
     {"id": "island", "name": "Island", "position": [20, -0.5, 0],
      "components": [{"type": "NavMeshSource", "size": [3, 1, 3]}]},
     {"id": "agent", "name": "Passenger", "position": [-3, 0, 0],
      "components": [{"type": "NavAgent", "speed": 3, "acceleration": 10, "angularSpeed": 360,
                      "stoppingDistance": 0.25}]},
     {"id": "place", "name": "Place_0", "position": [3, 0, 0]}]}
]})";

class NavAgentTest : public ::testing::Test {
  protected:
    NavAgentTest() {
        register_nav_types(registry);
        SceneLoadOptions options;
        std::string error;
        auto scene = load_scene_text(world, k_pen, "pen.json", registry, options, error);
        EXPECT_TRUE(scene) << error;
        if (scene) world.attach_loaded(std::move(scene->objects));
        agent = world.find_object("Passenger")->get_component<NavAgent>();
    }
    Vec3 place() const { return world.find_object("Place_0")->transform().position(); }

    TypeRegistry registry;
    World world;
    NavAgent* agent = nullptr;
};

float horizontal(Vec3 a, Vec3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

}  // namespace

TEST_F(NavAgentTest, WalksAroundTheWallAndStopsWithinItsStoppingDistance) {
    auto* surface = world.find_object("Env_Lift")->get_component<NavMeshSurface>();
    ASSERT_TRUE(surface->has_mesh());
    EXPECT_EQ(surface->source_count(), 3);

    ASSERT_TRUE(agent->set_destination(place()));
    EXPECT_FALSE(agent->path_is_partial());
    EXPECT_GT(agent->remaining_distance(), 2 * std::hypot(3.0f, 4.0f));  // around the wall's end

    Vec3 last = agent->transform().position();
    float walked = 0;
    int frames = 0;
    for (; frames < 60 * 20 && !agent->arrived(); ++frames) {
        world.step_frame(k_dt);
        Vec3 p = agent->transform().position();
        float step = horizontal(p, last);
        walked += step;
        ASSERT_LE(step, 3.0f * k_dt + 1e-4f) << "frame " << frames;  // never faster than its speed
        EXPECT_NEAR(p.y, 0.0f, 0.15f);  // on the floor (the mesh lies within a cell height of it)
        ASSERT_FALSE(std::fabs(p.x) < 0.2f + 0.3f && std::fabs(p.z) < 4.0f)
            << "through the wall at frame " << frames;
        last = p;
    }
    ASSERT_TRUE(agent->arrived()) << "still " << agent->remaining_distance() << " m to go";
    const float off = horizontal(agent->transform().position(), place());
    EXPECT_LE(off, 0.25f + 1e-3f);
    EXPECT_GE(off, 0.2f);  // it stopped at its stopping distance, not on the place
    EXPECT_GT(walked, 10.0f);
    EXPECT_GT(frames, static_cast<int>(10.0f / 3.0f / k_dt));
    EXPECT_EQ(agent->velocity(), Vec3{});

    // It stays put afterwards, facing the way it walked in: towards the place.
    const Vec3 rest = agent->transform().position();
    for (int i = 0; i < 30; ++i) world.step_frame(k_dt);
    EXPECT_EQ(agent->transform().position(), rest);
    Vec3 to_place = place() - rest;
    to_place.y = 0;
    EXPECT_GT(dot(agent->transform().forward(), to_place.normalized()), 0.9f);
}

TEST_F(NavAgentTest, UnreachableDestinationWarnsOnceAndWalksToTheNearestReachablePoint) {
    log::LogCapture log;
    const Vec3 island{20, 0, 0};
    agent->set_destination(island);
    agent->set_destination(island);  // the same destination again: no second warning
    EXPECT_TRUE(agent->path_is_partial());
    for (int i = 0; i < 60 * 10 && !agent->arrived(); ++i) world.step_frame(k_dt);
    ASSERT_TRUE(agent->arrived());
    std::vector<std::string> warnings;
    for (const auto& line : log.lines())
        if (line.level == log::Level::warning) warnings.push_back(line.text);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("'Passenger' cannot reach (20.00, 0.00, 0.00)"), std::string::npos)
        << warnings[0];
    // The nearest reachable point is the floor's edge towards the island, kept in by the agent's radius.
    const Vec3 at = agent->transform().position();
    EXPECT_NEAR(at.x, 6.0f - 0.4f, 0.3f);
    EXPECT_NEAR(at.z, 0.0f, 0.3f);
    EXPECT_NEAR(horizontal(at, agent->path_end()), 0.0f, 0.25f + 1e-3f);
}

TEST_F(NavAgentTest, TimeScaleZeroHoldsTheAgent) {
    agent->set_destination(place());
    for (int i = 0; i < 30; ++i) world.step_frame(k_dt);
    const Vec3 held = agent->transform().position();
    EXPECT_GT(distance(held, Vec3{-3, 0, 0}), 0.5f);
    world.set_time_scale(0.0f);
    for (int i = 0; i < 30; ++i) world.step_frame(k_dt);
    EXPECT_EQ(agent->transform().position(), held);
    world.set_time_scale(1.0f);
    world.step_frame(k_dt);
    EXPECT_NE(agent->transform().position(), held);
}

TEST(NavMesh, BuildQueriesAndFaults) {
    NavGeometry floor;
    floor.add_box(Mat4{}, {0, -0.5f, 0}, {10, 1, 10}, true);
    floor.add_box(Mat4{}, {0, 1, 0}, {0.4f, 2, 6}, false);
    NavMesh mesh;
    std::string error;
    ASSERT_TRUE(mesh.build(floor, {}, error)) << error;
    EXPECT_GT(mesh.polygon_count(), 0);
    auto on = mesh.nearest_point({2, 3, 2}, {1, 4, 1});
    ASSERT_TRUE(on);
    EXPECT_NEAR(on->y, 0.0f, 0.15f);  // the floor's top
    EXPECT_FALSE(mesh.nearest_point({2, 3, 30}, {1, 4, 1}));
    bool partial = true;
    auto corners = mesh.find_path({-3, 0, 0}, {3, 0, 0}, &partial);
    EXPECT_FALSE(partial);
    ASSERT_GE(corners.size(), 3u);  // start, around the wall's end, end
    EXPECT_GT(std::fabs(corners[1].z), 3.0f);

    NavGeometry nothing;
    EXPECT_FALSE(mesh.build(nothing, {}, error));
    EXPECT_TRUE(mesh.empty());
    EXPECT_EQ(error, "there is no geometry to build a navigation mesh from");
    NavGeometry blocks;
    blocks.add_box(Mat4{}, {}, {4, 1, 4}, false);
    EXPECT_FALSE(mesh.build(blocks, {}, error));
    EXPECT_EQ(error, "the geometry has no surface an agent can stand on");
}
