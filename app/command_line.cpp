/*
 * Turns the program's arguments into a command with its options, or into an empty result with a
 * message. The first argument picks the command; separate methods then read the rest for run and
 * play, check or describe, filling the options in place. The first problem found ends the parsing.
 * Rules that span several options are tested after the loop over the arguments, so options may
 * come in any order. The help text is built here too, and its trace section follows the same list
 * that --trace is checked against.
 */
#include "app/command_line.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "platform/core/type_registry.hpp"  // nearest_name

namespace fr::app {
namespace {

// Bounds --frames directly and --seconds after its conversion to frames, so the largest accepted
// time is about 1,666,666 seconds.
constexpr long long k_max_frames = 100'000'000;  // about 19 days of game time

// A name must be listed here to get past the unknown-option test in parse_run(), and the list also
// feeds the spelling suggestions. A name added here without a branch in parse_run() would be
// accepted and its value dropped without a message.
const std::vector<std::string> k_run_options = {
    "--headless", "--scene",      "--input",        "--frames",    "--seconds", "--data-dir",
    "--seed",     "--report",     "--field",        "--object",    "--count",   "--pref",
    "--trace",    "--trace-time", "--until-log",    "--screen",    "--assets",  "--screenshot",
    "--debug",    "--net-wait",   "--state-hashes", "--safe-area", "--record"};
// The subset of k_run_options that takes no value. A flag has to stand in both lists: parse_run()
// looks in the full list first, and a name missing from this one would swallow the next argument
// as its value.
const std::vector<std::string> k_flag_options = {"--headless", "--trace-time", "--debug"};

// Gives an empty string when nearest_name() finds nothing, so callers can append the result to a
// message without testing it.
std::string did_you_mean(const std::string& word, const std::vector<std::string>& candidates) {
    std::string near = nearest_name(word, candidates);
    return near.empty() ? std::string() : "; did you mean " + near + "?";
}

// The whole text must be the number: "12x" stops before the end and fails, as do an empty text, a
// leading space or plus sign, and a value too large for long long. `out` may already be changed
// when this returns false ("12x" leaves 12 in it), so use it only after a true result.
bool parse_whole(const std::string& text, long long& out) {
    const char* end = text.data() + text.size();
    auto r = std::from_chars(text.data(), end, out);
    return !text.empty() && r.ec == std::errc() && r.ptr == end;
}

// Covers the full 64-bit range, which parse_whole() cannot because its result is signed. Negative
// numbers are refused instead of wrapping round to huge ones.
bool parse_unsigned(const std::string& text, std::uint64_t& out) {
    const char* end = text.data() + text.size();
    auto r = std::from_chars(text.data(), end, out);
    return !text.empty() && text[0] != '-' && r.ec == std::errc() && r.ptr == end;
}

// from_chars also reads "inf" and "nan"; the isfinite test turns those away, so the range checks
// in the callers deal with ordinary numbers only. Exponent forms such as "1e3" are accepted.
bool parse_double(const std::string& text, double& out) {
    const char* end = text.data() + text.size();
    auto r = std::from_chars(text.data(), end, out);
    return !text.empty() && r.ec == std::errc() && r.ptr == end && std::isfinite(out);
}

// Joins the kinds with ", " for the error message of parse_trace(); the separator is left out
// before the first one.
std::string kind_list() {
    std::string out;
    for (const auto& k : trace_kinds()) out += (out.empty() ? "" : ", ") + k;
    return out;
}

// Holds references to the caller's arguments and error text, so both must outlive it. A method
// that fails sets the error text and returns false or nullopt, and its caller must return at once,
// or a later message would replace the first.
class Parser {
  public:
    Parser(const std::vector<std::string>& args, std::string& error) : args_(args), error_(error) {}

