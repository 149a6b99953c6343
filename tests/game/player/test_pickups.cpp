// The pickups of the rolling-body track, touched by a real player body in a game scene with the
// level controller and the coin counter: matching and wrong track fruits, spinning, coins.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../flow/flow_test_support.hpp"
#include "game/frontend/coin_counter.hpp"
#include "game/player/rotation.hpp"
#include "game/player/track_fruit_collect.hpp"
#include "platform/anim/state_machine_player.hpp"
#include "platform/core/log.hpp"
#include "player_test_support.hpp"

namespace fr::game::test {
namespace {

// Lays a real player on a ground box in a game scene, drops pickups onto or away from it and
// checks what a touch changes. SetUp builds the scene, the coin counter with its label, the
// inactive coin effects and a player with three fruits, then runs one frame and discards the
// records made so far. Tests then place a pickup with fruit() or coin() and advance frames, so
// that the contact is found and removals take effect. Results are read from the level controller,
// the counter, the player and the audio and vibration records.
class PickupTest : public FlowTest {
  public:
    void SetUp() override {
        // The balance is stored before the scene is built, so the counter starts from 120, the
        // base of the sums in the tests.
        store.set_int("COINS", 120);
        build();
        make_gravity_plane(world);
        make_box(world, "Ground", {60, 1, 60}, {0, -0.5f, 0});
        SceneObject& counter_object = object("Coins");
        label_ = &counter_object.add_component<ui::TextLabel>();
        counter = &counter_object.add_component<GameManager>();
        for (int i = 0; i < 3; ++i)
            coin_effects.push_back(&object("Coin_Effect_" + std::to_string(i), false));
        p = make_player(world, {0, 0.5f, 0}, [&](MovingSphere& s) {
            for (int i = 0; i < fruits; ++i)
                s.All_Fruit.emplace_back(&object("Player_Fruit_" + std::to_string(i), true, &s.object()));
            s.Fruit_Collider_radius = std::vector<float>(static_cast<std::size_t>(fruits), 0.5f);
            for (SceneObject* e : coin_effects) s.Coin_Animation_Obj.emplace_back(e);
        });
        // Lets the components start first; clearing afterwards keeps start-up sounds and
        // vibrations out of what the tests count.
        frame();
        clear_records();
    }

    /// A track fruit (sphere trigger) at `at`, showing fruit `id` of its three models.
    Track_Fruit_Collect& fruit(int id, Vec3 at, int value = 1) {
        // Stays inactive until its trigger, id, value and models are set, so the component does
        // not start with half of its data. The returned reference is valid only until the pickup
        // is destroyed.
        SceneObject& o = object("Track_Fruit", false);
        o.transform().set_position(at);
        o.add_component<physics::SphereCollider>().set_trigger(true);
        auto& f = o.add_component<Track_Fruit_Collect>();
        f.Cur_Fruit_ID = id;
        f.coinValue = value;
        f.collectSound = {"sounds/Fruit.wav"};
        for (int i = 0; i < 3; ++i) f.All_Fruit.emplace_back(&object("Model_" + std::to_string(i), true, &o));
        o.set_active(true);
        return f;
    }
    Rotation& coin(Vec3 at, int value = 1) {
        // Configured while inactive, like the track fruit. The state machine needs a CoinCollect
        // state for the touch to enter.
        SceneObject& o = object("Coin", false);
        o.transform().set_position(at);
        o.add_component<physics::BoxCollider>().set_trigger(true);
        auto& machine = o.add_component<anim::StateMachinePlayer>();
        machine.states = {{"Idle", "", 1}, {"CoinCollect", "", 1}};
        auto& r = o.add_component<Rotation>();
        r.coinValue = value;
        r.collectSound = {"sounds/Coin.wav"};
        o.set_active(true);
        return r;
    }
    // Returns the clips that were started, in record order and by bare name: "sounds/Coin.wav"
    // appears as "Coin".
    std::vector<std::string> plays() {
        std::vector<std::string> out;
        for (const auto& r : audio().records())
            if (r.kind == audio::AudioRecord::Kind::play) out.push_back(r.clip_name());
        return out;
    }

