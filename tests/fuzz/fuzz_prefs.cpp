// Fuzzes the preference store's reader through the real file store: whatever prefs.json holds,
// opening it gives a usable store (a damaged file is moved aside), and a write then succeeds.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/prefs.hpp"
#include "tests/fuzz/fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("fr_fuzz_prefs_" + std::to_string(::getpid()));
    fr::fuzz::quiet_log();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::ofstream(dir / fr::Prefs::k_file_name, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    fr::Prefs store = fr::Prefs::open(dir);
    store.set_int("LEVEL_NUMBER", store.get_int("LEVEL_NUMBER") + 1);
    (void)store.get_string("player_name");
    (void)store.get_float("Sound_Volume", 1.0f);
    return 0;
}
