// TweenAnimation authored in level data: loading, restart by id on one object, completion events.

#include <gtest/gtest.h>

#include "platform/core/log.hpp"
#include "platform/core/scene_loader.hpp"
#include "platform/core/type_info.hpp"
#include "platform/core/world.hpp"
#include "platform/tween/register_tween_types.hpp"
#include "platform/tween/tween_animation.hpp"

using namespace fr;
using namespace fr::tween;

namespace {

// Stands at the receiving end of an onComplete in the level data. describe makes Done callable by
// its name, and done counts the calls, so a completion that fires twice is noticed.
struct Recorder : Component {
    int done = 0;
    void Done() { ++done; }
    static void describe(TypeInfo<Recorder>& t) { t.call("Done", &Recorder::Done); }
};

// Sixty of these steps make one second, which is how the frame counts below match the durations in
// the level data.
constexpr float k_dt = 1.0f / 60.0f;

class TweenAnimationTest : public ::testing::Test {
  protected:
    // Level data names its component types by string, so both kinds must be in the registry before
    // load is called.
    TweenAnimationTest() {
        register_tween_types(registry);
        registry.add<Recorder>("Recorder");
    }
    // The scene is built first and handed to the world only if that succeeded. Refused text
    // returns false with the reason in error and attaches nothing.
    bool load(const char* text) {
        SceneLoadOptions options;
        auto scene = load_scene_text(world, text, "doors.json", registry, options, error);
        if (!scene) return false;
        world.attach_loaded(std::move(scene->objects));
        return true;
    }
    SceneObject& object(const char* name) { return *world.find_object(name); }
    // Ids repeat across objects (DoorA and DoorB both have a "2"), so the object's name is needed
    // as well. It returns a reference, so a missing id has to throw.
    TweenAnimation& tween_with_id(const char* name, const char* id) {
        for (auto* a : object(name).get_components<TweenAnimation>())
            if (a->id == id) return *a;
        throw std::runtime_error("no tween");
    }

    TypeRegistry registry;
    World world;
    std::string error;
};

// Both doors wait to be started, as autoPlay is false. DoorA's scale is relative, so its endValue
// is added to the starting scale. The Coin leaves autoPlay out, which starts it by itself, and its
// loops of -1 never run out.
const char* k_doors = R"({"objects": [
  {"id": "rec", "name": "Recorder", "components": [{"type": "Recorder"}]},
  {"id": "a", "name": "DoorA", "position": [0, 0, 0], "components": [
     {"type": "TweenAnimation", "id": "1", "kind": "scale", "endValue": [0, 1, 0], "relative": true,
      "duration": 1, "autoPlay": false},
     {"type": "TweenAnimation", "id": "2", "kind": "move", "endValue": [2, 0, 0], "duration": 1,
      "ease": "inOutSine", "autoPlay": false, "onComplete": [{"target": "rec", "call": "Done"}]}]},
  {"id": "b", "name": "DoorB", "position": [5, 0, 0], "components": [
     {"type": "TweenAnimation", "id": "2", "kind": "move", "endValue": [7, 0, 0], "duration": 1,
      "autoPlay": false}]},
  {"id": "spin", "name": "Coin", "components": [
     {"type": "TweenAnimation", "kind": "localRotate", "endValue": [0, 360, 0], "duration": 2,
      "ease": "linear", "loops": -1}]}
]})";

}  // namespace

