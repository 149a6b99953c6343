/*
 * Drives the app in-process for tests and gathers what a run leaves behind. Arguments built by
 * headless() or play_game() go through run_app(), which calls run_main() with captured streams and
 * log lines; play_game() then also reads the JSON report back from its scratch folder. The fixture
 * components give scenes something to observe: Probe turns input and frame numbers into log lines
 * that tests look up afterwards. The fixture types exist only in runs that use fixture_setup().
 */
#include "app_test_support.hpp"

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "app/app_main.hpp"
#include "app/label_text.hpp"
#include "platform/core/log.hpp"
#include "platform/core/prefs.hpp"
#include "platform/core/random.hpp"
#include "platform/core/text_format.hpp"
#include "platform/core/world.hpp"

namespace fr::app::testing {

void Probe::describe(TypeInfo<Probe>& t) {
    t.field("Count", &Probe::Count);
    t.field("Speed", &Probe::Speed);
    t.field("Note", &Probe::Note);
    t.field("Target", &Probe::Target);
    t.field("Doomed", &Probe::Doomed);
    t.field("Points", &Probe::Points);
    t.field("Tint", &Probe::Tint);
    t.field("Marker_Frame", &Probe::Marker_Frame);
    t.field("Quit_Frame", &Probe::Quit_Frame);
    t.field("Destroy_Frame", &Probe::Destroy_Frame);
    t.field("Load_Frame", &Probe::Load_Frame);
    t.field("Load_Scene", &Probe::Load_Scene);
    t.field("Random_Walk", &Probe::Random_Walk);
}

void Probe::start() {
    // Tests steer one run's probe through preferences (--pref PROBE_QUIT=int:20, …).
    auto over = [this](const char* key, int& field) {
        // A missing key leaves the value the field already has, so a test passes only the
        // preferences it wants to change.
        if (prefs().has_key(key)) field = prefs().get_int(key);
    };
    over("PROBE_MARKER", Marker_Frame);
    over("PROBE_QUIT", Quit_Frame);
    over("PROBE_DESTROY", Destroy_Frame);
    over("PROBE_LOAD", Load_Frame);
    if (prefs().has_key("PROBE_LOAD_SCENE")) Load_Scene = prefs().get_string("PROBE_LOAD_SCENE");
    log::info("Probe start level " + std::to_string(prefs().get_int("LEVEL_NUMBER")) + " note " + Note);
}

void Probe::update() {
    const Input& in = world().input();
    const std::string frame = std::to_string(world().time().frame_count());
    auto at = [](Vec2 p) { return " at (" + format_fixed(p.x, 1) + ", " + format_fixed(p.y, 1) + ")"; };
    if (in.pointer_down()) {
        ++Count;
        log::info("Probe down frame " + frame + at(in.pointer_position()));
    }
    // A release takes precedence over a move in the same frame, and a move is not logged in the
    // frame of the press. The touch count is tested before the first touch is read, so an empty
    // list is never indexed.
    if (in.pointer_up())
        log::info("Probe up frame " + frame + at(in.pointer_position()));
    else if (in.pointer_held() && !in.pointer_down() && in.touch_count() > 0 &&
             in.touches()[0].phase == TouchPhase::moved)
        log::info("Probe move frame " + frame + at(in.pointer_position()));
    if (in.key_down("Escape")) log::info("Probe key down frame " + frame);
    if (in.key_up("Escape")) log::info("Probe key up frame " + frame);
    float axis = in.axis("Horizontal Camera");
    // Only changes are logged. The remembered value starts at 0, so an axis at rest stays silent:
    // readings 0, 1, 1, 0 give two lines, "value 1" and "value 0".
    if (axis != last_axis_) {
        last_axis_ = axis;
        log::info("Probe axis frame " + frame + " value " + format_number(axis));
    }
    // A signed copy, so that comparing it with the int fields involves no sign conversion and the
    // default -1 matches no frame counted from zero upward.
    const auto f = static_cast<long long>(world().time().frame_count());
    if (f == Marker_Frame) log::info("Probe marker frame " + frame);
    if (f == Quit_Frame) world().quit();
    // Doomed is optional: the test before the dereference makes an unset reference a no-op.
    if (f == Destroy_Frame && Doomed) world().destroy(*Doomed);
    if (f == Load_Frame) world().load_scene(Load_Scene);
    // A random number is drawn only when the walk is on, so a resting probe does not advance the
    // sequence. The step is per frame and not scaled by time: Speed 2 moves it between -2 and 2
    // units along world x.
    if (Random_Walk) transform().translate({random().range(-1.0f, 1.0f) * Speed, 0, 0}, Space::world);
}

void Counter::describe(TypeInfo<Counter>& t) {
    t.field("Value", &Counter::Value);
    // Doubled has no member behind it; it is worked out from Value when read, so Value 21 gives
    // 42.
    t.state("Doubled", [](const Counter& c) { return 2 * c.Value; });
}
void FixtureLabel::describe(TypeInfo<FixtureLabel>& t) {
    t.field("text", &FixtureLabel::text);
}
void Lonely::describe(TypeInfo<Lonely>& t) {
    t.field("x", &Lonely::x);
}

AppSetup fixture_setup() {
    AppSetup s;
    s.extra_types = [](TypeRegistry& r) {
        r.add<Probe>("Probe");
        r.add<Counter>("Counter");
        r.add<FixtureLabel>("FixtureLabel");
        r.add<Lonely>("Lonely");
    };
    s.extra_label_readers = [](LabelTextReaders& readers) {
        // nullopt means the object has no FixtureLabel, which differs from a label whose text is
        // empty.
        readers.add([](const SceneObject& o) -> std::optional<std::string> {
            if (auto* l = o.get_component<FixtureLabel>()) return l->text;
            return std::nullopt;
        });
    };
    return s;
}

std::string fixtures_dir() {
    return std::string(FR_SOURCE_DIR) + "/tests/fixtures/app";
}
std::string assets_dir() {
    return fixtures_dir() + "/assets";
}

bool RunResult::has_line(const std::string& fragment) const {
    return line_index(fragment) >= 0;
}

// Matches part of a line and returns the first hit, so comparing two indexes tells a test which
// message was logged earlier.
int RunResult::line_index(const std::string& fragment) const {
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].find(fragment) != std::string::npos) return static_cast<int>(i);
    return -1;
}

