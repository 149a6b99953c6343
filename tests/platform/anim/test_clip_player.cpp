// ClipPlayer: clips from level data and asset files, speed changes, play versus restart,
// missing clip names, and time scale 0.

#include <gtest/gtest.h>

#include "platform/anim/clip_player.hpp"
#include "platform/anim/register_anim_types.hpp"
#include "platform/core/log.hpp"
#include "platform/core/run_context.hpp"
#include "platform/core/scene_loader.hpp"
#include "platform/core/world.hpp"

using namespace fr;
using namespace fr::anim;

namespace {

// The expected positions in these tests are worked out from this step: 15 frames are a quarter of
// a second.
constexpr float k_dt = 1.0f / 60.0f;

class ClipPlayerTest : public ::testing::Test {
  protected:
    ClipPlayerTest() { register_anim_types(registry); }
    ~ClipPlayerTest() override {}

    // The ASSERT inside ends only this helper, not the test that called it; a scene that fails to
    // load is reported, but the test carries on without its objects.
    void load(const std::string& text) {
        SceneLoadOptions options;
        options.assets_dir = assets;
        std::string error;
        auto scene = load_scene_text(world, text, "walkers.json", registry, options, error);
        ASSERT_TRUE(scene) << error;
        world.attach_loaded(std::move(scene->objects));
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.step_frame(k_dt);
    }
    // Dereferences the result unchecked, as player() does with the component, so the path must
    // name an object already loaded.
    SceneObject& find(const char* path) { return *world.find_object(path); }
    ClipPlayer& player(const char* name) { return *find(name).get_component<ClipPlayer>(); }

    std::string assets = std::string(FR_SOURCE_DIR) + "/tests/fixtures/anim";
    TypeRegistry registry;
    World world;
};

// A walker whose "walk" clip moves its Body from x 0 to x 1 in one second, looping, and whose
// "idel" clip (the data's spelling) holds the Body at y 0.5.
const char* k_walker = R"({"objects": [
  {"id": "w", "name": "Walker", "children": [{"id": "body", "name": "Body"}],
   "components": [{"type": "ClipPlayer", "defaultClip": "idel", "clips": [
     {"name": "walk", "tracks": [{"path": "Body", "property": "position", "keys": [[0, 0, 0, 0], [1, 1, 0, 0]]}]},
     {"name": "idel", "tracks": [{"path": "Body", "property": "position", "keys": [[0, 0, 0.5, 0]]}]}]}]}
]})";

}  // namespace

// Follows one clip through its changes of speed. The Body's x equals the clip time, since the clip
// covers one unit in one second: 0.25 s at speed 1 gives 0.25, another 0.25 s at speed 2 gives
// 0.75, and the next quarter second reaches 1.25 and wraps to 0.25.
TEST_F(ClipPlayerTest, SpeedChangeChangesHowFastTheClipAdvances) {
    load(k_walker);
    SceneObject& body = find("Walker/Body");
    EXPECT_TRUE(player("Walker").is_playing("idel"));  // the default clip, on enable
    // No frame has been stepped yet: loading the scene is enough for the default clip to start and
    // pose the Body.
    EXPECT_FLOAT_EQ(body.transform().local_position().y, 0.5f);

    player("Walker").play("walk");
    EXPECT_EQ(body.transform().local_position(), Vec3{});  // its first pose, at once
    frames(15);                                            // 0.25 s at speed 1
    EXPECT_NEAR(body.transform().local_position().x, 0.25f, 1e-4f);

    player("Walker").set_speed("walk", 2.0f);
    EXPECT_FLOAT_EQ(player("Walker").speed("walk"), 2.0f);
    frames(15);  // 0.25 s at speed 2
    EXPECT_NEAR(body.transform().local_position().x, 0.75f, 1e-4f);
    frames(15);  // wraps: 1.25 → 0.25
    EXPECT_NEAR(body.transform().local_position().x, 0.25f, 1e-4f);

    // The speed belongs to the clip: it is kept when the clip is played again.
    player("Walker").play("idel");
    // Going through the other clip first makes "walk" start again from 0, since play() on the
    // current clip would only continue it. Six frames are 0.1 s, and at the kept speed of 2 they
    // give 0.2.
    player("Walker").play("walk");
    frames(6);
    EXPECT_NEAR(body.transform().local_position().x, 0.2f, 1e-4f);

    // From level data: the speed of the clip playing now.
    player("Walker").set_current_speed(0.5f);
    // 12 frames at half speed add 0.1 to the 0.2 reached before.
    frames(12);
    EXPECT_NEAR(body.transform().local_position().x, 0.3f, 1e-4f);
    EXPECT_FLOAT_EQ(player("Walker").clips[0].speed, 0.5f);  // visible in the level-data form
}

