// Ragdolls on real joints in a real physics world, loaded from a level fixture with the game's
// ragdoll template: showing and throwing one of four, water removing only the ragdoll that
// touched it (also when it is hidden meanwhile), ground that is not water, the ripple, the
// platform tween played once per landing, and the jointed figure holding together in a fall.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <string>

#include "game/arcade/arcade_glue.hpp"
#include "game/arcade/ragdoll_hazards.hpp"
#include "game/flow/game_manager.hpp"
#include "platform/core/delayed_destruction.hpp"
#include "platform/core/log.hpp"
#include "platform/core/scene_loader.hpp"
#include "platform/core/world.hpp"
#include "platform/physics/joint.hpp"
#include "platform/physics/primitive_colliders.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/tween/tween_animation.hpp"
#include "tests/game/game_scene_types.hpp"

using namespace fr;
using namespace fr::game;

namespace {

// Each scene test starts from its own world, loaded from the fixture and stepped by one frame,
// with a holder whose All_RagDoll lists four ragdolls. A test shows one through the holder or
// shifts one bodily over water or a platform, then steps frames so that contacts, joints and timed
// removal play out in the simulation. The template test stands apart: it loads no world and only
// compares two JSON files.
constexpr float k_frame = 1.0f / 60;

struct RagdollLevel {
    RagdollLevel() {
        // The types have to be registered before the load, which looks up the fixture's components
        // in this registry.
        test::register_game_scene_types(registry);
        std::string error;
        auto scene =
            load_scene_file(world, std::string(FR_SOURCE_DIR) + "/tests/fixtures/arcade/ragdolls.json",
                            registry, SceneLoadOptions{}, error);
        EXPECT_TRUE(scene) << error;
        if (scene) world.attach_loaded(std::move(scene->objects));
        holder = world.find_object("RagDolls")->get_component<Selected_RagDoll_and_Force>();
        frame();
    }
    void frame() { world.step_frame(k_frame); }
    void seconds(float s) {
        // Adding 0.5 rounds to the nearest frame. Without it a product just under a whole number
        // would lose a frame: 1.9 s should give 114 frames, not 113.
        for (int i = 0; i < static_cast<int>(s * 60 + 0.5f); ++i) frame();
    }
    // Reads the holder's list afresh on each call, so a test can compare the result with null to
    // learn whether that ragdoll still exists.
    SceneObject* doll(int i) { return holder->All_RagDoll[static_cast<std::size_t>(i)].get(); }
    /// Moves a whole ragdoll (every body) by `offset` and stops it.
    void move(SceneObject& ragdoll, Vec3 offset) {
        // The same offset on every body keeps the pose, so the joints are not stretched by the
        // move. Clearing both velocities makes the fall start from rest at the new place.
        for (auto* body : ragdoll.get_components_in_children<physics::RigidBody>()) {
            body->set_position(body->position() + offset);
            body->set_velocity({});
            body->set_angular_velocity({});
        }
    }

    TypeRegistry registry;
    World world;
    Selected_RagDoll_and_Force* holder = nullptr;
};

// The level is a separate base so that a test can also build a RagdollLevel as a local variable,
// as the water test does for each of its passes.
class RagdollScene : public ::testing::Test, public RagdollLevel {};

}  // namespace

TEST_F(RagdollScene, TheTemplateIsAJointedFigureOfCapsules) {
    SceneObject& d = *doll(0);
    for (const char* part :
         {"Chest", "Chest/Head", "Chest/Upper_Arm_L", "Chest/Upper_Arm_L/Lower_Arm_L",
          "Chest/Upper_Arm_R/Lower_Arm_R", "Upper_Leg_L/Lower_Leg_L", "Upper_Leg_R/Lower_Leg_R"}) {
        Transform* t = d.transform().find(part);
        ASSERT_NE(t, nullptr) << part;
        EXPECT_NE(t->object().get_component<physics::RigidBody>(), nullptr) << part;
        EXPECT_NE(t->object().get_component<RagDoll_Collider>(), nullptr) << part;
        EXPECT_NE(t->object().get_component<physics::Joint>(), nullptr) << part;
    }
    // The counts fit together as one shape per body: 9 capsules (the chest and 8 limb parts), 1
    // sphere and 1 box make 11.
    EXPECT_EQ(d.get_components_in_children<physics::RigidBody>().size(), 11u);
    EXPECT_EQ(d.get_components_in_children<physics::CapsuleCollider>().size(), 9u) << "chest and limbs";
    EXPECT_EQ(d.get_components_in_children<physics::SphereCollider>().size(), 1u) << "the head";
    EXPECT_EQ(d.get_components_in_children<physics::BoxCollider>().size(), 1u) << "the hips";
    // All four ragdolls come from one template, so a joint whose reference led to another copy
    // would tie two figures together. The chest must name the root body of its own ragdoll.
    EXPECT_EQ(
        d.transform().find("Chest")->object().get_component<physics::ConeTwistJoint>()->connected_body.get(),
        d.get_component<physics::RigidBody>())
        << "joints point at the parts of their own copy";
}

