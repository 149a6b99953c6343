// The gravity registry: the sum over the listed sources, the up axis and its threshold,
// registration by enable and disable, order, sources listed twice, the base source.

#include <gtest/gtest.h>

#include "game/gravity/custom_gravity.hpp"
#include "game/gravity/gravity_controller.hpp"
#include "game/gravity/gravity_plane.hpp"
#include "game/gravity/gravity_source.hpp"
#include "platform/core/world.hpp"
#include "platform/physics/physics_world.hpp"

using namespace fr;
using namespace fr::game;

namespace {

// The list of sources is static and shared by all worlds in the process, so one left behind would
// pull in the next test too. The sources made here leave the list when the fixture's world is
// destroyed.
class CustomGravityTest : public ::testing::Test {
  protected:
    // A failed ASSERT in SetUp keeps the test body from running, so a leftover is reported here
    // and not as wrong sums later.
    void SetUp() override { ASSERT_TRUE(CustomGravity::sources().empty()) << "a test left a source listed"; }
    // The plane is already listed when add_component returns, before its gravity and range are
    // set. That works because both are read when gravity is asked for.
    GravityPlane& plane(std::string name, float gravity = 9.81f, float range = 1.0f) {
        auto& p = world.create_object(std::move(name)).add_component<GravityPlane>();
        p.gravity = gravity;
        p.range = range;
        return p;
    }
    World world;
};

}  // namespace

TEST_F(CustomGravityTest, AnEmptyRegistryGivesZeroGravityAndZeroUp) {
    EXPECT_EQ(CustomGravity::GetGravity({1, 2, 3}), Vec3{});
    EXPECT_EQ(CustomGravity::GetUpAxis({1, 2, 3}), Vec3{});
    // Starting from a value other than zero proves that the call overwrites the argument even when
    // no source is listed.
    Vec3 up{5, 5, 5};
    EXPECT_EQ(CustomGravity::GetGravity({1, 2, 3}, up), Vec3{});
    EXPECT_EQ(up, Vec3{});
}

TEST_F(CustomGravityTest, TheUpAxisNeedsASumLongerThanATenThousandth) {
    struct Case {
        float gravity;
        Vec3 up;
    } cases[] = {
        {0.00001f, Vec3{}},  // exactly 0.00001 long: no up axis
        {0.00002f, Vec3::up()},
        {9.81f, Vec3::up()},
        {-9.81f, Vec3::down()},  // a plane that pushes away
    };
    for (const Case& c : cases) {
        GravityPlane& p = plane("plane", c.gravity);
        Vec3 up;
        // The point is 0.5 above a plane with range 1, and the expected pull is the full gravity,
        // so height within the range does not weaken it.
        Vec3 g = CustomGravity::GetGravity({0, 0.5f, 0}, up);
        EXPECT_EQ(g, (Vec3{0, -c.gravity, 0})) << c.gravity;
        EXPECT_EQ(up, c.up) << c.gravity;
        EXPECT_EQ(CustomGravity::GetUpAxis({0, 0.5f, 0}), c.up) << c.gravity;
        // Planes from earlier cases stay in the world, so each is disabled to keep its pull out of
        // the next sum.
        p.set_enabled(false);
    }
}

TEST_F(CustomGravityTest, OppositePlanesCancel) {
    plane("floor");
    GravityPlane& ceiling = plane("ceiling");
    ceiling.transform().set_euler_angles({180, 0, 0});  // its up is world down
    // The turned plane's up is world down up to float rounding: the sum is (all but) zero.
    EXPECT_LT(CustomGravity::GetGravity({0, 0, 0}).length(), 1e-5f);
    // The rounding left over from the turn is too short to count as a direction, so the up axis is
    // exactly zero even though the sum may not be.
    EXPECT_EQ(CustomGravity::GetUpAxis({0, 0, 0}), Vec3{});
    EXPECT_LT(CustomGravity::GetGravity({0, 0.5f, 0}).length(), 1e-5f) << "both in range of the other side";
    EXPECT_EQ(CustomGravity::GetUpAxis({0, 0.5f, 0}), Vec3{});
}

