#include "platform/core/world.hpp"

#include <gtest/gtest.h>

using namespace fr;

namespace {
struct Probe : Component {
    int updates = 0;
    void update() override { ++updates; }
};
}  // namespace

TEST(WorldSmoke, CreatesAndUpdates) {
    World w;
    auto& o = w.create_object("a");
    auto& p = o.add_component<Probe>();
    w.step_frame(1.0f / 60);
    w.step_frame(1.0f / 60);
    EXPECT_EQ(p.updates, 2);
}