Scratch::Scratch() {
    // mkdtemp replaces the six X characters in place, so the template must be a modifiable string
    // of our own.
    std::string tmpl = (std::filesystem::temp_directory_path() / "fr-app-XXXXXX").string();
    char* made = mkdtemp(tmpl.data());
    dir_ = made ? std::filesystem::path(made) : std::filesystem::path(tmpl);
}

Scratch::~Scratch() {
    std::error_code ec;
    // The error_code overload reports failure without throwing a filesystem error out of the
    // destructor.
    std::filesystem::remove_all(dir_, ec);
}

std::string Scratch::write(const std::string& name, const std::string& text) const {
    // The stream is a temporary, closed at the end of this statement, so the text is flushed
    // before the path is handed to a run.
    std::ofstream(path(name), std::ios::binary) << text;
    return path(name);
}

// A file that cannot be opened reads as an empty string; play_game() relies on this to recognise a
// run without a report.
std::string Scratch::read(const std::string& name) const {
    std::ifstream in(path(name), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

RunResult run_app(const std::vector<std::string>& args) {
    return run_app(args, fixture_setup());
}

RunResult run_app(const std::vector<std::string>& args, const AppSetup& setup) {
    RunResult r;
    std::ostringstream out, err;
    {
        log::LogCapture capture;
        log::set_stdout_enabled(false);
        r.status = run_main(args, out, err, setup);
        log::set_stdout_enabled(true);
        // The lines are copied out while the capture still exists; it ends at the closing brace.
        r.lines = capture.texts();
    }
    r.out = out.str();
    r.err = err.str();
    return r;
}

std::vector<std::string> headless(const Scratch& s, std::vector<std::string> more) {
    std::vector<std::string> args = {"run",        "--headless", "--assets",
                                     assets_dir(), "--data-dir", s.data_dir()};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

int GameRun::count(const std::string& line) const {
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

Json GameRun::pref(const std::string& key) const {
    // The report keeps preferences as an array of key/value entries, hence the search; fields and
    // objects are looked up by name.
    if (report.is_object() && report.contains("prefs"))
        for (const auto& e : report["prefs"])
            if (e["key"] == key) return e["value"];
    return nullptr;
}

Json GameRun::field(const std::string& name) const {
    if (!report.is_object() || !report.contains("fields")) return nullptr;
    return report["fields"].value(name, Json());
}

Json GameRun::object(const std::string& name, const char* member) const {
    if (!report.is_object() || !report.contains("objects") || !report["objects"].contains(name))
        return nullptr;
    return report["objects"][name].value(member, Json());
}

GameRun play_game(int level, const std::vector<std::string>& more) {
    // This folder is deleted on return, so the report has to be read into the result before then.
    Scratch s;
    std::vector<std::string> args = {"run",        "--headless",
                                     "--assets",   std::string(FR_SOURCE_DIR) + "/assets",
                                     "--scene",    "Game",
                                     "--data-dir", s.data_dir(),
                                     "--pref",     "LEVEL_NUMBER=int:" + std::to_string(level),
                                     "--trace",    "audio",
                                     "--report",   s.path("report.json")};
    args.insert(args.end(), more.begin(), more.end());
    // An empty setup keeps the fixture types out, so the game runs with its own types alone.
    const RunResult r = run_app(args, AppSetup{});
    GameRun g;
    g.status = r.status;
    g.err = r.err;
    g.lines = r.lines;
    g.report_text = s.read("report.json");
    // Parsing empty text would throw. Skipping it leaves the report null, and the lookup methods
    // then return null.
    if (!g.report_text.empty()) g.report = Json::parse(g.report_text);
    return g;
}

std::string level_script(const std::string& folder, const std::string& script) {
    return std::string(FR_SOURCE_DIR) + "/tests/levels/" + folder + "/" + script;
}

}  // namespace fr::app::testing
