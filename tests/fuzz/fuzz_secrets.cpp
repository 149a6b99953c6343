// Fuzzes the settings/secrets reader: ~/.config/fruitroll/secrets.json with any content is read or
// ignored with a warning; the game's service configuration is always usable afterwards.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/run_context.hpp"
#include "services/service_config.hpp"
#include "tests/fuzz/fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path home =
        std::filesystem::temp_directory_path() / ("fr_fuzz_secrets_" + std::to_string(::getpid()));
    static const bool ready = [] {
        fr::fuzz::quiet_log();
        std::filesystem::create_directories(home / "fruitroll");
        ::setenv("XDG_CONFIG_HOME", home.c_str(), 1);
        for (const char* v : {"FRUITROLL_TRACKING_KEY", "FRUITROLL_TRACKING_HOST", "FRUITROLL_GEO_URL",
                              "FRUITROLL_AD_SDK_KEY"})
            ::unsetenv(v);
        return true;
    }();
    (void)ready;
    {
        std::ofstream out(fr::services::secrets_file_path(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    std::filesystem::permissions(fr::services::secrets_file_path(),
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    fr::RunContext run;  // each input is read as a fresh run reads it
    const fr::services::ServiceConfig& c = fr::services::service_config(run);
    (void)c;
    return 0;
}
