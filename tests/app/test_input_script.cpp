// Input scripts: the checks a bad script meets (with the event index), and the frame on which
// each kind of event reaches the game.
#include <gtest/gtest.h>

#include "app/input_script.hpp"
#include "app_test_support.hpp"
#include "platform/core/json_reader.hpp"
#include "platform/core/text_format.hpp"

namespace fr::app::testing {
namespace {

// Width and height in pixels passed to the parser in these tests. A point is checked against it,
// so x 600 or y -1 is refused here, and messages print it as 540x960.
const Vec2 k_screen{540, 960};

// One refused script with the text its error must carry. How strictly the text is matched depends
// on the loop: the first test accepts it anywhere in the error, the second wants the error to
// begin with it.
struct BadScript {
    std::string text;
    std::string message;
};

// Parses each bad script on its own and looks for the expected fragment in the error. No game is
// run, so every refusal here comes from the parser alone.
TEST(InputScript, BadScriptsAreRefusedNamingTheEventAndMember) {
    // The second event is the bad one, so the message must name event 1.
    auto second = [](const std::string& e) {
        // Puts the given event after a valid tap at time 0. Indexes in messages count from 0, so
        // the wrapped event is event 1; a parser that blamed the first event or counted from 1
        // would fail.
        return "{\"events\": [{\"at\": 0, \"tap\": [1, 1]}, " + e + "]}";
    };
    // Several rows sit just past a limit: 2147483648 is one more than the largest 32-bit signed
    // int, and 16385 is one more than the widest resize. In the first row the text is 12
    // characters long, so column 13 is the point just after its end. In the resize rows the index
    // is the place in the file while the screen follows time: a move at 2 s listed first is event
    // 0, yet is measured against the 270x480 set at 1 s.
    const std::vector<BadScript> cases = {
        {"{\"events\": [", "s.json:1:13: malformed JSON: "},
        {"[]", "s.json: expected {\"events\": [ … ]}"},
        {"{\"evnts\": []}", "s.json: unknown member \"evnts\""},
        {"{\"events\": 3}", "\"events\" must be a list"},
        {second("3"), "event 1: expected {\"at\": seconds, KIND: …}"},
        {second("{\"at\": 1, \"pres\": [1, 2]}"),
         "event 1: unknown member \"pres\"; did you mean \"press\"?"},
        {second("{\"tap\": [1, 2]}"), "event 1: missing \"at\""},
        {second("{\"at\": \"1\", \"tap\": [1, 2]}"),
         "event 1: \"at\" must be a number of seconds, found the string \"1\""},
        {second("{\"at\": -0.5, \"tap\": [1, 2]}"), "event 1: \"at\" must be 0 or more seconds"},
        {second("{\"at\": 1}"), "event 1: missing the event's kind"},
        {second("{\"at\": 1e300, \"tap\": [1, 2]}"),
         "event 1: \"at\" must be 0 or more seconds (at most 10000000)"},
        {second("{\"at\": 1, \"tap\": [1, 2], \"key\": \"A\"}"), "event 1: one kind per event"},
        {second("{\"at\": 1, \"press\": [1, 2, 3]}"), "event 1: \"press\" must be a screen point [x, y]"},
        {second("{\"at\": 1, \"move\": \"left\"}"), "event 1: \"move\" must be a screen point"},
        {second("{\"at\": 1, \"tap\": [600, 10]}"),
         "event 1: \"tap\" point [600,10] lies off the 540x960 screen"},
        {second("{\"at\": 1, \"tap\": [10, -1]}"), "lies off the 540x960 screen"},
        {second("{\"at\": 1, \"release\": false}"), "event 1: \"release\" must be true"},
        {second("{\"at\": 1, \"key\": \"\"}"), "event 1: \"key\" must be a key name"},
        {second("{\"at\": 1, \"key\": 27}"), "event 1: \"key\" must be a key name"},
        {second("{\"at\": 1, \"tap_object\": 3}"), "event 1: \"tap_object\" must be an object's name"},
        {second("{\"at\": 1, \"click\": \"\"}"), "event 1: \"click\" must be an interface object's name"},
        {second("{\"at\": 1, \"clik\": \"A\"}"), "event 1: unknown member \"clik\"; did you mean \"click\"?"},
        {second("{\"at\": 1, \"key_down\": 3}"), "event 1: \"key_down\" must be a key name"},
        {second("{\"at\": 1, \"key_up\": \"\"}"), "event 1: \"key_up\" must be a key name"},
        {second("{\"at\": 1, \"app_pause\": 1}"),
         "event 1: \"app_pause\" must be true (to the background) or false"},
        // the "start" header of a recorded play
        {"{\"events\": [], \"start\": 3}", "s.json: start: expected {\"seed\": …"},
        {"{\"events\": [], \"start\": {\"sed\": 1}}",
         "s.json: start: unknown member \"sed\"; did you mean \"seed\"?"},
        {"{\"events\": [], \"start\": {\"seed\": -1}}", "start: \"seed\" must be a whole number"},
        {"{\"events\": [], \"start\": {\"seed\": 1.5}}", "start: \"seed\" must be a whole number"},
        {"{\"events\": [], \"start\": {\"scene\": \"\"}}", "start: \"scene\" must be a scene name"},
        {"{\"events\": [], \"start\": {\"screen\": [0, 960]}}", "start: \"screen\" must be [width, height]"},
        {"{\"events\": [], \"start\": {\"screen\": [540.5, 960]}}",
         "start: \"screen\" must be [width, height]"},
        {"{\"events\": [], \"start\": {\"safe_area\": [0, 0, -1, 0]}}",
         "start: \"safe_area\" must be [left, bottom, right, top]"},
        {"{\"events\": [], \"start\": {\"frames\": -3}}", "start: \"frames\" must be a whole number"},
        {"{\"events\": [], \"start\": {\"prefs\": {}}}", "start: \"prefs\" must be a list"},
        {"{\"events\": [], \"start\": {\"prefs\": [{\"key\": \"A\", \"type\": \"long\", \"value\": 1}]}}",
         "start: prefs 0: \"type\" must be \"int\", \"float\" or \"string\""},
        {"{\"events\": [], \"start\": {\"prefs\": [{\"key\": \"A\", \"type\": \"int\", \"value\": "
         "2147483648}]}}",
         "start: prefs 0: \"A\" is an int, found 2147483648"},
        {"{\"events\": [], \"start\": {\"prefs\": [{\"key\": \"A\", \"type\": \"string\", \"value\": 1}]}}",
         "start: prefs 0: \"A\" is a string"},
        {"{\"events\": [], \"start\": {\"prefs\": [{\"key\": \"A\", \"type\": \"int\"}]}}",
         "start: prefs 0: expected {\"key\""},
        {second("{\"at\": 1, \"axis\": {}}"), "event 1: \"axis\" must map axis names to values"},
        {second("{\"at\": 1, \"axis\": {\"Horizontal Camera\": 2}}"),
         "axis \"Horizontal Camera\" must lie in -1..1"},
        {second("{\"at\": 1, \"axis\": {\"Horizontal Camera\": \"x\"}}"),
         "axis \"Horizontal Camera\" must be a number"},
        {second("{\"at\": 1, \"drag\": {\"from\": [0, 0], \"to\": [1, 1]}}"),
         "event 1: drag: missing \"seconds\""},
        {second("{\"at\": 1, \"drag\": {\"from\": [0, 0], \"to\": [1, 1], \"seconds\": 1, \"ease\": 1}}"),
         "event 1: drag: unknown member \"ease\""},
        {second("{\"at\": 1, \"drag\": {\"from\": [0, 0], \"to\": [1, 1], \"seconds\": -1}}"),
         "event 1: drag.seconds must be 0 to 3600 seconds"},
        {second("{\"at\": 1, \"drag\": {\"from\": [0, 0], \"to\": [1, 1], \"seconds\": 1e12}}"),
         "event 1: drag.seconds must be 0 to 3600 seconds"},
        {second("{\"at\": 1, \"drag\": {\"from\": [0, 0], \"to\": [999, 1], \"seconds\": 1}}"),
         "event 1: \"drag.to\" point [999,1] lies off"},
        // a resize: whole pixels; points after it (in time, not file order) lie on the new screen
        {second("{\"at\": 1, \"resize\": [0, 10]}"),
         "event 1: \"resize\" must be the new screen [width, height] in whole pixels (1 to 16384), found "
         "[0,10]"},
        {second("{\"at\": 1, \"resize\": [100.5, 10]}"), "event 1: \"resize\" must be the new screen"},
        {second("{\"at\": 1, \"resize\": [16385, 10]}"), "event 1: \"resize\" must be the new screen"},
        {second("{\"at\": 1, \"resize\": {\"width\": 10}}"), "event 1: \"resize\" must be the new screen"},
        {"{\"events\": [{\"at\": 0, \"tap\": [500, 900]}, {\"at\": 1, \"resize\": [270, 480]}, "
         "{\"at\": 2, \"press\": [300, 10]}]}",
         "event 2: \"press\" point [300,10] lies off the 270x480 screen"},
        {"{\"events\": [{\"at\": 2, \"move\": [300, 10]}, {\"at\": 1, \"resize\": [270, 480]}]}",
         "event 0: \"move\" point [300,10] lies off the 270x480 screen"},
        {"{\"events\": [{\"at\": 1, \"resize\": [1080, 1920]}, {\"at\": 0.5, \"tap\": [1000, 1800]}]}",
         "event 1: \"tap\" point [1000,1800] lies off the 540x960 screen"},
    };
    for (const BadScript& c : cases) {
        // Declared inside the loop so that a message left by one case can't satisfy the next.
        std::string error;
        EXPECT_FALSE(parse_input_script(c.text, "s.json", k_screen, error)) << c.text;
        // A substring search, because many rows give only the part of the message that matters and
        // leave out the file name or the quoted value.
        EXPECT_NE(error.find(c.message), std::string::npos) << c.text << "\n  got: " << error;
    }
}

TEST(InputScript, OutsizedInputsAreRefusedWithShortMessages) {
    // A number past a double, a value nested 200,000 deep, a very long value: each is refused by
    // the reader or quoted as a short prefix, never printed whole.
    const std::string deep = std::string(200000, '[') + std::string(200000, ']');
    // Long enough that an error quoting the whole name would break the 200-character limit checked
    // below.
    const std::string long_name(100000, 'k');
    const std::vector<BadScript> cases = {
        {R"({"events": [{"at": 1e400, "tap": [1, 1]}]})", "s.json:1:20: malformed JSON: number overflow"},
        {"{\"events\": [{\"at\": 1, \"key\": " + deep + "}]}", "s.json:1:"},
        {"{\"events\": [{\"at\": 1, \"tap_object\": [\"" + long_name + "\"]}]}",
         "s.json: event 0: \"tap_object\" must be an object's name, found [\"kkkk"},
    };
    for (const BadScript& c : cases) {
        std::string error;
        // The script text isn't printed on failure as it is in the test above, since it can run to
        // 400,000 characters.
        EXPECT_FALSE(parse_input_script(c.text, "s.json", k_screen, error));
        // Position 0 means the error must start with the expected text, not merely contain it. The
        // printed part is cut to 300 characters in case the error is itself huge.
        EXPECT_EQ(error.find(c.message), 0u) << error.substr(0, 300);
        EXPECT_LT(error.size(), 200u);
    }
    std::string error;
    Json many = Json::object();
    many["events"] = Json::array();
    // The <= is deliberate: it adds one event more than the limit, 100001 in all, which is the
    // smallest count that must be refused. Each event is valid by itself, so only the count can be
    // the cause.
    for (std::size_t i = 0; i <= k_max_script_events; ++i)
        many["events"].push_back({{"at", 0}, {"release", true}});
    EXPECT_FALSE(parse_input_script(many.dump(), "s.json", k_screen, error));
    EXPECT_EQ(error, "s.json: holds 100001 events, more than the 100000 a script may hold");
}

TEST(InputScript, TheLargestScriptQueuesOneActionPerDragNotPerFrame) {
    // The most events a script may hold, each an hour-long drag from time 0: 21.6 billion moves
    // in all, made frame by frame as the run reaches them.
    Json events = Json::array();
    // Stops at exactly the limit, so this also shows that a script of 100000 events is accepted,
    // next to the refusal of 100001 above.
    for (std::size_t i = 0; i < k_max_script_events; ++i)
        events.push_back({{"at", 0}, {"drag", {{"from", {0, 0}}, {"to", {540, 960}}, {"seconds", 3600}}}});
    std::string error;
    auto script = parse_input_script(Json{{"events", events}}.dump(), "s.json", k_screen, error);
    // Has to be an ASSERT: the result is dereferenced on the next line, which must not happen
    // after a failed parse.
    ASSERT_TRUE(script) << error;
    InputPlayer player(*script);
    // Counted straight after construction, before any frame is played. If drags were expanded up
    // front, each would add 216000 moves here instead of one pending entry.
    EXPECT_EQ(player.queued_actions(), 2 * k_max_script_events);  // a press and a pending drag each
    // The press falls on frame 1, then an hour at 60 frames a second gives 216000 frames of moves,
    // so the last one is frame 216001.
    EXPECT_EQ(player.last_frame(), 1u + 3600u * 60u);
}

TEST(InputScript, OverlappingDragsKeepTheOrderOfTheirEventsInEachFrame) {
    // Two drags and a tap that share frames: in every frame the actions come in event order.
    Scratch s;
    // At 60 frames a second, 0.05 s is 3 frames of moves, on frames 2 to 4, and 0.0334 s is 2, on
    // frames 2 and 3. The tap at 0.02 s misses frame 2, which starts at 0.0167 s, and lands on
    // frame 3, which starts at 0.0333 s.
    std::string script = s.write("input.json", R"({"events": [
        {"at": 0, "drag": {"from": [0, 0], "to": [30, 0], "seconds": 0.05}},
        {"at": 0, "drag": {"from": [0, 300], "to": [60, 300], "seconds": 0.0334}},
        {"at": 0.02, "tap": [500, 500]}
    ]})");
    RunResult r = run_app(headless(s, {"--scene", "Probe", "--input", script, "--frames", "8"}));
    ASSERT_EQ(r.status, 0) << r.err;
    // The probe sees the pointer once per frame: the last action of the frame wins.
    const std::vector<std::string> expected = {
        "Probe down frame 1 at (0.0, 300.0)",    // both presses; the second drag's is last
        "Probe move frame 2 at (30.0, 300.0)",   // moves 1/3 (x 10) and 1/2 (x 30)
        "Probe down frame 3 at (500.0, 500.0)",  // move 2/3, the second drag's last move and release,
        "Probe up frame 3 at (500.0, 500.0)",    // then the tap's press
        "Probe up frame 4 at (30.0, 0.0)",       // the tap's release, the first drag's last move
    };
    // Keeps the lines that begin with "Probe ", except the "Probe start" ones; rfind with position
    // 0 is a starts-with test. The whole list is then compared, so an extra, missing or reordered
    // line fails as well as a wrong one.
    std::vector<std::string> probe_lines;
    for (const auto& l : r.lines)
        if (l.rfind("Probe ", 0) == 0 && l.rfind("Probe start", 0) != 0) probe_lines.push_back(l);
    EXPECT_EQ(probe_lines, expected);
}