    std::optional<CommandLine> run() {
        CommandLine cl;
        if (args_.empty()) return CommandLine{};  // the window
        const std::string& first = args_[0];
        if (first == "--help" || first == "-h" || first == "help") return only(cl, Command::help);
        if (first == "--version") return only(cl, Command::version);
        if (first == "--has-window") return only(cl, Command::has_window);
        // "fruitroll run --help" (or play --help) asks for the same text as "fruitroll --help".
        if ((first == "run" || first == "play") &&
            std::any_of(args_.begin() + 1, args_.end(),
                        [](const std::string& a) { return a == "--help" || a == "-h"; })) {
            // Set directly and not through only(), which would refuse the arguments after "run".
            // This test comes before parse_run(), so help is shown even when another option is
            // wrong, and also when --help stands where a value belongs, as in "run --scene
            // --help".
            cl.command = Command::help;
            return cl;
        }
        if (first == "run") {
            if (!parse_run(cl.run)) return std::nullopt;
            // A screenshot run plays headless and pictures the end (no window opens).
            if (!cl.run.screenshot_path.empty()) cl.run.headless = true;
            // Has to follow the screenshot line above, which can still turn `headless` on.
            cl.command = cl.run.headless ? Command::run_headless : Command::window;
            return cl;
        }
        if (first == "play") {
            if (!parse_run(cl.run)) return std::nullopt;
            // Both options are refused here because play does not go through the headless choice
            // that run makes above.
            if (cl.run.headless || !cl.run.screenshot_path.empty())
                return fail("play opens the window; for --headless or --screenshot use fruitroll run");
            // `command` keeps its default value, the same one that an empty argument list returns.
            return cl;
        }
        if (first == "check") {
            cl.command = Command::check;
            if (!parse_check(cl.check)) return std::nullopt;
            return cl;
        }
        if (first == "describe") {
            cl.command = Command::describe;
            if (!parse_describe(cl.describe)) return std::nullopt;
            return cl;
        }
        // rfind with position 0 can match only at the start, so this is a "begins with" test; the
        // same form is used for options further down. A single dash does not count: "-x" is
        // reported as an unknown command.
        if (first.rfind("--", 0) == 0)
            return fail("unknown option " + first +
                        did_you_mean(first, {"--help", "--version", "--has-window"}) +
                        " (options of a run come after \"run\")");
        return fail("unknown command \"" + first + "\"" +
                    did_you_mean(first, {"run", "play", "check", "describe", "help"}));
    }

  private:
    // For commands that stand alone. An extra argument is an error, not ignored, and the message
    // names the first one: "--version now" reports "now".
    std::optional<CommandLine> only(CommandLine& cl, Command c) {
        if (args_.size() > 1) return fail(args_[0] + " takes no further arguments (found " + args_[1] + ")");
        cl.command = c;
        return cl;
    }

    // Returns nullopt_t, which converts to the optional that run() returns, so a failure can be
    // set and returned in one statement.
    std::nullopt_t fail(std::string message) {
        error_ = std::move(message);
        return std::nullopt;
    }
    // The counterpart of fail() for the helpers that return bool.
    bool bad(std::string message) {
        error_ = std::move(message);
        return false;
    }

    /// Splits "--name=value"; takes the value from the next argument otherwise.
    bool option_value(std::size_t& i, const std::string& name, const std::optional<std::string>& inline_value,
                      std::string& value) {
        // An inline value may be empty, as in "--scene=", and is handed on as it is; callers that
        // need some text test for that themselves.
        if (inline_value) {
            value = *inline_value;
            return true;
        }
        if (i + 1 >= args_.size()) {
            return bad(name + " needs a value");
        }
        // Moves the caller's loop index on, so the value is not read again as an option. The next
        // argument is taken whatever it looks like: "--scene --seed" makes "--seed" the scene
        // name.
        value = args_[++i];
        return true;
    }

