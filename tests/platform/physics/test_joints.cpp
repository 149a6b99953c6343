// Joints in a real physics world: hinge and cone-twist limits held under impulses (with the sign
// of the hinge angle checked on asymmetric limits), anchors kept together under gravity, breaking
// force, collisions between joined bodies, bodies leaving and coming back, and level data.

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "physics_test_scene.hpp"
#include "platform/core/log.hpp"
#include "platform/core/scene_loader.hpp"
#include "platform/physics/joint.hpp"
#include "platform/physics/register_physics_types.hpp"

using namespace fr;
using namespace fr::physics;
using namespace fr::physics::test;

namespace {

SceneObject& box_body(World& w, const std::string& name, Vec3 position, Vec3 size, bool gravity = false) {
    SceneObject& o = w.create_object(name);
    o.transform().set_position(position);
    o.add_component<BoxCollider>().set_size(size);
    o.add_component<RigidBody>().set_use_gravity(gravity);
    return o;
}

void run(World& w, int steps) {
    for (int i = 0; i < steps; ++i) w.step_frame(k_step);
}

/// A door 1 m wide, 2 m tall, hinged to the world on its left edge about +y.
HingeJoint& door(World& w, bool limits, float min, float max) {
    SceneObject& o = box_body(w, "Door", {0, 0, 0}, {1, 2, 0.2f});
    auto& hinge = o.add_component<HingeJoint>();
    hinge.anchor = {-0.5f, 0, 0};
    hinge.axis = {0, 1, 0};
    hinge.use_limits = limits;
    hinge.min_angle = min;
    hinge.max_angle = max;
    hinge.validate();
    return hinge;
}

/// The smallest and largest of `reading` over `steps` steps.
template <class F>
std::pair<float, float> range_over(World& w, int steps, F reading) {
    float lo = 1e9f, hi = -1e9f;
    for (int i = 0; i < steps; ++i) {
        run(w, 1);
        float v = reading();
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    return {lo, hi};
}

using JointTest = PhysicsScene;

constexpr float k_limit_tolerance = 4.0f;  // degrees a hard knock may overshoot for a step or two

}  // namespace

TEST_F(JointTest, AHingeStopsAtEachLimitOnItsOwnSide) {
    // An impulse along +z on the door's free edge turns it about −y (negative angle), along −z
    // about +y. With limits −10..60 each side must stop at its own limit (a door that turned the
    // wrong way would stop at the other one), and it never leaves the range.
    struct Case {
        float push_z;
        float expect_lo, expect_hi;
    } cases[] = {{-2.0f, -1.0f, 60.0f}, {2.0f, -10.0f, 60.0f}};
    for (const Case& c : cases) {
        World w;
        HingeJoint& hinge = door(w, true, -10, 60);
        run(w, 1);
        ASSERT_TRUE(hinge.is_holding());
        hinge.body()->add_force_at_position({0, 0, c.push_z}, {0.5f, 0, 0}, ForceMode::impulse);
        auto [lo, hi] = range_over(w, 100, [&] { return hinge.angle(); });
        EXPECT_GE(lo, c.expect_lo - k_limit_tolerance) << "push " << c.push_z;
        EXPECT_LE(hi, c.expect_hi + k_limit_tolerance) << "push " << c.push_z;
        float reached = c.push_z < 0 ? hi : lo;
        float limit = c.push_z < 0 ? 60.0f : -10.0f;
        EXPECT_NEAR(reached, limit, k_limit_tolerance) << "the door swings all the way to its limit";
        // It turned about the hinge only: the edge stays where it was and the door stays upright.
        SceneObject& o = hinge.object();
        EXPECT_LT(distance(o.transform().transform_point({-0.5f, 0, 0}), {-0.5f, 0, 0}), 0.02f);
        EXPECT_GT(dot(o.transform().up(), Vec3::up()), 0.999f);
    }
}

TEST_F(JointTest, AHingeWithoutLimitsTurnsPastAQuarterTurn) {
    HingeJoint& hinge = door(world, false, -10, 10);
    run_steps(1);
    hinge.body()->add_force_at_position({0, 0, -2}, {0.5f, 0, 0}, ForceMode::impulse);
    // About 340°/s: in 0.4 s it turns about 135° one way (before it could wrap round to −180).
    auto [lo, hi] = range_over(world, 20, [&] { return hinge.angle(); });
    EXPECT_GT(hi, 100.0f);
    EXPECT_GE(lo, -1.0f);
}

TEST_F(JointTest, AConeTwistJointHoldsEachSwingAndTheTwist) {
    // An arm hanging from the world by its top: twist axis down the arm, swingAxis x. Swing about
    // x is limited to 10°, about z to 60°, the twist to ±20°.
    struct Case {
        const char* what;
        Vec3 impulse;  // at the arm's lower end, or an angular velocity for the twist
        bool twist;
        float limit;
    } cases[] = {
        {"swing about swingAxis (x)", {0, 0, 1.5f}, false, 10},
        {"swing about the third axis (z)", {1.5f, 0, 0}, false, 60},
        {"twist about the arm", {0, 6, 0}, true, 20},
    };
    for (const Case& c : cases) {
        World w;
        SceneObject& arm = w.create_object("Arm");
        arm.transform().set_position({0, -0.5f, 0});
        auto& capsule = arm.add_component<CapsuleCollider>();
        capsule.set_radius(0.1f);
        capsule.set_height(1.0f);
        auto& body = arm.add_component<RigidBody>();
        body.set_use_gravity(false);
        body.set_max_angular_velocity(50);
        auto& joint = arm.add_component<ConeTwistJoint>();
        joint.anchor = {0, 0.5f, 0};
        joint.axis = {0, -1, 0};
        joint.swing_axis = {1, 0, 0};
        joint.swing1_limit = 10;
        joint.swing2_limit = 60;
        joint.twist_limit = 20;
        joint.validate();
        run(w, 1);
        ASSERT_TRUE(joint.is_holding()) << c.what;
        if (c.twist)
            body.set_angular_velocity(c.impulse);
        else
            body.add_force_at_position(c.impulse, {0, -1, 0}, ForceMode::impulse);
        auto [lo, hi] = range_over(
            w, 100, [&] { return c.twist ? std::fabs(joint.twist_angle()) : joint.swing_angle(); });
        (void)lo;
        EXPECT_LE(hi, c.limit + k_limit_tolerance) << c.what;
        EXPECT_GE(hi, c.limit - k_limit_tolerance) << c.what << ": the push reaches the limit";
        EXPECT_LT(distance(arm.transform().transform_point({0, 0.5f, 0}), {0, 0, 0}), 0.02f)
            << c.what << ": the shoulder stays put";
    }
}

TEST_F(JointTest, AChainKeepsItsAnchorsTogetherUnderGravity) {
    // A kinematic beam, an upper arm hanging from it by a cone-twist joint and a forearm on a
    // hinge, released sideways: every anchor pair stays together and the elbow within its limits.
    box_body(world, "Beam", {0, 3, 0}, {1, 0.2f, 1}).get_component<RigidBody>()->set_kinematic(true);
    SceneObject& upper = box_body(world, "Upper", {0.5f, 3, 0}, {1, 0.2f, 0.2f}, true);
    auto& shoulder = upper.add_component<ConeTwistJoint>();
    shoulder.connected_body = world.find_object("Beam")->get_component<RigidBody>();
    shoulder.anchor = {-0.5f, 0, 0};
    shoulder.axis = {1, 0, 0};
    shoulder.swing1_limit = shoulder.swing2_limit = 100;
    SceneObject& lower = box_body(world, "Lower", {1.5f, 3, 0}, {1, 0.2f, 0.2f}, true);
    auto& elbow = lower.add_component<HingeJoint>();
    elbow.connected_body = upper.get_component<RigidBody>();
    elbow.anchor = {-0.5f, 0, 0};
    elbow.axis = {0, 0, 1};
    elbow.use_limits = true;
    elbow.min_angle = -5;
    elbow.max_angle = 90;
    float worst_gap = 0;
    auto [lo, hi] = range_over(world, 150, [&] {
        worst_gap =
            std::max(worst_gap, distance(upper.transform().transform_point({-0.5f, 0, 0}), {0, 3, 0}));
        worst_gap = std::max(worst_gap, distance(lower.transform().transform_point({-0.5f, 0, 0}),
                                                 upper.transform().transform_point({0.5f, 0, 0})));
        return elbow.angle();
    });
    // A falling chain hits its limits hard: a few centimetres and degrees of give, never more.
    EXPECT_LT(worst_gap, 0.08f);
    EXPECT_GE(lo, -5 - 2.5f * k_limit_tolerance);
    EXPECT_LE(hi, 90 + 2.5f * k_limit_tolerance);
    EXPECT_LT(lower.transform().position().y, 2.5f) << "the chain swung down";
}

TEST_F(JointTest, ABreakForceBelowTheLoadBreaksTheJoint) {
    // A 1 kg block hangs from the world: its weight is 9.81 N.
    struct Case {
        float break_force;
        bool breaks;
    } cases[] = {{5, true}, {50, false}, {std::numeric_limits<float>::infinity(), false}};
    for (const Case& c : cases) {
        World w;
        SceneObject& block = box_body(w, "Block", {0, 0, 0}, {0.5f, 0.5f, 0.5f}, true);
        auto& hinge = block.add_component<HingeJoint>();
        hinge.anchor = {0, 0.25f, 0};
        hinge.break_force = c.break_force;
        run(w, 50);
        EXPECT_EQ(hinge.is_broken(), c.breaks) << c.break_force;
        EXPECT_EQ(hinge.is_holding(), !c.breaks) << c.break_force;
        EXPECT_EQ(block.transform().position().y < -1.0f, c.breaks) << c.break_force;
    }
}

TEST_F(JointTest, JoinedBodiesPassThroughEachOtherUnlessCollisionIsEnabled) {
    for (bool collide : {false, true}) {
        World w;
        journal.clear();
        SceneObject& a = box_body(w, "A", {0, 0, 0}, {1, 1, 1});
        SceneObject& b = box_body(w, "B", {0.8f, 0, 0}, {1, 1, 1});  // overlapping by 0.2 m
        record(a);
        auto& joint = b.add_component<ConeTwistJoint>();
        joint.connected_body = a.get_component<RigidBody>();
        joint.enable_collision = collide;
        run(w, 5);
        EXPECT_EQ(count(take(), "A collision-enter B"), collide ? 1 : 0) << "enableCollision " << collide;
    }
}

TEST_F(JointTest, AJointLetsGoWhileABodyIsAwayAndHoldsAgainAboutTheSameRestPose) {
    box_body(world, "Beam", {0, 3, 0}, {1, 0.2f, 1}).get_component<RigidBody>()->set_kinematic(true);
    SceneObject& arm = box_body(world, "Arm", {0.5f, 3, 0}, {1, 0.2f, 0.2f}, true);
    auto& hinge = arm.add_component<HingeJoint>();
    hinge.connected_body = world.find_object("Beam")->get_component<RigidBody>();
    hinge.anchor = {-0.5f, 0, 0};
    hinge.axis = {0, 0, 1};
    arm.get_component<RigidBody>()->set_angular_drag(5);  // settles instead of swinging on
    run_steps(200);
    ASSERT_TRUE(hinge.is_holding());
    EXPECT_NEAR(hinge.angle(), -90.0f, 3.0f) << "the arm hangs straight down: a turn of −90° about +z";

    arm.set_active(false);
    EXPECT_FALSE(hinge.is_holding());
    run_steps(5);
    arm.set_active(true);
    run_steps(100);
    EXPECT_TRUE(hinge.is_holding());
    EXPECT_NEAR(hinge.angle(), -90.0f, 3.0f) << "the rest pose is the authored one, not the pose at return";
    EXPECT_LT(distance(arm.transform().transform_point({-0.5f, 0, 0}), {0, 3, 0}), 0.03f);

    hinge.set_enabled(false);
    run_steps(30);
    EXPECT_LT(arm.transform().position().y, 1.5f) << "a disabled joint holds nothing: the arm fell";
}

TEST_F(JointTest, ADestroyedConnectedBodyLeavesTheJointHoldingNothing) {
    SceneObject& beam = box_body(world, "Beam", {0, 3, 0}, {1, 0.2f, 1});
    beam.get_component<RigidBody>()->set_kinematic(true);
    SceneObject& arm = box_body(world, "Arm", {0.5f, 3, 0}, {1, 0.2f, 0.2f}, true);
    auto& hinge = arm.add_component<HingeJoint>();
    hinge.connected_body = beam.get_component<RigidBody>();
    hinge.anchor = {-0.5f, 0, 0};
    run_steps(2);
    ASSERT_TRUE(hinge.is_holding());
    world.destroy(beam);
    run_steps(30);
    EXPECT_FALSE(hinge.is_holding());
    EXPECT_LT(arm.transform().position().y, 2.0f) << "not tied to the world either: it fell";
}

TEST_F(JointTest, JointsAreLevelDataThatNameTheConnectedBody) {
    TypeRegistry registry;
    register_physics_types(registry);
    log::LogCapture capture;
    std::string error;
    auto scene = load_scene_text(world, R"({"objects": [
        {"id": "frame", "name": "Frame", "components": [{"type": "RigidBody", "isKinematic": true},
                                                         {"type": "BoxCollider"}]},
        {"id": "door", "name": "Door", "position": [1, 0, 0], "components": [
            {"type": "RigidBody", "useGravity": false}, {"type": "BoxCollider"},
            {"type": "HingeJoint", "connectedBody": {"ref": "frame"}, "anchor": [-0.5, 0, 0], "axis": [0, 1, 0],
             "useLimits": true, "minAngle": 200, "maxAngle": -20, "breakForce": 1000}]},
        {"name": "Head", "position": [0, 2, 0], "components": [
            {"type": "RigidBody"}, {"type": "SphereCollider"},
            {"type": "ConeTwistJoint", "connectedBody": {"ref": "frame"}, "swing1Limit": 30, "twistLimit": -5}]},
        {"name": "Lonely", "components": [{"type": "HingeJoint"}]}
    ]})",
                                 "joints.json", registry, SceneLoadOptions{}, error);
    ASSERT_TRUE(scene) << error;
    world.attach_loaded(std::move(scene->objects));
    run_steps(3);

    auto* hinge = world.find_object("Door")->get_component<HingeJoint>();
    EXPECT_EQ(hinge->connected_body.get(), world.find_object("Frame")->get_component<RigidBody>());
    EXPECT_EQ(hinge->anchor, (Vec3{-0.5f, 0, 0}));
    EXPECT_FLOAT_EQ(hinge->break_force, 1000);
    EXPECT_TRUE(capture.contains(
        "HingeJoint on 'Door': minAngle 200 is outside the editor's range -180 to 180; 180 is used"));
    EXPECT_TRUE(
        capture.contains("HingeJoint on 'Door': maxAngle -20 is below minAngle 180; both are set to 180"));
    EXPECT_TRUE(hinge->is_holding());
    auto* cone = world.find_object("Head")->get_component<ConeTwistJoint>();
    EXPECT_FLOAT_EQ(cone->swing1_limit, 30);
    EXPECT_FLOAT_EQ(cone->twist_limit, 0);
    EXPECT_TRUE(capture.contains(
        "ConeTwistJoint on 'Head': twistLimit -5 is outside the editor's range 0 to 180; 0 is used"));
    EXPECT_TRUE(cone->is_holding());
    const std::string lonely =
        "HingeJoint on 'Lonely': there is no RigidBody on its object; the joint holds nothing";
    const auto texts = capture.texts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), lonely), 1) << "reported once";
}