TEST(RagdollTemplate, TheFixtureHoldsTheGamesOwnRagdoll) {
    // The fixture carries a copy of the ragdoll level's template so that these tests load a small
    // file; the copy must not drift from what the game ships.
    auto read = [](const std::string& relative) {
        std::ifstream in(std::string(FR_SOURCE_DIR) + "/" + relative);
        return Json::parse(in);
    };
    const Json level = read("assets/levels/11_ragdolls_water.json");
    const Json fixture = read("tests/fixtures/arcade/ragdolls.json");
    const Json* shipped = nullptr;
    for (const Json& t : level["templates"])
        if (t.value("id", "") == "ragdoll") shipped = &t;
    ASSERT_NE(shipped, nullptr) << "the ragdoll level's ragdoll template";
    // Compares the whole JSON value, so a change to any number in the shipped template fails here
    // until it is copied over. The ragdoll has to stay the first template in the fixture.
    EXPECT_EQ(fixture["templates"][0], *shipped);
}

TEST_F(RagdollScene, AThrownRagdollFallsAsOneJointedFigure) {
    holder->Selected_RangDoll_Show(0);
    SceneObject& d = *doll(0);
    Transform& chest = *d.transform().find("Chest");
    Transform& shin = *d.transform().find("Upper_Leg_L/Lower_Leg_L");
    Transform& thigh = *d.transform().find("Upper_Leg_L");
    float worst_spine = 0, worst_knee = 0;
    // 150 frames are 2.5 s of falling. The worst gap over all frames is kept, because a joint
    // could pull apart on impact and close again before the end.
    for (int i = 0; i < 150; ++i) {
        frame();
        // 0.32 is the chest's distance from the pelvis at rest, so this measures stretch and
        // squeeze alike: a distance of 0.30 or 0.34 both count as 0.02.
        worst_spine =
            std::max(worst_spine, std::fabs(distance(chest.position(), d.transform().position()) - 0.32f));
        // The knee: the shin's upper anchor stays on the thigh's lower end.
        worst_knee = std::max(
            worst_knee, distance(shin.transform_point({0, 0.2f, 0}), thigh.transform_point({0, -0.22f, 0})));
    }
    EXPECT_LT(worst_spine, 0.08f) << "the chest stays on the pelvis";
    EXPECT_LT(worst_knee, 0.08f);
    EXPECT_GT(d.transform().position().x, -2.5f) << "thrown along its right axis";
    auto* knee = shin.object().get_component<physics::HingeJoint>();
    EXPECT_TRUE(knee->is_holding());
    // The two checks accept −15 to 130, which is the range −5 to 120 with 10 to spare at each end.
    EXPECT_GE(knee->angle(), -5 - 10.0f);
    EXPECT_LE(knee->angle(), 120 + 10.0f);
}

TEST_F(RagdollScene, ShowingRagdoll2Of4HidesTheOthersAndPushesOnlyItsBodies) {
    holder->Selected_RangDoll_Show(2);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(doll(i)->active_self(), i == 2) << i;
    ASSERT_EQ(holder->childArray.size(), 11u) << "only the shown ragdoll's bodies";
    for (const auto& body : holder->childArray)
        EXPECT_TRUE(body->object().transform().is_child_of(doll(2)->transform()) ||
                    &body->object() == doll(2));
    const Vec3 right = doll(2)->transform().right();
    // The speeds are read straight after the call with no frame between, so gravity and the joints
    // have not altered them. The root is one of the 11 bodies that get 3 and gets 5 besides, hence
    // 8 divided by its mass, while the head gets 3 divided by its own.
    auto* root = doll(2)->get_component<physics::RigidBody>();
    EXPECT_TRUE(approx_equal(root->velocity(), right * (8.0f / root->mass()), 1e-4f))
        << "5 on the root, then 3 more";
    auto* head = doll(2)->transform().find("Chest/Head")->object().get_component<physics::RigidBody>();
    EXPECT_TRUE(approx_equal(head->velocity(), right * (3.0f / head->mass()), 1e-4f));
    // These ragdolls are hidden by now, so the search is told to take in inactive objects;
    // otherwise the loop could find no bodies and check nothing.
    for (int i : {0, 1, 3})
        for (auto* b : doll(i)->get_components_in_children<physics::RigidBody>(true))
            EXPECT_EQ(b->velocity(), Vec3{}) << "hidden ragdoll " << i;
}

TEST_F(RagdollScene, AnIndexOutsideTheListIsRefusedBeforeAnythingIsHidden) {
    log::LogCapture capture;
    // The nearest bad values on either side of the valid range 0 to 3. All four ragdolls must
    // still be active after each, which shows the index is checked before the hiding starts.
    for (int bad : {-1, 4}) {
        holder->Selected_RangDoll_Show(bad);
        for (int i = 0; i < 4; ++i) EXPECT_TRUE(doll(i)->active_self()) << bad << " " << i;
    }
    EXPECT_TRUE(capture.contains(
        "Selected_RagDoll_and_Force on 'RagDolls': Selected_RangDoll_Show(4) names no ragdoll "
        "(All_RagDoll holds 4); nothing is shown"));
}

