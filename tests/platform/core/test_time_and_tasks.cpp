// Fixed steps, time scale and delayed steps.

#include <gtest/gtest.h>

#include "platform/core/log.hpp"
#include "platform/core/trace.hpp"
#include "platform/core/world.hpp"

using namespace fr;

namespace {

// Steps a World by hand with chosen frame lengths and checks how many fixed steps, updates and
// task resumptions come out. Counter tallies the two callbacks and keeps the delta each one saw;
// Waiter's coroutines log a label with the current frame count, which frame_of looks up again. A
// coroutine's Task has to be handed to start_task, which runs its body at once up to the first
// wait; later parts run inside step_frame. The first step_frame call is frame 1, and the expected
// frame numbers count from there.
constexpr float k_frame = 1.0f / 60;

struct Counter : Component {
    int steps = 0, updates = 0;
    // -1 marks a callback that has not run yet. 0 would not do, since a frame at time scale 0 does
    // report a delta of 0.
    float last_delta = -1, step_delta = -1;
    void physics_step() override {
        ++steps;
        step_delta = time().delta();
    }
    void update() override {
        ++updates;
        last_delta = time().delta();
    }
};

/// Records the frame in which each step of its delayed routine ran.
struct Waiter : Component {
    std::vector<std::pair<std::string, std::uint64_t>> marks;
    void mark(const std::string& what) { marks.emplace_back(what, time().frame_count()); }
    // The label is taken by value because the coroutine outlives the call: a reference to the
    // caller's temporary would dangle once the wait suspends.
    Task wait_then_mark(float seconds, std::string what) {
        mark(what + " begin");
        co_await wait(seconds);
        mark(what);
    }
    Task frames(int n) {
        for (int i = 0; i < n; ++i) {
            co_await next_frame();
            mark("frame");
        }
    }
    Task forever() {
        for (;;) {
            co_await next_frame();
            mark("tick");
        }
    }
};

// Gives the frame of the first mark with that label, or 0 if there is none. 0 is free for this
// because the tests that ask have stepped at least one frame before a mark is made.
std::uint64_t frame_of(const Waiter& w, const std::string& what) {
    for (const auto& [m, f] : w.marks)
        if (m == what) return f;
    return 0;
}

}  // namespace

TEST(FixedStep, FiftyStepsPerSecondWithSixtyFrames) {
    World world;
    auto& c = world.create_object("c").add_component<Counter>();
    // Sixty frames of 1/60 s make one second, which holds 50 steps of 0.02 s, so some frames run
    // no step at all while update runs in each.
    for (int i = 0; i < 60; ++i) world.step_frame(k_frame);
    EXPECT_EQ(c.steps, 50);
    EXPECT_EQ(c.updates, 60);
    EXPECT_FLOAT_EQ(c.step_delta, 0.02f) << "delta() answers the fixed step inside physics_step";
    EXPECT_FLOAT_EQ(c.last_delta, k_frame);
}

TEST(FixedStep, LongFramesAreCappedAtTheStepBudget) {
    World world;
    auto& c = world.create_object("c").add_component<Counter>();
    world.step_frame(0.0f);  // start
    // Two seconds would need 100 steps of 0.02 s, but a budget of 0.333 s allows 0.333 / 0.02 = 16
    // whole steps.
    world.step_frame(2.0f);
    EXPECT_EQ(c.steps, world.time().max_steps_per_frame());
    EXPECT_EQ(world.time().max_steps_per_frame(), 16);
    // A frame of zero length adds no time, so any further step here could only come from time left
    // over by the long frame.
    world.step_frame(0.0f);
    EXPECT_EQ(c.steps, 16) << "the time that could not be caught up is dropped";
}

TEST(FixedStep, TheStepLengthCanBeChanged) {
    World world;
    world.set_fixed_step(0.2f);
    auto& c = world.create_object("c").add_component<Counter>();
    // Ten frames of 0.1 s make one second, which is five steps of 0.2 s. Only one such step fits
    // into the budget of 0.333 s.
    for (int i = 0; i < 10; ++i) world.step_frame(0.1f);
    EXPECT_EQ(c.steps, 5);
    EXPECT_FLOAT_EQ(c.step_delta, 0.2f);
    EXPECT_EQ(world.time().max_steps_per_frame(), 1) << "the step budget per frame stays 0.333 s";
}

TEST(TimeScale, ZeroFreezesStepsAndScaledWaitsButNotUpdates) {
    World world;
    auto& o = world.create_object("o");
    auto& c = o.add_component<Counter>();
    auto& w = o.add_component<Waiter>();
    // This frame runs at normal scale, so the 30 frozen frames below bring the updates to 31 and
    // both tasks begin in frame 1.
    world.step_frame(k_frame);
    w.start_task(w.wait_then_mark(0.1f, "waited"));
    w.start_task(w.frames(3));
    world.set_time_scale(0);
    int steps_before = c.steps;
    for (int i = 0; i < 30; ++i) world.step_frame(k_frame);
    EXPECT_EQ(c.steps, steps_before);
    EXPECT_EQ(c.updates, 31);
    EXPECT_FLOAT_EQ(c.last_delta, 0.0f);
    EXPECT_FLOAT_EQ(world.time().unscaled_delta(), k_frame);
    EXPECT_EQ(frame_of(w, "waited"), 0u) << "a scaled wait does not end while time stands still";
    // Three marks share this label and the lookup gives the first: begun in frame 1, the task
    // resumes in frame 2.
    EXPECT_EQ(frame_of(w, "frame"), 2u) << "frame waits go on";
    world.set_time_scale(1);
    // Ten frames add about 0.167 s of scaled time, enough for the 0.1 s wait, which had not
    // advanced during the freeze.
    for (int i = 0; i < 10; ++i) world.step_frame(k_frame);
    EXPECT_NE(frame_of(w, "waited"), 0u);
}

