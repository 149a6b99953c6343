// ParticleEffect: bursts and rate, the particle cap, lifetimes and the stop action, gravity and
// simulation space, and time scale 0 freezing particles and clips together.

#include <gtest/gtest.h>

#include "platform/anim/anim_system.hpp"
#include "platform/anim/clip_player.hpp"
#include "platform/anim/particle_effect.hpp"
#include "platform/core/type_registry.hpp"
#include "platform/core/world.hpp"

using namespace fr;
using namespace fr::anim;

namespace {

// Steps a world in fixed frames of 1/60 s, so that times in seconds become countable frames, and
// checks how many particles live, where they are and when they end. Each test but the last goes
// through make_effect: fields are filled while the object is inactive, activation starts the play,
// frames() moves time on, and counts and positions are read. The last one hands the world a
// template instead and spawns pooled copies of it.
constexpr float k_dt = 1.0f / 60.0f;

/// An inactive object with an effect whose fields `setup` fills; activating it wakes and plays it.
ParticleEffect& make_effect(World& world, const char* name,
                            const std::function<void(ParticleEffect&)>& setup) {
    auto& o = world.create_object(name);
    // Must come before add_component: on an active object the effect could wake before setup has
    // filled its fields.
    o.set_active(false);
    auto& e = o.add_component<ParticleEffect>();
    setup(e);
    return e;
}

void frames(World& world, int n) {
    for (int i = 0; i < n; ++i) world.step_frame(k_dt);
}

}  // namespace

TEST(ParticleEffect, BurstThenRateThenEveryParticleDiesAndTheObjectSwitchesOff) {
    World world;
    auto& fx = make_effect(world, "Coin_Effect", [](ParticleEffect& e) {
        // Times between two frames keep the counts clear of rounding: 0.46 s is 27.6 frames, so
        // this burst comes at frame 28, and the lifetime of 0.41 s is 24.6 frames, over at frame
        // 25.
        e.bursts = {{0.0f, 12}, {0.46f, 5}};
        e.rate = 30;  // one every second frame
        e.duration = 1.0f;
        e.looping = false;
        e.lifetime = {0.41f, 0.41f};  // 25 frames
        e.stop_action = StopAction::disable;
    });
    fx.object().set_active(true);  // plays on enable
    EXPECT_TRUE(fx.is_playing());
    EXPECT_EQ(fx.alive_count(), 12);  // the burst at time 0, at once
    frames(world, 12);                // 0.2 s: 6 from the rate
    EXPECT_EQ(fx.alive_count(), 18);
    frames(world, 18);  // 0.5 s: the first burst died at frame 25, the second came at frame 28
    // The rate has given 15 particles by now, at frames 2, 4 and so on to 30. Those of frames 2
    // and 4 died at 27 and 29, which leaves 13; the second burst adds 5.
    EXPECT_EQ(fx.alive_count(), 13 + 5);
    frames(world, 30);  // 1.0 s: emission ends
    EXPECT_FALSE(fx.is_playing());
    // Playing and alive are separate states: emission is over, but recent particles remain, so the
    // stop action has to wait.
    EXPECT_TRUE(fx.is_alive());
    EXPECT_TRUE(fx.object().active_self());
    frames(world, 30);  // the last particles die: the stop action switches the object off
    EXPECT_EQ(fx.alive_count(), 0);
    EXPECT_FALSE(fx.object().active_self());

    fx.object().set_active(true);  // a second activation plays it again from the start
    EXPECT_EQ(fx.alive_count(), 12);
}

TEST(ParticleEffect, TheCapHoldsAndPlayingDoesNotGrowTheBuffer) {
    World world;
    auto& fx = make_effect(world, "Sparks", [](ParticleEffect& e) {
        e.max_particles = 30;
        e.bursts = {{0.0f, 50}};
        e.rate = 100;
        // Five seconds is far more than the half second simulated, so no particle dies and frees a
        // slot for the rate to fill.
        e.lifetime = {5, 5};
    });
    fx.object().set_active(true);
    const Particle* buffer = fx.particles().data();
    EXPECT_EQ(fx.alive_count(), 30);
    // Of the burst's 50, 30 fit and 20 are dropped. This is read before any frame runs, while the
    // burst is the only thing that can have been refused.
    EXPECT_EQ(fx.dropped_count(), 20);
    frames(world, 30);
    EXPECT_EQ(fx.alive_count(), 30);
    EXPECT_EQ(fx.capacity(), 30);
    EXPECT_EQ(fx.particles().data(), buffer);
    fx.stop(true);
    EXPECT_EQ(fx.alive_count(), 0);
    EXPECT_FALSE(fx.is_alive());
}

TEST(ParticleEffect, GravityAndSimulationSpace) {
    World world;
    auto still = [](ParticleSpace space) {
        // Captured by value, since the returned function outlives the parameter. With zero speed,
        // gravity alone moves the particle.
        return [space](ParticleEffect& e) {
            e.bursts = {{0.0f, 1}};
            e.rate = 0;
            e.speed = {0, 0};
            e.lifetime = {10, 10};
            e.gravity_factor = 1;
            e.space = space;
        };
    };
    auto& in_world = make_effect(world, "WorldFx", still(ParticleSpace::world));
    auto& in_local = make_effect(world, "LocalFx", still(ParticleSpace::local));
    in_world.object().set_active(true);
    in_local.object().set_active(true);
    frames(world, 30);
    for (ParticleEffect* e : {&in_world, &in_local}) {
        ASSERT_EQ(e->alive_count(), 1);
        // 30 frames are 0.5 s, so the speed is 9.81 * 0.5 = 4.905 downwards. The fall is about 0.5
        // * 9.81 * 0.25 = 1.23; the bound of -1 below leaves room for the error of stepping.
        EXPECT_NEAR(e->particles()[0].velocity.y, -9.81f * 0.5f, 1e-3f);
        EXPECT_LT(e->particle_position(e->particles()[0]).y, -1.0f);
    }
    // No frame runs between these moves and the reads, so the difference comes from
    // particle_position() alone.
    in_world.transform().set_position({5, 0, 0});
    in_local.transform().set_position({5, 0, 0});
    EXPECT_NEAR(in_world.particle_position(in_world.particles()[0]).x, 0.0f, 1e-5f);  // stays behind
    EXPECT_NEAR(in_local.particle_position(in_local.particles()[0]).x, 5.0f, 1e-5f);  // moves along
}

