// Headless runs of the fixture scenes: reports (prefs, fields, objects), determinism, presets,
// --until-log, traces, scenes given as files, and fruitroll check.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <regex>

#include "app/report_json.hpp"
#include "app_test_support.hpp"

namespace fr::app::testing {
namespace {

// Runs fixture scenes without a window and judges them by exit status, log lines and the JSON
// report. A scenario is set up wholly through options: presets such as PROBE_QUIT steer the
// fixture's Probe, while --field, --object and --count choose what the report holds. A run writes
// its report into a Scratch folder, and read_report parses it from there once the status has been
// checked. The check command is tested on its standard output instead, where it names each file
// and its fault.
Json read_report(const Scratch& s, const std::string& name = "report.json") {
    std::string text = s.read(name);
    // Parsing throws on malformed text, so a damaged report fails here and not in some later
    // comparison.
    return Json::parse(text);
}

// Walks the prefs array, since entries are objects with a "key" member and not members named by
// key. An absent key gives JSON null, and indexing that null gives null again, so a caller's
// comparison fails instead of throwing.
Json pref_entry(const Json& report, const std::string& key) {
    for (const auto& e : report["prefs"])
        if (e["key"] == key) return e;
    return nullptr;
}

TEST(HeadlessRunner, TwoRunsWithOneSeedAndOneScriptGiveIdenticalReports) {
    Scratch s;
    // The run must be long enough for the whole script: at 60 frames a second the last event, at
    // 0.9 seconds, falls near frame 54 of the 90.
    std::string script = s.write("input.json", R"({"events": [{"at": 0.2, "tap": [100, 100]},
        {"at": 0.4, "drag": {"from": [10, 10], "to": [300, 500], "seconds": 0.25}}, {"at": 0.9, "key": "Escape"}]})");
    // Reports go to the outer Scratch, which lives until the end of the test; the data folder
    // belongs to the call and ends with it. The script is shared, so the seed is the only input
    // that differs between runs.
    auto run = [&](const std::string& seed, const std::string& report) {
        Scratch data;  // a fresh store each time, so the runs start alike
        std::vector<std::string> args = {
            "run",      "--headless",   "--assets", assets_dir(), "--data-dir", data.data_dir(),
            "--seed",   seed,           "--input",  script,       "--frames",   "90",
            "--report", s.path(report), "--object", "Probe",      "--field",    "Probe.Count"};
        return run_app(args);
    };
    RunResult a = run("42", "a.json"), b = run("42", "b.json"), c = run("43", "c.json");
    ASSERT_EQ(a.status, 0) << a.err;
    ASSERT_EQ(b.status, 0) << b.err;
    ASSERT_EQ(c.status, 0) << c.err;
    // Compares the files as text, so a clock time or a data folder path written into the report
    // would also show up as a difference.
    EXPECT_EQ(s.read("a.json"), s.read("b.json"));
    EXPECT_EQ(a.lines, b.lines);
    // The probe walks randomly: another seed puts it elsewhere (so the comparison above can fail).
    EXPECT_NE(read_report(s, "a.json")["objects"]["Probe"]["position"],
              read_report(s, "c.json")["objects"]["Probe"]["position"]);
    Json r = read_report(s, "a.json");
    EXPECT_EQ(r["seed"], 42);
    // The Escape key is the third event of the script and does not add to the count.
    EXPECT_EQ(r["fields"]["Probe.Count"], 2);  // the tap and the drag
}

