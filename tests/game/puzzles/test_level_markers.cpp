// The level markers of the rolling-body levels in a real physics world: a checkpoint lights its
// effect once and vibrates at every pass, the finish line plays its particles only with the target
// reached, other tags do nothing; the fruit tutorial image shows the current or next fruit of the
// rolling body when it becomes active.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/flow/game_manager.hpp"
#include "game/player/moving_sphere.hpp"
#include "game/puzzles/level_markers.hpp"
#include "platform/anim/particle_effect.hpp"
#include "platform/core/log.hpp"
#include "platform/core/prefs.hpp"
#include "platform/core/world.hpp"
#include "platform/device/haptics.hpp"
#include "platform/physics/primitive_colliders.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/text_label.hpp"

using namespace fr;
using namespace fr::game;

namespace {

constexpr float k_step = 0.02f;  // one physics step per frame

/// A level with a controller (optional), haptics, a ball tagged "Player" that floats (no gravity)
/// and is teleported through the markers' trigger volumes.
class MarkerScene {
  public:
    explicit MarkerScene(bool controller = true) {
        store.set_float("VIBRATION", 1);
        world.create_object("Haptics").add_component<device::Haptics>();
        if (controller) add_controller();
        ball = &world.create_object("Ball");
        ball->set_tag("Player");
        ball->transform().set_position(k_away);
        ball->add_component<physics::SphereCollider>();
        ball->add_component<physics::RigidBody>().set_use_gravity(false);
    }

    /// A trigger box at the origin carrying the marker T.
    template <class T>
    T& marker(const char* name) {
        SceneObject& o = world.create_object(name);
        o.add_component<physics::BoxCollider>().set_trigger(true);
        return o.add_component<T>();
    }

    /// The object goes into the volume at the origin and back to where it was; two steps each way.
    void pass(SceneObject& who) {
        const Vec3 from = who.transform().position();
        who.transform().set_position({0, 0, 0});
        frame();
        frame();
        who.transform().set_position(from);
        frame();
        frame();
    }
    void frame() { world.step_frame(k_step); }
    std::size_t vibrations() { return world.system<device::HapticsSystem>().recording()->records().size(); }

    static constexpr Vec3 k_away{0, 0, 20};
    Prefs store = Prefs::in_memory();
    RunContext scoped{store};
    World world{scoped};
    Game_Manager* gm = nullptr;
    SceneObject* ball = nullptr;

  private:
    void add_controller() {
        SceneObject& o = world.create_object("GameManager");
        o.set_active(false);
        gm = &o.add_component<Game_Manager>();
        SceneObject& env = world.create_object("Env_0");
        gm->All_Environment_Obj = {Ref<SceneObject>(&env)};
        gm->Target_Score = {3};
        gm->LVL_Wise_MOVES_VAL = {10};
        gm->Current_MOVES_TXT = &world.create_object("Moves").add_component<ui::TextLabel>();
        gm->Pause_Dialog = &world.create_object("Pause");
        for (int i = 0; i < 5; ++i)
            gm->target_Bar_Obj.push_back(&world.create_object("Bar_" + std::to_string(i + 1)));
        o.set_active(true);
    }
};

/// A particle effect that waits to be played.
anim::ParticleEffect& finish_particles(World& world) {
    SceneObject& o = world.create_object("Finish_Particles");
    o.set_active(false);
    o.transform().set_position({50, 0, 0});
    auto& particles = o.add_component<anim::ParticleEffect>();
    particles.play_on_enable = false;
    o.set_active(true);
    return particles;
}

}  // namespace

