// Tweens driven by a real World and its fixed headless clock: path timing and waypoints,
// look-ahead orientation, pause and smooth rewind, time scale, value tweens and callbacks.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/core/log.hpp"
#include "platform/core/scene_library.hpp"
#include "platform/core/type_registry.hpp"
#include "platform/core/world.hpp"
#include "platform/tween/tween_system.hpp"

using namespace fr;
using namespace fr::tween;

namespace {

// Sixty of these steps make one second, so frame counts below convert straight to tween time: 30
// frames are 0.5 s, 36 are 0.6 s.
constexpr float k_dt = 1.0f / 60.0f;

// Measures against the recorded per-frame positions, not the curve itself, so a point that lies on
// the path can still be up to half a frame's travel away. An empty trail gives 1e9, which fails
// the tolerance check that uses this.
float min_distance(const std::vector<Vec3>& trail, Vec3 p) {
    float best = 1e9f;
    for (Vec3 q : trail) best = std::min(best, distance(q, p));
    return best;
}

// One row of the path table. The two point lists differ for cubic beziers, whose control points
// shape the curve without lying on it. The last entry of passes is also the expected final
// position, so passes must not be empty.
struct PathCase {
    const char* name;
    PathType type;
    std::vector<Vec3> waypoints;  // after the start at the origin
    std::vector<Vec3> passes;     // points the runner must pass
};

}  // namespace

// Runs the same checks on three curve types, each in a fresh World. The expected frame count comes
// from the length the tween itself reports. Only the linear path has a length known by hand: 2 + 3
// + 3 = 8 units, so 4 s at speed 2, or 240 frames.
TEST(TweenPath, SpeedBasedTakesLengthOverSpeedAndPassesEveryWaypoint) {
    const std::vector<PathCase> cases = {
        {"linear", PathType::linear, {{2, 0, 0}, {2, 0, 3}, {5, 0, 3}}, {{2, 0, 0}, {2, 0, 3}, {5, 0, 3}}},
        {"catmull-rom",
         PathType::catmull_rom,
         {{2, 0, 0}, {2, 1, 3}, {5, 0, 3}},
         {{2, 0, 0}, {2, 1, 3}, {5, 0, 3}}},
        // groups of (control, control, point): the curve passes (3, 0, 0) and (3, 0, 6)
        {"cubic bezier",
         PathType::cubic_bezier,
         {{1, 0, 2}, {2, 0, 2}, {3, 0, 0}, {4, 0, -2}, {5, 0, 4}, {3, 0, 6}},
         {{3, 0, 0}, {3, 0, 6}}},
    };
    const float speed = 2.0f;
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        auto& runner = world.create_object("Runner");
        auto& tweens = TweenSystem::of(world);
        // With set_speed_based the third argument is a speed in units per second instead of a
        // duration. The linear ease matters too: the per-frame distance limit below holds only if
        // progress along the path is even.
        Tween t = tweens.path(runner, c.waypoints, speed, c.type, PathMode::full_3d, 10)
                      .set_speed_based()
                      .set_ease(Ease::linear);
        bool completed = false;
        t.on_complete([&] { completed = true; });
        // Seeded with the position before the first step, so trail[f] is the position after frame
        // f and neighbouring entries are one frame's travel apart.
        std::vector<Vec3> trail{runner.transform().position()};
        int frames_needed = 0;
        // The cap ends the loop if the callback never comes, and the assertion after it then
        // reports the failure.
        for (int f = 1; f <= 1000 && !completed; ++f) {
            world.step_frame(k_dt);  // made between frames: it starts and moves in the first one
            trail.push_back(runner.transform().position());
            // Length and duration are read here because the handle stops being valid once the
            // tween completes. This also sets frames_needed before the comparisons further down
            // use it in the same pass.
            if (f == 1) {
                ASSERT_TRUE(t.has_started());
                if (c.type == PathType::linear) {
                    EXPECT_NEAR(t.path_length(), 8.0f, 1e-5f);
                }
                const float seconds = t.path_length() / speed;
                EXPECT_NEAR(t.duration(), seconds, 1e-5f);
                // Rounds up, since a partly used last frame is still a whole step. Taking off 1e-3
                // absorbs float error: 4 s over 1/60 may come out a hair above 240, and a plain
                // ceil would then ask for 241 frames.
                frames_needed = static_cast<int>(std::ceil(seconds / k_dt - 1e-3));
            }
            if (completed) {
                // Completion must land on exactly this frame. The other branch catches a tween
                // that runs late, and this one catches one that ends early.
                EXPECT_EQ(f, frames_needed);
            } else {
                EXPECT_LT(f, frames_needed) << "not complete after " << f << " frames";
            }
        }
        ASSERT_TRUE(completed);
        EXPECT_FALSE(t.valid());  // auto-killed after completing
        EXPECT_TRUE(approx_equal(runner.transform().position(), c.passes.back(), 1e-4f));
        // Constant speed: every frame covers speed × dt of arc (chords are shorter on curves).
        for (std::size_t i = 1; i + 1 < trail.size(); ++i)
            EXPECT_LE(distance(trail[i - 1], trail[i]), speed * k_dt + 1e-4f);
        // Samples lie 1/30 unit apart along the arc, so a point on the curve is at most 1/60 unit
        // from the nearest one. A path that cut a corner by more than that would fail.
        for (Vec3 p : c.passes) EXPECT_LE(min_distance(trail, p), speed * k_dt * 0.5f + 1e-4f);
    }
}

