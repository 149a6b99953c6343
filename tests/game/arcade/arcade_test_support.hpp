#pragma once
// Test support for the arcade levels: tap runners on lanes, signals, pedestrians and screen-edge
// triggers in a real physics world, around the real level controller of the flow tests.

#include <string>
#include <vector>

#include "game/arcade/arcade_glue.hpp"
#include "game/arcade/red_green_light.hpp"
#include "game/arcade/skat_char_anim.hpp"
#include "game/arcade/skat_tap_control.hpp"
#include "platform/anim/clip_player.hpp"
#include "platform/tween/tween_animation.hpp"
#include "tests/game/flow/flow_test_support.hpp"

namespace fr::game::test {

/// A runner as a lane level builds it: a root with a kinematic body, a trigger box and
/// Skat_Tap_Control, a hint arrow, and a character with its clips and effects.
struct Runner {
    SceneObject* root = nullptr;
    Skat_Tap_Control* tap = nullptr;
    Skat_Char_Anim* character = nullptr;
    anim::ClipPlayer* clips = nullptr;
    SceneObject* hit_fx = nullptr;
    SceneObject* coin_fx = nullptr;
    SceneObject* arrow = nullptr;
    Vec3 start;

    Vec3 position() const { return root->transform().position(); }
    std::string clip() const { return clips->current_clip(); }
};

/// A clip player holding the named (empty, looping) clips.
anim::ClipPlayer& add_clips(SceneObject& o, const std::vector<std::string>& names);

class ArcadeScene : public FlowScene {
  public:
    /// The flow scene (level 0, target 3), then a first frame for its set-up.
    void build_level(const SceneSpec& spec = {});
    /// A runner at `start` whose lane runs through `lane` (world points).
    Runner add_runner(const std::string& name, Vec3 start, const std::vector<Vec3>& lane, float speed = 2);
    /// A static trigger box with a tag.
    SceneObject& add_trigger(const std::string& name, const std::string& tag, Vec3 position, Vec3 size);
    /// A pedestrian ("Signal_RED_POEPLE") walking from `from` to `to` in `seconds` on its tween,
    /// with a "KILL" clip.
    SceneObject& add_pedestrian(const std::string& name, Vec3 from, Vec3 to, float seconds);
    void tap(Runner& r) { r.tap->on_tap(); }
    /// Frames for `seconds` of game time at 60 frames per second.
    void seconds(float s) { frames(static_cast<int>(s * 60.0f + 0.5f)); }
    int count_sound(const std::string& line);
};

class ArcadeTest : public ::testing::Test, public ArcadeScene {};

}  // namespace fr::game::test
