// The game's test scene (assets/scenes/Game.json) played the way the headless runner plays it:
// taps and keys through the input, the recorded sounds and vibrations, the trace, the saved
// progress. The last two tests run the `fruitroll` program itself when it has been built.

#include "flow_test_support.hpp"
#include "tests/game/game_scene_types.hpp"

#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "game/flow/register_flow_types.hpp"
#include "platform/audio/audio_system.hpp"
#include "platform/audio/register_audio_types.hpp"
#include "platform/core/log.hpp"
#include "platform/core/scene_library.hpp"
#include "platform/core/text_format.hpp"
#include "platform/core/trace.hpp"
#include "platform/device/register_device_types.hpp"
#include "platform/render/register_render_types.hpp"
#include "platform/ui/register_ui_types.hpp"

using namespace fr;
using namespace fr::game;
using namespace fr::game::test;

namespace {

// Plays the Game scene in two ways. The GameSceneTest fixture loads it into the test's own world,
// feeds taps and keys through the input, and reads labels, active objects, saved numbers and
// recorded effects. The GameSceneRunner tests start the built program through a shell and examine
// its standard output instead. Both ways check the same fail timing, and parse_trace turns the
// trace lines of either into frame numbers and times. Saved values and level data are set before
// the first frame, since set-up reads them there.
const TypeRegistry& game_registry() {
    static TypeRegistry r = [] {
        TypeRegistry reg;
        register_game_scene_types(reg);  // every type the scene's environments hold
        return reg;
    }();
    return r;
}

/// One "[frame N t=S] [trace] what" line.
struct TraceLine {
    std::uint64_t frame = 0;
    double t = 0;
    std::string what;
};

// Gives no value for a line that is not a timed trace line. "[frame 12 t=0.2] [trace] haptics
// vibrate" yields frame 12, time 0.2 and the text "haptics vibrate".
std::optional<TraceLine> parse_trace(const std::string& line) {
    unsigned long long frame = 0;
    double t = 0;
    int used = 0;
    // %n stores how many characters were consumed and is not counted in the result, so a full
    // match returns 2. A line with the clock prefix but no "[trace]" also returns 2, but never
    // reaches %n; used is then still 0 and the line is rejected.
    if (std::sscanf(line.c_str(), "[frame %llu t=%lf] [trace] %n", &frame, &t, &used) != 2 || used == 0)
        return std::nullopt;
    return TraceLine{frame, t, line.substr(static_cast<std::size_t>(used))};
}

// Screen points of the scene's buttons on the 540 × 960 screen.
constexpr Vec2 k_tap_to_start{270, 480};
constexpr Vec2 k_resume{270, 540};
// The same point as k_tap_to_start. Which button takes the tap depends on which of the two is
// showing, so a test has to bring up the right one first.
constexpr Vec2 k_more_time{270, 480};
// The debug overlay's buttons (shown only with the debug tools on).
constexpr Vec2 k_debug_win{60, 42};

class GameSceneTest : public FlowTest {
  protected:
    // A failed ASSERT_ leaves only this function and the caller runs on, which is why
    // load_test_bed checks gm again. Each call fetches gm anew, so a test may load the scene
    // several times.
    void load() {
        auto library = std::make_shared<SceneLibrary>(game_registry(), "assets");
        library->set_entries({{"Game", "scenes/Game.json"}});
        world.set_scene_library(library);
        ASSERT_TRUE(world.load_scene_now("Game"));
        gm = Game_Manager::instance.get();
        ASSERT_TRUE(gm);
    }
    /// The scene's first level as a short test bed for the controller: a 10 s clock and a target
    /// of 1 (its own level data is the walker pen's).
    void load_test_bed() {
        load();
        if (!gm) return;
        // Entry 0 is the one set-up uses when no level index is saved. The edit must come before
        // the first frame, or the scene's own clock and target would already have been taken.
        gm->LevelTime.at(0) = 10;
        gm->Target_Score.at(0) = 1;
    }
    // Returns the first object visited with this name, or null. The walk has no early exit, so the
    // !found test is what keeps the first match.
    SceneObject* find(const char* name) {
        SceneObject* found = nullptr;
        world.for_each_object([&](SceneObject& o) {
            if (!found && o.name() == name) found = &o;
        });
        return found;
    }
    // An object also counts as inactive when a parent is off or when the name is not in the scene
    // at all.
    bool active(const char* name) {
        SceneObject* o = find(name);
        return o && o->active_in_hierarchy();
    }
    /// The headless runner's tap: press in one frame, release in the next.
    void tap(Vec2 p) {
        // A tap takes two frames, and both count towards the running clock and towards any frame
        // count a test makes.
        world.input().feed_press(p);
        frame();
        world.input().feed_release();
        frame();
    }
    void key(const char* name) {
        world.input().feed_key_down(name);
        frame();
        world.input().feed_key_up(name);
        frame();
    }
    std::string label(const char* name) {
        SceneObject* o = find(name);
        auto* t = o ? o->get_component<ui::TextLabel>() : nullptr;
        return t ? t->text : "<none>";
    }
};

}  // namespace