TEST(HeadlessRunner, PrefPresetsAreStoredBeforeTheFirstSceneLoadsAndReported) {
    Scratch s;
    // LEVEL_NUMBER is given twice, as 3 and then 4, with other keys in between, to settle which
    // one holds.
    RunResult r = run_app(headless(
        s, {"--frames", "3", "--report", s.path("report.json"), "--pref", "LEVEL_NUMBER=int:3", "--pref",
            "Sound_Volume=float:0.25", "--pref", "Name=string:Ann", "--pref", "LEVEL_NUMBER=int:4"}));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.has_line("Probe start level 4 note hello"))
        << "the last preset of a key wins, before start";
    Json report = read_report(s);
    EXPECT_EQ(pref_entry(report, "LEVEL_NUMBER"),
              Json({{"key", "LEVEL_NUMBER"}, {"type", "int"}, {"value", 4}}));
    EXPECT_EQ(pref_entry(report, "Sound_Volume")["type"], "float");
    // 0.25 is exact in binary, so the stored float equals the double written here; a value like
    // 0.1 would not compare equal so simply.
    EXPECT_EQ(pref_entry(report, "Sound_Volume")["value"], 0.25);
    EXPECT_EQ(pref_entry(report, "Name")["value"], "Ann");
    // Reads the raw text because parsing would hide the spelling: 0.250 and 2.5e-1 give the same
    // number.
    EXPECT_NE(s.read("report.json").find("\"value\": 0.25"), std::string::npos);
    // Presets are real writes: the next run on the same data folder starts from them.
    RunResult again = run_app(headless(s, {"--frames", "1"}));
    // This run reuses the Scratch and passes no --pref, so a level of 4 can come only from what
    // the first run stored.
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_TRUE(again.has_line("Probe start level 4"));
}

TEST(HeadlessRunner, ReportHoldsTheRunAndTheSceneState) {
    Scratch s;
    RunResult r = run_app(
        headless(s, {"--frames", "12", "--report", s.path("report.json"), "--pref", "PROBE_DESTROY=int:2"}));
    ASSERT_EQ(r.status, 0) << r.err;
    Json report = read_report(s);
    EXPECT_EQ(report["frames"], 12);
    // The whole object is compared, so an extra or missing member fails as well as a wrong value.
    EXPECT_EQ(report["scene"], Json({{"name", "Probe"}, {"index", 0}}));
    EXPECT_EQ(report["time_scale"], 1);
    EXPECT_EQ(report["until_log"], nullptr);
    EXPECT_EQ(report["app"]["quit_requested"], false);
    // Neither --field nor --object was given, so nothing may be listed here.
    EXPECT_TRUE(report["fields"].empty());
    EXPECT_TRUE(report["objects"].empty());
}

TEST(HeadlessRunner, FieldsReportRegisteredValuesAsJson) {
    Scratch s;
    // PROBE_DESTROY=int:2 with 5 frames leaves time for the target of Probe.Doomed to go before
    // the fields are read. The list covers the ways of naming a field: by type alone, by object
    // name, by a parent/child path and by a name containing a space.
    RunResult r = run_app(headless(s, {"--frames", "5",
                                       "--report", s.path("report.json"),
                                       "--pref",   "PROBE_DESTROY=int:2",
                                       "--field",  "Probe:Probe.Target",
                                       "--field",  "Probe.Points",
                                       "--field",  "Probe.Tint",
                                       "--field",  "Probe.Speed",
                                       "--field",  "Probe.Note",
                                       "--field",  "Probe.Doomed",
                                       "--field",  "Counter.Value",
                                       "--field",  "Twin:Counter.Value",
                                       "--field",  "Hidden/Inner:Counter.Value",
                                       "--field",  "Main Camera:Camera.fieldOfView"}));
    ASSERT_EQ(r.status, 0) << r.err;
    // Held by value on purpose: read_report returns a temporary, and a reference into it would
    // dangle after this statement.
    const Json f = read_report(s)["fields"];
    // A reference to an object is reported as that object's name.
    EXPECT_EQ(f["Probe:Probe.Target"], "Target");
    EXPECT_EQ(f["Probe.Points"], Json::parse("[[1, 2, 3], [4, 5, 6]]"));
    EXPECT_EQ(f["Probe.Tint"], Json::parse("[1, 0, 0, 1]"));
    // The type's own default is 1, so 2.5 shows that the component's actual value is read.
    EXPECT_EQ(f["Probe.Speed"], 2.5);
    EXPECT_EQ(f["Probe.Note"], "hello");
    EXPECT_EQ(f["Probe.Doomed"], nullptr) << "a destroyed target reads null";
    EXPECT_EQ(f["Counter.Value"], 7) << "the first Counter in scene order sits on an inactive object";
    EXPECT_EQ(f["Twin:Counter.Value"], 1) << "the first of two objects with one name";
    EXPECT_EQ(f["Hidden/Inner:Counter.Value"], 8);
    EXPECT_EQ(f["Main Camera:Camera.fieldOfView"], 60);
}