TEST_F(ClipPlayerTest, PlayContinuesTheCurrentClipRestartRewindsIt) {
    load(k_walker);
    SceneObject& body = find("Walker/Body");
    player("Walker").play("walk");
    for (int i = 0; i < 30; ++i) {  // game code asks for "walk" every frame
        // If play() rewound the current clip, the Body would never get further than one frame's
        // worth, about 0.017, instead of 0.5.
        player("Walker").play("walk");
        world.step_frame(k_dt);
    }
    EXPECT_NEAR(body.transform().local_position().x, 0.5f, 1e-4f);
    // restart() puts the Body into the first pose at once, without waiting for a frame.
    player("Walker").restart("walk");
    EXPECT_EQ(body.transform().local_position(), Vec3{});
    EXPECT_EQ(player("Walker").time(), 0.0f);
}

// Clip names are case-sensitive, so "Idle" misses the clip "idle". The five rounds must leave one
// warning for each pair of object and clip: both objects warn about "Idle", and set_speed() and
// restart() warn just as play() does.
TEST_F(ClipPlayerTest, MissingClipWarnsOncePerObjectAndClip) {
    load(std::string(R"({"objects": [
      {"id": "a", "name": "Stickman", "components": [{"type": "ClipPlayer", "clips": [
         {"name": "idle", "tracks": [{"path": "", "property": "scale", "keys": [[0, 1, 1, 1]]}]}]}]},
      {"id": "b", "name": "Pedestrian", "components": [{"type": "ClipPlayer"}]}]})"));
    log::LogCapture log;
    for (int i = 0; i < 5; ++i) {
        player("Stickman").play("Idle");
        player("Stickman").set_speed("Run", 2.5f);
        player("Pedestrian").play("Idle");
        world.step_frame(k_dt);
    }
    player("Pedestrian").restart("KILL");
    std::vector<std::string> warnings;
    for (const auto& line : log.lines())
        if (line.level == log::Level::warning) warnings.push_back(line.text);
    EXPECT_EQ(warnings, (std::vector<std::string>{
                            "anim: no clip named \"Idle\" on 'Stickman'",
                            "anim: no clip named \"Run\" on 'Stickman'",
                            "anim: no clip named \"Idle\" on 'Pedestrian'",
                            "anim: no clip named \"KILL\" on 'Pedestrian'",
                        }));
    // A request for a missing clip leaves the current one running.
    EXPECT_TRUE(player("Stickman").is_playing("idle"));  // unchanged
}