TEST(LevelMarkers, ACheckpointLightsItsEffectOnceAndVibratesAtEveryPass) {
    MarkerScene s;
    SceneObject& effect = s.world.create_object("Checkpoint_Effect");
    effect.set_active(false);
    auto& checkpoint = s.marker<Check_Point_Effect_ON>("Checkpoint");
    checkpoint.Ch_Point_Effect_Obj = &effect;
    s.frame();
    for (std::size_t pass = 1; pass <= 3; ++pass) {
        s.pass(*s.ball);
        EXPECT_TRUE(effect.active_self()) << "pass " << pass;
        EXPECT_EQ(s.vibrations(), pass) << "pass " << pass;
    }
    // With vibration switched off in the settings, passes stay silent (Game_Manager's rule).
    s.store.set_float("VIBRATION", 0);
    s.pass(*s.ball);
    EXPECT_EQ(s.vibrations(), 3u);
}

TEST(LevelMarkers, OnlyThePlayerTriggersTheMarkers) {
    MarkerScene s;
    s.gm->Current_Score = 5;  // the target (3) is reached
    SceneObject& effect = s.world.create_object("Checkpoint_Effect");
    effect.set_active(false);
    s.marker<Check_Point_Effect_ON>("Checkpoint").Ch_Point_Effect_Obj = &effect;
    anim::ParticleEffect& particles = finish_particles(s.world);
    s.marker<Finish_Line_Script>("Finish").Finish_Particle = &particles;

    for (const char* tag : {"Untagged", "AI_Player", "player", "Finish"}) {
        SceneObject& other = s.world.create_object(std::string("Other_") + tag);
        other.set_tag(tag);
        other.transform().set_position({0, 0, -20});
        other.add_component<physics::SphereCollider>();
        other.add_component<physics::RigidBody>().set_use_gravity(false);
        s.frame();
        s.pass(other);
        EXPECT_FALSE(effect.active_self()) << tag;
        EXPECT_FALSE(particles.is_playing()) << tag;
        EXPECT_EQ(s.vibrations(), 0u) << tag;
        s.world.destroy(other);
        s.frame();
    }
    s.pass(*s.ball);
    EXPECT_TRUE(effect.active_self());
    EXPECT_TRUE(particles.is_playing());
}

TEST(LevelMarkers, TheFinishPlaysItsParticlesOnlyWithTheTargetReached) {
    struct Case {
        bool controller;
        float score, target;
        bool plays;
    };
    const Case cases[] = {
        {true, 2, 3, false},
        {true, 3, 3, true},
        {true, 4, 3, true},
        {false, 0, 0, true},  // without a controller, every pass
    };
    for (const Case& c : cases) {
        MarkerScene s(c.controller);
        anim::ParticleEffect& particles = finish_particles(s.world);
        auto& finish = s.marker<Finish_Line_Script>("Finish");
        finish.Finish_Particle = &particles;
        s.frame();  // the controller's set-up: target 3
        if (s.gm) {
            s.gm->Current_Score = c.score;
            s.gm->Target_Score_Count = c.target;
        }
        s.pass(*s.ball);
        const std::string at = (c.controller ? "" : "no controller, ") + std::to_string(c.score) + " of " +
                               std::to_string(c.target);
        EXPECT_EQ(particles.is_playing(), c.plays) << at;
    }
}

TEST(LevelMarkers, MarkersWithoutTheirOptionalObjectsDoNothingElse) {
    MarkerScene s(false);
    s.marker<Check_Point_Effect_ON>("Checkpoint");
    log::LogCapture logs;
    s.pass(*s.ball);
    EXPECT_TRUE(logs.lines().empty());
    EXPECT_EQ(s.vibrations(), 0u) << "no controller, no vibration";
}

namespace {

/// A controller whose MainPlayer_Obj carries a rolling body, and a tutorial image (inactive until
/// shown) with four pictures.
class FruitImageScene : public MarkerScene {
  public:
    explicit FruitImageScene(bool controller = true) : MarkerScene(controller) {
        body = &ball->add_component<MovingSphere>();
        if (gm) gm->MainPlayer_Obj = ball;
        frame();  // set-ups and starts
        image_obj = &world.create_object("Fruit_Image");
        image_obj->set_active(false);
        image = &image_obj->add_component<ui::RawImage>();
        image->set_texture({"textures/previous.png"});
        tutorial = &image_obj->add_component<Tutorial_Fruit_IMG>();
        for (int i = 0; i < 4; ++i)
            tutorial->All_Fruit_Img.push_back({"textures/fruit_" + std::to_string(i) + ".png"});
    }
    void show() { image_obj->set_active(true); }
    void hide() { image_obj->set_active(false); }
    const std::string& picture() const { return image->texture().path; }

