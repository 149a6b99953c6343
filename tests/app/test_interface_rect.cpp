// Clicking interface objects by name, and their screen rectangles in the report: the shipped game's
// HUD pause button and its dialog's buttons (the real scene, headless), phone shapes with a notch,
// and every way an object can fail to be clickable, named in the reader's one message form.

#include <gtest/gtest.h>

#include <filesystem>

#include "app_test_support.hpp"
#include "platform/core/json_reader.hpp"

namespace fr::app::testing {
namespace {

const std::string k_game_assets = std::string(FR_SOURCE_DIR) + "/assets";

/// A headless run of the shipped game scene at the rolling level, from a fresh store.
std::vector<std::string> game_run(const Scratch& s, std::vector<std::string> more) {
    std::vector<std::string> args = {
        "run",  "--headless", "--assets",   k_game_assets, "--scene",
        "Game", "--data-dir", s.data_dir(), "--pref",      "LEVEL_NUMBER=int:10"};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

Json report_of(const Scratch& s) {
    JsonRead r = parse_json_text(s.read("r.json"), "report");
    EXPECT_TRUE(r) << r.error;
    return r.value;
}

TEST(Click, TheHudPauseButtonAndThePauseDialogsResumeButtonWorkAsAFingerWould) {
    // Start, pause (the dialog opens, time stops), resume (time runs again); once on a plain 9:16
    // screen and once on a 20:9 screen under a notch, where the button sits elsewhere.
    struct Shape {
        std::vector<std::string> args;
    };
    for (const Shape& shape : {Shape{{}}, Shape{{"--screen", "1080x2400", "--safe-area", "0,48,0,96"}}}) {
        Scratch s;
        const std::string paused = s.write("paused.json", R"({"events": [
            {"at": 0.5, "click": "TapToStart_Can"},
            {"at": 1.5, "click": "Pause_BTN"}]})");
        std::vector<std::string> args = {
            "--input",        paused,     "--seconds",    "2.2",     "--report",
            s.path("r.json"), "--object", "Pause_Dialog", "--field", "Game_Manager.IS_GAME_RUNNING"};
        args.insert(args.end(), shape.args.begin(), shape.args.end());
        RunResult r = run_app(game_run(s, args));
        ASSERT_EQ(r.status, 0) << r.err;
        Json report = report_of(s);
        EXPECT_EQ(report["time_scale"], 0) << "the pause button stops time";
        EXPECT_EQ(report["objects"]["Pause_Dialog"]["active"], true);

        const std::string resumed = s.write("resumed.json", R"({"events": [
            {"at": 0.5, "click": "TapToStart_Can"},
            {"at": 1.5, "click": "Pause_BTN"},
            {"at": 2.5, "click": "Resume_BTN"}]})");
        args[1] = resumed;
        args[3] = "3";
        r = run_app(game_run(s, args));
        ASSERT_EQ(r.status, 0) << r.err;
        report = report_of(s);
        EXPECT_EQ(report["time_scale"], 1) << "resume lets time run again";
        EXPECT_EQ(report["fields"]["Game_Manager.IS_GAME_RUNNING"], true);
    }
}

