/*
 * Plays a scene for a number of fixed-length frames with scripted input and turns the outcome into
 * files and an exit code. run_headless() settles names, report folder, script and scene before it
 * opens the preference store, then builds the run context, the world inside it and the log watch,
 * and steps frames until the budget, a matching log line or a quit request ends them. The
 * screenshot and the report read the world in its final state, so both come after the loop. The
 * file writers and the network setup can also be called from outside.
 */
#include "app/headless_runner.hpp"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>

#include "app/input_map_file.hpp"
#include "app/input_script.hpp"
#include "app/label_text.hpp"
#include "app/report_json.hpp"
#include "app/run_report.hpp"
#include "app/run_setup.hpp"
#include "app/run_trace.hpp"
#include "app/state_hash.hpp"
#include "app/window_driver.hpp"
#include "platform/core/log.hpp"
#include "platform/core/prefs.hpp"
#include "platform/core/random.hpp"
#include "platform/core/scene_library.hpp"
#include "platform/core/world.hpp"
#include "platform/net/net_system.hpp"
#include "platform/ui/safe_area.hpp"

namespace fr::app {
namespace {

namespace fs = std::filesystem;

// The step is a constant and not measured time, so the same frame count gives the same game time:
// 600 frames are 10 s.
constexpr float k_frame_seconds = 1.0f / 60.0f;

// Ties a log sink to a scope. The token is what removes the sink again, so copying is deleted: two
// owners would remove it twice.
class ScopedSink {
  public:
    explicit ScopedSink(log::Sink sink) : token_(log::add_sink(std::move(sink))) {}
    ~ScopedSink() { log::remove_sink(token_); }
    ScopedSink(const ScopedSink&) = delete;
    ScopedSink& operator=(const ScopedSink&) = delete;