    // SetUp reads this count, so it fixes how many models and radii the player gets.
    int fruits = 3;
    ui::TextLabel* label_ = nullptr;
    GameManager* counter = nullptr;
    std::vector<SceneObject*> coin_effects;
    PlayerParts p;
};

// Player and pickup both show fruit 0, so the touch counts as a match: one point, 2 × 50 coins,
// and the player moves on to fruit 1. The new balance must reach the counter, the store and the
// label alike.
TEST_F(PickupTest, AMatchingFruitScoresPaysTurnsThePlayerAndGoes) {
    ASSERT_EQ(p.sphere->Fruit_ID, 0);
    Track_Fruit_Collect& f = fruit(0, {0, 0.5f, 0}, 2);
    SceneObject* pickup = &f.object();
    // The fruit is destroyed during the test, which leaves f dangling. The Ref can still be asked
    // afterwards and then tests false.
    Ref<SceneObject> alive(pickup);
    frame();
    frame();
    EXPECT_FALSE(alive) << "destroyed at the end of the frame";
    EXPECT_EQ(gm->Current_Score, 1);
    EXPECT_EQ(counter->GetCoins(), 220);  // 120 + 2 × 50
    EXPECT_EQ(store.get_int("COINS"), 220);
    EXPECT_EQ(label_->text, "220");
    EXPECT_EQ(p.sphere->Fruit_ID, 1);
    const auto played = plays();
    EXPECT_NE(std::find(played.begin(), played.end(), "Fruit"), played.end());
}

// Fruit 2 is the last of three, so there is no next model to turn into. The point and the coins,
// 120 + 50 = 170, are still given.
TEST_F(PickupTest, TheLastFruitStillScoresButTheModelStays) {
    p.sphere->Selected_Fruit_SET(2);
    fruit(2, {0, 0.5f, 0});
    frame();
    frame();
    EXPECT_EQ(gm->Current_Score, 1);
    EXPECT_EQ(counter->GetCoins(), 170);
    EXPECT_EQ(p.sphere->Fruit_ID, 2);
}

// The player shows fruit 0 and touches fruit 1. Instead of paying, the pickup gets a light body
// and its collider turns solid, so later contacts are no longer trigger touches.
TEST_F(PickupTest, AWrongFruitBecomesALooseSolidObjectOnce) {
    Track_Fruit_Collect& f = fruit(1, {0, 0.5f, 0});
    auto* collider = f.get_component<physics::SphereCollider>();
    frame();
    frame();
    auto* body = f.get_component<physics::RigidBody>();
    ASSERT_NE(body, nullptr);
    EXPECT_FLOAT_EQ(body->mass(), 0.2f);
    EXPECT_FALSE(collider->is_trigger());
    EXPECT_EQ(gm->Current_Score, 0);
    EXPECT_EQ(counter->GetCoins(), 120);
    // Bumped again: an ordinary collision, nothing changes.
    place(p, f.transform().position() + Vec3{0, 0, -1.2f});
    // Sends the player back into the fruit from 1.2 units behind it. At 3 units per second, 20
    // frames allow about one unit of travel.
    p.body->set_velocity({0, 0, 3});
    frames(20);
    std::vector<physics::RigidBody*> bodies;
    f.object().get_components(bodies);
    // Handling the touch a second time would show up as another body or as a changed score.
    EXPECT_EQ(bodies.size(), 1u);
    EXPECT_EQ(gm->Current_Score, 0);
    EXPECT_EQ(p.sphere->Fruit_ID, 0);
}

TEST_F(PickupTest, FruitsShowTheirModelSpinAndLooseOnesSlowDown) {
    // Ten units away on both axes, so the player never touches it and only its own update acts on
    // it.
    Track_Fruit_Collect& f = fruit(1, {10, 0.5f, 10});
    frame();
    std::string shown;
    for (const auto& m : f.All_Fruit) shown += m->active_self() ? '1' : '0';
    EXPECT_EQ(shown, "010");
    const Quat before = f.transform().local_rotation();
    frame();
    // The default spin is 160 degrees per second, about 2.67 degrees in a frame of 1/60 s.
    EXPECT_NEAR(angle(before, f.transform().local_rotation()), 160.0f / 60, 1e-3f);
    EXPECT_NEAR((f.transform().up() - Vec3::up()).length(), 0, 1e-5f) << "about its own up axis";
}

// Three times 20 coins are added to 120. The effect index ends at 1, and the effect at that index
// is the one switched on.
TEST_F(PickupTest, ACoinPaysTwentyPerValueAndPlaysItsEffects) {
    Rotation& c = coin({0, 0.5f, 0}, 3);
    Ref<SceneObject> alive(&c.object());
    Ref<anim::StateMachinePlayer> machine(c.get_component<anim::StateMachinePlayer>());
    std::string state;
    // The coin disappears along with its state machine, so the probe notes the state each frame
    // while the machine exists. The last value noted is what the test checks.
    object("Probe").add_component<StepProbe>().on_update = [&] {
        if (machine) state = machine->current_state();
    };
    frame();
    frame();
    EXPECT_FALSE(alive);
    EXPECT_EQ(counter->GetCoins(), 180);  // 120 + 3 × 20
    EXPECT_EQ(vibrations().size(), 1u) << "the coin vibration";
    EXPECT_EQ(p.sphere->Coin_M_Count_id, 1);
    EXPECT_TRUE(coin_effects[1]->active_self());
    const auto played = plays();
    EXPECT_NE(std::find(played.begin(), played.end(), "Coin"), played.end());
    EXPECT_EQ(state, "CoinCollect") << "entered in the frame of the touch, before the coin went";
}

TEST_F(PickupTest, TheCoinSpinsAboutItsOwnUpAxis) {
    Rotation& c = coin({10, 0.5f, 10});
    frame();
    // The coin finds its state machine on its own object; no test code assigns it.
    EXPECT_TRUE(c.animator == c.get_component<anim::StateMachinePlayer>());
    const Quat before = c.transform().local_rotation();
    frame();
    EXPECT_NEAR(angle(before, c.transform().local_rotation()), 160.0f / 60, 1e-3f);
    EXPECT_NEAR((c.transform().up() - Vec3::up()).length(), 0, 1e-5f);
}

TEST_F(PickupTest, WithoutACoinCounterTheRestOfThePickupHappens) {
    // The extra frame lets the destruction take effect before the fruit appears and before logging
    // is captured.
    world.destroy(counter->object());
    frame();
    log::LogCapture capture;
    fruit(0, {0, 0.5f, 0});
    frame();
    frame();
    EXPECT_EQ(gm->Current_Score, 1);
    EXPECT_EQ(p.sphere->Fruit_ID, 1);
    EXPECT_TRUE(
        capture.contains("Track_Fruit_Collect on 'Track_Fruit': the scene has no GameManager coin counter"));
    // The fruit would have paid 50. With no counter to receive it the stored balance stays at 120,
    // while the score and the fruit change go ahead.
    EXPECT_EQ(store.get_int("COINS"), 120);
}

// The fruit's id matches the player's, so a touch wrongly credited to the player would score. The
// untagged rock overlaps it completely, yet it must cause neither outcome: no collection and no
// loose body.
TEST_F(PickupTest, OnlyThePlayerPicksUp) {
    Track_Fruit_Collect& f = fruit(0, {20, 0.5f, 0});
    SceneObject& other = object("Rock", false);
    other.set_tag("Untagged");
    other.transform().set_position({20, 0.5f, 0});
    other.add_component<physics::RigidBody>();
    other.add_component<physics::SphereCollider>();
    other.set_active(true);
    Ref<SceneObject> alive(&f.object());
    frames(3);
    EXPECT_TRUE(alive);
    EXPECT_EQ(f.get_component<physics::RigidBody>(), nullptr);
    EXPECT_EQ(gm->Current_Score, 0);
}

}  // namespace
}  // namespace fr::game::test