// Orientation is checked after every step, including the completing one, when no path is left
// ahead to look at. The runner starts away from the origin so that directions can't be confused
// with positions.
TEST(TweenPath, LookAheadFacesAlongAStraightLane) {
    // The end is an offset from the runner's start at (1, 0, 1), not a world position. The forward
    // vector has unit length, to compare with the transform's own.
    struct Lane {
        Vec3 end;
        Vec3 forward;
    };
    for (Lane lane : {Lane{{10, 0, 0}, {1, 0, 0}}, Lane{{0, 0, -6}, {0, 0, -1}},
                      Lane{{4, 0, 4}, Vec3{1, 0, 1}.normalized()}}) {
        World world;
        auto& runner = world.create_object("Runner");
        runner.transform().set_position({1, 0, 1});
        // The inner waypoint is the exact midpoint, so the path has two segments but one
        // direction, and the facing must not change where they join.
        std::vector<Vec3> lane_points = {Vec3{1, 0, 1} + lane.end * 0.5f, Vec3{1, 0, 1} + lane.end};
        bool completed = false;
        TweenSystem::of(world)
            .path(runner, lane_points, 3.0f, PathType::linear)
            .set_speed_based()
            .set_orient_to_path(0.001f)
            .on_complete([&] { completed = true; });
        // The longest lane is 10 units at 3 units per second, which takes 200 frames, so 400
        // leaves ample room.
        for (int f = 0; f < 400 && !completed; ++f) {
            world.step_frame(k_dt);
            ASSERT_TRUE(approx_equal(runner.transform().forward(), lane.forward, 1e-3f))
                << "lane (" << lane.end.x << ", " << lane.end.z << ") frame " << f << " forward ("
                << runner.transform().forward().x << ", " << runner.transform().forward().y << ", "
                << runner.transform().forward().z << ")";
            // Checking forward alone would let the runner roll about its direction of travel; this
            // pins the remaining axis.
            ASSERT_TRUE(approx_equal(runner.transform().up(), Vec3::up(), 1e-3f));
        }
        EXPECT_TRUE(completed);  // and it still faces along the lane at the very end
    }
}