TEST_F(GameSceneTest, ASavedLevelIndexOfThreeShowsTheEnvironmentOfIndexThree) {
    store.set_int("LEVEL_NUMBER", 3);
    load();
    frame();
    for (int k = 0; k < 10; ++k) {
        const std::string name = "Env_" + std::to_string(k);
        EXPECT_EQ(active(name.c_str()), k == 3) << name;
    }
    EXPECT_EQ(label("Timer_Text"), "00:45");
    // The level text comes from the separate display number, which is not saved here, so it says 1
    // although environment 3 is shown.
    EXPECT_EQ(label("Level_Text"), "Level 1");
    EXPECT_EQ(label("TargetScore_Text"), "0/3");
    EXPECT_EQ(world.active_scene().sky_material, "materials/Sky_Space.json")
        << "the planetoid's sky, entry 3";
}

TEST_F(GameSceneTest, TheTraceOfAFailedLevelShowsTheSoundAndTheVibrationTwoTenthsApart) {
    load_test_bed();
    trace::enable("audio");
    trace::enable("haptics");
    // Builds the very prefix parse_trace expects; a change to either format has to be made in
    // both.
    trace::set_clock([this] {
        return "[frame " + std::to_string(world.time().frame_count()) +
               " t=" + format_number(world.time().time_precise()) + "] ";
    });
    log::LogCapture logs;
    frame();
    tap(k_tap_to_start);
    // 1200 frames are 20 s, twice the test bed's clock, so the wait ends even if the dialog never
    // opens.
    frames_until([&] { return gm->Lvl_Fail_Dialog->active_self(); }, 1200);
    // The clock function holds this fixture's pointer and the trace settings are global, so both
    // are reset before the fixture goes away.
    trace::set_clock({});
    trace::disable_all();

    std::vector<TraceLine> lines;
    for (const auto& text : logs.texts())
        if (auto l = parse_trace(text)) lines.push_back(*l);
    // The pointers refer into lines, so nothing may be added to that vector while they are in use.
    auto find_line = [&](const std::string& what) -> const TraceLine* {
        for (const auto& l : lines)
            if (l.what == what) return &l;
        return nullptr;
    };
    const TraceLine* stop = find_line("audio stop Clock_Tick");
    const TraceLine* sound = find_line("audio play Fail_dialog");
    const TraceLine* vibrate = find_line("haptics vibrate");
    ASSERT_TRUE(stop && sound && vibrate);
    // The tick stops in the failing frame. The sound follows 12 frames later and the vibration
    // another 12: at 60 frames a second, 0.2 s each.
    EXPECT_EQ(sound->frame, stop->frame + 12);
    EXPECT_EQ(vibrate->frame, sound->frame + 12);
    EXPECT_NEAR(sound->t - stop->t, 0.2, 1.0 / 60);
    EXPECT_NEAR(vibrate->t - sound->t, 0.2, 1.0 / 60);
    EXPECT_TRUE(gm->IS_TimeOVer);
}

