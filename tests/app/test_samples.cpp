// Every sample under assets/samples/: NAME.json is a small scene showing one mechanic,
// NAME.input.json the input script that works it, NAME.expect.json what the report must show after
// the script (assets/samples/README.md explains the shape). Each sample is played headless from a
// fresh data folder, and
//   - `fruitroll check` passes on its scene;
//   - after the script every expectation holds;
//   - the run logs no warning and no error;
//   - at least one expectation does NOT hold when the scene has just loaded, so the outcome is the
//     script's doing and not the scene's starting state.
// A scene dropped into the folder without its script or expect file fails here; so does a file
// the folder cannot place (neither a scene, a sample's script or expect, nor a free-standing
// input script for one of the shipped scenes).

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/app_main.hpp"
#include "app/report_json.hpp"
#include "platform/core/log.hpp"

namespace fr::app {
namespace {

namespace fs = std::filesystem;

const fs::path k_source = FR_SOURCE_DIR;
const fs::path k_samples = k_source / "assets/samples";

bool ends_with(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

Json read_json_file(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream text;
    text << in.rdbuf();
    return Json::parse(text.str());
}

/// Sample names (NAME of NAME.json holding a scene), sorted.
std::vector<std::string> sample_names() {
    std::vector<std::string> out;
    for (const auto& entry : fs::directory_iterator(k_samples)) {
        const std::string file = entry.path().filename().string();
        if (!entry.is_regular_file() || !ends_with(file, ".json")) continue;
        if (ends_with(file, ".input.json") || ends_with(file, ".expect.json")) continue;
        const Json doc = read_json_file(entry.path());
        if (doc.is_object() && doc.contains("objects")) out.push_back(file.substr(0, file.size() - 5));
    }
    std::sort(out.begin(), out.end());
    return out;
}

// ---------------------------------------------------------------- expectations

std::string short_text(const Json& v) {
    std::string s = v.dump();
    return s.size() > 80 ? s.substr(0, 77) + "..." : s;
}

/// Distance between two numbers or two equally long lists of numbers; nullopt when the shapes differ.
std::optional<double> distance(const Json& a, const Json& b) {
    if (a.is_number() && b.is_number()) return std::abs(a.get<double>() - b.get<double>());
    if (!a.is_array() || !b.is_array() || a.size() != b.size()) return std::nullopt;
    double sum = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!a[i].is_number() || !b[i].is_number()) return std::nullopt;
        const double d = a[i].get<double>() - b[i].get<double>();
        sum += d * d;
    }
    return std::sqrt(sum);
}

/// Why `actual` does not meet `want`, or nullopt when it does. `want` is an exact value, or
/// {"near": v, "within": d} (a number or vector within distance d), or {"min": a, "max": b}
/// (either bound may be left out).
std::optional<std::string> mismatch(const Json& actual, const Json& want) {
    if (want.is_object() && (want.contains("near") || want.contains("min") || want.contains("max"))) {
        if (want.contains("near")) {
            const std::optional<double> d = distance(actual, want["near"]);
            if (!d) return "is " + short_text(actual) + ", not comparable with " + short_text(want["near"]);
            if (*d > want.value("within", 0.0))
                return "is " + short_text(actual) + ", " + std::to_string(*d) + " away from " +
                       short_text(want["near"]) + " (allowed " + short_text(want.value("within", Json(0))) +
                       ")";
        }
        if (!actual.is_number() && (want.contains("min") || want.contains("max")))
            return "is " + short_text(actual) + ", not a number";
        if (want.contains("min") && actual.get<double>() < want["min"].get<double>())
            return "is " + short_text(actual) + ", below " + short_text(want["min"]);
        if (want.contains("max") && actual.get<double>() > want["max"].get<double>())
            return "is " + short_text(actual) + ", above " + short_text(want["max"]);
        return std::nullopt;
    }
    if (actual != want) return "is " + short_text(actual) + ", want " + short_text(want);
    return std::nullopt;
}

struct Expect {
    double seconds = 10;
    std::vector<std::string> trace;  // trace kinds the log expectations need
    Json fields = Json::object();
    Json counts = Json::object();
    Json objects = Json::object();  // NAME -> {"active": …, "position": …, "label": …}
    Json prefs = Json::object();    // KEY -> the value in the preference store at the end
    std::vector<std::string> log;   // fragments that must appear in the log, in any order
};

Expect read_expect(const fs::path& file) {
    const Json j = read_json_file(file);
    for (auto it = j.begin(); it != j.end(); ++it) {
        static const std::vector<std::string> known = {"about",  "seconds", "trace", "fields",
                                                       "counts", "objects", "prefs", "log"};
        if (std::find(known.begin(), known.end(), it.key()) == known.end())
            throw std::runtime_error(file.string() + ": unknown member \"" + it.key() + "\"");
    }
    Expect e;
    e.seconds = j.value("seconds", 10.0);
    e.trace = j.value("trace", std::vector<std::string>{});
    e.fields = j.value("fields", Json::object());
    e.counts = j.value("counts", Json::object());
    e.objects = j.value("objects", Json::object());
    e.prefs = j.value("prefs", Json::object());
    e.log = j.value("log", std::vector<std::string>{});
    if (e.fields.empty() && e.counts.empty() && e.objects.empty() && e.prefs.empty() && e.log.empty())
        throw std::runtime_error(file.string() +
                                 ": expects nothing (give fields, counts, objects, prefs or log)");
    return e;
}

struct Played {
    int status = -1;
    std::string err;
    Json report;
    std::vector<std::string> log;
    std::vector<std::string> faults;  // warning and error lines of the game's log
};

Played play(const std::string& name, const std::string& tag, const Expect& e,
            std::vector<std::string> timing) {
    const fs::path dir = fs::path(::testing::TempDir()) / ("fr_sample_" + name + "_" + tag);
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::vector<std::string> args = {"run",        "--headless",
                                     "--assets",   (k_source / "assets").string(),
                                     "--scene",    (k_samples / (name + ".json")).string(),
                                     "--data-dir", (dir / "data").string(),
                                     "--report",   (dir / "report.json").string()};
    args.insert(args.end(), timing.begin(), timing.end());
    for (auto it = e.fields.begin(); it != e.fields.end(); ++it)
        args.insert(args.end(), {"--field", it.key()});
    for (auto it = e.counts.begin(); it != e.counts.end(); ++it)
        args.insert(args.end(), {"--count", it.key()});
    for (auto it = e.objects.begin(); it != e.objects.end(); ++it)
        args.insert(args.end(), {"--object", it.key()});
    for (const std::string& kind : e.trace) args.insert(args.end(), {"--trace", kind});
    Played r;
    std::ostringstream out, err;
    {
        log::LogCapture capture;
        log::set_stdout_enabled(false);
        r.status = run_main(args, out, err);
        log::set_stdout_enabled(true);
        r.log = capture.texts();
        for (const log::Line& line : capture.lines())
            if (line.level != log::Level::info) r.faults.push_back(line.text);
    }
    r.err = err.str();
    if (fs::exists(dir / "report.json")) r.report = read_json_file(dir / "report.json");
    fs::remove_all(dir);
    return r;
}

/// Every expectation the run misses, one line each.
std::vector<std::string> misses(const Expect& e, const Played& r) {
    std::vector<std::string> out;
    for (auto it = e.fields.begin(); it != e.fields.end(); ++it)
        if (auto why = mismatch(r.report["fields"][it.key()], it.value()))
            out.push_back("--field " + it.key() + " " + *why);
    for (auto it = e.counts.begin(); it != e.counts.end(); ++it)
        if (auto why = mismatch(r.report["counts"][it.key()], it.value()))
            out.push_back("--count " + it.key() + " " + *why);
    for (auto it = e.objects.begin(); it != e.objects.end(); ++it) {
        const Json& o = r.report["objects"][it.key()];
        for (auto w = it.value().begin(); w != it.value().end(); ++w)
            if (auto why = mismatch(o.value(w.key(), Json()), w.value()))
                out.push_back("--object " + it.key() + " " + w.key() + " " + *why);
    }
    for (auto it = e.prefs.begin(); it != e.prefs.end(); ++it) {
        Json value;  // null when the store has no such key
        for (const Json& entry : r.report["prefs"])
            if (entry["key"] == it.key()) value = entry["value"];
        if (auto why = mismatch(value, it.value())) out.push_back("pref " + it.key() + " " + *why);
    }
    for (const std::string& fragment : e.log) {
        const bool seen = std::any_of(r.log.begin(), r.log.end(), [&](const std::string& line) {
            return line.find(fragment) != std::string::npos;
        });
        if (!seen) out.push_back("no log line contains \"" + fragment + "\"");
    }
    return out;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines) s += "\n  " + l;
    return s;
}