// Follows one tween through play, pause, rewind and play again. The positions recorded on the way
// out serve as the expected values on the way back, so no curve formula is needed here.
TEST(TweenControl, PauseHoldsAndSmoothRewindReturnsAlongTheSameCurve) {
    World world;
    auto& runner = world.create_object("Runner");
    auto& tweens = TweenSystem::of(world);
    std::vector<Vec3> waypoints = {{0, 0, 4}, {4, 0, 4}, {4, 0, 8}};
    int completions = 0;
    // Without set_speed_based the 3.0f is a duration in seconds, so the 60 recorded frames cover
    // the first third of the tween's time.
    Tween t = tweens.path(runner, waypoints, 3.0f, PathType::catmull_rom)
                  .set_ease(Ease::in_out_sine)
                  .on_complete([&] { ++completions; });
    std::vector<Vec3> forward{runner.transform().position()};  // forward[k]: after k frames
    for (int f = 0; f < 60; ++f) {                             // 1 s
        world.step_frame(k_dt);
        forward.push_back(runner.transform().position());
    }
    EXPECT_NEAR(t.elapsed(), 1.0f, 1e-4f);
    const Vec3 held = runner.transform().position();

    // The return value is the number of tweens affected, and the runner has just this one.
    EXPECT_EQ(tweens.pause_all(runner), 1);
    for (int f = 0; f < 30; ++f) world.step_frame(k_dt);
    EXPECT_FALSE(t.is_playing());
    // Compared exactly, without a tolerance: a paused tween must leave the object where it is,
    // down to the last bit.
    EXPECT_EQ(runner.transform().position(), held);
    EXPECT_NEAR(t.elapsed(), 1.0f, 1e-4f);

    EXPECT_EQ(tweens.smooth_rewind_all(runner), 1);
    EXPECT_TRUE(t.is_rewinding());
    // Backwards through the same positions, one frame at a time.
    for (int k = 1; k <= 60; ++k) {
        world.step_frame(k_dt);
        // After k rewind frames the runner is where it was after 60 - k forward frames: k = 1
        // expects forward[59] and k = 60 expects forward[0]. With the sine ease those steps are
        // uneven, so rewinding at a constant speed along the path would not match.
        Vec3 want = forward[static_cast<std::size_t>(60 - k)];
        ASSERT_TRUE(approx_equal(runner.transform().position(), want, 1e-3f)) << "rewind frame " << k;
    }
    EXPECT_TRUE(approx_equal(runner.transform().position(), Vec3{}, 1e-5f));
    EXPECT_FALSE(t.is_playing());
    EXPECT_TRUE(t.valid());  // stays, paused at its start
    // Further frames must neither carry the tween past its start nor set it going forward again.
    for (int f = 0; f < 10; ++f) world.step_frame(k_dt);
    EXPECT_TRUE(approx_equal(runner.transform().position(), Vec3{}, 1e-5f));
    // Arriving back at the start is not a completion, so the callback must not have run yet.
    EXPECT_EQ(completions, 0);

    t.play();  // forward again from the start
    // Four seconds for a three-second tween: the surplus shows that the callback runs once and the
    // runner stays at the last waypoint.
    for (int f = 0; f < 240; ++f) world.step_frame(k_dt);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(approx_equal(runner.transform().position(), waypoints.back(), 1e-4f));
}

// Two identical moves of 10 units in 2 s, so 5 units per second, differ only in whether they
// follow the world's time scale. Their positions then show how much time each has been given.
TEST(TweenControl, TimeScaleZeroFreezesTweensButNotUnscaledOnes) {
    World world;
    auto& a = world.create_object("a");
    auto& b = world.create_object("b");
    auto& tweens = TweenSystem::of(world);
    Tween scaled = tweens.move(a, {10, 0, 0}, 2.0f).set_ease(Ease::linear);
    Tween unscaled = tweens.move(b, {10, 0, 0}, 2.0f).set_ease(Ease::linear).set_ignore_time_scale();
    // Half a second at scale 1 takes both to 2.5.
    for (int f = 0; f < 30; ++f) world.step_frame(k_dt);
    EXPECT_NEAR(a.transform().position().x, 2.5f, 1e-3f);
    world.set_time_scale(0.0f);
    // At scale 0 the first tween stays at 0.5 s elapsed while the other goes on to 1 s, which is x
    // = 5. The frozen one is not paused or ended, only given no time.
    for (int f = 0; f < 30; ++f) world.step_frame(k_dt);
    EXPECT_NEAR(a.transform().position().x, 2.5f, 1e-3f);
    EXPECT_NEAR(scaled.elapsed(), 0.5f, 1e-4f);
    EXPECT_NEAR(b.transform().position().x, 5.0f, 1e-3f);
    world.set_time_scale(0.5f);
    // One real second at half scale gives the first tween another 0.5 s, for 1 s in all and x = 5.
    // The unscaled one gets the full second, reaches its 2 s end and is removed.
    for (int f = 0; f < 60; ++f) world.step_frame(k_dt);
    EXPECT_NEAR(a.transform().position().x, 5.0f, 1e-3f);
    EXPECT_TRUE(scaled.is_playing());
    EXPECT_FALSE(unscaled.valid());  // completed long ago
}

