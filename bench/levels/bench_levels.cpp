// bench_levels: the shipped game, level by level, as a player meets it.
//
// BM_LevelAllocs/NN_name plays environment NN of the game scene (assets/build.json's "Game") from a
// fresh data folder with the level's winning input script (tests/levels/NN_name/win.json): the
// start tap, the scripted taps on walkers, lifts and runners, the drags that roll the ball through
// its coins and fruit. Sound goes to OpenAL's loopback device, mixed every frame as a phone's
// would be for its speaker
// (the silent recording backend when the machine has no OpenAL). The clock is long and the lives
// many, so the attempt runs until the script wins it. Counted are the frames from one second
// after the start tap up to the last frame before the outcome (the win's dialogs, reports and
// saved progress are not steady play):
//   allocs_per_frame   heap allocations per steady frame (target 0), over the frames that wrote
//                      no log line (log lines build their text on the heap, and are allowed to)
//   steady_allocs      their total (scripts/bench holds it to exactly 0: an average can round
//                      a few allocations away)
//   worst_frame        the most allocations of one of those frames
//   steady_bullet_allocs  blocks Bullet's allocations took new from the system in those frames
//                      (target 0; Bullet allocates through the physics heap, which recycles
//                      freed blocks, and not through operator new, so allocs_per_frame misses it)
//   steady_mallocs     every C heap allocation of the main thread in those frames (target 0):
//                      malloc and its family, which operator new, the physics heap, OpenAL
//                      and the C library all end in (bench/common/malloc; absent in sanitizer
//                      builds, whose runtime owns malloc)
//   steady_bullet_requests  Bullet's allocations in those frames, recycled blocks included (what
//                      went to the system before Bullet's blocks were recycled)
//   frames, pickups    counted frames; points scored and coins added in them
//   logging_frames     counted frames that wrote a log line (a runner's debug lines), with
//   allocs_logging     the allocations of those frames, lines and all
//   us_per_frame       the average cost of a counted frame
// BM_GameSceneLoad: loading the game scene into a new world from a fresh data folder (the
// scene file read, parsed and built, every component woken and enabled), in milliseconds.
// BM_GameSceneJson/engine and /library: the game scene's JSON (the scene file, its level files and
// the shared template files) read into documents by the engine's reader (parse_json_text, whose
// quick path takes these files) and by the JSON library's own parser, with bytes per second.
// FR_ALLOC_TRACE=N prints the stacks of the first N counted allocations (bench/common).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/input_map_file.hpp"
#include "app/input_script.hpp"
#include "app/register_types.hpp"
#include "bench/common/alloc_counter.hpp"
#include "bench/common/bullet/bullet_alloc_counter.hpp"
#include "bench/common/malloc/malloc_counter.hpp"
#include "game/flow/game_manager.hpp"
#include "platform/audio/audio_system.hpp"
#include "platform/audio/openal_backend.hpp"
#include "platform/core/file_read.hpp"
#include "platform/core/json_reader.hpp"
#include "platform/core/log.hpp"
#include "platform/core/prefs.hpp"
#include "platform/core/run_context.hpp"
#include "platform/core/scene_library.hpp"
#include "platform/core/type_registry.hpp"
#include "platform/core/world.hpp"