TEST_F(TweenAnimationTest, RestartByIdOnOneObjectTouchesOnlyItsTweensWithThatId) {
    ASSERT_TRUE(load(k_doors)) << error;
    world.step_frame(k_dt);  // starts: the tweens are made, paused
    for (int f = 0; f < 30; ++f) world.step_frame(k_dt);
    EXPECT_EQ(object("DoorA").transform().position(), Vec3{});
    EXPECT_EQ(object("DoorB").transform().position(), (Vec3{5, 0, 0}));

    auto& close_a = tween_with_id("DoorA", "2");
    // The result is the number of tweens restarted: 1, as DoorB's tween with the same id is left
    // alone.
    EXPECT_EQ(close_a.restart_by_id("2"), 1);
    EXPECT_TRUE(close_a.is_playing());
    EXPECT_FALSE(tween_with_id("DoorA", "1").is_playing());
    EXPECT_FALSE(tween_with_id("DoorB", "2").is_playing());

    // Sixty steps are 1 s, the tween's whole duration.
    for (int f = 0; f < 60; ++f) world.step_frame(k_dt);
    EXPECT_TRUE(approx_equal(object("DoorA").transform().position(), Vec3{2, 0, 0}, 1e-5f));
    EXPECT_EQ(object("DoorB").transform().position(), (Vec3{5, 0, 0}));
    // The level data finds this target by its id "rec", while object() looks it up by its name.
    EXPECT_EQ(object("Recorder").get_component<Recorder>()->done, 1);
    EXPECT_TRUE(close_a.is_complete());

    // Play does nothing on a completed tween; Restart runs it again (from its first start values).
    close_a.play();
    EXPECT_FALSE(close_a.is_playing());
    close_a.restart_all();  // both tweens of DoorA
    for (int f = 0; f < 60; ++f) world.step_frame(k_dt);
    EXPECT_TRUE(approx_equal(object("DoorA").transform().position(), Vec3{2, 0, 0}, 1e-4f));
    // The relative end value [0, 1, 0] on a scale of 1 gives 2 in y.
    EXPECT_TRUE(approx_equal(object("DoorA").transform().local_scale(), Vec3{1, 2, 1}, 1e-4f));
    // The count rises by one although two tweens were restarted, because the scale tween has no
    // onComplete.
    EXPECT_EQ(object("Recorder").get_component<Recorder>()->done, 2);
    EXPECT_EQ(object("DoorB").transform().position(), (Vec3{5, 0, 0}));
}

TEST_F(TweenAnimationTest, AutoPlayLoopsAndPauseFromLevelDataCalls) {
    ASSERT_TRUE(load(k_doors)) << error;
    auto& coin = object("Coin");
    for (int f = 0; f < 31; ++f) world.step_frame(k_dt);  // start frame + 0.5 s
    // A linear 360° in 2 s is 180° a second, so 0.5 s gives 90°.
    EXPECT_NEAR(coin.transform().local_euler_angles().y, 90.0f, 0.05f);
    coin.get_component<TweenAnimation>()->pause();
    for (int f = 0; f < 30; ++f) world.step_frame(k_dt);
    // Had it kept turning, these 30 frames would have brought it to 180°.
    EXPECT_NEAR(coin.transform().local_euler_angles().y, 90.0f, 0.05f);
    coin.get_component<TweenAnimation>()->play();
    for (int f = 0; f < 90; ++f) world.step_frame(k_dt);  // 2 s in: a full turn, still looping
    // A full turn may read as just under 360 or just over 0. Adding 1 before the remainder brings
    // both close to 1: 359.98 becomes 0.98 and 0.02 becomes 1.02.
    EXPECT_NEAR(std::fmod(coin.transform().local_euler_angles().y + 1.0f, 360.0f), 1.0f, 0.05f);
    EXPECT_TRUE(coin.get_component<TweenAnimation>()->is_playing());
}

TEST_F(TweenAnimationTest, BadLevelDataIsRefusedWithTheFieldNamed) {
    EXPECT_FALSE(load(R"({"objects": [{"id": "a", "name": "Door", "components": [
        {"type": "TweenAnimation", "ease": "outQuadd"}]}]})"));
    // The quotes are part of the search, so the message has to name the field itself and not just
    // contain those letters.
    EXPECT_NE(error.find("\"ease\""), std::string::npos) << error;
    EXPECT_NE(error.find("outQuad"), std::string::npos) << error;
    EXPECT_FALSE(load(R"({"objects": [{"id": "a", "name": "Lane", "components": [
        {"type": "TweenAnimation", "kind": "path", "pathType": 7}]}]})"));
    EXPECT_NE(error.find("pathType"), std::string::npos) << error;
}