    // Reads the options shared by run and play. Given twice, an option that holds one value keeps
    // the last, while --field, --object, --count, --pref and --trace add up and a second --frames
    // or --seconds is an error. On failure `o` may be partly filled; run() then returns nullopt
    // and drops it.
    bool parse_run(RunOptions& o) {
        bool frames_given = false, seconds_given = false;
        bool fields_or_objects = false;
        // Starts at 1 because args_[0] is the command word.
        for (std::size_t i = 1; i < args_.size(); ++i) {
            std::string name = args_[i];
            std::optional<std::string> inline_value;
            // Splits at the first '=', so a value may contain more of them: "--pref=LIVES=int:5"
            // becomes the name "--pref" and the value "LIVES=int:5". Arguments that do not start
            // with "--" stay whole for the message below.
            if (auto eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
                inline_value = name.substr(eq + 1);
                name = name.substr(0, eq);
            }
            if (name.rfind("--", 0) != 0)
                return bad("unexpected argument \"" + name + "\" (options start with --)");
            if (std::find(k_run_options.begin(), k_run_options.end(), name) == k_run_options.end())
                return bad("unknown option " + name + did_you_mean(name, k_run_options));
            bool is_flag =
                std::find(k_flag_options.begin(), k_flag_options.end(), name) != k_flag_options.end();
            if (is_flag) {
                // Without this, "--headless=0" would turn headless on and the 0 would go
                // unnoticed.
                if (inline_value) return bad(name + " takes no value");
                if (name == "--headless") o.headless = true;
                if (name == "--trace-time") o.trace_time = true;
                if (name == "--debug") o.debug_tools = true;
                continue;
            }
            std::string v;
            if (!option_value(i, name, inline_value, v)) return false;
            if (name == "--scene") {
                if (v.empty()) return bad("--scene needs a scene name or a .json file");
                o.scene = v;
            } else if (name == "--input") {
                if (v.empty()) return bad("--input needs an input script file");
                o.input_path = v;
            } else if (name == "--frames") {
                // Also catches the same option given twice, since either flag is enough to refuse.
                if (frames_given || seconds_given) return bad("give one --frames or --seconds, not several");
                long long n = 0;
                if (!parse_whole(v, n) || n < 0 || n > k_max_frames)
                    return bad("--frames \"" + v + "\": expected a whole number of frames from 0 to " +
                               std::to_string(k_max_frames));
                o.frames = n;
                frames_given = true;
                o.frames_given = true;
            } else if (name == "--seconds") {
                if (frames_given || seconds_given) return bad("give one --frames or --seconds, not several");
                double s = 0;
                // Compares in frames, and before the rounding below, so the number handed to
                // llround is known to fit.
                if (!parse_double(v, s) || s < 0 || s * 60 > static_cast<double>(k_max_frames))
                    return bad("--seconds \"" + v + "\": expected a number of seconds, 0 or more");
                // Rounds to the nearest 1/60 s frame: 1.01 seconds is 60.6 frames and becomes 61.
                // A time under half a frame becomes 0 frames.
                o.frames = std::llround(s * 60);
                seconds_given = true;
                o.frames_given = true;
            } else if (name == "--state-hashes") {
                if (v.empty()) return bad("--state-hashes needs a file to write");
                o.state_hashes_path = v;
            } else if (name == "--net-wait") {
                double s = 0;
                // The lower bound is exclusive and the upper inclusive: 0 is refused, 0.5 and 600
                // are accepted.
                if (!parse_double(v, s) || !(s > 0) || s > 600)
                    return bad("--net-wait \"" + v +
                               "\": expected the seconds to wait for one web reply, above 0 and at most 600");
                o.net_wait_seconds = s;
            } else if (name == "--data-dir") {
                if (v.empty()) return bad("--data-dir needs a directory");
                o.data_dir = v;
            } else if (name == "--seed") {
                if (!parse_unsigned(v, o.seed))
                    return bad("--seed \"" + v +
                               "\": expected a whole number from 0 to 18446744073709551615");
                // Kept apart from the seed itself because each 64-bit number is a legal seed, so
                // no value is left over to mean "not given".
                o.seed_given = true;
            } else if (name == "--report") {
                if (v.empty()) return bad("--report needs a file (or - for standard output)");
                o.report_path = v;
            } else if (name == "--field") {
                FieldQuery q;
                if (!parse_field(v, q)) return false;
                o.fields.push_back(std::move(q));
                // Only noted here; whether a report was asked for is tested after the loop,
                // because --report may come later on the command line.
                fields_or_objects = true;
            } else if (name == "--object") {
                if (v.empty()) return bad("--object needs an object name");
                o.objects.push_back(v);
                fields_or_objects = true;
            } else if (name == "--count") {
                if (v.empty()) return bad("--count needs a component type");
                o.counts.push_back(v);
                fields_or_objects = true;
            } else if (name == "--pref") {
                PrefPreset p;
                if (!parse_pref(v, p)) return false;
                o.prefs.push_back(std::move(p));
            } else if (name == "--trace") {
                // Adds to the kinds collected so far, so "--trace audio --trace net" equals
                // "--trace audio,net".
                if (!parse_trace(v, o.trace_kinds)) return false;
            } else if (name == "--until-log") {
                if (v.empty()) return bad("--until-log needs the text to wait for");
                o.until_log = v;
            } else if (name == "--screen") {
                if (!parse_screen(v, o)) return false;
                o.screen_given = true;
            } else if (name == "--safe-area") {
                std::string why;
                // On failure `why` holds the reason, which is placed right after the option's name
                // in the message.
                auto insets = ui::parse_insets(v, why);
                if (!insets) return bad("--safe-area " + why + ", e.g. --safe-area 0,34,0,47");
                o.safe_area = *insets;
            } else if (name == "--record") {
                // At least one character must stand before the five of ".json", so a bare ".json"
                // is refused. The comparison is case-sensitive: "play.JSON" does not pass.
                if (v.size() < 6 || v.compare(v.size() - 5, 5, ".json") != 0)
                    return bad("--record \"" + v + "\": expected a .json file to write the input script to");
                o.record_path = v;
            } else if (name == "--assets") {
                if (v.empty()) return bad("--assets needs a directory");
                o.assets_dir = v;
            } else if (name == "--screenshot") {
                // The same test as for --record with a four-character ending: "a.png" is the
                // shortest form that passes.
                if (v.size() < 5 || v.compare(v.size() - 4, 4, ".png") != 0)
                    return bad("--screenshot \"" + v + "\": expected a .png file");
                o.screenshot_path = v;
            }
        }
        // From here on come the rules between options, which need the complete set.
        if (o.trace_time && o.trace_kinds.empty()) return bad("--trace-time needs --trace KINDS");
        // Looks at the screenshot path as well as `headless`, because run() turns `headless` on
        // for a screenshot only after this method has returned.
        if (!o.record_path.empty() && (o.headless || !o.screenshot_path.empty()))
            return bad(
                "--record writes what a player does in the window: use fruitroll play --record FILE.json");
        if (!o.record_path.empty() && !o.input_path.empty())
            return bad("--record records the player's own input; it cannot be given with --input");
        // These three only add entries to the report, so without one their results would have
        // nowhere to go.
        if (fields_or_objects && o.report_path.empty())
            return bad(
                "--field, --object and --count are written into the report: add --report FILE (or --report "
                "-)");
        return true;
    }