namespace {

using namespace fr;
namespace fs = std::filesystem;

constexpr float k_dt = 1.0f / 60.0f;
// The loopback device's rate, and the sound frames mixed per game frame.
constexpr int k_mix_rate = 48000;
constexpr int k_mix_frames_per_frame = k_mix_rate / 60;
constexpr Vec2 k_screen{540, 960};
const fs::path k_source = FR_SOURCE_DIR;
const std::string k_assets = (k_source / "assets").string();

/// A data folder of its own, removed afterwards: every run starts as a fresh install.
class FreshDataDir {
  public:
    FreshDataDir() {
        std::string pattern = (fs::temp_directory_path() / "fr_bench_levels_XXXXXX").string();
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~FreshDataDir() {
        std::error_code ignored;
        if (!path_.empty()) fs::remove_all(path_, ignored);
    }
    FreshDataDir(const FreshDataDir&) = delete;
    FreshDataDir& operator=(const FreshDataDir&) = delete;
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

/// The game as the app sets it up: every type registered, the build list, the input keys.
struct Game {
    TypeRegistry registry;
    std::shared_ptr<SceneLibrary> library;
    std::string error;

    Game() {
        app::register_all_types(registry);
        library = std::make_shared<SceneLibrary>(registry, k_assets);
        if (!library->load_build_list(error)) library.reset();
    }
    /// A world of the run `run`, whose assets folder becomes the shipped one.
    std::unique_ptr<World> make_world(RunContext& run) const {
        run.set_assets_dir(k_assets);
        auto world = std::make_unique<World>(run);
        world->input().set_screen_size(k_screen);
        world->set_scene_library(library);
        app::load_input_map(*world, k_assets);
        return world;
    }
};

void BM_Level(benchmark::State& state, const std::string& folder, int level) {
    log::set_stdout_enabled(false);
    Game game;
    if (!game.library) {
        state.SkipWithError(("the build list did not load: " + game.error).c_str());
        return;
    }
    std::string error;
    auto script =
        app::load_input_script((k_source / "tests/levels" / folder / "win.json").string(), k_screen, error);
    if (!script) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::uint64_t counted_frames = 0, allocations = 0, worst = 0, pickups = 0;
    std::uint64_t logging_frames = 0, logging_allocations = 0, lines = 0;
    std::uint64_t bullet_allocations = 0, bullet_requests = 0, mallocs = 0;
    bench::count_mallocs_on_this_thread();
    double seconds = 0;
    struct CountLines {
        int token;
        ~CountLines() { log::remove_sink(token); }
    } count_lines{log::add_sink([&lines](const log::Line&) { ++lines; })};
    std::vector<float> mix(2 * k_mix_frames_per_frame);
    for (auto _ : state) {
        FreshDataDir data;
        Prefs store = Prefs::open(data.path());
        RunContext run(store);
        store.set_int("LEVEL_NUMBER", level);
        run.seed(1);
        auto world = game.make_world(run);
        std::string why;
        audio::OpenAlBackend* loopback = nullptr;
        if (auto al = audio::OpenAlBackend::open_loopback(k_mix_rate, why)) {
            loopback = al.get();
            world->system<audio::AudioSystem>().set_backend(std::move(al));
        }
        if (!world->load_scene_now("Game")) {
            state.SkipWithError("the game scene did not load");
            break;
        }
        auto* gm = world->find_component<game::Game_Manager>();
        if (!gm) {
            state.SkipWithError("the game scene has no Game_Manager");
            break;
        }
        // Read at set-up, in the first frame: the attempt outlasts any slow script.
        gm->LevelTime.assign(gm->All_Environment_Obj.size(), 1e6f);
        app::InputPlayer player(*script);
        bool started = false, ended = false;
        std::uint64_t count_from = 0;
        for (std::uint64_t frame = 1; frame <= player.last_frame() + 600 && !ended; ++frame) {
            if (!player.feed(*world, frame, error)) {
                state.SkipWithError(error.c_str());
                return;
            }
            const bool counting = count_from != 0 && frame >= count_from;
            const float score = gm->Current_Score;
            const int coins = store.get_int("COINS");
            const std::uint64_t lines_before = lines;
            const std::uint64_t before = bench::allocations();
            const std::uint64_t bullet_before = bench::bullet_allocations();
            const std::uint64_t requests_before = bench::bullet_requests();
            const std::uint64_t mallocs_before = bench::mallocs();
            const auto t0 = std::chrono::steady_clock::now();
            {
                std::optional<bench::AllocationTrace> trace;
                if (counting) trace.emplace();
                world->step_frame(k_dt);
            }
            const auto t1 = std::chrono::steady_clock::now();
            // The frame's sound mixed, as a phone's mixer thread would meanwhile: outside the
            // counts, which are the main thread's (the mix recycles OpenAL's source updates).
            if (loopback) loopback->render_into(mix.data(), k_mix_frames_per_frame);
            const std::uint64_t made = bench::allocations() - before;
            const std::uint64_t bullet_made = bench::bullet_allocations() - bullet_before;
            const std::uint64_t bullet_asked = bench::bullet_requests() - requests_before;
            const std::uint64_t malloced = bench::mallocs() - mallocs_before;
            if (!started && gm->IS_GAME_RUNNING) {
                started = true;
                count_from = frame + 60;
                gm->Check_Point_Life = 1 << 20;
            }
            // The outcome frame (dialogs, reports, the saved progress) is not steady play.
            if (started && !gm->IS_GAME_RUNNING) ended = true;
            if (!counting || ended) continue;
            ++counted_frames;
            if (lines != lines_before) {
                ++logging_frames;
                logging_allocations += made;
            } else {
                allocations += made;
                worst = std::max(worst, made);
                bullet_allocations += bullet_made;
                bullet_requests += bullet_asked;
                mallocs += malloced;
            }
            seconds += std::chrono::duration<double>(t1 - t0).count();
            pickups += static_cast<std::uint64_t>(std::max(0.0f, gm->Current_Score - score)) +
                       (store.get_int("COINS") != coins ? 1u : 0u);
        }
        if (!started) state.SkipWithError("the start tap did not start the attempt");
    }
    log::set_stdout_enabled(true);
    const double frames = static_cast<double>(std::max<std::uint64_t>(counted_frames, 1));
    const double quiet = static_cast<double>(std::max<std::uint64_t>(counted_frames - logging_frames, 1));
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / quiet;
    state.counters["steady_allocs"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
    state.counters["steady_bullet_allocs"] =
        static_cast<double>(bullet_allocations) / static_cast<double>(state.iterations());
    if (bench::mallocs_counted())
        state.counters["steady_mallocs"] =
            static_cast<double>(mallocs) / static_cast<double>(state.iterations());
    state.counters["steady_bullet_requests"] =
        static_cast<double>(bullet_requests) / static_cast<double>(state.iterations());
    state.counters["logging_frames"] = static_cast<double>(logging_frames);
    state.counters["allocs_logging"] = static_cast<double>(logging_allocations);
    state.counters["worst_frame"] = static_cast<double>(worst);
    state.counters["frames"] = static_cast<double>(counted_frames) / static_cast<double>(state.iterations());
    state.counters["pickups"] = static_cast<double>(pickups) / static_cast<double>(state.iterations());
    state.counters["us_per_frame"] = seconds * 1e6 / frames;
}

void BM_GameSceneLoad(benchmark::State& state) {
    log::set_stdout_enabled(false);
    Game game;
    if (!game.library) {
        state.SkipWithError(("the build list did not load: " + game.error).c_str());
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto data = std::make_unique<FreshDataDir>();
        auto store = std::make_unique<Prefs>(Prefs::open(data->path()));
        auto run = std::make_unique<RunContext>(*store);
        auto world = game.make_world(*run);
        state.ResumeTiming();
        const bool loaded = world->load_scene_now("Game");
        state.PauseTiming();
        if (!loaded) state.SkipWithError("the game scene did not load");
        world.reset();
        run.reset();
        store.reset();
        data.reset();
        state.ResumeTiming();
        if (!loaded) break;
    }
    log::set_stdout_enabled(true);
}
BENCHMARK(BM_GameSceneLoad)->Unit(benchmark::kMillisecond);

void BM_GameSceneJson(benchmark::State& state, bool engine) {
    std::vector<std::string> texts;
    std::size_t bytes = 0;
    std::vector<fs::path> files = {fs::path(k_assets) / "scenes" / "Game.json"};
    for (const char* folder : {"levels", "templates"})
        for (const auto& entry : fs::directory_iterator(fs::path(k_assets) / folder))
            if (entry.path().extension() == ".json") files.push_back(entry.path());
    for (const fs::path& file : files) {
        std::string error;
        auto text = read_input_file(file, error);
        if (!text) {
            state.SkipWithError(error.c_str());
            return;
        }
        bytes += text->size();
        texts.push_back(std::move(*text));
    }
    for (auto _ : state) {
        for (const std::string& text : texts) {
            if (engine) {
                JsonRead read = parse_json_text(text, "bench");
                if (!read) state.SkipWithError(read.error.c_str());
                benchmark::DoNotOptimize(read.value);
            } else {
                Json document = Json::parse(text);
                benchmark::DoNotOptimize(document);
            }
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes * state.iterations()));
    state.counters["files"] = static_cast<double>(texts.size());
}
BENCHMARK_CAPTURE(BM_GameSceneJson, engine, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GameSceneJson, library, false)->Unit(benchmark::kMillisecond);

/// One BM_LevelAllocs per proving folder tests/levels/NN_name, in folder order.
void register_levels() {
    std::vector<std::string> folders;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(k_source / "tests/levels", ec))
        if (entry.is_directory() && fs::exists(entry.path() / "win.json"))
            folders.push_back(entry.path().filename().string());
    std::sort(folders.begin(), folders.end());
    for (const std::string& f : folders) {
        std::size_t digits = 0;
        while (digits < f.size() && std::isdigit(static_cast<unsigned char>(f[digits]))) ++digits;
        if (digits == 0) continue;
        const int level = std::stoi(f.substr(0, digits));
        benchmark::RegisterBenchmark(("BM_LevelAllocs/" + f).c_str(),
                                     [f, level](benchmark::State& s) { BM_Level(s, f, level); })
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    }
}

}  // namespace

int main(int argc, char** argv) {
    register_levels();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