TEST_F(RagdollScene, WaterRemovesOnlyTheRagdollThatTouchedIt2SecondsLaterEvenIfHiddenMeanwhile) {
    for (bool hide : {false, true}) {
        // A fresh level for each pass, since the first pass ends with ragdoll 1 removed.
        RagdollLevel s;
        s.move(*s.doll(1), {11, 0.5f, 0});  // over the water, whose top is at y = −1
        EXPECT_TRUE(s.world.system_prepared<DelayedDestruction>())
            << "the parts made their removal ready at load, hidden ragdolls included";
        int touched = -1;
        // Waits up to 180 frames (3 s) and stops in the frame of the first touch, so the removal
        // time below is counted from the touch and not from the drop.
        for (int i = 1; i <= 180 && touched < 0; ++i) {
            s.frame();
            for (auto* part : s.doll(1)->get_components_in_children<RagDoll_Collider>())
                if (part->touched_water()) touched = i;
        }
        ASSERT_GT(touched, 0) << "the ragdoll reached the water";
        EXPECT_NE(s.world.find_system<DelayedDestruction>(), nullptr) << "the touch put it in the frame";
        // A Ref turns false once its object is destroyed, which a raw pointer could not show. It
        // is taken before the hiding and the waiting.
        Ref<SceneObject> gone(s.doll(1));
        if (hide) gone->set_active(false);
        // 1.9 s is 114 frames and the next 0.2 s adds 12, so the removal due at frame 120 must
        // fall between the two checks, with 6 frames to spare on either side.
        s.seconds(1.9f);
        EXPECT_TRUE(gone) << "still there before 2 s";
        s.seconds(0.2f);
        EXPECT_FALSE(gone) << "removed 2 s after the touch (hidden: " << hide << ")";
        for (int i : {0, 2, 3}) EXPECT_NE(s.doll(i), nullptr) << i;
        EXPECT_NE(s.world.find_object("RagDolls"), nullptr) << "the holder stays";
        EXPECT_NE(s.world.find_object("Floor"), nullptr);
    }
}

TEST_F(RagdollScene, GroundThatIsNotWaterKeepsARagdollAndItsColliders) {
    // Longer than the 2 s removal delay, so a ragdoll that took the floor for water in the first
    // second would be gone by now.
    seconds(3);
    for (int i = 0; i < 4; ++i) {
        ASSERT_NE(doll(i), nullptr);
        for (auto* c : doll(i)->get_components_in_children<physics::Collider>()) EXPECT_TRUE(c->enabled());
    }
}

TEST_F(RagdollScene, APartInWaterGoesThroughItWithARippleAndTheSplashIsCountedOnce) {
    log::LogCapture quiet;
    SceneObject& manager = world.create_object("GameManager");
    auto& gm = manager.add_component<Game_Manager>();
    SceneObject& ripple = world.add_template(std::make_unique<SceneObject>(world, "Ripple"));
    gm.Water_Ripple_Effect = Ref<SceneObject>(&ripple);
    frame();
    gm.IS_GAME_RUNNING = true;  // the attempt runs (no start tap needed for the count)
    auto& splashes = world.find_object("Floor")->add_component<RagDoll_Splash_Counter>();
    (void)splashes;
    SceneObject& counter_host = world.create_object("Splashes", &world.find_object("RagDolls")->transform());
    auto& counter = counter_host.add_component<RagDoll_Splash_Counter>();
    int raised = 0;
    counter.on_splash.add_listener([&] { ++raised; });
    move(*doll(1), {11, 0.5f, 0});
    // Long enough to fall into the water but shorter than the 2 s removal delay, so ragdoll 1
    // still exists when its position is read below.
    seconds(1.5f);
    int ripples = 0;
    // Copies carry the suffix (Clone), so the template named Ripple is not counted. The comparison
    // adds 0 or 1 for each object.
    world.for_each_object([&](const SceneObject& o) { ripples += o.name() == "Ripple(Clone)"; });
    EXPECT_GE(ripples, 1);
    // The water's top is at −1, so hips below −1.2 show that the surface did not hold the figure
    // up.
    EXPECT_LT(doll(1)->transform().position().y, -1.2f) << "its hips went through the water surface";
    EXPECT_EQ(raised, 1) << "one ragdoll, one splash, however many parts touched";
    EXPECT_EQ(counter.splashes(), 1);
}

TEST_F(RagdollScene, APlatformPlaysItsTweenOncePerLanding) {
    auto* lift = world.find_object("Platform_Lift");
    auto* tween = lift->get_component<tween::TweenAnimation>();
    seconds(0.5f);
    EXPECT_FALSE(tween->is_playing()) << "nothing landed yet";
    move(*doll(3), {-3, 1.0f, 8});  // over the platform: several parts land on it
    seconds(3);
    // The parts land at different moments. If each landing played the tween again, there would be
    // more completions, or the lift would be caught short of its end height.
    EXPECT_EQ(tween->completions(), 1);
    EXPECT_NEAR(lift->transform().position().y, -1.0f, 1e-4f) << "played through once, not restarted";
}