    // Splits [OBJECT:]TYPE.FIELD into its parts and keeps the full text in `q.text`. Without a
    // colon `q.object` stays empty, which stands for the first component of that type in the
    // scene.
    bool parse_field(const std::string& v, FieldQuery& q) {
        q.text = v;
        std::string rest = v;
        // Uses the last colon, so an object's name may contain colons itself: "A:B:Mover.speed"
        // gives the object "A:B", the type "Mover" and the field "speed".
        if (auto colon = v.rfind(':'); colon != std::string::npos) {
            q.object = v.substr(0, colon);
            rest = v.substr(colon + 1);
            if (q.object.empty()) return bad("--field \"" + v + "\": the object name before ':' is empty");
        }
        // Searches only behind the colon, so dots in the object's name do no harm. The first dot
        // ends the type; further dots stay in the field, so "Label.color.r" asks for "color.r" of
        // "Label".
        auto dot = rest.find('.');
        // Covers a missing dot, an empty type (".speed") and an empty field ("Mover.").
        if (dot == std::string::npos || dot == 0 || dot + 1 == rest.size())
            return bad("--field \"" + v + "\": expected TYPE.FIELD or OBJECT:TYPE.FIELD");
        q.type = rest.substr(0, dot);
        q.field = rest.substr(dot + 1);
        return true;
    }