TEST_F(ClipPlayerTest, ClipsFromAnAssetFileAndAOnceClipThatEnds) {
    // Set before loading, because the clip file is named relative to this folder and its clips are
    // expected as soon as the scene is in.
    world.run().set_assets_dir(assets);
    load(R"({"objects": [
      {"id": "r", "name": "Runner", "children": [{"id": "body", "name": "Body"}],
       "components": [{"type": "ClipPlayer", "playAutomatically": false, "clipAssets": ["anim/runner_clips.json"]}]}]})");
    EXPECT_EQ(player("Runner").clip_names(), (std::vector<std::string>{"Run", "Hit"}));
    EXPECT_FALSE(player("Runner").is_playing());
    player("Runner").play("Hit");
    // 15 frames are half of the 0.5 s clip, so the turn stands at 45 of its 90 degrees. The next
    // 30 bring the time to 0.75 s, where a looping clip would have wrapped to 45 again.
    frames(15);
    EXPECT_TRUE(player("Runner").is_playing());
    EXPECT_NEAR(find("Runner/Body").transform().local_euler_angles().z, 45.0f, 0.01f);
    frames(30);  // past its end at 0.5 s: the last pose stays
    EXPECT_FALSE(player("Runner").is_playing());
    EXPECT_NEAR(find("Runner/Body").transform().local_euler_angles().z, 90.0f, 0.01f);

    // A broken clip file is an error naming the file and the member; the scene still runs.
    log::LogCapture log;
    // Unlike bad clips written in the level itself, a bad clip file does not refuse the scene:
    // load() succeeds, and the component is there with no clips.
    load(R"({"objects": [{"id": "x", "name": "Broken", "components": [
        {"type": "ClipPlayer", "clipAssets": ["anim/broken_clips.json"]}]}]})");
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, log::Level::error);
    EXPECT_NE(log.lines()[0].text.find("broken_clips.json"), std::string::npos) << log.lines()[0].text;
    EXPECT_NE(log.lines()[0].text.find("\"positon\""), std::string::npos) << log.lines()[0].text;
    EXPECT_TRUE(player("Broken").clip_names().empty());
}

// Calls the loader directly because load() asserts success. The second key, at 0.25 s, comes
// before the first at 0.5 s, and the message must give the file, the member and the broken rule.
TEST_F(ClipPlayerTest, BadClipInLevelDataRefusesTheScene) {
    SceneLoadOptions options;
    std::string error;
    auto scene = load_scene_text(world, R"({"objects": [{"id": "w", "name": "Walker", "components": [
        {"type": "ClipPlayer", "clips": [{"name": "walk", "tracks": [
           {"path": "Body", "property": "position", "keys": [[0.5, 0, 0, 0], [0.25, 1, 0, 0]]}]}]}]}]})",
                                 "walkers.json", registry, options, error);
    EXPECT_FALSE(scene);
    EXPECT_NE(error.find("walkers.json"), std::string::npos) << error;
    EXPECT_NE(error.find("\"clips\""), std::string::npos) << error;
    EXPECT_NE(error.find("times must not decrease"), std::string::npos) << error;
}

TEST_F(ClipPlayerTest, AHiddenModelTakesItsClipSpeedBeforeItIsShown) {
    load(R"({"objects": [{"id": "w", "name": "Walker", "children": [
      {"id": "m", "name": "Model_2", "active": false, "children": [{"id": "b", "name": "Body"}],
       "components": [{"type": "ClipPlayer", "clips": [
         {"name": "walk", "tracks": [{"path": "Body", "property": "position", "keys": [[0, 0, 0, 0], [1, 1, 0, 0]]}]}]}]}]}]})");
    SceneObject& model = world.find_object("Walker")->transform().find("Model_2")->object();
    auto& clips = *model.get_component<ClipPlayer>();
    log::LogCapture log;
    // The model is inactive, so its player has not started anything yet; it must still know its
    // clips, or this call would log a missing-clip warning.
    clips.set_speed("walk", 3.0f);  // the walker sets up its model before showing it
    EXPECT_TRUE(log.lines().empty());
    model.set_active(true);  // shown: the default (first) clip starts
    // 10 frames at speed 3 are 0.5 s of clip time. Had the speed been lost when the model was
    // shown, x would be only about 0.17.
    frames(10);
    EXPECT_NEAR(model.transform().find("Body")->local_position().x, 0.5f, 1e-4f);
}