TEST_F(GameSceneTest, TapPauseResumeTimeOutExtraTimeAndAWinFromTheButtons) {
    world.app().debug_tools = true;
    load_test_bed();
    frame();
    EXPECT_EQ(label("Timer_Text"), "00:10");
    EXPECT_EQ(label("Level_Text"), "Level 1");
    EXPECT_FLOAT_EQ(world.system<audio::AudioSystem>().master_volume(), 0.5f) << "the settings panel started";

    frames(30);
    EXPECT_EQ(label("Timer_Text"), "00:10") << "no clock before the start tap";
    tap(k_tap_to_start);
    EXPECT_TRUE(gm->IS_GAME_RUNNING);
    EXPECT_FALSE(active("TapToStart_Can"));
    frames(120);
    // The tap's frames and these 120 take slightly more than 2 s off the 10, and the remaining 7.9
    // s or so is cut to 7.
    EXPECT_EQ(label("Timer_Text"), "00:07");

    key("Escape");
    EXPECT_TRUE(active("Pause_Dialog"));
    EXPECT_FLOAT_EQ(world.time().time_scale(), 0);
    const float paused_at = gm->timeValue();
    frames(60);
    EXPECT_FLOAT_EQ(gm->timeValue(), paused_at);
    tap(k_debug_win);  // the dialog's background holds the press back
    EXPECT_FLOAT_EQ(gm->Current_Score, 0);
    tap(k_resume);
    EXPECT_FALSE(active("Pause_Dialog"));
    EXPECT_TRUE(gm->IS_GAME_RUNNING);

    // Time-out: the fail dialog 0.4 s after the failing frame.
    const int ran = frames_until([&] { return !gm->IS_GAME_RUNNING; }, 1200);
    ASSERT_GT(ran, 0);
    // Base for the counts below: the sound is due at failed + 12 and the dialog at failed + 24,
    // hence absent after 23 frames and present after one more.
    const std::uint64_t failed = world.time().frame_count();
    EXPECT_TRUE(gm->IS_TimeOVer);
    frames(23);
    EXPECT_FALSE(active("Lvl_Fail_Dialog"));
    frame();
    EXPECT_TRUE(active("Lvl_Fail_Dialog"));
    EXPECT_EQ(play_frame("Fail_dialog"), failed + 12);

    // Extra time continues the same attempt: the dialog closes, the game runs again and the
    // expired clock has time on it.
    tap(k_more_time);
    EXPECT_TRUE(gm->IS_GAME_RUNNING);
    EXPECT_FALSE(active("Lvl_Fail_Dialog"));
    EXPECT_EQ(label("Timer_Text"), "00:14");
    frames(60);

    // A win from the debug overlay: the score is raised to the target and the level completes.
    tap(k_debug_win);
    EXPECT_EQ(label("TargetScore_Text"), "1/1");
    EXPECT_FALSE(gm->IS_GAME_RUNNING);
    frames(36);
    EXPECT_TRUE(active("LVL_Compl_Dialog"));
    EXPECT_TRUE(active("Win_Effect"));
    // The win moves both saved numbers from 0 to 1, the level index and the display number alike.
    EXPECT_EQ(store.get_int("LEVEL_NUMBER"), 1);
    EXPECT_EQ(store.get_int("_DISPLAY_LEVEL_NUMBER"), 1);
    EXPECT_EQ(vibrations(), (std::vector<std::string>{"vibrate", "vibrate"}))
        << "the fail dialog, the win dialog";
}

TEST_F(GameSceneTest, TheDebugOverlayShowsOnlyWithTheDebugToolsOn) {
    struct Case {
        bool flag;
        int setting;
        bool shown;
    };
    // With the setting at 0 the flag decides. Setting 1 shows the overlay although the flag is
    // off, and setting 2 with the flag off keeps it hidden.
    for (const Case c :
         {Case{false, 0, false}, Case{true, 0, true}, Case{false, 1, true}, Case{false, 2, false}}) {
        world.app().debug_tools = c.flag;
        store.set_int("DEBUG_TOOLS", c.setting);
        load();
        frame();
        EXPECT_EQ(active("Debug_Overlay"), c.shown) << "flag " << c.flag << ", setting " << c.setting;
        tap(k_tap_to_start);
        tap(k_debug_win);
        EXPECT_EQ(gm->IS_GAME_RUNNING, !c.shown) << "the win button acts only where it shows";
        // Compared with the controller's own target, because load keeps the scene's level data
        // here instead of the test bed's target of 1.
        EXPECT_EQ(gm->Current_Score, c.shown ? gm->Target_Score_Count : 0.0f);
    }
}