    // Splits KEY=TYPE:VALUE at the first '=' and then at the first ':' after it, so the value may
    // contain both signs: "NOTE=string:a=b:c" gives the key "NOTE" and the text "a=b:c". A key
    // cannot contain '='.
    bool parse_pref(const std::string& v, PrefPreset& p) {
        const std::string form = " (expected KEY=int:5, KEY=float:0.5 or KEY=string:text)";
        auto eq = v.find('=');
        if (eq == std::string::npos || eq == 0) return bad("--pref \"" + v + "\": missing KEY=" + form);
        p.key = v.substr(0, eq);
        std::string typed = v.substr(eq + 1);
        auto colon = typed.find(':');
        if (colon == std::string::npos) return bad("--pref \"" + v + "\": missing the value's type" + form);
        std::string type = typed.substr(0, colon), value = typed.substr(colon + 1);
        if (type == "int") {
            // Parsed as long long first, so that a number outside the int range is seen and
            // refused before the cast could change it.
            long long n = 0;
            if (!parse_whole(value, n) || n < std::numeric_limits<int>::min() ||
                n > std::numeric_limits<int>::max())
                return bad("--pref \"" + v + "\": \"" + value + "\" is not a 32-bit whole number");
            p.value = static_cast<int>(n);
        } else if (type == "float") {
            // The magnitude is tested before the cast, because converting a double beyond the
            // float range is undefined. "1e39" is refused for that reason. Digits beyond float
            // precision are rounded away.
            double d = 0;
            if (!parse_double(value, d) || std::abs(d) > std::numeric_limits<float>::max())
                return bad("--pref \"" + v + "\": \"" + value + "\" is not a number");
            p.value = static_cast<float>(d);
        } else if (type == "string") {
            // Taken as it stands and may be empty: "KEY=string:" presets an empty text.
            p.value = value;
        } else {
            return bad("--pref \"" + v + "\": unknown type \"" + type + "\"" + form);
        }
        return true;
    }

    // Checks each comma-separated piece against trace_kinds() and appends it. For "audio,net" the
    // first pass takes "audio" and moves `start` to 6, and the second finds no comma, takes "net"
    // and returns.
    bool parse_trace(const std::string& v, std::vector<std::string>& kinds) {
        std::size_t start = 0;
        while (true) {
            auto comma = v.find(',', start);
            std::string kind =
                v.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
            const auto& known = trace_kinds();
            // An empty piece fails here too, so an empty value, "audio," and "audio,,net" are
            // errors. After a final comma `start` equals the length, which substr allows and
            // answers with an empty string.
            if (std::find(known.begin(), known.end(), kind) == known.end())
                return bad("--trace: unknown kind \"" + kind + "\" (kinds: " + kind_list() + ")" +
                           did_you_mean(kind, known));
            // Keeps each kind once, in the order first named, across repeated --trace options as
            // well.
            if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end()) kinds.push_back(kind);
            if (comma == std::string::npos) return true;
            start = comma + 1;
        }
    }

    // Splits at the first lowercase 'x': "540x960" gives 540 and 960. In "540x960x2" the second
    // part is "960x2", which parse_whole() refuses.
    bool parse_screen(const std::string& v, RunOptions& o) {
        auto x = v.find('x');
        long long w = 0, h = 0;
        // The test for a missing 'x' must come first: with npos, x + 1 wraps to 0 and both halves
        // would be the whole text. The limits of 1 to 16384 also make the casts to int below
        // lossless.
        if (x == std::string::npos || !parse_whole(v.substr(0, x), w) || !parse_whole(v.substr(x + 1), h) ||
            w < 1 || h < 1 || w > 16384 || h > 16384)
            return bad("--screen \"" + v + "\": expected WIDTHxHEIGHT in pixels, e.g. 540x960");
        o.screen_width = static_cast<int>(w);
        o.screen_height = static_cast<int>(h);
        return true;
    }

