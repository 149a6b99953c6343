// MainPlayer_Claim: the ball of the environment the set-up shows becomes Game_Manager's main
// player, so the fail sequence stops that ball (and no other), with real rolling bodies in the
// real physics world.

#include "flow_test_support.hpp"

#include "game/flow/main_player_claim.hpp"
#include "game/player/moving_sphere.hpp"
#include "platform/core/log.hpp"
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
    b.object->add_component<MainPlayer_Claim>();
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

TEST(MainPlayerClaim, TheShownEnvironmentsBallIsTheMainPlayer) {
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
        EXPECT_EQ(s.first.object->get_component<MainPlayer_Claim>()->is_main_player(), c.level == 0);
        EXPECT_EQ(s.last.object->get_component<MainPlayer_Claim>()->is_main_player(), c.level == 2);
    }
}

TEST(MainPlayerClaim, AFailureStopsTheShownBallAndLeavesTheOthers) {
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

TEST(MainPlayerClaim, AnObjectWithoutARollingBodyIsRefusedWithAMessage) {
    ClaimScene s(2);
    log::LogCapture logs;
    SceneObject& plain = s.object("Not_A_Ball", false, s.envs[2]);
    plain.add_component<MainPlayer_Claim>();
    plain.set_active(true);
    EXPECT_EQ(s.gm->MainPlayer_Obj.get(), s.last.object) << "the role stays with the ball";
    EXPECT_TRUE(logs.contains("MainPlayer_Claim on 'Not_A_Ball': the object carries no rolling player body"));

    // Taking another object out of play never clears the ball's role; taking the ball out does.
    plain.set_active(false);
    EXPECT_EQ(s.gm->MainPlayer_Obj.get(), s.last.object);
    s.last.object->set_active(false);
    EXPECT_EQ(s.gm->MainPlayer_Obj.get(), nullptr);
}