TEST(HeadlessRunner, RunTimeStateEnabledFlagsAndCountsAreReported) {
    Scratch s;
    RunResult r = run_app(headless(s, {"--frames", "3",
                                       "--report", s.path("report.json"),
                                       "--pref",   "PROBE_DESTROY=int:2",
                                       "--field",  "Twin:Counter.Doubled",
                                       "--field",  "Sleeper:Counter.enabled",
                                       "--field",  "Twin:Counter.enabled",
                                       "--field",  "Hidden:Counter.enabled",
                                       "--count",  "Counter",
                                       "--count",  "Lonely",
                                       "--count",  "FixtureLabel",
                                       "--object", "Sleeper"}));
    ASSERT_EQ(r.status, 0) << r.err;
    const Json report = read_report(s);
    const Json f = report["fields"];
    // Twin's Counter.Value is 1, so the doubled state is 2.
    EXPECT_EQ(f["Twin:Counter.Doubled"], 2) << "state computed from the component";
    EXPECT_EQ(f["Sleeper:Counter.enabled"], false);
    EXPECT_EQ(f["Twin:Counter.enabled"], true);
    EXPECT_EQ(f["Hidden:Counter.enabled"], true) << "the component's own flag, not its object's";
    // A registered type with no component in the scene counts as 0 and the run succeeds, whereas
    // --field on the same type, Lonely, is an error.
    EXPECT_EQ(report["counts"], Json::parse(R"({"Counter": 5, "Lonely": 0, "FixtureLabel": 2})"))
        << "inactive objects count, the destroyed Doomed does not";
    // Comparing the array as a whole checks the order of the components as well as their flags.
    EXPECT_EQ(
        report["objects"]["Sleeper"]["components"],
        Json::parse(R"([{"type": "Counter", "enabled": false}, {"type": "FixtureLabel", "enabled": true}])"));
}

TEST(HeadlessRunner, MissingFieldTargetsAfterTheRunAreErrorsWithoutAReport) {
    struct Case {
        std::string field, message;
    };
    // These types are registered, so the check before the first frame lets them pass. Whether a
    // matching object or component exists is judged on the scene as the run leaves it, hence "at
    // the end of the run" in the messages.
    const std::vector<Case> cases = {
        {"Ghost:Counter.Value",
         "--field Ghost:Counter.Value: no object named \"Ghost\" in the scene at the end of the run"},
        {"Target:Counter.Value", "--field Target:Counter.Value: object \"Target\" has no Counter component"},
        {"Lonely.x", "--field Lonely.x: no Lonely component in the scene at the end of the run"},
    };
    for (const Case& c : cases) {
        // A new folder for each case, so a report left by an earlier one cannot disturb the check
        // that none exists.
        Scratch s;
        RunResult r =
            run_app(headless(s, {"--frames", "2", "--report", s.path("report.json"), "--field", c.field}));
        EXPECT_EQ(r.status, 2) << c.field;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_FALSE(std::filesystem::exists(s.path("report.json")));
    }
}