TEST(Click, InterfaceObjectsReportTheirScreenRectangleOnPhoneShapes) {
    // The pause button: 68 × 68 canvas units, 12 from the right and 10 from the top of the safe
    // area; the canvas follows the width of a 540-unit reference.
    struct Case {
        std::vector<std::string> args;
        Json rect;
    };
    const std::vector<Case> cases = {
        {{}, Json::array({460, 882, 68, 68})},
        {{"--screen", "1080x1920"}, Json::array({920, 1764, 136, 136})},
        // 20:9 with a notch of 96 px at the top and a home bar of 48 px below
        {{"--screen", "1080x2400", "--safe-area", "0,48,0,96"}, Json::array({920, 2148, 136, 136})},
        // a rounded corner's inset on the right moves it in from the edge
        {{"--screen", "1080x2400", "--safe-area", "0,0,40,0"}, Json::array({880, 2244, 136, 136})},
    };
    for (const Case& c : cases) {
        Scratch s;
        std::vector<std::string> args = {"--frames", "2",         "--report", s.path("r.json"),
                                         "--object", "Pause_BTN", "--object", "Main Camera"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        RunResult r = run_app(game_run(s, args));
        ASSERT_EQ(r.status, 0) << r.err;
        Json report = report_of(s);
        EXPECT_EQ(report["objects"]["Pause_BTN"]["rect"], c.rect) << report["objects"]["Pause_BTN"].dump();
        EXPECT_FALSE(report["objects"]["Main Camera"].contains("rect")) << "not an interface object";
    }
}

TEST(Click, AnObjectThatIsNotAnActiveInterfaceObjectStopsTheRunNamingIt) {
    // The second event is the bad one: the message names the file, the event, its line and the object.
    Scratch s;
    s.write("scene.json", R"({"objects": [
      {"id": "ui", "name": "UI", "components": [{"type": "Canvas"}], "children": [
        {"id": "ok", "name": "Ok", "components": [{"type": "RectNode", "sizeDelta": [40, 40]}]},
        {"id": "off", "name": "Off", "components": [{"type": "RectNode", "enabled": false}]},
        {"id": "flat", "name": "Flat", "components": [{"type": "RectNode", "sizeDelta": [0, 40]}]},
        {"id": "away", "name": "Away", "components": [{"type": "RectNode", "anchoredPosition": [2000, 0]}]}]},
      {"id": "dark", "name": "Dark_UI", "components": [{"type": "Canvas", "enabled": false}], "children": [
        {"id": "dim", "name": "Dim", "components": [{"type": "RectNode"}]}]},
      {"id": "loose", "name": "Loose", "components": [{"type": "RectNode"}]},
      {"id": "asleep", "name": "Asleep", "active": false, "components": [{"type": "RectNode"}]}
    ]})");
    struct Case {
        std::string object, reason;
    };
    const std::vector<Case> cases = {
        {"Nobody", "no object of that name in the scene"},
        {"Asleep", "the object is inactive"},
        {"UI", "not an interface object (it has no RectNode)"},
        {"Loose", "not an interface object (no Canvas on it or above it)"},
        {"Off", "its RectNode is disabled"},
        {"Dim", "its Canvas on \"Dark_UI\" is disabled"},
        {"Flat", "its rectangle has no area on screen"},
        {"Away", "its centre (2270, 480) lies off the 540x960 screen"},
    };
    for (const Case& c : cases) {
        const std::string script =
            s.write("clicks.json",
                    "{\"events\": [\n  {\"at\": 0, \"click\": \"Ok\"},\n  {\"at\": 0.1, \"click\": \"" +
                        c.object + "\"}\n]}");
        RunResult r = run_app(headless(s, {"--scene", s.path("scene.json"), "--input", script, "--frames",
                                           "20", "--report", s.path("r.json")}));
        EXPECT_EQ(r.status, 2) << c.object;
        EXPECT_NE(r.err.find("fruitroll: " + script + ": event 1 (line 3): click \"" + c.object +
                             "\": " + c.reason),
                  std::string::npos)
            << r.err;
        EXPECT_FALSE(std::filesystem::exists(s.path("r.json"))) << "no report after a failed run";
    }
}

TEST(Click, OfObjectsSharingANameTheFirstActiveInterfaceObjectIsClicked) {
    // An inactive copy comes first in scene order, as an inactive environment's would.
    Scratch s;
    s.write("scene.json", R"({"objects": [
      {"id": "probe", "name": "Probe", "components": [{"type": "Probe"}]},
      {"id": "ui", "name": "UI", "components": [{"type": "Canvas"}], "children": [
        {"id": "a", "name": "Twin_BTN", "active": false, "components": [{"type": "RectNode", "anchoredPosition": [-100, 0]}]},
        {"id": "b", "name": "Twin_BTN", "components": [{"type": "RectNode", "anchoredPosition": [100, 0]}]},
        {"id": "c", "name": "Off_BTN", "active": false, "components": [{"type": "RectNode"}]},
        {"id": "d", "name": "Off_BTN", "components": [{"type": "RectNode", "enabled": false}]},
        {"id": "e", "name": "Off_BTN", "components": [{"type": "RectNode", "sizeDelta": [0, 0]}]}]}
    ]})");
    const std::string twin = s.write("twin.json", R"({"events": [{"at": 0, "click": "Twin_BTN"}]})");
    RunResult r = run_app(headless(s, {"--scene", s.path("scene.json"), "--input", twin, "--frames", "3"}));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.has_line("Probe down frame 1 at (370.0, 480.0)")) << "the active copy's centre";

    const std::string off = s.write("off.json", R"({"events": [{"at": 0, "click": "Off_BTN"}]})");
    r = run_app(headless(s, {"--scene", s.path("scene.json"), "--input", off, "--frames", "3"}));
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(
        r.err.find("click \"Off_BTN\": the object is inactive (and 2 more objects of that name, none an "
                   "active interface object)"),
        std::string::npos)
        << r.err;
}

TEST(Click, ABadSafeAreaIsRefusedBeforeTheRun) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const std::vector<Case> cases = {
        {{"--safe-area", "1,2,3"}, "--safe-area \"1,2,3\": expected four numbers left,bottom,right,top"},
        {{"--safe-area", "0,-5,0,0"}, "\"-5\" is not a number of pixels"},
        {{"--safe-area", "inf,0,0,0"}, "\"inf\" is not a number of pixels"},
        {{"--safe-area", "300,0,240,0"}, "--safe-area 300,0,240,0 leaves no safe area on the 540x960 screen"},
        {{"--safe-area", "0,500,0,500", "--screen", "1080x1000"},
         "leaves no safe area on the 1080x1000 screen"},
    };
    for (const Case& c : cases) {
        Scratch s;
        std::vector<std::string> args = headless(s, {"--frames", "1"});
        args.insert(args.end(), c.args.begin(), c.args.end());
        RunResult r = run_app(args);
        EXPECT_EQ(r.status, 2) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

}  // namespace
}  // namespace fr::app::testing