TEST(TweenValue, UpdateAndCompletionCallbacksAndChaining) {
    World world;
    auto& tweens = TweenSystem::of(world);
    std::vector<float> seen;
    // Changed only by the second tween, so it shows when that tween starts and what it has
    // written.
    float friction = 1.5f;
    int chained_completions = 0;
    // Brake a value to zero, then ramp another from its current value (the finish of a runner).
    tweens.value(6.0f, 0.0f, 0.6f, [&](float v) { seen.push_back(v); })
        .set_ease(Ease::in_out_quad)
        .on_complete([&] {
            // The start value is read when the first tween completes, not when the callback is set
            // up.
            tweens.value(friction, 10.0f, 0.6f, [&](float v) { friction = v; })
                .set_ease(Ease::in_out_quad)
                .on_complete([&] { ++chained_completions; });
        });
    for (int f = 0; f < 36; ++f) world.step_frame(k_dt);  // 0.6 s
    // 0.6 s is 36 steps, with one callback for each. The first call comes after time has advanced,
    // which is why the front value is already below 6.
    ASSERT_EQ(seen.size(), 36u);
    EXPECT_LT(seen.front(), 6.0f);
    // Exact, because the last call must deliver the end value itself and not a rounded near miss.
    EXPECT_EQ(seen.back(), 0.0f);
    for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_LE(seen[i], seen[i - 1]);
    // Index 17 holds the value after 18 frames.
    EXPECT_NEAR(seen[17], 3.0f, 1e-3f);  // in-out: half way at half time (0.3 s)
    // The ramp was made inside the completion, during the pass: it starts there at elapsed 0.
    EXPECT_EQ(friction, 1.5f);
    // Exactly 36 more frames: had the chained tween begun a frame late, the value would still be
    // short of 10 here.
    for (int f = 0; f < 36; ++f) world.step_frame(k_dt);
    EXPECT_EQ(friction, 10.0f);
    EXPECT_EQ(chained_completions, 1);
    EXPECT_EQ(tweens.active_count(), 0u);
}

// Three yoyo loops of 0.5 s run 0 to 1, back to 0 and out to 1 again, 90 frames in all. An odd
// loop count therefore ends at the target and not at the start.
TEST(TweenControl, LoopsRestartYoyoAndStaleHandles) {
    World world;
    auto& o = world.create_object("o");
    auto& tweens = TweenSystem::of(world);
    Tween t = tweens.move(o, {1, 0, 0}, 0.5f).set_ease(Ease::linear).set_loops(3, LoopType::yoyo);
    for (int f = 0; f < 30; ++f) world.step_frame(k_dt);  // end of loop 1
    EXPECT_NEAR(o.transform().position().x, 1.0f, 1e-3f);
    for (int f = 0; f < 15; ++f) world.step_frame(k_dt);  // half way back
    EXPECT_NEAR(o.transform().position().x, 0.5f, 1e-3f);
    // Counts finished loops only: after 45 frames one and a half have run, which gives 1.
    EXPECT_EQ(t.completed_loops(), 1);
    for (int f = 0; f < 45; ++f) world.step_frame(k_dt);  // loop 3 ends out at 1
    EXPECT_NEAR(o.transform().position().x, 1.0f, 1e-4f);
    EXPECT_FALSE(t.valid());
    // A stale handle is harmless and answers "not running".
    t.restart();
    t.pause();
    EXPECT_FALSE(t.is_playing());
    EXPECT_EQ(t.duration(), 0.0f);

    // A tween whose object is destroyed goes away quietly.
    Tween u = tweens.move(o, {5, 0, 0}, 1.0f);
    // The tween is still running when its object goes. Two steps are allowed for it to be dropped,
    // rather than asking for that straight after the call.
    world.destroy(o);
    world.step_frame(k_dt);
    world.step_frame(k_dt);
    EXPECT_FALSE(u.valid());
    EXPECT_EQ(tweens.active_count(), 0u);
}