TEST_F(CustomGravityTest, ASourceListedTwicePullsTwiceUntilUnregisteredTwice) {
    GravityPlane& p = plane("plane");
    // Enabling has already listed the plane once, so this adds a second entry and the pull doubles
    // to 19.62. Each Unregister takes away one entry.
    CustomGravity::Register(p);
    EXPECT_EQ(CustomGravity::sources().size(), 2u);
    EXPECT_NEAR(CustomGravity::GetGravity({0, 0, 0}).y, -2 * 9.81f, 1e-5);
    CustomGravity::Unregister(p);
    EXPECT_NEAR(CustomGravity::GetGravity({0, 0, 0}).y, -9.81f, 1e-5);
    CustomGravity::Unregister(p);
    EXPECT_EQ(CustomGravity::GetGravity({0, 0, 0}), Vec3{});
    CustomGravity::Unregister(p);  // not listed: nothing happens
    EXPECT_TRUE(CustomGravity::sources().empty());
}

TEST_F(CustomGravityTest, SourcesRegisterOnEnableAndLeaveOnDisable) {
    GravityPlane& a = plane("a");
    GravityPlane& b = plane("b");
    // The comparison covers order as well as content: sources stand in the order they were
    // enabled.
    EXPECT_EQ(CustomGravity::sources(), (std::vector<GravitySource*>{&a, &b}));
    a.set_enabled(false);
    EXPECT_EQ(CustomGravity::sources(), (std::vector<GravitySource*>{&b}));
    a.set_enabled(true);
    EXPECT_EQ(CustomGravity::sources(), (std::vector<GravitySource*>{&b, &a}))
        << "re-enabling moves it to the end";
    // Deactivating the object has the same effect on the list as disabling the component.
    b.object().set_active(false);
    EXPECT_EQ(CustomGravity::sources(), (std::vector<GravitySource*>{&a}));
    world.destroy(a.object());
    // The list is checked after a frame has run, by which time the destroyed object's source must
    // be gone.
    world.step_frame(1.0f / 60);
    EXPECT_TRUE(CustomGravity::sources().empty());
    SceneObject& hidden = world.create_object("hidden");
    hidden.set_active(false);
    hidden.add_component<GravityPlane>();
    EXPECT_TRUE(CustomGravity::sources().empty()) << "a source on an inactive object is not listed";
}

TEST_F(CustomGravityTest, ASourceFreedWithItsWorldLeavesTheList) {
    {
        // The inner scope destroys this world without disabling anything first. The static list
        // holds raw pointers, so a source that stayed listed would dangle.
        World other;
        other.create_object("p").add_component<GravityPlane>();
        EXPECT_EQ(CustomGravity::sources().size(), 1u);
    }
    EXPECT_TRUE(CustomGravity::sources().empty());
}

TEST_F(CustomGravityTest, ThePlainSourceAddsTheGlobalGravityWhichTheControllerSets) {
    world.create_object("uniform").add_component<GravitySource>();
    // The far-off point shows that a plain source pulls the same everywhere, with no range or
    // direction of its own.
    EXPECT_EQ(CustomGravity::GetGravity({100, -50, 3}), (Vec3{0, -9.81f, 0}));
    world.create_object("controller").add_component<GravityController>().gravity = 3;
    world.step_frame(1.0f / 60);  // the controller acts before the first frame's steps
    EXPECT_EQ(world.system<physics::PhysicsWorld>().gravity(), (Vec3{0, -3, 0}));
    // The source was listed before the change and now gives 3 instead of 9.81, so it looks up the
    // physics world's gravity on each query and keeps no copy.
    EXPECT_EQ(CustomGravity::GetGravity({0, 0, 0}), (Vec3{0, -3, 0}));
    EXPECT_EQ(CustomGravity::sources().size(), 1u) << "the controller is not a source";
}