TEST(Tasks, AWaitEndsOnTheFirstFrameAtOrAfterItsTime) {
    struct Case {
        float seconds;
        std::uint64_t expected_frame;  // begun in frame 1 at t = 1/60
    } cases[] = {
        {0.0f, 2},                   // never in the frame it began
        {0.01f, 2},                  // t = 2/60 ≥ 1/60 + 0.01
        {1.0f / 60, 2}, {0.02f, 3},  // 2/60 < 1/60 + 0.02 ≤ 3/60
        {0.2f, 13},                  // 1/60 + 0.2 = 13/60
        {0.5f, 31},
    };
    for (const auto& c : cases) {
        // Each case needs its own world so that its wait begins in frame 1 again.
        World world;
        auto& w = world.create_object("o").add_component<Waiter>();
        world.step_frame(k_frame);
        w.start_task(w.wait_then_mark(c.seconds, "done"));
        EXPECT_EQ(frame_of(w, "done begin"), 1u);
        // The longest wait is due at 1/60 + 30/60 = 31/60, in frame 31, so 40 more frames cover
        // the whole table. A wait that never ended would show up as frame 0.
        for (int i = 0; i < 40; ++i) world.step_frame(k_frame);
        EXPECT_EQ(frame_of(w, "done"), c.expected_frame) << "wait of " << c.seconds << " s";
    }
}

TEST(Tasks, ReadyTasksResumeInTheOrderTheirWaitsEnded) {
    World world;
    auto& w = world.create_object("o").add_component<Waiter>();
    world.step_frame(k_frame);
    // The longer wait is started first, so start order and end order differ and the marks tell
    // which one decides.
    w.start_task(w.wait_then_mark(0.30f, "late"));
    w.start_task(w.wait_then_mark(0.25f, "early"));
    for (int i = 0; i < 40; ++i) world.step_frame(0.5f);  // both end in the same frame
    // Entries 0 and 1 are the two "begin" marks written by start_task; the resumptions follow as 2
    // and 3.
    ASSERT_EQ(w.marks.size(), 4u);
    EXPECT_EQ(w.marks[2].first, "early");
    EXPECT_EQ(w.marks[3].first, "late");
}

TEST(Tasks, EndWithTheirComponentOrTheirObjectsDeactivation) {
    World world;
    auto& o = world.create_object("o");
    auto& w = o.add_component<Waiter>();
    world.step_frame(k_frame);
    // This routine waits before its first mark, so starting it records nothing and the next frame
    // brings the count to 1.
    w.start_task(w.forever());
    world.step_frame(k_frame);
    EXPECT_EQ(w.marks.size(), 1u);
    o.set_active(false);
    EXPECT_EQ(world.tasks().running_count(), 0u) << "deactivation ends the task";
    o.set_active(true);
    world.step_frame(k_frame);
    EXPECT_EQ(w.marks.size(), 1u) << "and it does not come back with the object";

    w.start_task(w.forever());
    w.set_enabled(false);
    world.step_frame(k_frame);
    EXPECT_EQ(w.marks.size(), 2u) << "disabling the component alone does not stop its tasks";
    // The component goes away here, so from now on the test asks only the world and no longer
    // touches w.
    world.destroy(w);
    world.step_frame(k_frame);
    EXPECT_EQ(world.tasks().running_count(), 0u);
}

TEST(Tasks, ATaskMayDeactivateItsOwnObject) {
    struct SelfStopper : Component {
        int after = 0;
        Task run() {
            co_await next_frame();
            object().set_active(false);
            ++after;  // the rest of this step still runs; the task ends at its next wait
            co_await next_frame();
            ++after;
        }
    };
    World world;
    auto& s = world.create_object("o").add_component<SelfStopper>();
    s.start_task(s.run());
    for (int i = 0; i < 5; ++i) world.step_frame(k_frame);
    // The second increment sits behind a wait that never resumes, so four further frames leave the
    // count at 1.
    EXPECT_EQ(s.after, 1);
    EXPECT_EQ(world.tasks().running_count(), 0u);
}

TEST(Tasks, StartingOnAnInactiveObjectIsRefusedWithAWarning) {
    World world;
    auto& o = world.create_object("Sleeper");
    auto& w = o.add_component<Waiter>();
    o.set_active(false);
    log::LogCapture capture;
    // A refused start answers 0 instead of a task id.
    EXPECT_EQ(w.start_task(w.frames(1)), 0u);
    EXPECT_TRUE(capture.contains("'Sleeper' is inactive"));
    EXPECT_TRUE(w.marks.empty());
}

TEST(Tasks, TraceLinesForStartEndAndStop) {
    World world;
    auto& w = world.create_object("Door").add_component<Waiter>();
    trace::enable("tasks");
    log::LogCapture capture;
    // This task waits for one frame and then returns, so the two frames below let it end by itself
    // before the other one is stopped by hand.
    w.start_task(w.frames(1));
    TaskId forever = w.start_task(w.forever());
    world.step_frame(k_frame);
    world.step_frame(k_frame);
    w.stop_task(forever);
    // Tracing goes off before the first ASSERT, which leaves the test on failure and would
    // otherwise let the tracing run on into later tests.
    trace::disable_all();
    auto texts = capture.texts();
    // The four lines are two starts, the end of the short task and the stop of the endless one, in
    // that order.
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_NE(texts[0].find("[trace] tasks start #"), std::string::npos);
    EXPECT_NE(texts[0].find(" on 'Door'"), std::string::npos);
    EXPECT_NE(texts[2].find("[trace] tasks end #"), std::string::npos);
    EXPECT_NE(texts[3].find("[trace] tasks stop #"), std::string::npos);
}