  private:
    int token_;
};

/// Writes the text next to `path`, then renames it over `path`. The message names the first
/// fault (cleaning up the temporary file after it must not replace its reason).
bool write_file(const std::string& path, const std::string& text, std::string& error,
                const std::string& what = "the report") {
    // The temporary file sits in the target's own folder, so the rename can replace the target in
    // one step and a failed write leaves the old file as it was.
    const std::string tmp = path + ".tmp";
    {
        // Cleared first, so that a reason left by an earlier call is not reported; zero after a
        // failure means no reason is known and the message ends at the path.
        errno = 0;
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        if (!f || !(f << text) || !(f.flush())) {
            const int why = errno;
            error = "cannot write " + what + " " + path +
                    (why != 0 ? ": " + std::string(std::strerror(why)) : "");
            std::error_code ignored;
            fs::remove(tmp, ignored);
            return false;
        }
    }
    std::error_code ec;
    fs::rename(tmp, path, ec);
    if (ec) {
        error = "cannot write " + what + " " + path + ": " + ec.message();
        std::error_code ignored;
        fs::remove(tmp, ignored);
        return false;
    }
    return true;
}

}  // namespace

void make_net_reproducible(World& world, double wait_seconds) {
    // Headless frames run far faster than web replies arrive; answering each request in the
    // frame after it was sent keeps a run reproducible whatever the network's speed.
    // The wait is bounded per request (--net-wait): a server that never answers costs a run a few
    // seconds, not the client's full timeouts.
    {
        auto& net_system = net::NetSystem::of(world);
        net::RestClientOptions net_options = net::NetSystem::default_options();
        // The bound can only shorten the defaults: 3 s becomes 3000 ms, and a default below that
        // stays. Rounding to milliseconds keeps fractions, so 0.25 s is 250 ms.
        const auto bound = std::chrono::milliseconds(std::llround(wait_seconds * 1000));
        net_options.connect_timeout = std::min(net_options.connect_timeout, bound);
        net_options.total_timeout = std::min(net_options.total_timeout, bound);
        net_system.set_options(net_options);
        net_system.set_wait_for_replies(true);
    }
}

int write_run_report(const ReportContext& ctx, std::ostream& out, std::ostream& err) {
    std::vector<std::string> errors;
    auto report = build_report(ctx, errors);
    // A null report must come with at least one message, because errors.back() is read without a
    // check.
    if (!report) {
        for (std::size_t i = 0; i + 1 < errors.size(); ++i) err << "fruitroll: " << errors[i] << '\n';
        err << "fruitroll: " << errors.back() << '\n';
        return 2;
    }
    const std::string text = report_json_text(*report);
    if (ctx.options.report_path == "-") {
        out << text;
        out.flush();
        return 0;
    }
    std::string error;
    if (!write_file(ctx.options.report_path, text, error)) {
        err << "fruitroll: " << error << '\n';
        return 2;
    }
    return 0;
}

bool write_whole_file(const std::string& path, const std::string& text, const std::string& what,
                      std::string& error) {
    return write_file(path, text, error, what);
}

int run_headless(const RunOptions& given, const AppSetup& setup, std::ostream& out, std::ostream& err) {
    auto fail = [&err](const std::string& message) {
        err << "fruitroll: " << message << '\n';
        err.flush();
        return 2;
    };

    // 1. registry, names, script, scene
    RunTypes types = make_run_types(setup);
    const std::unique_ptr<TypeRegistry>& registry = types.registry;
    const LabelTextReaders& labels = types.labels;

    if (std::string name_error = check_query_names(given, *registry, err); !name_error.empty())
        return fail(name_error);
    // Checked before any frame is played, so a long run is not lost to a mistyped folder. A bare
    // file name has an empty parent, which means the current folder and passes.
    if (!given.report_path.empty() && given.report_path != "-") {
        fs::path parent = fs::path(given.report_path).parent_path();
        std::error_code ec;
        if (!parent.empty() && !fs::is_directory(parent, ec))
            return fail("--report " + given.report_path + ": the folder " + parent.string() +
                        " does not exist");
    }
    // The script first: its "start" header (a recorded play's seed, scene, screen, preferences…)
    // fills in what the command line leaves open.
    InputScript script;
    if (!given.input_path.empty()) {
        std::string error;
        const Vec2 asked{static_cast<float>(given.screen_width), static_cast<float>(given.screen_height)};
        auto loaded = load_input_script(given.input_path, asked, error, !given.screen_given);
        if (!loaded) return fail(error);
        script = std::move(*loaded);
    }
    // From here on the merged options count; given is still used where only the command line's own
    // values matter.
    const RunOptions options = script.start ? with_script_start(given, *script.start) : given;
    if (std::string bad = check_safe_area(options); !bad.empty()) return fail(bad);
    const Vec2 screen{static_cast<float>(options.screen_width), static_cast<float>(options.screen_height)};

    auto library = std::make_shared<SceneLibrary>(*registry, options.assets_dir);
    std::string scene_error, scene_note;
    const int scene_index = resolve_scene(options, *library, scene_error, scene_note);
    if (!scene_note.empty()) err << "fruitroll: note: " << scene_note << "\n";
    if (scene_index < 0) return fail(scene_error);

    // 2. the run: assets, prefs, random
    // Without --data-dir a run plays on the player's own save; say so, so a test run that forgot
    // the option is noticed.
    if (options.data_dir.empty())
        err << "fruitroll: note: no --data-dir: this run reads and writes the player's own store "
            << (default_data_dir() / Prefs::k_file_name).string() << "\n";
    // Opened with no presets: the comparison with the script's start below must see what the store
    // held by itself, before write_presets() adds to it.
    Prefs store = open_prefs_with_presets(options.data_dir, {});
    if (script.start) {
        const auto extra = keys_beyond_start(store, *script.start, given.prefs);
        if (!extra.empty()) {
            std::string keys;
            for (const auto& k : extra) keys += (keys.empty() ? "" : ", ") + k;
            err << "fruitroll: note: the store already holds " << keys
                << ", which the script's start does not give: the run may go differently (use a fresh "
                   "--data-dir)\n";
        }
    }
    write_presets(store, options.prefs);
    RunContext run;
    run.set_assets_dir(options.assets_dir);
    run.adopt_prefs(std::move(store));
    run.seed(options.seed);

    // 3. world, traces, until-log, scene
    auto world = std::make_unique<World>(run);
    world->app().debug_tools = options.debug_tools;
    world->input().set_screen_size(screen);
    if (options.safe_area) world->system<ui::SafeAreaSystem>().set_insets(*options.safe_area);
    world->set_scene_library(library);
    load_input_map(*world, options.assets_dir);
    make_net_reproducible(*world, options.net_wait_seconds);
    TraceSession trace(*world, options.trace_kinds, options.trace_time);
    std::optional<std::uint64_t> until_frame;
    // Declared after until_frame and the world, which the sink refers to, so it is removed before
    // either is destroyed, on early returns too.
    std::unique_ptr<ScopedSink> until_sink;
    if (options.until_log) {
        const std::string text = *options.until_log;
        World* w = world.get();
        // Installed before the scene loads, so a match in a line logged while loading counts too
        // and the loop then plays no frame. Only the first match sets until_frame.
        until_sink = std::make_unique<ScopedSink>([&until_frame, text, w](const log::Line& line) {
            if (!until_frame && line.text.find(text) != std::string::npos)
                until_frame = w->time().frame_count();
        });
    }
    if (!world->load_scene_now(scene_index))
        return fail("the scene \"" + library->entry(scene_index).name + "\" did not load");

    // 4. frames
    std::ofstream hashes;
    if (!options.state_hashes_path.empty()) {
        hashes.open(options.state_hashes_path, std::ios::trunc);
        if (!hashes) return fail("--state-hashes " + options.state_hashes_path + ": cannot write the file");
    }
    InputPlayer player(script);
    for (long long played = 0; played < options.frames; ++played) {
        // Tested before each frame, so the frame that matched or asked to quit is completed and is
        // the last one: a match in frame 4 leaves frame 5 unplayed.
        if (until_frame || world->app().quit_requested) break;
        std::string error;
        // frame_count() still stands at the last finished frame, so the one about to run is one
        // higher; its events must be fed before step_frame() plays it.
        if (!player.feed(*world, world->time().frame_count() + 1, error)) return fail(error);
        world->step_frame(k_frame_seconds);
        if (hashes.is_open())
            hashes << world->time().frame_count() << ' ' << world_state_hash(*world) << '\n';
    }
    // Closing flushes what is still buffered, so a full disk may show only now; the stream is
    // therefore tested after it.
    if (hashes.is_open()) {
        hashes.close();
        if (!hashes)
            return fail("--state-hashes " + options.state_hashes_path +
                        ": the file could not be written whole");
    }
    const std::uint64_t frames = world->time().frame_count();
    if (options.until_log && !until_frame)
        err << "fruitroll: note: --until-log \"" << *options.until_log << "\" did not appear in " << frames
            << " frames\n";
    // A run ended by a log match or a quit may well leave script events over, so only a spent
    // budget earns this note.
    if (!until_frame && !world->app().quit_requested && player.last_frame() > frames)
        err << "fruitroll: note: the input script goes on to frame " << player.last_frame()
            << "; the run ended after frame " << frames << '\n';

    if (!options.screenshot_path.empty() && !take_screenshot(*world, options, err)) return 2;

    // 5. report
    if (!options.report_path.empty() &&
        write_run_report({*world, options, run.prefs(), *registry, labels, until_frame}, out, err) != 0)
        return 2;
    return 0;
}

}  // namespace fr::app