    // Collects the scene files in the order given; --assets may stand before, between or after
    // them. An argument with a single dash counts as a file name.
    bool parse_check(CheckOptions& o) {
        for (std::size_t i = 1; i < args_.size(); ++i) {
            const std::string& a = args_[i];
            if (a == "--assets" || a.rfind("--assets=", 0) == 0) {
                std::optional<std::string> inline_value;
                // "--assets" is 8 characters long, so anything longer has the '=' at index 8 and
                // its value from index 9. "--assets=" yields an empty value, which the test below
                // refuses.
                if (a.size() > 8) inline_value = a.substr(9);
                std::string v;
                if (!option_value(i, "--assets", inline_value, v)) return false;
                if (v.empty()) return bad("--assets needs a directory");
                o.assets_dir = v;
            } else if (a.rfind("--", 0) == 0) {
                return bad("check: unknown option " + a + " (check takes [--assets DIR] FILE...)");
            } else {
                o.files.push_back(a);
            }
        }
        if (o.files.empty()) return bad("check needs at least one scene file: fruitroll check FILE...");
        return true;
    }

    // Accepts one TYPE, or --markdown, or nothing. An empty `o.type` means that no type was given.
    bool parse_describe(DescribeOptions& o) {
        for (std::size_t i = 1; i < args_.size(); ++i) {
            const std::string& a = args_[i];
            if (a == "--markdown") {
                o.markdown = true;
            } else if (a.rfind("--", 0) == 0) {
                return bad("describe: unknown option " + a + " (describe takes [TYPE] or --markdown)");
            } else if (!o.type.empty()) {
                return bad("describe takes one type at a time (found " + o.type + " and " + a + ")");
            } else {
                o.type = a;
            }
        }
        // Tested after the loop so that "--markdown TYPE" and "TYPE --markdown" are refused alike.
        if (o.markdown && !o.type.empty())
            return bad("describe --markdown describes every type; give no TYPE");
        return true;
    }

    const std::vector<std::string>& args_;
    std::string& error_;
};

}  // namespace

// The one list of valid kinds: parse_trace() checks against it, and error messages and help show
// it in this order. It is built on the first call and lives until the program ends, so callers may
// keep the reference.
const std::vector<std::string>& trace_kinds() {
    static const std::vector<std::string> kinds = {"audio", "haptics", "scene", "net", "tasks",
                                                   "tween", "anim",    "nav",   "sdk", "links"};
    return kinds;
}

// On success `error` is left as it was; on failure the result is empty and `error` holds one
// message without the program's name or a line break.
std::optional<CommandLine> parse_command_line(const std::vector<std::string>& args, std::string& error) {
    return Parser(args, error).run();
}

namespace {

/// What each trace kind prints, for --help (every kind of trace_kinds() has a line).
std::string trace_kinds_help() {
    static const std::vector<std::pair<std::string, std::string>> what = {
        {"audio", "audio play CLIP, audio stop CLIP, audio master VOLUME"},
        {"haptics", "haptics vibrate, haptics success"},
        {"scene", "scene load NAME (the first load included)"},
        {"net", "net METHOD ADDRESS STATUS when a web request completes"},
        {"tasks", "tasks start #ID TYPE on 'OBJECT', tasks end #ID, tasks stop #ID (delayed steps)"},
        {"tween", "tween complete 'OBJECT' id ID (authored tweens)"},
        {"anim", "anim play 'OBJECT' CLIP speed S, anim speed 'OBJECT' CLIP S"},
        {"nav", "nav arrive 'OBJECT' at (x, y, z)"},
        {"sdk", "sdk NAME CALL (the outside SDKs' stand-ins)"},
        {"links", "links open ADDRESS, links share TEXT"},
    };
    std::string out = "trace kinds (--trace):\n";
    // Walks trace_kinds() and not the table, so a kind that lacks a description still gets a line,
    // with the fallback text below.
    for (const std::string& kind : trace_kinds()) {
        std::string line = "  " + kind;
        // Pads the name so that descriptions start at column 10: "  haptics" is 9 characters and
        // gets one space, "  net" is 5 and gets five. A longer name would still be followed by one
        // space.
        line.resize(std::max<std::size_t>(line.size() + 1, 10), ' ');
        auto it = std::find_if(what.begin(), what.end(), [&](const auto& w) { return w.first == kind; });
        out += line + (it == what.end() ? std::string("trace lines of ") + kind : it->second) + "\n";
    }
    return out;
}

}  // namespace

