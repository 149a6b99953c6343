#pragma once
// Test support for the tap puzzles: the flow scene (a real Game_Manager, sound player, haptics,
// in-memory store) with walkers, walls, passengers, lifts and a navigation floor built in code
// on the real physics world and a real navigation mesh. Models carry real clip players with the
// clips the components play; labels are 3D text labels.

#include <string>
#include <vector>

#include "game/puzzles/animal_move_manager.hpp"
#include "game/puzzles/elevator_move_manager.hpp"
#include "game/puzzles/lift_click_chk.hpp"
#include "platform/anim/clip_player.hpp"
#include "platform/nav/nav_mesh_surface.hpp"
#include "platform/tween/tween_animation.hpp"
#include "tests/game/flow/flow_test_support.hpp"

namespace fr::game::test {

struct PuzzleSpec {
    int level = 0;          ///< the stored "LEVEL_NUMBER"
    float target = 3;       ///< every entry of Target_Score
    int environments = 16;  ///< enough for every model rule
};

class PuzzleScene : public FlowScene {
  public:
    explicit PuzzleScene(const PuzzleSpec& spec = {});

    /// A walker tagged "AI_Player" at `position` facing `yaw` degrees, with `models` models (each
    /// with "walk" and "idel" clips and a 3D label), a solid sphere, a trigger sphere of radius
    /// `sense` (none when 0) and a dynamic body without gravity, height and rotation frozen.
    Animal_Move_Manager& walker(const std::string& name, int number, Vec3 position, float yaw = 0,
                                float sense = 1.0f, int models = 9);
    /// A static box tagged "Wall".
    SceneObject& wall(const std::string& name, Vec3 center, Vec3 size);

    /// The 24 × 24 m floor (top at y = 0) with its navigation surface. Call before passengers.
    void floor();
    /// A passenger (models with "run" and "Idle", a 3D label, a solid capsule-ish box, a NavAgent).
    Elevator_Move_Manager& passenger(const std::string& name, int weight, Vec3 position, int models = 9);
    /// A lift at `position` of capacity `kg` with `places` standing places, a trigger box for taps,
    /// a label, two doors with closing tweens (id "2") and its own leaving tween.
    Lift_Click_CHK& lift(const std::string& name, int kg, Vec3 position, int places = 4);

    /// The set-up frame and the start tap.
    void start();
    /// Frames until the passenger stands in its lift (or the limit); returns the frames, -1 if never.
    int walk_in(const Elevator_Move_Manager& p, int limit = 600);
    /// The passenger to the lift: tap the passenger, wait out the tap guard, tap the lift.
    void send(Elevator_Move_Manager& p, Lift_Click_CHK& l);
    /// Objects named "<name>(Clone)" now in the scene.
    int clones(const std::string& name) const;

    Ref<SceneObject> env;
    nav::NavMeshSurface* surface = nullptr;
};

class PuzzleTest : public ::testing::Test, public PuzzleScene {};

}  // namespace fr::game::test
