// Record and replay: what the window's pump feeds is written as an input script at the frames that
// latched it, and a play of the shipped game in the window (the offscreen driver, driven by queued
// mouse and key events) replays headless from that script alone to the same report, the same world
// frame by frame and the same level reports at the QA dev server.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "app/input_recorder.hpp"
#include "app/input_script.hpp"
#include "app_test_support.hpp"
#include "platform/core/world.hpp"
#include "platform/window/window.hpp"
#include "qa_server.hpp"

namespace fr::app::testing {
namespace {

const std::string k_game_assets = std::string(FR_SOURCE_DIR) + "/assets";

/// What one frame latched, to compare a play with its replay.
struct Latched {
    bool down, held, up;
    Vec2 position;
    bool space_held;
    float axis;
    bool paused;
    bool operator==(const Latched&) const = default;
};

Latched latched(const World& w) {
    const Input& in = w.input();
    return {in.pointer_down(),     in.pointer_held(),    in.pointer_up(),
            in.pointer_position(), in.key_held("Space"), in.axis("Horizontal Camera"),
            w.application_paused()};
}

TEST(InputRecorder, WritesWhatWasFedAtTheFrameThatLatchedItAndReplaysToTheSameInput) {
    World played;
    using Feed = std::function<void(World&)>;
    const std::vector<std::vector<Feed>> frames = {
        // frame 1: a press and two moves (the input keeps only the last)
        {[](World& w) {
             w.input().feed_press({10, 20});
         },
         [](World& w) {
             w.input().feed_move({30, 40});
         },
         [](World& w) {
             w.input().feed_move({50.5f, 60.25f});
         }},
        // frame 2: moved to the screen's top-left corner, released; a key goes down
        {[](World& w) {
             w.input().feed_move({0, 960});
         },
         [](World& w) { w.input().feed_release(); }, [](World& w) { w.input().feed_key_down("Space"); }},
        // frame 3: the application goes to the background (told twice: one change)
        {[](World& w) { w.set_application_paused(true); }, [](World& w) { w.set_application_paused(true); }},
        // frame 4: back again; the key held on, an axis past its range
        {[](World& w) { w.set_application_paused(false); },
         [](World& w) { w.input().feed_axis("Horizontal Camera", 2); }},
        // frame 5: the key comes up, the axis lets go
        {[](World& w) { w.input().feed_key_up("Space"); },
         [](World& w) { w.input().feed_axis("Horizontal Camera", 0); }},
    };
    std::vector<Latched> seen;
    {
        InputRecorder recorder(played);
        for (auto& frame : frames) {
            for (const Feed& feed : frame) feed(played);
            played.step_frame(1.0f / 60);
            seen.push_back(latched(played));
        }
        played.input().feed_press({1, 1});  // fed as the window closed: no frame latches it

        RecordingStart start;
        start.seed = 18446744073709551615ull;
        start.scene = "Game";
        start.screen = {540, 960};
        start.safe_area = {0, 48, 0, 96};
        start.prefs = {{"LEVEL_NUMBER", 10}, {"Volume", 0.25f}, {"Name", std::string("Ann")}};
        const Json script = recorder.script(start, frames.size());
        const Json expected_events = Json::parse(R"([
            {"at": 0, "press": [10, 20]},
            {"at": 0, "move": [50.5, 60.25]},
            {"at": 0.016666666666666666, "move": [0, 960]},
            {"at": 0.016666666666666666, "release": true},
            {"at": 0.016666666666666666, "key_down": "Space"},
            {"at": 0.03333333333333333, "app_pause": true},
            {"at": 0.05, "app_pause": false},
            {"at": 0.05, "axis": {"Horizontal Camera": 1}},
            {"at": 0.06666666666666667, "key_up": "Space"},
            {"at": 0.06666666666666667, "axis": {"Horizontal Camera": 0}}
        ])");
        EXPECT_EQ(script["events"], expected_events) << script["events"].dump(1);

        // The written text reads back with its header, and replays to the same input frame by frame.
        std::string error;
        auto read = parse_input_script(recording_text(script), "rec.json", {100, 100}, error, true);
        ASSERT_TRUE(read) << error;
        ASSERT_TRUE(read->start);
        EXPECT_EQ(read->start->seed, start.seed);
        EXPECT_EQ(read->start->scene, "Game");
        EXPECT_EQ(read->start->screen, (Vec2{540, 960})) << "points were checked against the header's screen";
        EXPECT_EQ(read->start->safe_area, start.safe_area);
        EXPECT_EQ(read->start->frames, 5);
        ASSERT_EQ(read->start->prefs.size(), 3u);
        EXPECT_EQ(std::get<int>(read->start->prefs[0].value), 10);
        EXPECT_EQ(std::get<float>(read->start->prefs[1].value), 0.25f);
        EXPECT_EQ(std::get<std::string>(read->start->prefs[2].value), "Ann");

        World replayed;
        InputPlayer player(*read);
        for (std::size_t k = 1; k <= frames.size(); ++k) {
            ASSERT_TRUE(player.feed(replayed, k, error)) << error;
            replayed.step_frame(1.0f / 60);
            EXPECT_EQ(latched(replayed), seen[k - 1]) << "frame " << k;
        }
    }
    played.input().feed_press({2, 2});  // the recorder is gone: nothing listens any more
    played.set_application_paused(true);
}

TEST(InputRecorder, WritesAResizeWhereThePumpMadeItAndReplaysTheScreenFrameByFrame) {
    World played;
    std::vector<Vec2> screens;  // the screen and the pointer each frame latched
    std::vector<Vec2> pointers;
    Json script;
    {
        InputRecorder recorder(played);
        recorder.note_screen();  // the size the play starts with: no event
        // frame 1: a press on the first screen
        played.input().feed_press({10, 10});
        played.step_frame(1.0f / 60);
        screens.push_back(played.input().screen_size());
        pointers.push_back(played.input().pointer_position());
        // frame 2: a move near the far corner, then the window shrinks, then a move on the small screen
        played.input().feed_move({500, 900});
        played.input().set_screen_size({270, 480});
        played.input().feed_move({100, 100});
        recorder.note_screen();
        played.step_frame(1.0f / 60);
        screens.push_back(played.input().screen_size());
        pointers.push_back(played.input().pointer_position());
        // frame 3: two sizes with nothing fed between (only the last reaches the game)
        played.input().set_screen_size({300, 500});
        recorder.note_screen();
        played.input().set_screen_size({320, 480});
        recorder.note_screen();
        played.step_frame(1.0f / 60);
        screens.push_back(played.input().screen_size());
        pointers.push_back(played.input().pointer_position());
        // frame 4: the same size again
        played.input().set_screen_size({320, 480});
        recorder.note_screen();
        played.input().feed_release();
        played.step_frame(1.0f / 60);
        screens.push_back(played.input().screen_size());
        pointers.push_back(played.input().pointer_position());

        RecordingStart start;
        start.scene = "Game";
        start.screen = {540, 960};
        script = recorder.script(start, 4);
    }
    const Json expected_events = Json::parse(R"([
        {"at": 0, "press": [10, 10]},
        {"at": 0.016666666666666666, "move": [500, 900]},
        {"at": 0.016666666666666666, "resize": [270, 480]},
        {"at": 0.016666666666666666, "move": [100, 100]},
        {"at": 0.03333333333333333, "resize": [320, 480]},
        {"at": 0.05, "release": true}
    ])");
    EXPECT_EQ(script["events"], expected_events) << script["events"].dump(1);