TEST(InputScript, EventsOutOfOrderAreSortedStably) {
    std::string error;
    // The four times are 2, 1, 1, 0, so sorting has to move the last event to the front, while A
    // and B share a time and must keep their file order.
    auto s = parse_input_script(R"({"events": [{"at": 2, "tap": [1, 1]}, {"at": 1, "key": "A"},
                                               {"at": 1, "key": "B"}, {"at": 0, "release": true}]})",
                                "s.json", k_screen, error);
    ASSERT_TRUE(s) << error;
    ASSERT_EQ(s->events.size(), 4u);
    // The index is the event's place in the file and survives the sort, which lets later messages
    // name the event as the script's writer sees it. The release was listed fourth, so it carries
    // 3.
    EXPECT_EQ(s->events[0].index, 3);
    EXPECT_EQ(s->events[1].name, "A");
    EXPECT_EQ(s->events[2].name, "B");
    EXPECT_EQ(s->events[3].index, 0);
}

TEST(InputScript, AnEventIsFedBeforeTheFirstFrameStartingAtOrAfterItsTime) {
    // Frame k starts at (k - 1) / 60 s.
    EXPECT_EQ(frame_for_time(0), 1u);
    // Frame 1 has already started at 0 s, so even a millisecond later the event has to wait for
    // frame 2.
    EXPECT_EQ(frame_for_time(0.001), 2u);
    // An exact frame start belongs to that frame and must not be rounded up to the next. In the
    // same way 0.55 s is 33 frames, which gives frame 34, not 35.
    EXPECT_EQ(frame_for_time(1.0 / 60), 2u);
    EXPECT_EQ(frame_for_time(0.5), 31u);
    EXPECT_EQ(frame_for_time(0.55), 34u);
    EXPECT_EQ(frame_for_time(1.0), 61u);
}