TEST(HeadlessRunner, ObjectsReportStateLabelAndAbsence) {
    Scratch s;
    RunResult r = run_app(
        headless(s, {"--frames", "1", "--report", s.path("report.json"), "--object", "Target", "--object",
                     "Hidden", "--object", "Hidden/Inner", "--object", "Ghost", "--object", "Center"}));
    ASSERT_EQ(r.status, 0) << r.err;
    const Json o = read_report(s)["objects"];
    EXPECT_EQ(o["Target"]["found"], true);
    EXPECT_EQ(o["Target"]["active"], true);
    EXPECT_EQ(o["Target"]["position"], Json::parse("[1, 2, 3]"));
    // Must be an ASSERT, because the next lines index the three elements.
    ASSERT_EQ(o["Target"]["rotation"].size(), 3u);
    EXPECT_NEAR(o["Target"]["rotation"][0].get<double>(), 0, 1e-3);
    // The angles are compared with a tolerance, as rounding in rotation arithmetic can leave 90
    // slightly off.
    EXPECT_NEAR(o["Target"]["rotation"][1].get<double>(), 90, 1e-3);
    EXPECT_NEAR(o["Target"]["rotation"][2].get<double>(), 0, 1e-3);
    EXPECT_EQ(o["Target"]["label"], "Score 5");
    EXPECT_EQ(o["Hidden"]["found"], true);
    EXPECT_EQ(o["Hidden"]["active"], false);
    EXPECT_EQ(o["Hidden/Inner"]["active"], false);
    // A missing object is not an error, unlike a missing --field target: the status stays 0 and
    // the entry holds found=false and nothing else.
    EXPECT_EQ(o["Ghost"], Json({{"found", false}}));
    EXPECT_EQ(o["Center"]["label"], nullptr);
}

TEST(HeadlessRunner, UntilLogStopsAtTheEndOfTheMatchingFrame) {
    Scratch s;
    RunResult r = run_app(headless(s, {"--frames", "600", "--report", s.path("report.json"), "--pref",
                                       "PROBE_MARKER=int:45", "--until-log", "marker frame"}));
    ASSERT_EQ(r.status, 0) << r.err;
    Json report = read_report(s);
    // The run may last 600 frames; the marker logged at frame 45 ends it there, with that frame
    // counted in full.
    EXPECT_EQ(report["frames"], 45);
    EXPECT_EQ(report["until_log"], Json({{"text", "marker frame"}, {"frame", 45}}));

    // A trace line counts as a log line; the first scene load happens before frame 1.
    RunResult t = run_app(
        headless(s, {"--report", s.path("t.json"), "--trace", "scene", "--until-log", "scene load Probe"}));
    ASSERT_EQ(t.status, 0) << t.err;
    // The line matches while the first scene loads, so the run ends with no frame played. Frame 0
    // in until_log is a real match and differs from the null of a text that was not seen.
    EXPECT_EQ(read_report(s, "t.json")["frames"], 0);
    EXPECT_EQ(read_report(s, "t.json")["until_log"]["frame"], 0);

    RunResult never =
        run_app(headless(s, {"--frames", "30", "--report", s.path("n.json"), "--until-log", "never said"}));
    ASSERT_EQ(never.status, 0) << never.err;
    EXPECT_EQ(read_report(s, "n.json")["frames"], 30);
    EXPECT_EQ(read_report(s, "n.json")["until_log"]["frame"], nullptr);
    // A text that does not appear is only a warning on the error stream: the status is still 0 and
    // the report is written with all 30 frames.
    EXPECT_NE(never.err.find("--until-log \"never said\" did not appear in 30 frames"), std::string::npos);
}

TEST(HeadlessRunner, AQuitRequestEndsTheRun) {
    Scratch s;
    RunResult r = run_app(
        headless(s, {"--frames", "600", "--report", s.path("report.json"), "--pref", "PROBE_QUIT=int:20"}));
    ASSERT_EQ(r.status, 0) << r.err;
    // Quitting is a normal end: status 0, a written report, and 20 frames instead of the 600
    // allowed.
    EXPECT_EQ(read_report(s)["frames"], 20);
    EXPECT_EQ(read_report(s)["app"]["quit_requested"], true);
}