TEST_F(JointTest, ABodyNestedUnderAnotherOneIsWrittenWhereItWasSimulated) {
    // A ragdoll's limbs are bodies below the pelvis body. Taking an unrelated body out first
    // changes the order in which bodies are listed, so that the child would be written before its
    // parent; it must still end up where the simulation put it.
    SceneObject& other = box_body(world, "Other", {10, 0, 0}, {1, 1, 1});
    SceneObject& parent = box_body(world, "Parent", {0, 5, 0}, {0.4f, 0.4f, 0.4f}, true);
    SceneObject& child = box_body(world, "Child", {0, 0, 0}, {0.2f, 0.8f, 0.2f}, true);
    child.transform().set_parent(&parent.transform(), false);
    child.transform().set_local_position({0, -0.6f, 0});
    auto& hinge = child.add_component<HingeJoint>();
    hinge.connected_body = parent.get_component<RigidBody>();
    hinge.anchor = {0, 0.4f, 0};
    run_steps(2);
    other.get_component<RigidBody>()->set_enabled(false);
    parent.get_component<RigidBody>()->set_angular_velocity({0, 0, 3});
    float worst = 0;
    for (int i = 0; i < 40; ++i) {
        run_steps(1);
        worst = std::max(worst, distance(child.transform().transform_point({0, 0.4f, 0}),
                                         parent.transform().transform_point({0, -0.2f, 0})));
    }
    EXPECT_LT(worst, 0.03f);
    EXPECT_LT(parent.transform().position().y, 3.0f) << "both fell";
    EXPECT_TRUE(
        approx_equal(child.transform().position(), child.get_component<RigidBody>()->position(), 1e-4f));
}