    // The move before the resize is checked against the screen it was made on.
    std::string error;
    auto read = parse_input_script(recording_text(script), "rec.json", {100, 100}, error, true);
    ASSERT_TRUE(read) << error;
    World replayed;
    InputPlayer player(*read);
    for (std::size_t k = 1; k <= screens.size(); ++k) {
        ASSERT_TRUE(player.feed(replayed, k, error)) << error;
        replayed.step_frame(1.0f / 60);
        EXPECT_EQ(replayed.input().screen_size(), screens[k - 1]) << "frame " << k;
        EXPECT_EQ(replayed.input().pointer_position(), pointers[k - 1]) << "frame " << k;
    }
}

/// Queues a player's session for the window, frame by frame, once the game scene is up: the tap
/// that starts the rolling level, four upward swipes, the window minimised and restored, the space
/// bar held for ten frames; then the window is closed. A small 270 × 480 window keeps the software renderer
/// quick; points are window units.
struct Session {
    std::uint64_t game_frame = 0;  // the first frame played in the game scene

    void operator()(World& world) {
        using window::MouseAction;
        const std::uint64_t k = world.time().frame_count() + 1;  // the frame this pump feeds
        if (game_frame == 0) {
            if (world.active_scene().name != "Game") return;
            game_frame = k;
        }
        const std::uint64_t t = k - game_frame + 1;  // 1: the game scene's first frame
        if (t == 31) window::post_mouse_event(MouseAction::down, {135, 240});
        if (t == 37) window::post_mouse_event(MouseAction::up, {135, 240});
        for (std::uint64_t swipe = 0; swipe < 4; ++swipe) {
            const std::uint64_t from = 61 + 40 * swipe;
            if (t == from) window::post_mouse_event(MouseAction::down, {135, 330});
            if (t > from && t <= from + 18) {
                const float step = static_cast<float>(t - from);
                const float y = 330.0f - 150.0f * step / 18.0f;
                window::post_mouse_event(MouseAction::move, {135 + step, y});
                if (t == from + 18) window::post_mouse_event(MouseAction::up, {153, y});
            }
        }
        if (t == 205) window::post_system_event(window::SystemEvent::minimized);
        if (t == 215) window::post_system_event(window::SystemEvent::restored);
        if (t == 230) window::post_key_event("Space", true);
        if (t == 240) window::post_key_event("Space", false);
        if (t == 260) window::post_quit();
    }
};