TEST(HeadlessRunner, SceneTraceLinesWithFrameAndTime) {
    Scratch s;
    RunResult r = run_app(headless(
        s, {"--frames", "12", "--trace", "scene,tasks", "--trace-time", "--report", s.path("report.json"),
            "--pref", "PROBE_LOAD=int:10", "--pref", "PROBE_LOAD_SCENE=string:Other"}));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.has_line("[frame 0 t=0] [trace] scene load Probe")) << ::testing::PrintToString(r.lines);
    int other = r.line_index("[trace] scene load Other");
    // Has to stop the test on failure, since a negative index cast to size_t below would read far
    // outside the vector.
    ASSERT_GE(other, 0);
    // regex_match demands that the whole line fits. Frame 10 at 60 frames a second is 10/60 =
    // 0.1666..., and \d* leaves the number of further digits open.
    EXPECT_TRUE(std::regex_match(r.lines[static_cast<std::size_t>(other)],
                                 std::regex(R"(\[frame 10 t=0\.1666\d*\] \[trace\] scene load Other)")))
        << r.lines[static_cast<std::size_t>(other)];
    EXPECT_EQ(read_report(s)["scene"], Json({{"name", "Other"}, {"index", 1}}));

    // Without --trace nothing is traced, and one run's trace does not leak into the next.
    RunResult quiet = run_app(headless(s, {"--frames", "1"}));
    EXPECT_FALSE(quiet.has_line("[trace]"));
}

TEST(HeadlessRunner, ASceneFileOutsideTheBuildListLoadsDirectly) {
    Scratch s;
    RunResult r = run_app(headless(s, {"--scene", fixtures_dir() + "/standalone.json", "--frames", "1",
                                       "--report", s.path("report.json"), "--object", "Solo"}));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.has_line("Probe start level 0 note standalone"));
    Json report = read_report(s);
    EXPECT_EQ(report["scene"], Json({{"name", "standalone"}, {"index", 2}})) << "added after the build list";
    EXPECT_EQ(report["objects"]["Solo"]["found"], true);

    // A file that is in the build list keeps its build index.
    RunResult listed = run_app(headless(s, {"--scene", assets_dir() + "/scenes/Other.json", "--frames", "1",
                                            "--report", s.path("listed.json")}));
    ASSERT_EQ(listed.status, 0) << listed.err;
    // Index 1 is its place in the list; treated as an outside file it would have been added as 2,
    // like the standalone scene above.
    EXPECT_EQ(read_report(s, "listed.json")["scene"], Json({{"name", "Other"}, {"index", 1}}));

    RunResult broken = run_app(headless(s, {"--scene", fixtures_dir() + "/broken.json"}));
    EXPECT_EQ(broken.status, 2);
    // The fault is reported in two places: the loader's detail is among the log lines, and the
    // run's own refusal, naming the scene, is on the error stream.
    EXPECT_TRUE(broken.has_line("unknown field \"Speeed\"")) << ::testing::PrintToString(broken.lines);
    EXPECT_NE(broken.err.find("the scene \"broken\" did not load"), std::string::npos) << broken.err;
}

TEST(HeadlessRunner, ReportToStandardOutput) {
    Scratch s;
    RunResult r = run_app(headless(s, {"--frames", "2", "--report", "-", "--field", "Twin:Counter.Value"}));
    ASSERT_EQ(r.status, 0) << r.err;
    // Parses the whole of standard output. Parsing accepts only white space after the value, so a
    // log line mixed into it would fail here.
    Json report = Json::parse(r.out);
    EXPECT_EQ(report["frames"], 2);
    EXPECT_EQ(report["fields"]["Twin:Counter.Value"], 1);
}