    MovingSphere* body = nullptr;
    SceneObject* image_obj = nullptr;
    ui::RawImage* image = nullptr;
    Tutorial_Fruit_IMG* tutorial = nullptr;
};

}  // namespace

TEST(LevelMarkers, TheFruitImageShowsTheCurrentOrTheNextFruit) {
    struct Case {
        bool controller, current, next;
        int fruit;
        const char* picture;
    };
    const Case cases[] = {
        {true, true, false, 1, "textures/fruit_1.png"},   {true, false, true, 1, "textures/fruit_2.png"},
        {true, true, true, 1, "textures/fruit_2.png"},    // the next fruit wins
        {true, true, true, 3, "textures/fruit_3.png"},    // no next fruit: the current one stays shown
        {true, false, true, 3, "textures/previous.png"},  // the last fruit has no next picture
        {true, true, false, 4, "textures/previous.png"},  // beyond the pictures
        {true, true, false, 0, "textures/fruit_0.png"},   {true, false, false, 2, "textures/previous.png"},
        {false, true, false, 1, "textures/previous.png"},  // no controller: nothing
    };
    for (const Case& c : cases) {
        FruitImageScene s(c.controller);
        s.tutorial->IS_Current_Fruit = c.current;
        s.tutorial->IS_Next_Fruit = c.next;
        s.body->Fruit_ID = c.fruit;
        s.show();
        EXPECT_EQ(s.picture(), c.picture) << "current " << c.current << ", next " << c.next << ", fruit "
                                          << c.fruit << (c.controller ? "" : ", no controller");
    }
}

TEST(LevelMarkers, TheFruitImageRefreshesOnlyWhenItBecomesActive) {
    FruitImageScene s;
    s.tutorial->IS_Current_Fruit = true;
    s.body->Fruit_ID = 0;
    s.show();
    EXPECT_EQ(s.picture(), "textures/fruit_0.png");
    s.body->Fruit_ID = 2;
    s.frame();
    EXPECT_EQ(s.picture(), "textures/fruit_0.png") << "not while it stays shown";
    s.hide();
    s.show();
    EXPECT_EQ(s.picture(), "textures/fruit_2.png");
    s.body->Fruit_ID = 1;
    s.tutorial->Fruit_Tutorial_IMG();  // level data may call it too
    EXPECT_EQ(s.picture(), "textures/fruit_1.png");
}

TEST(LevelMarkers, AFruitImageWithoutARollingBodyOrImageSaysSo) {
    {
        FruitImageScene s;
        s.gm->MainPlayer_Obj = &s.world.create_object("Not_A_Ball");
        s.tutorial->IS_Current_Fruit = true;
        log::LogCapture logs;
        s.show();
        EXPECT_TRUE(
            logs.contains("Tutorial_Fruit_IMG on 'Fruit_Image': Game_Manager's MainPlayer_Obj 'Not_A_Ball' "
                          "carries no MovingSphere"));
        EXPECT_EQ(s.picture(), "textures/previous.png");
    }
    {
        FruitImageScene s;
        s.tutorial->IS_Current_Fruit = true;
        SceneObject& bare = s.world.create_object("Bare_Image");
        bare.set_active(false);
        bare.add_component<Tutorial_Fruit_IMG>().IS_Current_Fruit = true;
        log::LogCapture logs;
        bare.set_active(true);
        EXPECT_TRUE(logs.contains("Tutorial_Fruit_IMG on 'Bare_Image': no RawImage on the object"));
    }
}