TEST(TweenControl, RestartByIdTouchesOnlyThatId) {
    World world;
    auto& door = world.create_object("Door");
    auto& lift = world.create_object("Lift");
    auto& tweens = TweenSystem::of(world);
    // Without set_auto_kill(false) both tweens would be removed on completing, and there would be
    // nothing left to restart or to query through these handles.
    Tween close = tweens.move(door, {2, 0, 0}, 1.0f).set_id("2").set_auto_kill(false);
    Tween open = tweens.move_local(lift, {0, 3, 0}, 1.0f).set_id("1").set_auto_kill(false);
    for (int f = 0; f < 60; ++f) world.step_frame(k_dt);
    ASSERT_TRUE(close.is_complete());
    ASSERT_TRUE(open.is_complete());

    // Returns how many tweens were restarted, so an id that nobody uses gives 0, as the last check
    // shows.
    EXPECT_EQ(tweens.restart_by_id("2"), 1);
    EXPECT_TRUE(close.is_playing());
    EXPECT_EQ(close.elapsed(), 0.0f);
    EXPECT_TRUE(approx_equal(door.transform().position(), Vec3{}, 1e-6f));  // back at its start at once
    EXPECT_TRUE(open.is_complete());
    // The lift has no parent, so the local move is the same as a world move and position() can be
    // compared directly.
    EXPECT_TRUE(approx_equal(lift.transform().position(), Vec3{0, 3, 0}, 1e-5f));
    EXPECT_EQ(tweens.restart_by_id("3"), 0);
}

// Three tweens are alive when scene A gives way to B: one with no target, one tied to an object
// that survives the load, and one moving an object of scene A. Only the second may live on.
TEST(TweenLifetime, TweensWithoutATargetEndWithTheirScene) {
    TypeRegistry registry;
    World world;
    auto library = std::make_shared<SceneLibrary>(registry, FR_SOURCE_DIR "/tests/fixtures/tween");
    // Both names lead to the same file, so what ends the tweens is the change of scene and not a
    // difference in content.
    library->set_entries({{"A", "lane.json"}, {"B", "lane.json"}});
    world.set_scene_library(library);
    ASSERT_TRUE(world.load_scene_now("A"));
    auto& keeper = world.create_object("Sound_Manager");
    // Keeps the object through the load, and with it the tween that has it as target.
    world.dont_destroy_on_load(keeper);
    // Valid only until the scene changes, since the object is destroyed with scene A. After that
    // the test looks at tween handles alone.
    auto& lane = *world.find_object("Lane");
    auto& tweens = TweenSystem::of(world);
    float loose_value = 0, kept_value = 0;
    Tween loose = tweens.value(0.0f, 1.0f, 5.0f, [&](float v) { loose_value = v; });
    Tween kept = tweens.value(0.0f, 1.0f, 5.0f, [&](float v) { kept_value = v; }).set_target(keeper);
    Tween moving = tweens.move(lane, {0, 0, 9}, 5.0f);
    world.step_frame(k_dt);
    // Takes effect while frames are stepped, unlike load_scene_now above, hence the two steps
    // before the checks.
    world.load_scene("B");
    world.step_frame(k_dt);
    world.step_frame(k_dt);
    EXPECT_FALSE(loose.valid());
    EXPECT_FALSE(moving.valid());  // its object went with scene A
    EXPECT_TRUE(kept.valid());
    // Both ran from 0 to 1 over the same time, so a larger value means that the kept tween went on
    // advancing after the other had stopped.
    EXPECT_GT(kept_value, loose_value);
}