TEST(ReportJson, NumbersPrintInTheirShortestForm) {
    // 0.1f widened to a double is 0.10000000149011612, yet both "f" and "d" must print as 0.1.
    Json j = {{"f", 0.1f},
              {"d", 0.1},
              {"i", -3},
              {"u", 18446744073709551615ull},
              {"v", Json::array({1.5f, -0.0f, -2.0f})},
              {"nan", std::nan("")},
              {"s", "a\"b"},
              {"e", Json::object()},
              {"l", Json::array()}};
    const std::string text = report_json_text(j);
    EXPECT_NE(text.find("\"f\": 0.1,"), std::string::npos) << text;
    EXPECT_NE(text.find("\"d\": 0.1,"), std::string::npos) << text;
    EXPECT_NE(text.find("\"i\": -3,"), std::string::npos);
    EXPECT_NE(text.find("\"u\": 18446744073709551615,"), std::string::npos);
    // Negative zero prints as 0, whole numbers lose their fraction and the array stays on one
    // line. The comma at the end also shows that members keep the order in which they were added:
    // sorted by name, "v" would come last and have none.
    EXPECT_NE(text.find("\"v\": [1.5, 0, -2],"), std::string::npos) << text;
    // JSON has no spelling for NaN, so null stands in for it.
    EXPECT_NE(text.find("\"nan\": null,"), std::string::npos);
    EXPECT_NE(text.find("\"s\": \"a\\\"b\","), std::string::npos);
    EXPECT_NE(text.find("\"e\": {},"), std::string::npos);
    EXPECT_NE(text.find("\"l\": []"), std::string::npos);
    // Read back as a double, the float's text gives exactly 0.1 and not the widened value.
    EXPECT_EQ(Json::parse(text)["f"], 0.1);
}

TEST(SceneCheck, LevelFilesAreCheckedInTheirSceneAloneAndAsPartOfIt) {
    const std::string assets = fixtures_dir() + "/levels";
    struct Case {
        std::string file;
        int status;
        std::string line;
    } cases[] = {
        // In its scene without the broken level, so its reference to the scene's Keeper resolves.
        {"levels/good.json", 0, "levels/good.json: ok (in scenes/Host.json, without its other levels)"},
        {"levels/broken.json", 2,
         assets + "/levels/broken.json: object \"Broken\": component Counter, field \"Value\": expected a "
                  "whole number"},
        // No scene includes it: checked on its own, where the scene's ids do not exist.
        {"levels/lonely.json", 2,
         assets + "/levels/lonely.json: object \"Lonely_Level\": component Probe, field \"Target\": dangling "
                  "reference"},
        {"templates/counters.json", 0, "templates/counters.json: ok (every template built once)"},
        // The scene checks every level it includes.
        {"scenes/Host.json", 2, assets + "/levels/broken.json: object \"Broken\""},
    };
    for (const Case& c : cases) {
        // The fixture folder is itself named levels, so "levels/good.json" becomes
        // <fixtures>/levels/levels/good.json. Lines for good files name the path relative to the
        // assets folder, while error lines carry the full path, which is why the expected texts
        // differ.
        RunResult r = run_app({"check", "--assets", assets, assets + "/" + c.file});
        EXPECT_EQ(r.status, c.status) << c.file << "\n" << r.out;
        EXPECT_NE(r.out.find(c.line), std::string::npos)
            << c.file << "\n  got:  " << r.out << "  want: " << c.line;
    }
}

TEST(SceneCheck, ReportsEachFileAndFailsOnAnyBadOne) {
    const std::string good = assets_dir() + "/scenes/Probe.json";
    const std::string bad = fixtures_dir() + "/broken.json";
    RunResult ok = run_app({"check", "--assets", assets_dir(), good});
    EXPECT_EQ(ok.status, 0) << ok.out;
    // Equality and not a search: one good file gives one line and nothing more.
    EXPECT_EQ(ok.out, good + ": ok\n");

    // The bad file stands in the middle, so finding the message for nowhere.json shows that
    // checking goes on after a failure.
    RunResult mixed = run_app({"check", "--assets", assets_dir(), good, bad, "nowhere.json"});
    EXPECT_EQ(mixed.status, 2);
    EXPECT_NE(mixed.out.find(good + ": ok\n"), std::string::npos);
    EXPECT_NE(mixed.out.find(bad + ": object \"Solo\" (id solo): component Probe: unknown field \"Speeed\"; "
                                   "did you mean \"Speed\"?"),
              std::string::npos)
        << mixed.out;
    EXPECT_NE(mixed.out.find("nowhere.json: cannot open: No such file or directory"), std::string::npos)
        << mixed.out;
}