// ---------------------------------------------------------------- the folder

TEST(Samples, EveryFileInTheFolderHasItsPlace) {
    const std::vector<std::string> samples = sample_names();
    ASSERT_FALSE(samples.empty()) << "assets/samples holds no sample scene";
    auto is_sample = [&](const std::string& name) {
        return std::find(samples.begin(), samples.end(), name) != samples.end();
    };
    for (const auto& entry : fs::directory_iterator(k_samples)) {
        const std::string file = entry.path().filename().string();
        SCOPED_TRACE("assets/samples/" + file);
        if (file == "README.md") continue;
        ASSERT_TRUE(entry.is_regular_file() && ends_with(file, ".json"))
            << "the folder holds sample scenes, their scripts and expect files, and the README";
        for (const std::string tail : {".input.json", ".expect.json"}) {
            if (ends_with(file, tail)) {
                EXPECT_TRUE(is_sample(file.substr(0, file.size() - tail.size())))
                    << "a sample's " << tail << " file without the sample's scene";
            }
        }
        const Json doc = read_json_file(entry.path());
        if (!ends_with(file, ".expect.json")) {
            EXPECT_TRUE(doc.contains("objects") || doc.contains("events"))
                << "neither a scene (\"objects\") nor an input script (\"events\")";
        }
    }
    for (const std::string& name : samples) {
        SCOPED_TRACE("assets/samples/" + name + ".json");
        EXPECT_TRUE(fs::exists(k_samples / (name + ".input.json"))) << "a sample needs its input script";
        EXPECT_TRUE(fs::exists(k_samples / (name + ".expect.json"))) << "a sample needs its expect file";
    }
}