TEST(InputScript, EachKindReachesTheGameOnItsFrames) {
    Scratch s;
    // Times turn into frames as time x 60 + 1: 0.05 s is frame 4, 0.7 s is frame 43 and 1.5 s is
    // frame 91. A tap or a key is a single event that takes two frames, down on its own frame and
    // up on the next.
    std::string script = s.write("input.json", R"({"events": [
        {"at": 0, "press": [10, 20]},
        {"at": 0.05, "move": [30, 40]},
        {"at": 0.1, "release": true},
        {"at": 0.5, "tap": [100, 200]},
        {"at": 0.7, "key": "Escape"},
        {"at": 0.8, "axis": {"Horizontal Camera": 0.5}},
        {"at": 0.9, "axis": {"Horizontal Camera": 0}},
        {"at": 1.0, "drag": {"from": [100, 100], "to": [200, 100], "seconds": 0.05}},
        {"at": 1.5, "tap_object": "Center"}
    ]})");
    // The last expected action is the release on frame 92, so 100 frames leave room for it and for
    // any stray line after it.
    RunResult r = run_app(headless(s, {"--scene", "Probe", "--input", script, "--frames", "100"}));
    ASSERT_EQ(r.status, 0) << r.err;
    // The axis gives one line when it becomes 0.5 and one when it returns to 0, with none for the
    // frames between. On frame 64 the drag's last move to x 200 and its release share the frame,
    // so only the up line appears.
    const std::vector<std::string> expected = {
        "Probe down frame 1 at (10.0, 20.0)",
        "Probe move frame 4 at (30.0, 40.0)",
        "Probe up frame 7 at (30.0, 40.0)",
        "Probe down frame 31 at (100.0, 200.0)",
        "Probe up frame 32 at (100.0, 200.0)",
        "Probe key down frame 43",
        "Probe key up frame 44",
        "Probe axis frame 49 value 0.5",
        "Probe axis frame 55 value 0",
        // drag: 0.05 s = 3 frames of moves, the release with the last
        "Probe down frame 61 at (100.0, 100.0)",
        "Probe move frame 62 at (133.3, 100.0)",
        "Probe move frame 63 at (166.7, 100.0)",
        "Probe up frame 64 at (200.0, 100.0)",
        // the centre of the world sits in the middle of the screen of a camera looking at it
        "Probe down frame 91 at (270.0, 480.0)",
        "Probe up frame 92 at (270.0, 480.0)",
    };
    std::vector<std::string> probe_lines;
    for (const auto& l : r.lines)
        if (l.rfind("Probe ", 0) == 0 && l.rfind("Probe start", 0) != 0) probe_lines.push_back(l);
    EXPECT_EQ(probe_lines, expected);
}

