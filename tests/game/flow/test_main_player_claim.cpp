// The main player: the rolling ball of the environment the set-up shows becomes Game_Manager's
// MainPlayer_Obj, so the fail sequence stops that ball (and no other), with real rolling bodies
// in the real physics world.

#include "flow_test_support.hpp"

#include "game/flow/main_player_claim.hpp"
#include "game/player/moving_sphere.hpp"
#include "platform/physics/primitive_colliders.hpp"
#include "platform/physics/rigid_body.hpp"

using namespace fr;
using namespace fr::game;
using namespace fr::game::test;

namespace {

struct Ball {
    SceneObject* object = nullptr;
    physics::RigidBody* body = nullptr;
    MovingSphere* sphere = nullptr;
};

/// A rolling ball as the level files build it, inside `env`.
Ball add_ball(FlowScene& s, SceneObject& env, const std::string& name, Vec3 at) {
    Ball b;
    b.object = &s.object(name, false, &env);
    b.object->set_tag("Player");
    b.object->transform().set_position(at);
    b.body = &b.object->add_component<physics::RigidBody>();
    b.object->add_component<physics::SphereCollider>();
    b.sphere = &b.object->add_component<MovingSphere>();
    b.object->set_active(true);
    return b;
}

/// Three environments: a ball in 0, none in 1, a ball in 2; the level data names ball 0, as a
/// scene written for one rolling level would.
struct ClaimScene : FlowScene {
    Ball first, last;
    explicit ClaimScene(int level) {
        store.set_int("LEVEL_NUMBER", level);
        SceneSpec spec;
        spec.environments = 3;
        build(spec);
        first = add_ball(*this, *envs[0], "Ball_0", {0, 5, 0});
        last = add_ball(*this, *envs[2], "Ball_2", {10, 5, 0});
        gm->MainPlayer_Obj = ObjectRef(first.object);
        frame();  // the set-up shows the environment at the level index
    }
};

}  // namespace

TEST(MainPlayer, TheShownEnvironmentsBallIsTheMainPlayer) {
    struct Case {
        int level;
        const char* main_player;  // nullptr: none
    } cases[] = {{0, "Ball_0"}, {1, nullptr}, {2, "Ball_2"}};
    for (const Case& c : cases) {
        ClaimScene s(c.level);
        SCOPED_TRACE("level " + std::to_string(c.level));
        const SceneObject* main = s.gm->MainPlayer_Obj.get();
        if (c.main_player) {
            ASSERT_NE(main, nullptr);
            EXPECT_EQ(main->name(), c.main_player);
        } else {
            EXPECT_EQ(main, nullptr) << "a level without a ball has no main player";
        }
        EXPECT_EQ(is_main_player(*s.first.object), c.level == 0);
        EXPECT_EQ(is_main_player(*s.last.object), c.level == 2);
    }
}

TEST(MainPlayer, AFailureStopsTheShownBallAndLeavesTheOthers) {
    ClaimScene s(2);
    s.gm->BT_Tap_ToStart();
    s.frame();
    s.last.body->set_velocity({3, 0, 1});
    s.gm->GameOver();
    s.frames(30);  // the fail sequence stops the body 0.4 s after the failure
    ASSERT_TRUE(s.gm->Lvl_Fail_Dialog->active_self());
    EXPECT_TRUE(s.last.body->is_kinematic());
    EXPECT_EQ(s.last.body->velocity(), Vec3{});
    EXPECT_FALSE(s.last.sphere->_isReadyToPlay);
    EXPECT_FALSE(s.first.body->is_kinematic()) << "the hidden environment's ball is not touched";
}

TEST(MainPlayer, OnlyTheBallHoldingTheRoleGivesItUpWhenItLeavesPlay) {
    ClaimScene s(2);
    // A ball coming into play later takes the role; the one it took it from leaving play keeps
    // the newcomer's.
    Ball late = add_ball(s, *s.envs[2], "Ball_Late", {12, 5, 0});
    EXPECT_EQ(s.gm->MainPlayer_Obj.get(), late.object);
    s.last.sphere->set_enabled(false);
    EXPECT_EQ(s.gm->MainPlayer_Obj.get(), late.object);
    late.object->set_active(false);
    EXPECT_EQ(s.gm->MainPlayer_Obj.get(), nullptr);
}