TEST(SceneCheck, EndlessOutsizedAndOverflowingInputsAreRefusedWithStatus2) {
    // Nothing here may block, fill the memory or abort: each is one line and status 2.
    Scratch s;
    // Opening a FIFO for reading normally blocks until a writer appears, so the kind of file has
    // to be known before it is opened that way.
    const std::string fifo = s.path("pipe.json");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // 1e400 is beyond the largest double, about 1.8e308. The number starts at character 44 of the
    // line, which is the column the message names.
    const std::string overflow =
        s.write("overflow.json", "{\"objects\": [{\"name\": \"A\", \"position\": [0, 1e400, 0]}]}");
    // The text before the first '[' is 12 characters long, so the brackets start at column 13. The
    // outer object is level 1 and the 128th bracket opens level 129, at column 13 + 127 = 140,
    // where the message points.
    const std::string deep =
        s.write("deep.json", "{\"objects\": " + std::string(300, '[') + std::string(300, ']') + "}");
    const std::string big = s.write("big.json", "{\"objects\": []}");
    // 64 * 1024 * 1024 is 67108864, and 14 more make the 67108878 bytes quoted in the message.
    std::filesystem::resize_file(big, 64 * 1024 * 1024 + 14);  // sparse: nothing is written
    struct Case {
        std::string file, message;
    };
    const std::vector<Case> cases = {
        {"/dev/zero", "/dev/zero: is not a regular file (a character device)"},
        {fifo, fifo + ": is not a regular file (a FIFO)"},
        {s.path(""), ": is not a regular file (a directory)"},
        {overflow, overflow + ":1:44: malformed JSON: number overflow parsing '1e400'"},
        {deep, deep + ":1:140: nesting deeper than 128 levels"},
        {big, big + ": is larger than the 64 MiB limit for input files (67108878 bytes)"},
    };
    for (const Case& c : cases) {
        RunResult r = run_app({"check", "--assets", assets_dir(), c.file});
        EXPECT_EQ(r.status, 2) << c.file;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
    }
}

TEST(HeadlessRun, EndlessAndOverflowingInputScriptsAreRefusedWithStatus2) {
    Scratch s;
    const std::string fifo = s.path("pipe.json");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string overflow = s.write("overflow.json", R"({"events": [{"at": 1e400, "tap": [1, 1]}]})");
    const std::string big = s.write("big.json", "");
    // One byte over the limit for input scripts, which is a quarter of that for scene files. The
    // content is nothing but zero bytes, so the size has to be tested before parsing or the
    // message would be about malformed JSON.
    std::filesystem::resize_file(big, 16 * 1024 * 1024 + 1);
    struct Case {
        std::string file, message;
    };
    const std::vector<Case> cases = {
        {"/dev/zero", "fruitroll: /dev/zero: is not a regular file (a character device)"},
        {fifo, "fruitroll: " + fifo + ": is not a regular file (a FIFO)"},
        {overflow, "fruitroll: " + overflow + ":1:20: malformed JSON: number overflow parsing '1e400'"},
        {big, "fruitroll: " + big + ": is larger than the 16 MiB limit for input files"},
    };
    for (const Case& c : cases) {
        // One Scratch serves all the cases here; the refusal comes on the error stream, unlike
        // that of the check command.
        RunResult r = run_app(headless(s, {"--input", c.file, "--frames", "2"}));
        EXPECT_EQ(r.status, 2) << c.file;
        EXPECT_EQ(r.err.rfind(c.message, 0), 0u) << r.err;
    }
}