TEST(InputScript, TapObjectFailuresStopTheRunNamingTheFileEventLineAndObject) {
    // The second event is the bad one; the message has the form a bad click has.
    Scratch s;
    // The camera sits at z -10 and sees the origin, so z -20 lies behind it. At distance 10 a
    // 60-degree view reaches about 5.8 units from its centre (10 x tan 30°), which puts x 40 far
    // off the screen. The inactive object must be reported just like a name that doesn't exist.
    s.write("scene.json", R"({"objects": [
      {"id": "camera", "name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
       "components": [{"type": "Camera", "fieldOfView": 60}]},
      {"id": "center", "name": "Center"},
      {"id": "behind", "name": "Behind", "position": [0, 0, -20]},
      {"id": "aside", "name": "Aside", "position": [40, 0, 0]},
      {"id": "hidden", "name": "Hidden", "active": false}
    ]})");
    // Has the object but no camera, so even the otherwise good first tap can't be placed.
    s.write("dark.json", R"({"objects": [{"id": "center", "name": "Center"}]})");
    struct Case {
        std::string scene, object, reason;
    };
    const std::vector<Case> cases = {
        {"scene.json", "Nobody", "no active object of that name in the scene"},
        {"scene.json", "Hidden", "no active object of that name in the scene"},
        {"scene.json", "Behind", "the object is behind the main camera"},
        {"scene.json", "Aside", "the object is off the screen, at ("},
        {"dark.json", "Center", "the scene has no running camera"},
    };
    for (const Case& c : cases) {
        const std::string script =
            s.write("taps.json",
                    "{\"events\": [\n  {\"at\": 0, \"tap_object\": \"Center\"},\n  {\"at\": 0.1, "
                    "\"tap_object\": \"" +
                        c.object + "\"}\n]}");
        const bool dark = c.scene == "dark.json";
        RunResult r = run_app(headless(s, {"--scene", s.path(c.scene), "--input", script, "--frames", "20",
                                           "--report", s.path("r.json")}));
        EXPECT_EQ(r.status, 2) << c.object;
        const std::string event =
            dark ? "event 0 (line 2): tap_object \"" : "event 1 (line 3): tap_object \"";
        // The check ends with the reason's opening words, so the coordinates that follow "at ("
        // for the object off the screen are left open.
        EXPECT_NE(r.err.find("fruitroll: " + script + ": " + event + c.object + "\": " + c.reason),
                  std::string::npos)
            << r.err;
        // The scratch folder is shared by all the cases, so a report written by any earlier one
        // would be caught here too.
        EXPECT_FALSE(std::filesystem::exists(s.path("r.json"))) << "no report after a failed run";
    }
}

