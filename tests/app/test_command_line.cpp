// The fruitroll command line, driven in-process through run_main: every bad argument is refused
// with a message naming it and exit status 2; the good forms run.
#include <gtest/gtest.h>

#include "app/command_line.hpp"
#include "app_test_support.hpp"

namespace fr::app::testing {
namespace {

// Checks the command line at two depths: run_app carries an argument list through to an exit
// status and captured output, while parse_command_line is called directly so that the parsed
// options can be inspected. The bad arguments form one table walked by one loop, and expand
// completes the rows that must get as far as the runner. Rows that spell out "run" themselves
// carry no assets or data folder, so their refusal rests on the arguments alone. The good forms
// are compared option by option, first for one long argument list and then for the defaults.
struct BadCase {
    std::vector<std::string>
        args;             // "@run" expands to run --headless --assets <fixtures> --data-dir <scratch>
    std::string message;  // a fragment of the error
};

// Looks only at the first argument. A leading "@run" is dropped and the rest is handed to
// headless, so {"@run", "--scene", "Nowhere"} becomes headless(s, {"--scene", "Nowhere"}). A list
// that starts with anything else, or is empty, comes back unchanged.
std::vector<std::string> expand(const Scratch& s, const std::vector<std::string>& args) {
    // The empty test has to come first, because args[0] on an empty vector is undefined.
    if (!args.empty() && args[0] == "@run")
        return headless(s, std::vector<std::string>(args.begin() + 1, args.end()));
    return args;
}

TEST(CommandLine, BadArgumentsAreRefusedWithStatus2AndAMessageNamingThem) {
    // A row should hold a single fault, or another message may win. That is why the rows on the
    // shape of --field also pass "--report -": a --field without a report is refused with "add
    // --report FILE". In the row with 10 frames and 1 second it is the pair that is refused, not
    // either value. 2147483648 is one above the largest signed 32-bit number.
    const std::vector<BadCase> cases = {
        {{"frobnicate"}, "unknown command \"frobnicate\""},
        {{"--frob"}, "unknown option --frob"},
        {{"--help", "x"}, "--help takes no further arguments"},
        {{"run", "--headles"}, "unknown option --headles; did you mean --headless?"},
        {{"run", "--headless", "stray"}, "unexpected argument \"stray\""},
        {{"run", "--headless=yes"}, "--headless takes no value"},
        {{"run", "--headless", "--frames"}, "--frames needs a value"},
        {{"run", "--headless", "--frames", "-1"}, "--frames \"-1\": expected a whole number"},
        {{"run", "--headless", "--frames", "1.5"}, "--frames \"1.5\""},
        {{"run", "--headless", "--frames", "10", "--seconds", "1"}, "give one --frames or --seconds"},
        {{"run", "--headless", "--seconds", "abc"}, "--seconds \"abc\""},
        {{"run", "--headless", "--seconds", "-2"}, "--seconds \"-2\""},
        {{"run", "--headless", "--seed", "x"}, "--seed \"x\""},
        {{"run", "--headless", "--seed", "-1"}, "--seed \"-1\""},
        {{"run", "--headless", "--pref", "LEVEL"}, "--pref \"LEVEL\": missing KEY="},
        {{"run", "--headless", "--pref", "=int:3"}, "--pref \"=int:3\": missing KEY="},
        {{"run", "--headless", "--pref", "A=5"}, "--pref \"A=5\": missing the value's type"},
        {{"run", "--headless", "--pref", "A=long:5"}, "unknown type \"long\""},
        {{"run", "--headless", "--pref", "A=int:1.5"}, "\"1.5\" is not a 32-bit whole number"},
        {{"run", "--headless", "--pref", "A=int:2147483648"}, "\"2147483648\" is not a 32-bit whole number"},
        {{"run", "--headless", "--pref", "A=float:x"}, "\"x\" is not a number"},
        {{"run", "--headless", "--field", "Counter", "--report", "-"},
         "--field \"Counter\": expected TYPE.FIELD"},
        {{"run", "--headless", "--field", "Counter.", "--report", "-"},
         "expected TYPE.FIELD or OBJECT:TYPE.FIELD"},
        {{"run", "--headless", "--field", ":Counter.Value", "--report", "-"},
         "the object name before ':' is empty"},
        {{"run", "--headless", "--field", "Counter.Value"}, "add --report FILE"},
        {{"run", "--headless", "--object", "Target"}, "add --report FILE"},
        {{"run", "--headless", "--trace", "audio,bogus"}, "--trace: unknown kind \"bogus\""},
        {{"run", "--headless", "--trace-time"}, "--trace-time needs --trace"},
        {{"run", "--headless", "--screen", "0x960"}, "--screen \"0x960\""},
        {{"run", "--headless", "--screen", "big"}, "--screen \"big\": expected WIDTHxHEIGHT"},
        {{"run", "--headless", "--until-log", ""}, "--until-log needs the text"},
        {{"run", "--headless", "--safe-area", "0,34,0"}, "--safe-area \"0,34,0\": expected four numbers"},
        {{"run", "--headless", "--record", "play.json"}, "--record writes what a player does in the window"},
        {{"play", "--record", "play.txt"}, "--record \"play.txt\": expected a .json file"},
        {{"play", "--record", "a.json", "--input", "b.json"}, "--record records the player's own input"},
        {{"check"}, "check needs at least one scene file"},
        {{"check", "--strict", "a.json"}, "check: unknown option --strict"},
        // Checked by the runner before the first frame.
        {{"@run", "--field", "Countr.Value", "--report", "-"},
         "--field Countr.Value: no component type \"Countr\" is registered; did you mean \"Counter\"?"},
        {{"@run", "--field", "Counter.Valu", "--report", "-"},
         "--field Counter.Valu: Counter has no field \"Valu\"; did you mean \"Value\"?"},
        {{"@run", "--field", "Counter.enabld", "--report", "-"},
         "--field Counter.enabld: Counter has no field \"enabld\"; did you mean \"enabled\"?"},
        {{"@run", "--count", "Countr", "--report", "-"},
         "--count Countr: no component type \"Countr\" is registered; did you mean \"Counter\"?"},
        {{"run", "--headless", "--count", "Counter"},
         "--field, --object and --count are written into the report"},
        {{"@run", "--scene", "Nowhere"}, "--scene Nowhere: no scene of that name in the build list"},
        {{"@run", "--scene", "missing.json"}, "--scene missing.json: no such scene file"},
        {{"@run", "--input", "missing_script.json"},
         "missing_script.json: cannot open: No such file or directory"},
        {{"@run", "--assets", "/nonexistent/assets"},
         "/nonexistent/assets/build.json: cannot open: No such file or directory"},
        {{"@run", "--report", "/nonexistent/dir/report.json"}, "the folder /nonexistent/dir does not exist"},
    };
    for (const BadCase& c : cases) {
        // Declared inside the loop, so each row gets its own, and it outlives the run whose
        // arguments hold its paths.
        Scratch s;
        std::string joined;
        // Joined from the unexpanded arguments, so a failure shows the row as it stands in the
        // table, such as "@run --scene Nowhere ".
        for (const auto& a : c.args) joined += a + " ";
        RunResult r = run_app(expand(s, c.args));
        // EXPECT rather than ASSERT, so one failing row does not hide the rows after it.
        EXPECT_EQ(r.status, 2) << joined;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << joined << "\n  got: " << r.err;
        // rfind with position 0 can match only at the very start, so a result of 0 means "begins
        // with" and any other outcome is npos.
        EXPECT_EQ(r.err.rfind("fruitroll: ", 0), 0u) << joined;
    }
}

TEST(CommandLine, AnUnknownSceneNameListsTheBuildList) {
    Scratch s;
    RunResult r = run_app(headless(s, {"--scene", "Nowhere"}));
    EXPECT_EQ(r.status, 2);
    // Starting the fragment at the closing bracket leaves open what stands inside the brackets,
    // but fixes both the names and their order.
    EXPECT_NE(r.err.find("): Probe, Other"), std::string::npos) << r.err;
}

TEST(CommandLine, HelpVersionAndWindowQuery) {
    // "run --help" gives the same text, and it names every trace kind with what it prints.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"run", "--help"},
          std::vector<std::string>{"run", "--headless", "--frames", "3", "-h"}}) {
        // The second list would be a complete three-frame run without its last argument; a -h at
        // the end still turns it into a request for help.
        RunResult run_help = run_app(args);
        EXPECT_EQ(run_help.status, 0);
        // Looping over trace_kinds() means a newly added kind must appear in the help without a
        // change here. The newline, two spaces and trailing space around the name demand an entry
        // of its own, so a mention inside a sentence does not count.
        for (const std::string& kind : trace_kinds())
            EXPECT_NE(run_help.out.find("\n  " + kind + " "), std::string::npos) << kind;
    }
    RunResult help = run_app({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("fruitroll run --headless"), std::string::npos);
    EXPECT_NE(help.out.find("--until-log TEXT"), std::string::npos);
    RunResult version = run_app({"--version"});
    EXPECT_EQ(version.status, 0);
    // Only the start is compared, so the version that follows may change freely.
    EXPECT_EQ(version.out.rfind("fruitroll ", 0), 0u);
    EXPECT_EQ(run_app({"--has-window"}).status, 0);
}

TEST(CommandLine, GoodFormsParseIntoOptions) {
    std::string error;
    // Parsing alone never opens a scene, so names like "Ball.001" need not exist. The list mixes
    // "--seconds=2.5" with options whose value is the next argument, and repeats --pref, --field
    // and --trace to show that they add up.
    auto cl = parse_command_line({"run",
                                  "--headless",
                                  "--seconds=2.5",
                                  "--seed",
                                  "18446744073709551615",
                                  "--pref",
                                  "LEVEL_NUMBER=int:-3",
                                  "--pref",
                                  "Vol=float:0.5",
                                  "--pref",
                                  "Name=string:a=b:c",
                                  "--pref",
                                  "Empty=string:",
                                  "--field",
                                  "Ball.001:Probe.Speed",
                                  "--field",
                                  "Counter.Value",
                                  "--object",
                                  "Target",
                                  "--report",
                                  "-",
                                  "--trace",
                                  "audio,scene",
                                  "--trace",
                                  "scene,tasks",
                                  "--trace-time",
                                  "--screen",
                                  "1080x1920",
                                  "--until-log",
                                  "Level complete"},
                                 error);
    // Must be an ASSERT: the next line dereferences cl.
    ASSERT_TRUE(cl) << error;
    const RunOptions& o = cl->run;
    EXPECT_EQ(cl->command, Command::run_headless);
    // 2.5 seconds at 60 frames a second are 150 frames.
    EXPECT_EQ(o.frames, 150);
    // This is 2^64 - 1, the largest unsigned 64-bit value; a detour through a signed integer or a
    // double would not give it back.
    EXPECT_EQ(o.seed, 18446744073709551615ull);
    ASSERT_EQ(o.prefs.size(), 4u);
    // std::get throws if the variant holds another type, so these lines check the parsed type
    // along with the value.
    EXPECT_EQ(std::get<int>(o.prefs[0].value), -3);
    EXPECT_EQ(std::get<float>(o.prefs[1].value), 0.5f);
    EXPECT_EQ(o.prefs[2].key, "Name");
    // Only the first '=' ends the key and only the first ':' after it ends the type; later ones
    // belong to the text.
    EXPECT_EQ(std::get<std::string>(o.prefs[2].value), "a=b:c");
    // Nothing after "string:" is a valid empty value, not a missing one.
    EXPECT_EQ(std::get<std::string>(o.prefs[3].value), "");
    ASSERT_EQ(o.fields.size(), 2u);
    // The object name may itself contain a dot, so the ':' has to be split off before TYPE.FIELD
    // is divided.
    EXPECT_EQ(o.fields[0].object, "Ball.001");
    EXPECT_EQ(o.fields[0].type, "Probe");
    EXPECT_EQ(o.fields[0].field, "Speed");
    // Without a ':' the object stays empty, which leaves the field tied to a type only.
    EXPECT_EQ(o.fields[1].object, "");
    // "audio,scene" followed by "scene,tasks" merges in the order given, with the repeated "scene"
    // kept once.
    EXPECT_EQ(o.trace_kinds, (std::vector<std::string>{"audio", "scene", "tasks"}));
    EXPECT_TRUE(o.trace_time);
    EXPECT_EQ(o.screen_width, 1080);
    EXPECT_EQ(o.screen_height, 1920);
    EXPECT_EQ(o.until_log, "Level complete");

    auto defaults = parse_command_line({"run", "--headless"}, error);
    ASSERT_TRUE(defaults);
    // The default length is ten seconds at 60 frames a second.
    EXPECT_EQ(defaults->run.frames, 600);
    EXPECT_EQ(defaults->run.seed, random::k_default_seed);
    EXPECT_EQ(defaults->run.screen_width, 540);
    EXPECT_EQ(defaults->run.assets_dir, "assets");
}

}  // namespace
}  // namespace fr::app::testing
