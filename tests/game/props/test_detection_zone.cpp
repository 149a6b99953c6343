// DetectionZone on the real physics world: first-enter and last-exit strictly alternate through
// enters, exits, colliders that leave the world without an exit (deactivated, switched off,
// destroyed) and the zone disabled from outside; the zone runs exactly while occupied.

#include <gtest/gtest.h>

#include "game/props/detection_zone.hpp"
#include "platform/core/log.hpp"
#include "props_test_support.hpp"

namespace fr::game::props_test {
namespace {

// Moves kinematic balls in and out of a detection zone and records its two events as letters in
// one string, E for the first enter and X for the last exit, so a test checks their number and
// order together. Enters and exits arrive while the world steps, which is why moving a ball also
// steps once. The zone's enabled flag follows occupancy: an enter switches it on, and its own
// step, running while enabled, drops colliders that vanished without an exit and switches it off
// once the list is empty.
class DetectionZoneTest : public ::testing::Test {
  protected:
    DetectionZoneTest() {
        log::set_stdout_enabled(false);
        zone.onFirstEnter.add_listener([this] { events += "E"; });
        zone.onLastExit.add_listener([this] { events += "X"; });
    }
    ~DetectionZoneTest() override { log::set_stdout_enabled(true); }

    /// Kinematic balls moved in and out by code; inside means at the zone's centre.
    physics::RigidBody& ball(const std::string& name, bool inside) {
        return make_ball(world, name, inside ? Vec3{} : away(), true);
    }
    static Vec3 away() { return {0, 0, 20}; }
    // Setting the position alone fires nothing; the step lets physics notice the new overlap and
    // call the zone.
    void move(physics::RigidBody& b, Vec3 to) {
        b.transform().set_position(to);
        step(world);
    }

    // The zone is created in the world, so the world must be declared before it.
    World world;
    DetectionZone& zone = make_trigger_zone<DetectionZone>(world, "Zone", {}, {3, 3, 3});
    std::string events;
};

TEST_F(DetectionZoneTest, StartsDisabledAndEmpty) {
    EXPECT_FALSE(zone.enabled());
    EXPECT_TRUE(zone.colliders.empty());
    step(world, 3);
    EXPECT_EQ(events, "");
}

TEST_F(DetectionZoneTest, TwoEnterOneLeavesNoExitTheSecondLeavesOneExit) {
    auto& a = ball("A", false);
    auto& b = ball("B", false);
    move(a, {});
    EXPECT_EQ(events, "E");
    EXPECT_TRUE(zone.enabled());
    // 0.5 is well inside the box, which reaches 1.5 from its centre. The second ball joins the
    // list but is not a first enter.
    move(b, {0.5f, 0, 0});
    EXPECT_EQ(events, "E");
    EXPECT_EQ(zone.colliders.size(), 2u);
    move(a, away());
    EXPECT_EQ(events, "E") << "one is still inside";
    EXPECT_TRUE(zone.enabled());
    move(b, away());
    EXPECT_EQ(events, "EX");
    EXPECT_FALSE(zone.enabled());
    // A second visit shows that the zone starts over after an exit: the first enter fires again
    // and is paired with its own exit.
    move(b, {});
    move(b, away());
    EXPECT_EQ(events, "EXEX") << "strictly alternating";
}

// Colliders that leave the physics world send no exit; the zone's own step finds them.
TEST_F(DetectionZoneTest, CollidersThatLeaveWithoutAnExitArePrunedByTheNextStep) {
    // The ways of leaving are plain function pointers, which lambdas convert to when they capture
    // nothing; world and ball therefore come in as arguments.
    struct Case {
        const char* what;
        void (*leave)(World&, physics::RigidBody&);
    } cases[] = {
        {"object deactivated", [](World&, physics::RigidBody& b) { b.object().set_active(false); }},
        {"collider switched off",
         [](World&, physics::RigidBody& b) {
             b.object().get_component<physics::SphereCollider>()->set_enabled(false);
         }},
        {"object destroyed", [](World& w, physics::RigidBody& b) { w.destroy(b.object()); }},
        {"parent deactivated",
         [](World& w, physics::RigidBody& b) {
             // Here the ball's own object is not switched off directly: it becomes inactive
             // through its parent, and the zone must notice that too.
             SceneObject& parent = w.create_object("Parent");
             b.transform().set_parent(&parent.transform());
             parent.set_active(false);
         }},
    };
    for (const Case& k : cases) {
        World w;
        auto& z = make_trigger_zone<DetectionZone>(w, "Zone", {}, {3, 3, 3});
        std::string seen;
        z.onFirstEnter.add_listener([&] { seen += "E"; });
        z.onLastExit.add_listener([&] { seen += "X"; });
        auto& only = make_ball(w, "Only", {}, true);
        step(w);
        // The ball has to be inside before it leaves, or an empty list at the end would prove
        // nothing.
        ASSERT_EQ(seen, "E") << k.what;
        k.leave(w, only);
        step(w);  // destruction takes effect at the end of the frame: allow a second step
        step(w);
        EXPECT_EQ(seen, "EX") << k.what;
        EXPECT_TRUE(z.colliders.empty()) << k.what;
        EXPECT_FALSE(z.enabled()) << k.what;
    }
}

TEST_F(DetectionZoneTest, PruningKeepsTheOthersAndExaminesTheSameIndexAgain) {
    auto& a = ball("A", true);
    auto& b = ball("B", true);
    auto& c = ball("C", true);
    step(world);
    ASSERT_EQ(zone.colliders.size(), 3u);
    // With the list in the order A, B, C, removing A at index 0 moves B into index 0. A loop that
    // went on to index 1 would look at C and leave B behind.
    a.object().set_active(false);
    b.object().set_active(false);  // two neighbours in a row
    step(world);
    ASSERT_EQ(zone.colliders.size(), 1u);
    EXPECT_EQ(zone.colliders[0].get(), c.object().get_component<physics::SphereCollider>());
    // C still occupies the zone, so pruning two of three must not fire the exit.
    EXPECT_EQ(events, "E");
}

TEST_F(DetectionZoneTest, DisabledFromOutsideWhileOccupiedEmptiesAndFiresTheExit) {
    auto& a = ball("A", true);
    step(world);
    ASSERT_EQ(events, "E");
    zone.set_enabled(false);
    // No step lies between the call and this check: disabling the zone empties the list and fires
    // the exit at once.
    EXPECT_EQ(events, "EX");
    EXPECT_TRUE(zone.colliders.empty());
    step(world, 3);
    EXPECT_EQ(events, "EX") << "A still overlaps, but that is no new enter";
    // A never left, so it cannot enter again; another ball is needed to produce a fresh enter.
    auto& b = ball("B", true);
    step(world);
    EXPECT_EQ(events, "EXE") << "the next enter starts over";
    EXPECT_TRUE(zone.enabled());
    (void)a;
    (void)b;
}

TEST_F(DetectionZoneTest, DeactivatingTheZoneObjectWhileOccupiedFiresTheExit) {
    ball("A", true);
    step(world);
    zone.object().set_active(false);
    // Deactivating the object ends the occupancy at once, just as disabling the component does,
    // with no step needed.
    EXPECT_EQ(events, "EX");
    EXPECT_TRUE(zone.colliders.empty());
    zone.object().set_active(true);
    step(world);
    EXPECT_EQ(events, "EXE") << "back in the world, the zone meets A again";
    EXPECT_EQ(zone.colliders.size(), 1u);
}

}  // namespace
}  // namespace fr::game::props_test