/// The publisher's services pointed at the QA dev server for one test, as a QA machine has them.
class QaEnvironment {
  public:
    explicit QaEnvironment(const Scratch& s) : settings_(server, k_key, s.path("config")) {}
    /// (evt, value) of every level report the server accepted since the last call; none refused.
    std::vector<std::pair<std::string, std::string>> new_level_reports() {
        EXPECT_EQ(server.rejections(), std::vector<std::string>{});
        std::vector<std::pair<std::string, std::string>> out;
        const auto lines = server.events();
        for (std::size_t i = seen_; i < lines.size(); ++i) {
            const Json document = Json::parse(lines[i]);
            for (const auto& m : document["metrics"])
                if (m["evt"] != "ga_user") out.emplace_back(m["evt"], m["value"]);
        }
        seen_ = lines.size();
        return out;
    }

    static constexpr const char* k_key = "Recorder-Key-16c";
    QaServer server{k_key};

  private:
    std::size_t seen_ = 0;
    QaServerSettings settings_;  // after the server it points at
};

TEST(InputRecorder, ThePlayedGameRecordedInTheWindowReplaysHeadlessToTheSameEnd) {
    // The shipped path from a fresh store: Boot, Loading, then the game at the rolling level.
    window::use_offscreen_driver();
    Scratch s;
    QaEnvironment qa(s);
    const std::vector<std::string> asked = {"--report",       "",
                                            "--state-hashes", "",
                                            "--field",        "MovingSphere.Fruit_ID",
                                            "--field",        "GameManager.coins",
                                            "--field",        "Rolling_Player:RigidBody.velocity",
                                            "--field",        "Game_Manager.IS_GAME_RUNNING",
                                            "--object",       "Rolling_Player",
                                            "--object",       "Pause_BTN"};
    auto with = [&](std::vector<std::string> args, const std::string& name) {
        std::vector<std::string> more = asked;
        more[1] = s.path(name + ".json");
        more[3] = s.path(name + ".hashes");
        args.insert(args.end(), more.begin(), more.end());
        return args;
    };
    Session session;
    AppSetup setup = fixture_setup();
    setup.before_window_frame = [&session](World& world) { session(world); };
    setup.pace_window = false;
    RunResult play = run_app(with({"play", "--assets", k_game_assets, "--seed", "42", "--pref",
                                   "LEVEL_NUMBER=int:10", "--screen", "270x480", "--safe-area", "0,10,0,15",
                                   "--data-dir", s.path("played"), "--record", s.path("rec.json")},
                                  "played"),
                             setup);
    if (play.status != 0 && play.err.find("cannot") != std::string::npos)
        GTEST_SKIP() << "no offscreen window on this machine: " << play.err;
    ASSERT_EQ(play.status, 0) << play.err;
    ASSERT_GT(session.game_frame, 1u) << "the game scene came up";
    const std::uint64_t frames = session.game_frame + 258;  // closed before the game scene's frame 260
    ASSERT_TRUE(
        play.has_line("window: recorded " + std::to_string(frames) + " frames into " + s.path("rec.json")));
    const auto played_levels = qa.new_level_reports();
    EXPECT_EQ(played_levels, (std::vector<std::pair<std::string, std::string>>{{"Start", "Level_1-1"}}));

    // The recording alone says where the play began; nothing else is given but fresh storage.
    RunResult replay = run_app(with({"run", "--headless", "--assets", k_game_assets, "--input",
                                     s.path("rec.json"), "--data-dir", s.path("replayed")},
                                    "replayed"));
    ASSERT_EQ(replay.status, 0) << replay.err;
    EXPECT_EQ(replay.err.find("note: the input script goes on"), std::string::npos) << replay.err;
    EXPECT_EQ(qa.new_level_reports(), played_levels) << "the same level reports, signed";

    const std::string played_report = s.read("played.json"), replayed_report = s.read("replayed.json");
    EXPECT_EQ(played_report, replayed_report);
    const Json report = Json::parse(played_report);
    EXPECT_EQ(report["frames"], frames);
    EXPECT_EQ(report["seed"], 42);
    EXPECT_EQ(report["scene"]["name"], "Game");
    EXPECT_EQ(report["fields"]["Game_Manager.IS_GAME_RUNNING"], true) << "the tap started the level";
    EXPECT_NE(report["objects"]["Rolling_Player"]["position"], Json::array({0, 0, 0}));
    EXPECT_EQ(report["objects"]["Pause_BTN"]["rect"], Json::array({230, 426, 34, 34}))
        << "under the safe area";

    const std::string played_hashes = s.read("played.hashes");
    EXPECT_EQ(static_cast<std::uint64_t>(std::count(played_hashes.begin(), played_hashes.end(), '\n')),
              frames);
    EXPECT_EQ(played_hashes, s.read("replayed.hashes")) << "the same world after every frame";

    const Json script = Json::parse(s.read("rec.json"));
    EXPECT_EQ(script["start"]["scene"], "Boot");
    EXPECT_EQ(script["start"]["screen"], Json::array({270, 480}));
    EXPECT_GT(script["events"].size(), 70u) << "the taps, the swipes' moves and the key";
    EXPECT_EQ(std::count_if(script["events"].begin(), script["events"].end(),
                            [](const Json& e) { return e.contains("app_pause"); }),
              2)
        << "minimised and restored";
}

}  // namespace
}  // namespace fr::app::testing