TEST_F(GameSceneTest, AFailedAttemptLeavesTheSavedProgressAsItWas) {
    // The two numbers differ on purpose of the check: the reports must say 10, which is 9 + 1, and
    // not 5 from the level index.
    store.set_int("LEVEL_NUMBER", 4);
    store.set_int("_DISPLAY_LEVEL_NUMBER", 9);
    load();
    frame();
    tap(k_tap_to_start);
    frames_until([&] { return gm->Lvl_Fail_Dialog->active_self(); }, 4000);
    // Two more seconds after the dialog, so that a late write to the saved progress would be
    // noticed too.
    frames(120);
    EXPECT_EQ(store.get_int("LEVEL_NUMBER"), 4);
    EXPECT_EQ(store.get_int("_DISPLAY_LEVEL_NUMBER"), 9);
    EXPECT_EQ(reporter.reports, (std::vector<std::string>{"Start 10", "Fail 10"}));
}

// ---------------------------------------------------------------- the fruitroll program

namespace {

std::filesystem::path runner() {
    return std::filesystem::path(FR_BINARY_DIR) / "app" / "fruitroll";
}

/// Runs the program from the source folder; returns its standard output and exit status.
std::pair<std::string, int> run(const std::string& args) {
    // The cd lets arguments name files relative to the source folder, such as the sample input.
    // Quotes keep paths with spaces whole, and error output is dropped so that only standard
    // output is parsed.
    const std::string command =
        "cd '" + std::string(FR_SOURCE_DIR) + "' && '" + runner().string() + "' " + args + " 2>/dev/null";
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return {"", -1};
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    // pclose gives a wait status, not the exit code. A program ended by a signal yields -1, as
    // does a pipe that could not be opened, so callers need only test for 0.
    int status = pclose(pipe);
    return {out, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

// The folder is named after the running test and emptied of any earlier run, whose saved progress
// would otherwise change the level that loads.
std::string fresh_data_dir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    auto dir = std::filesystem::path(::testing::TempDir()) / (std::string("fr_flow_run_") + info->name());
    std::filesystem::remove_all(dir);
    return dir.string();
}

}  // namespace

TEST(GameSceneRunner, APresetLevelIndexOfThreeReportsEnvironmentThreeActive) {
    if (!std::filesystem::exists(runner())) GTEST_SKIP() << "fruitroll is not built in this tree";
    auto [out, status] =
        run("run --headless --scene Game --data-dir '" + fresh_data_dir() +
            "' --pref LEVEL_NUMBER=int:3 --frames 2 --report - --object Env_3 --object Env_0");
    ASSERT_EQ(status, 0) << out;
    // Parsing starts at the first brace, so text printed ahead of the report is skipped. With no
    // brace, substr throws and the test fails.
    auto report = nlohmann::json::parse(out.substr(out.find('{')));
    EXPECT_EQ(report["objects"]["Env_3"]["active"], true);
    EXPECT_EQ(report["objects"]["Env_0"]["active"], false);
}

TEST(GameSceneRunner, TheTraceOfAFailedLevel) {
    if (!std::filesystem::exists(runner())) GTEST_SKIP() << "fruitroll is not built in this tree";
    auto [out, status] = run("run --headless --scene Game --data-dir '" + fresh_data_dir() +
                             "' --input assets/samples/game_fail_extra_time.json --seconds 34"
                             " --trace audio,haptics --trace-time");
    ASSERT_EQ(status, 0) << out;
    // emplace does not replace an existing key, so each text keeps its first occurrence even if
    // the same event is traced again later in the run.
    std::map<std::string, std::pair<std::uint64_t, double>> first;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);)
        if (auto l = parse_trace(line)) first.emplace(l->what, std::make_pair(l->frame, l->t));
    // Checked before the lookups below, because operator[] would insert a missing text as frame 0
    // and time 0.
    for (const char* what : {"audio stop Clock_Tick", "audio play Fail_dialog", "haptics vibrate"})
        ASSERT_TRUE(first.count(what)) << what << " missing in:\n" << out;
    const auto stop = first["audio stop Clock_Tick"], sound = first["audio play Fail_dialog"],
               vibrate = first["haptics vibrate"];
    EXPECT_EQ(sound.first, stop.first + 12);
    EXPECT_EQ(vibrate.first, sound.first + 12);
    EXPECT_NEAR(sound.second - stop.second, 0.2, 1.0 / 60);
    EXPECT_NEAR(vibrate.second - sound.second, 0.2, 1.0 / 60);
}