TEST(InputScript, AResizeChangesTheScreenThatLaterEventsAndTheGameSee) {
    // Listed last, the resize still comes first in time: the tap after it lies on the larger screen.
    Scratch s;
    // In time order the resize is on frame 4, the tap on frame 7 and the object tap on frame 19.
    // The point [1000, 1800] would be refused on a 540x960 screen, so the parser has to apply the
    // resize by time as well.
    std::string script = s.write("input.json", R"({"events": [
        {"at": 0.1, "tap": [1000, 1800]},
        {"at": 0.3, "tap_object": "Center"},
        {"at": 0.05, "resize": [1080, 1920]}
    ]})");
    RunResult r = run_app(headless(s, {"--scene", "Probe", "--input", script, "--frames", "30"}));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.has_line("Probe down frame 7 at (1000.0, 1800.0)"));
    // Half of 1080x1920. With the old size the object would be tapped at (270, 480).
    EXPECT_TRUE(r.has_line("Probe down frame 19 at (540.0, 960.0)")) << "the camera sees the new screen";
}

TEST(InputScript, ScriptTimesUseTheScreenGiven) {
    Scratch s;
    std::string script = s.write("input.json", R"({"events": [{"at": 0, "tap": [1000, 1800]}]})");
    // With no --screen the point lies off the default screen and the run ends with status 2. The
    // same file is accepted below once the larger screen is given, so the check must use the
    // command line's size.
    EXPECT_EQ(run_app(headless(s, {"--input", script, "--frames", "2"})).status, 2);
    RunResult r = run_app(headless(s, {"--input", script, "--frames", "2", "--screen", "1080x1920"}));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.has_line("Probe down frame 1 at (1000.0, 1800.0)"));
}

}  // namespace
}  // namespace fr::app::testing

