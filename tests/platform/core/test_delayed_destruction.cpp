// Delayed destruction on the fixed clock: the first frame at or after the time, an earlier
// request wins, deactivation does not cancel it, time scale 0 freezes it, an object destroyed
// some other way drops out.

#include <gtest/gtest.h>

#include "platform/core/delayed_destruction.hpp"
#include "platform/core/world.hpp"

using namespace fr;

namespace {

/// Frames of 1/60 s until the object is gone (at most 10 s), or −1.
int frames_until_gone(World& w, const Ref<SceneObject>& o) {
    for (int i = 1; i <= 600; ++i) {
        w.step_frame(1.0f / 60);
        if (!o) return i;
    }
    return -1;
}

}  // namespace

TEST(DelayedDestruction, AnObjectGoesAtTheEndOfTheFrameItsTimeComesInWhateverHappensToIt) {
    struct Case {
        const char* what;
        float first, second;  // second < 0: no second request
        bool deactivate;
        int frames;
    } cases[] = {
        {"2 s", 2.0f, -1, false, 120},
        {"deactivated meanwhile", 2.0f, -1, true, 120},
        {"an earlier second request wins", 2.0f, 1.0f, false, 60},
        {"a later second request changes nothing", 1.0f, 3.0f, false, 60},
    };
    for (const Case& c : cases) {
        World w;
        SceneObject& parent = w.create_object("Parent");
        SceneObject& o = w.create_object("Doomed", &parent.transform());
        Ref<SceneObject> child(&w.create_object("Child", &o.transform()));
        w.step_frame(1.0f / 60);
        auto& d = DelayedDestruction::of(w);
        d.destroy_after(o, c.first);
        if (c.second >= 0) d.destroy_after(o, c.second);
        if (c.deactivate) o.set_active(false);
        EXPECT_EQ(frames_until_gone(w, Ref<SceneObject>(&o)), c.frames) << c.what;
        EXPECT_FALSE(child) << c.what << ": its subtree goes with it";
        EXPECT_NE(w.find_object("Parent"), nullptr) << c.what;
        EXPECT_EQ(d.pending(), 0u);
    }
}

TEST(DelayedDestruction, TimeScaleZeroFreezesTheRequestAndEarlierDestructionDropsIt) {
    World w;
    Ref<SceneObject> a(&w.create_object("A"));
    Ref<SceneObject> b(&w.create_object("B"));
    auto& d = DelayedDestruction::of(w);
    d.destroy_after(*a, 0.5f);
    d.destroy_after(*b, 0.5f);
    w.set_time_scale(0);
    for (int i = 0; i < 120; ++i) w.step_frame(1.0f / 60);
    EXPECT_TRUE(a);
    w.destroy(*b);
    w.set_time_scale(1);
    EXPECT_EQ(frames_until_gone(w, a), 30);
    EXPECT_EQ(d.pending(), 0u);
}
