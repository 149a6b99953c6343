// Cost of the preference store's save at the end of a frame: twenty coin pickups set the total,
// then the frame's one durable write (temp file, fsync, rename, directory fsync) on a real data
// directory. Reports heap allocations per saving frame (the target is 0) and file writes.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "bench/common/alloc_counter.hpp"
#include "platform/core/prefs.hpp"

namespace {

void BM_PrefsFrameSave(benchmark::State& state) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "fr_bench_prefs_XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) {
        state.SkipWithError("cannot make a temporary directory");
        return;
    }
    const std::filesystem::path dir = tmpl;
    {
        fr::Prefs store = fr::Prefs::open(dir);
        store.set_int("LEVEL_NUMBER", 7);
        store.set_float("Sound_Volume", 0.5f);
        store.set_string("player_name", "Ann");
        store.set_int("COINS", 0);
        store.flush();  // the buffer reaches its size

        std::uint64_t frames = 0;
        const std::uint64_t writes_before = store.file_writes();
        const std::uint64_t before = fr::bench::allocations();
        for (auto _ : state) {
            for (int coin = 0; coin < 20; ++coin) store.set_int("COINS", store.get_int("COINS") + 1);
            if (!store.flush()) state.SkipWithError("the store could not be saved");
            ++frames;
        }
        const std::uint64_t allocations = fr::bench::allocations() - before;
        state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
        state.counters["writes_per_frame"] =
            static_cast<double>(store.file_writes() - writes_before) / static_cast<double>(frames);
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_PrefsFrameSave)->Unit(benchmark::kMicrosecond);

}  // namespace