namespace fr::app::testing {
namespace {

TEST(InputScript, TheStartHeaderFillsWhatTheCommandLineLeavesOpen) {
    // A recorded play's header: seed, scene, screen, frames and the store it began with.
    const std::string script_text = R"({"start": {"seed": 5, "scene": "Probe", "screen": [1080, 1920],
        "safe_area": [0, 10, 0, 20], "frames": 3,
        "prefs": [{"key": "A", "type": "int", "value": 1}, {"key": "S", "type": "string", "value": "x"}]},
      "events": [{"at": 0, "tap": [1000, 1800]}]})";
    // The arguments added to the common ones, then the seed, the frame count and the value of pref
    // A that the report must show.
    struct Case {
        std::vector<std::string> args;
        std::uint64_t seed;
        int frames;
        int a;
    };
    // With no extra arguments the header's values hold. In the second case the command line
    // replaces seed, frames and A, while S still comes from the header. In the third, --seconds
    // 0.1 is 6 frames and beats the header's 3, though it is given in another unit.
    const std::vector<Case> cases = {
        {{}, 5, 3, 1},
        {{"--seed", "9", "--frames", "2", "--pref", "A=int:2"}, 9, 2, 2},
        {{"--seconds", "0.1"}, 5, 6, 1},
    };
    for (const Case& c : cases) {
        // A fresh folder for each case, because the store outlives a run, as the end of this test
        // relies on. Sharing one would let the prefs of one case reach the next.
        Scratch s;
        const std::string script = s.write("rec.json", script_text);
        // No --scene or --screen is passed, so the Probe scene and the larger screen can only come
        // from the header.
        std::vector<std::string> args = {"--input", script, "--report", s.path("r.json")};
        args.insert(args.end(), c.args.begin(), c.args.end());
        RunResult r = run_app(headless(s, args));
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(r.has_line("Probe down frame 1 at (1000.0, 1800.0)"))
            << "the header's screen holds the point";
        Json report = Json::parse(s.read("r.json"));
        EXPECT_EQ(report["seed"], c.seed);
        EXPECT_EQ(report["frames"], c.frames);
        EXPECT_EQ(report["scene"]["name"], "Probe");
        EXPECT_EQ(report["prefs"][0], Json({{"key", "A"}, {"type", "int"}, {"value", c.a}}));
        EXPECT_EQ(report["prefs"][1], Json({{"key", "S"}, {"type", "string"}, {"value", "x"}}));
        // The store starts empty of other keys, so the note about extra prefs must not appear, not
        // even when --pref changes the value of a key the header gives.
        EXPECT_EQ(r.err.find("note: the store already holds"), std::string::npos) << r.err;
    }

    // The command line's screen wins, and the header's point then lies off it.
    Scratch s;
    const std::string script = s.write("rec.json", script_text);
    RunResult r = run_app(headless(s, {"--input", script, "--screen", "540x960"}));
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("event 0: \"tap\" point [1000,1800] lies off the 540x960 screen"), std::string::npos)
        << r.err;
    // A store that holds more than the play began with is run, with a note that says so.
    r = run_app(headless(s, {"--frames", "1", "--pref", "Extra=int:1"}));
    // This run has no script; it is here only to leave Extra in the store of the same folder for
    // the run that follows.
    ASSERT_EQ(r.status, 0) << r.err;
    r = run_app(headless(s, {"--input", script}));
    // Extra prefs don't stop the play: the status stays 0 and the mismatch is only told in the
    // error output.
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("note: the store already holds Extra, which the script's start does not give"),
              std::string::npos)
        << r.err;
}

}  // namespace
}  // namespace fr::app::testing