std::string usage_text() {
    std::string text = R"(fruitroll — the FruitRoll game

usage:
  fruitroll                          play in the window (build index 0 of assets/build.json)
  fruitroll play [options]           play in the window (--scene, --data-dir, --pref, --seed, --screen,
                                     --safe-area); --record FILE.json writes the play as an input script
  fruitroll run --headless [options] play without a window, fixed 1/60 s frames
  fruitroll run --screenshot FILE.png [options]
                                     a headless run, then a picture of its end through the renderer
  fruitroll check [--assets DIR] FILE...
                                     validate scene files; exit 0 when all are good, 2 otherwise
  fruitroll describe [TYPE]          the registered types; with TYPE its fields (kind, default,
                                     editor range), run-time state and operations
  fruitroll describe --markdown      every type as Markdown (docs/components.md)
  fruitroll --help | --version

headless run options:
  --scene NAME|FILE       scene of the build list by name, or a scene file (*.json); default: build index 0
  --input SCRIPT.json     scripted touches, keys and axes (docs/input-script.md)
  --frames N              frames to play (default 600)
  --seconds S             or seconds of 1/60 s frames: round(S * 60) frames
  --data-dir DIR          preference store folder (default $XDG_DATA_HOME/fruitroll)
  --seed N                seed of the engine's random numbers (default: a fixed seed)
  --pref KEY=TYPE:VALUE   preset a preference before the first scene loads (int, float, string)
  --report FILE           write a JSON report at the end (- for standard output)
  --field TYPE.FIELD      report a field or run-time state (or "enabled") of the first TYPE
                          component in the scene
  --field OBJECT:TYPE.FIELD   ... or of the TYPE component on the named object
  --count TYPE            report how many TYPE components are alive at the end
  --object NAME           report an object: found, active, world position and rotation, label
                          text, its components with their enabled flags
  --trace KINDS           trace lines of the kinds below, comma-separated (any subset)
  --trace-time            prefix trace lines with [frame N t=S]
  --until-log TEXT        stop after the frame in which a log line contains TEXT
  --screen WxH            screen size in pixels (default 540x960)
  --safe-area L,B,R,T     the device's safe-area insets in pixels (left, bottom, right, top), as the
                          window's FR_SAFE_AREA setting: the HUD lays out inside, clicks follow it
  --state-hashes FILE     write a fingerprint of the world after every frame ("FRAME HASH" lines):
                          two runs with one seed and one script give the same file
  --net-wait S            the longest a frame waits for one web reply (default 3); a request still
                          unanswered then fails as a timeout and the run goes on
  --assets DIR            assets folder (default assets)
  --screenshot FILE.png   after the run, draw the scene into FILE.png at the --screen size (no
                          display needed: SDL_VIDEODRIVER=offscreen unless set otherwise)
  --debug                 show the debug overlay (frame time, level index, win and fail buttons);
                          also on with the preference DEBUG_TOOLS=int:1

window options (play):
  --record FILE.json      write what the player did (presses, moves, releases, keys, axes, the
                          window minimised and restored) as an input script with the seed, scene, screen, safe area, frames and starting
                          preferences in its "start" header; the play runs in fixed 1/60 s frames so
                          that "run --headless --input FILE.json" replays it to the same end.
                          --report, --field, --object, --count and --state-hashes work here too

@TRACE_KINDS@
Exit status: 0 when the run (or check) succeeded; 2 for bad arguments, a bad input script, a scene
that does not load, a failed tap_object or click, a missing --field target, or a report that cannot be
written.
)";
    const std::string marker = "@TRACE_KINDS@\n";
    // The marker must remain in the text above: if find() returned npos, replace() would throw
    // std::out_of_range. The marker's own line break goes with it; the kinds end in one, and the
    // added "\n" leaves a blank line before the exit statuses.
    text.replace(text.find(marker), marker.size(), trace_kinds_help() + "\n");
    return text;
}

}  // namespace fr::app
