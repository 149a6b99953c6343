#pragma once
// Test support for the app: fixture-only component types, a helper that drives run_main()
// in-process and hands back its status, output, log lines and parsed report, and one that plays
// the shipped game scene at a level (the level proofs and the per-mechanic level tests use it).

#include <filesystem>
#include <string>
#include <vector>

#include "app/app_setup.hpp"
#include "app/report_json.hpp"
#include "platform/core/component.hpp"
#include "platform/core/type_info.hpp"
#include "platform/math/color.hpp"

namespace fr::app::testing {

/// Logs what it sees each frame ("Probe down frame 31 at (270.0, 480.0)", …), walks randomly
/// along x (so the seed shows in its position) and can quit, load a scene or destroy an object
/// at a chosen frame.
class Probe : public Component {
  public:
    int Count = 0;
    float Speed = 1;
    std::string Note;
    Ref<SceneObject> Target;
    Ref<SceneObject> Doomed;
    std::vector<Vec3> Points;
    Color Tint;
    int Marker_Frame = -1;
    int Quit_Frame = -1;
    int Destroy_Frame = -1;
    int Load_Frame = -1;
    std::string Load_Scene;
    bool Random_Walk = false;

    static void describe(TypeInfo<Probe>& t);
    void start() override;
    void update() override;

  private:
    float last_axis_ = 0;
};

/// A plain value holder.
class Counter : public Component {
  public:
    int Value = 0;
    static void describe(TypeInfo<Counter>& t);
};

/// A stand-in text label, read by the label reader the tests install.
class FixtureLabel : public Component {
  public:
    std::string text;
    static void describe(TypeInfo<FixtureLabel>& t);
};

/// Registered but never placed in a scene.
class Lonely : public Component {
  public:
    int x = 0;
    static void describe(TypeInfo<Lonely>& t);
};

/// Registers the fixture types and the FixtureLabel reader.
AppSetup fixture_setup();

std::string fixtures_dir();  // tests/fixtures/app
std::string assets_dir();    // tests/fixtures/app/assets

struct RunResult {
    int status = -1;
    std::string out, err;
    std::vector<std::string> lines;  // log lines (text without prefix), in order
    bool has_line(const std::string& fragment) const;
    /// Index of the first line containing fragment, or -1.
    int line_index(const std::string& fragment) const;
};

/// A scratch folder for one test (data dirs, reports, scripts); removed at the end.
class Scratch {
  public:
    Scratch();
    ~Scratch();
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    std::string write(const std::string& name, const std::string& text) const;
    std::string read(const std::string& name) const;
    std::string data_dir() const { return path("data"); }

  private:
    std::filesystem::path dir_;
};

/// Calls run_main(args) with the fixture setup; the default stdout log sink is silenced while
/// it runs and the lines are captured instead.
RunResult run_app(const std::vector<std::string>& args);
/// The same with a setup of the caller's (fixture_setup() plus a window hook, say).
RunResult run_app(const std::vector<std::string>& args, const AppSetup& setup);

/// "run --headless --assets <fixtures> --data-dir <scratch data>" followed by `more`.
std::vector<std::string> headless(const Scratch& s, std::vector<std::string> more);

/// One headless run of the shipped game scene, with its log lines and parsed report.
struct GameRun {
    int status = -1;
    std::string err;
    std::vector<std::string> lines;  // log lines (text without prefix), in order
    Json report;                     // null when no report was written
    std::string report_text;

    /// How many log lines equal `line` exactly.
    int count(const std::string& line) const;
    bool has(const std::string& line) const { return count(line) > 0; }
    /// The stored value of a preference key, or null.
    Json pref(const std::string& key) const;
    /// A --field value, or null.
    Json field(const std::string& name) const;
    /// A member of a --object entry ("found", "active", "position", "rotation", "label"), or null.
    Json object(const std::string& name, const char* member) const;
};

/// Plays assets/scenes/Game with the saved level index `level` on a fresh data folder, tracing
/// audio, and writes the report; `more` adds arguments (--input, --seconds, --field, --object, …).
GameRun play_game(int level, const std::vector<std::string>& more);

/// Path of a level proof: tests/levels/<folder>/<script>.
std::string level_script(const std::string& folder, const std::string& script);

}  // namespace fr::app::testing