TEST(Samples, TheReadmeListsEverySample) {
    std::ifstream in(k_samples / "README.md");
    std::stringstream text;
    text << in.rdbuf();
    for (const std::string& name : sample_names())
        EXPECT_NE(text.str().find("(" + name + ".json)"), std::string::npos)
            << "assets/samples/README.md has no link to " << name << ".json";
}

TEST(Samples, TheExpectationMatcherReadsItsThreeForms) {
    struct Case {
        Json actual, want;
        bool ok;
    };
    const std::vector<Case> cases = {
        {Json(3), Json(3), true},
        {Json(3), Json(4), false},
        {Json("Walker_1"), Json("Walker_1"), true},
        {Json(nullptr), Json(0), false},  // a missing value never passes
        {Json::array({0, 0.52, 3}), Json::parse(R"({"near": [0, 0.5, 3], "within": 0.05})"), true},
        {Json::array({0, 0.7, 3}), Json::parse(R"({"near": [0, 0.5, 3], "within": 0.05})"), false},
        {Json::array({0, 0.5}), Json::parse(R"({"near": [0, 0.5, 3], "within": 1})"), false},
        {Json(2.5), Json::parse(R"({"min": 2})"), true},
        {Json(1.5), Json::parse(R"({"min": 2})"), false},
        {Json(1.5), Json::parse(R"({"min": 1, "max": 1.4})"), false},
        {Json(nullptr), Json::parse(R"({"max": 4})"), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(!mismatch(c.actual, c.want).has_value(), c.ok) << c.actual << " against " << c.want;
}

// ---------------------------------------------------------------- each sample

class Sample : public ::testing::TestWithParam<std::string> {};

TEST_P(Sample, ChecksPlaysAndShowsItsOutcome) {
    const std::string& name = GetParam();
    const fs::path scene = k_samples / (name + ".json");
    const fs::path script = k_samples / (name + ".input.json");
    const fs::path expect_file = k_samples / (name + ".expect.json");
    ASSERT_TRUE(fs::exists(script) && fs::exists(expect_file)) << name << ": script or expect file missing";
    const Expect e = read_expect(expect_file);

    {
        std::ostringstream out, err;
        log::LogCapture capture;
        log::set_stdout_enabled(false);
        const int status =
            run_main({"check", "--assets", (k_source / "assets").string(), scene.string()}, out, err);
        log::set_stdout_enabled(true);
        EXPECT_EQ(status, 0) << "fruitroll check " << scene << ":\n" << out.str() << err.str();
    }

    const Played loaded = play(name, "loaded", e, {"--frames", "0"});
    ASSERT_EQ(loaded.status, 0) << loaded.err;
    EXPECT_FALSE(misses(e, loaded).empty())
        << name
        << ": every expectation already holds when the scene has just loaded, so the script proves nothing";

    const Played played =
        play(name, "played", e, {"--input", script.string(), "--seconds", Json(e.seconds).dump()});
    ASSERT_EQ(played.status, 0) << played.err;
    const std::vector<std::string> missed = misses(e, played);
    EXPECT_TRUE(missed.empty()) << "assets/samples/" << name << ".input.json misses:" << joined(missed);
    // A sample is the reference use of its components: a warning means it is wired wrong.
    EXPECT_TRUE(played.faults.empty()) << name << " logs warnings or errors:" << joined(played.faults);
}

INSTANTIATE_TEST_SUITE_P(Samples, Sample, ::testing::ValuesIn(sample_names()),
                         [](const ::testing::TestParamInfo<std::string>& param) {
                             std::string name = param.param;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

}  // namespace
}  // namespace fr::app
