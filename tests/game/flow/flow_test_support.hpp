#pragma once
// Test support for the level flow: a game scene built in code around a real Game_Manager, a real
// sound player with real audio sources (the recording backend), the haptics service, an
// in-memory preference store and a level reporter that lists what it was sent.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/flow/game_manager.hpp"
#include "game/flow/level_reporting.hpp"
#include "game/flow/sound_manager.hpp"
#include "platform/audio/recording_backend.hpp"
#include "platform/core/prefs.hpp"
#include "platform/core/world.hpp"
#include "platform/device/haptics.hpp"
#include "platform/ui/text_label.hpp"
#include "platform/view/camera.hpp"

namespace fr::game::test {

/// Lists every report as "Start 1", "Complete 3", "Fail 2".
struct ListingReporter : LevelReporter {
    std::vector<std::string> reports;
    void Halvane_SentLevelStartData(int LVL) override { reports.push_back("Start " + std::to_string(LVL)); }
    void Halvane_SentLevelCompleteData(int LVL) override {
        reports.push_back("Complete " + std::to_string(LVL));
    }
    void Halvane_SentLevelFailData(int LVL) override { reports.push_back("Fail " + std::to_string(LVL)); }
};

/// What the scene holds; change before build().
struct SceneSpec {
    int environments = 10;
    std::vector<float> level_time = {60, 60, 60, 60, 60};
    float target = 3;  ///< every entry of Target_Score
    bool sound_player = true;
    bool haptics = true;
    bool camera = true;
};

/// One scene with its store and reporter; tables make one per case.
class FlowScene {
  public:
    FlowScene();
    virtual ~FlowScene();
    FlowScene(const FlowScene&) = delete;
    FlowScene& operator=(const FlowScene&) = delete;

    /// Builds the scene; the set-up runs in the first frame().
    void build(const SceneSpec& spec = {});
    void frame();
    void frames(int n);
    /// Steps frames until `done` holds (at most `limit`); returns the frames stepped, -1 if never.
    int frames_until(const std::function<bool()>& done, int limit = 100000);

    audio::RecordingBackend& audio();
    device::RecordingHaptics& haptics();
    /// "play Fail_dialog", "stop Clock_Tick", … since the last clear_records().
    std::vector<std::string> sounds();
    std::vector<std::string> vibrations();
    void clear_records();
    /// The frame of the first play of a clip, or 0.
    std::uint64_t play_frame(const std::string& clip);
    std::string text(const LabelRef& label) const { return label ? label->text : "<absent>"; }
    /// Active flags of a list's entries, "1" or "0" each ("10110").
    static std::string lit(const ObjectList& list);
    SceneObject& object(const std::string& name, bool active = true, SceneObject* parent = nullptr);
    LabelRef label(const std::string& name);

    Prefs store = Prefs::in_memory();
    RunContext run{store};
    ListingReporter reporter;
    ScopedLevelReporter scoped_reporter{run, reporter};
    World world{run};

    Game_Manager* gm = nullptr;
    Sound_Manager* sm = nullptr;
    view::Camera* camera = nullptr;
    std::vector<SceneObject*> envs;
    ObjectList sets[11];  // sets[1] … sets[10]
};

class FlowTest : public ::testing::Test, public FlowScene {};

}  // namespace fr::game::test