TEST(AnimTime, TimeScaleZeroFreezesParticlesAndClips) {
    World world;
    auto& fx = make_effect(world, "Fx", [](ParticleEffect& e) {
        e.rate = 30;
        e.lifetime = {2, 2};
        e.speed = {1, 3};
    });
    auto& walker = world.create_object("Walker");
    walker.set_active(false);
    auto& clips = walker.add_component<ClipPlayer>();
    clips.clips = {AnimationClip{
        "walk", true, 1.0f, 1.0f, {ClipTrack{"", ClipProperty::position, {{0, {}}, {1, {1, 0, 0}}}}}}};
    walker.set_active(true);
    fx.object().set_active(true);
    frames(world, 20);
    ASSERT_GT(fx.alive_count(), 0);
    const int count = fx.alive_count();
    std::vector<Vec3> before;
    for (const Particle& p : fx.particles()) before.push_back(p.position);
    const Vec3 pose = walker.transform().local_position();
    const float clip_time = clips.time();

    world.set_time_scale(0.0f);
    // At scale 1 these frames would emit 30 more particles and advance the clip by a second. The
    // checks are exact, not near, because a frozen frame may not add even a small drift.
    frames(world, 60);
    EXPECT_EQ(fx.alive_count(), count);
    for (std::size_t i = 0; i < before.size(); ++i) EXPECT_EQ(fx.particles()[i].position, before[i]);
    EXPECT_EQ(walker.transform().local_position(), pose);
    EXPECT_EQ(clips.time(), clip_time);
    EXPECT_TRUE(clips.is_playing());

    world.set_time_scale(1.0f);
    frames(world, 6);
    EXPECT_NEAR(clips.time(), clip_time + 0.1f, 1e-4f);
    // Only 26 frames have counted against the lifetime of 2 s, so no particle has died and index 0
    // can be compared with its earlier position.
    EXPECT_NE(fx.particles()[0].position, before[0]);
}

TEST(ParticleEffect, ACopyOfAnEffectTemplateIsReusedAndPlaysLikeANewOne) {
    // The level controller's destroy effect: a template, spawned where a point is scored, that
    // destroys itself when its burst has died. The world pools its copies.
    World world;
    TypeRegistry registry;
    registry.add<ParticleEffect>("ParticleEffect");
    world.set_registry(registry);
    auto owned = std::make_unique<SceneObject>(world, "Destroy_Effect");
    auto& e = owned->add_component<ParticleEffect>();
    e.max_particles = 40;
    e.looping = false;
    e.duration = 0.3f;
    e.rate = 0;
    e.bursts = {{0.0f, 28}};
    e.lifetime = {0.2f, 0.4f};
    e.speed = {2, 4};
    e.gravity_factor = 0.6f;
    e.shape = ParticleShape::sphere;
    e.space = ParticleSpace::world;
    e.stop_action = StopAction::destroy;
    e.validate();
    SceneObject& effect_template = world.add_template(std::move(owned));
    EXPECT_TRUE(world.system_prepared<AnimSystem>()) << "the template made the animation system ready";
    EXPECT_EQ(world.find_system<AnimSystem>(), nullptr) << "but nothing runs it before a copy plays";

    // One play from spawn to self-destruction, sampled every frame.
    auto play_once = [&](Vec3 at) {
        SceneObject& copy = world.instantiate(effect_template, at, Quat::identity());
        auto* fx = copy.get_component<ParticleEffect>();
        std::vector<float> trace;
        Ref<SceneObject> alive(&copy);
        // The Ref turns false once the object is destroyed, which ends the loop before fx is used
        // again. The longest lifetime is 0.4 s, or 24 frames, so 60 only bounds an effect that
        // fails to end.
        for (int i = 0; i < 60 && alive; ++i) {
            trace.push_back(static_cast<float>(fx->alive_count()));
            for (const Particle& p : fx->particles()) trace.push_back(fx->particle_position(p).y);
            world.step_frame(k_dt);
        }
        EXPECT_FALSE(alive) << "the effect destroyed itself";
        // The address serves as an identity to compare; the copy is already destroyed here.
        return std::make_pair(&copy, trace);
    };
    auto [first, first_trace] = play_once({0, 1, 0});
    EXPECT_FALSE(world.system_prepared<AnimSystem>()) << "the first copy put it in the frame";
    EXPECT_EQ(world.pooled_copies(effect_template), 1u);
    world.prewarm(effect_template, 1);
    EXPECT_EQ(world.pooled_copies(effect_template), 1u) << "already one ready";
    auto [second, second_trace] = play_once({0, 1, 0});
    EXPECT_EQ(second, first) << "the copy was reused";
    // Lifetime and speed are ranges, so an exact match needs the values picked from them to repeat
    // on reuse, and the same spawn point for both plays.
    EXPECT_EQ(second_trace, first_trace) << "and played exactly as the first time";
    EXPECT_EQ(first_trace.front(), 28.0f);
}