TEST(HeadlessRun, AReportThatCannotBeWrittenNamesTheFirstFault) {
    Scratch s;
    std::filesystem::create_directories(s.path("taken"));  // the report path is a folder
    RunResult r = run_app(headless(s, {"--frames", "2", "--report", s.path("taken")}));
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("cannot write the report " + s.path("taken") + ": "), std::string::npos) << r.err;
    // "Success" is the usual system text for error number 0. Finding it would mean that the cause
    // was lost before the message was built.
    EXPECT_EQ(r.err.find("Success"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(s.path("taken.tmp"))) << "the temporary file is cleaned up";
}

TEST(SceneCheck, AComponentsOwnCheckFailsTheFileNamingTheObjectAndTheField) {
    const std::string file = fixtures_dir() + "/invalid_mesh.json";
    RunResult r = run_app({"check", "--assets", assets_dir(), file});
    EXPECT_EQ(r.status, 2) << r.out;
    EXPECT_EQ(r.out.find(": ok"), std::string::npos) << r.out;
    // The object is named by its path, Ramp/Surface. The detail is searched for separately below,
    // so the wording between the two stays free.
    EXPECT_NE(r.out.find(file + ": object \"Ramp/Surface\": MeshCollider: "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("unknown mesh \"builtin:wedgee\""), std::string::npos) << r.out;
}

TEST(DemoScene, PlaysHeadlessWithItsScript) {
    // The demo that scripts/play falls back to, with the real registrations and assets.
    Scratch s;
    // Held as a std::string because two string literals cannot be joined with +.
    const std::string root = FR_SOURCE_DIR;
    RunResult r =
        run_app({"run", "--headless", "--assets", root + "/assets", "--data-dir", s.data_dir(), "--scene",
                 "Demo", "--input", root + "/assets/samples/demo_input.json", "--seconds", "12"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.has_line("Demo: Fruit starts rolling"));
    EXPECT_TRUE(r.has_line("hits Fruit, which turns around"));
    EXPECT_TRUE(r.has_line("misses Fruit"));
    EXPECT_TRUE(r.has_line("Demo: back key, the demo ends"));
}

/// A socket on 127.0.0.1 that takes connections into its backlog and never answers.
class SilentServer {
  public:
    // Binds to port 0 so that the system picks a free port, then asks for the number with
    // getsockname. Because nothing calls accept, the kernel completes a client's connection into
    // the backlog and the client then waits for a reply that does not come.
    SilentServer() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(fd_, 16);
        // In and out: it passes in the size of the buffer and receives the size of the address.
        socklen_t len = sizeof addr;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        // The port is stored in network byte order and must be converted before it goes into a
        // URL.
        port_ = ntohs(addr.sin_port);
    }
    ~SilentServer() { ::close(fd_); }
    std::string base_url() const { return "http://127.0.0.1:" + std::to_string(port_); }

  private:
    int fd_ = -1;
    int port_ = 0;
};

TEST(HeadlessRunner, AServerThatNeverAnswersCostsEachRequestOnlyTheNetWait) {
    // Declared before the run and alive until the end of the test; closed earlier, it would have
    // connections refused at once instead of left waiting.
    SilentServer silent;
    Scratch s;
    ::setenv("XDG_CONFIG_HOME", s.path("config").c_str(), 1);
    ::setenv("FRUITROLL_GEO_URL", silent.base_url().c_str(), 1);
    RunResult r = run_app({"run", "--headless", "--assets", FR_SOURCE_DIR "/assets", "--data-dir",
                           s.data_dir(), "--scene", "Boot", "--frames", "3", "--net-wait", "0.2"});
    ::unsetenv("FRUITROLL_GEO_URL");
    ::unsetenv("XDG_CONFIG_HOME");
    // Both environment variables are removed before the first check, so a failure cannot leave
    // them set for later tests in this process.
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.has_line("An error happened when trying to get country code : Timeout was reached"))
        << "the lookup fails as a timeout and play goes on";
    // A wait of 0 is refused as a bad argument, so this line needs neither assets nor a server.
    RunResult bad = run_app({"run", "--headless", "--frames", "1", "--net-wait", "0"});
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("--net-wait \"0\""), std::string::npos) << bad.err;
}

}  // namespace
}  // namespace fr::app::testing