namespace fr::app::testing {
namespace {

TEST(InputRecorder, AWindowResizedDuringThePlayReplaysHeadlessToTheSameEnd) {
    // A corner button and a press that lies only on the larger screen: the replay must change size
    // where the play did, or the press is refused and the button sits elsewhere.
    window::use_offscreen_driver();
    Scratch s;
    s.write("scene.json", R"({"objects": [
      {"id": "camera", "name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
       "components": [{"type": "Camera", "fieldOfView": 60}]},
      {"id": "probe", "name": "Probe", "components": [{"type": "Probe"}]},
      {"id": "ui", "name": "UI", "components": [{"type": "Canvas"}], "children": [
        {"id": "corner", "name": "Corner_BTN", "components": [{"type": "RectNode", "anchorMin": [1, 1],
         "anchorMax": [1, 1], "pivot": [1, 1], "sizeDelta": [40, 40]}]}]}
    ]})");
    AppSetup setup = fixture_setup();
    setup.pace_window = false;
    setup.before_window_frame = [](World& world) {
        using window::MouseAction;
        const std::uint64_t k = world.time().frame_count() + 1;  // the frame this pump feeds
        if (k == 5) window::resize_current_window({200, 300});
        if (k == 10) window::post_mouse_event(MouseAction::down, {190, 20});
        if (k == 12) window::post_mouse_event(MouseAction::up, {190, 20});
        if (k == 20) window::post_quit();
    };
    const std::vector<std::string> asked = {"--object", "Corner_BTN", "--field", "Probe.enabled"};
    auto with = [&](std::vector<std::string> args, const std::string& name) {
        args.insert(args.end(), asked.begin(), asked.end());
        for (const std::string& more : {std::string("--report"), s.path(name + ".json"),
                                        std::string("--state-hashes"), s.path(name + ".hashes")})
            args.push_back(more);
        return args;
    };
    RunResult play =
        run_app(with({"play", "--assets", assets_dir(), "--scene", s.path("scene.json"), "--screen",
                      "120x200", "--data-dir", s.path("played"), "--record", s.path("rec.json")},
                     "played"),
                setup);
    if (play.status != 0 && play.err.find("cannot") != std::string::npos)
        GTEST_SKIP() << "no offscreen window on this machine: " << play.err;
    ASSERT_EQ(play.status, 0) << play.err;
    ASSERT_TRUE(play.has_line("Probe down frame 10 at (190.0, 280.0)")) << "pressed on the larger window";
    const Json script = Json::parse(s.read("rec.json"));
    EXPECT_EQ(script["start"]["screen"], Json::array({120, 200}));
    const auto resize = std::find_if(script["events"].begin(), script["events"].end(),
                                     [](const Json& e) { return e.contains("resize"); });
    ASSERT_NE(resize, script["events"].end()) << script.dump();
    EXPECT_EQ(*resize, Json::parse(R"({"at": 0.06666666666666667, "resize": [200, 300]})"));

    RunResult replay = run_app(with({"run", "--headless", "--assets", assets_dir(), "--input",
                                     s.path("rec.json"), "--data-dir", s.path("replayed")},
                                    "replayed"));
    ASSERT_EQ(replay.status, 0) << replay.err;
    EXPECT_TRUE(replay.has_line("Probe down frame 10 at (190.0, 280.0)"));
    const std::string played_report = s.read("played.json");
    EXPECT_EQ(played_report, s.read("replayed.json"));
    EXPECT_EQ(Json::parse(played_report)["objects"]["Corner_BTN"]["rect"], Json::array({160, 260, 40, 40}))
        << "in the corner of the resized window";
    EXPECT_EQ(s.read("played.hashes"), s.read("replayed.hashes"));
}

}  // namespace
}  // namespace fr::app::testing
