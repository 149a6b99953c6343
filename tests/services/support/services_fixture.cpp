/*
 * Gives each services test its own process state, then offers helpers that step a world and search
 * the captured log. SetUp redirects the configuration folder, creates the store and starts the
 * first run; TearDown releases the process-wide hooks before it drops the runs and the store.
 * set_env and configure_services both end in reload(), so the newest run sees the changed
 * environment.
 */
#include "services_fixture.hpp"

#include <cstdlib>
#include <iostream>
#include <random>

#include "platform/core/trace.hpp"
#include "platform/device/advertising_id.hpp"
#include "platform/device/device_info.hpp"
#include "services/hv_api_helpers.hpp"
#include "services/hv_api_manager.hpp"
#include "services/service_config.hpp"

namespace fr::services::testing {

namespace {
const char* const k_vars[] = {"FRUITROLL_TRACKING_KEY", "FRUITROLL_TRACKING_HOST", "FRUITROLL_GEO_URL",
                              "FRUITROLL_AD_SDK_KEY", "FRUITROLL_ADVERTISING_ID"};
}

void ServicesTest::SetUp() {
    std::random_device rd;
    temp_dir = std::filesystem::temp_directory_path() /
               ("fr_services_" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(temp_dir / "config");
    ::setenv("XDG_CONFIG_HOME", (temp_dir / "config").c_str(), 1);
    // Values inherited from the calling shell would otherwise reach the run created below.
    for (const char* v : k_vars) ::unsetenv(v);
    // The store has to exist before new_run(), which builds the run context on it.
    store_.emplace(Prefs::in_memory());
    new_run();
    // The lambda captures the fixture, so a test moves the clock by assigning clock_seconds;
    // TearDown must remove it before the fixture dies.
    HVAPIManager::set_clock([this] { return clock_seconds; });
    device::set_advertising_id_source([] { return device::AdvertisingIdAnswer{k_test_idfa, true, ""}; });
    log::set_stdout_enabled(false);
    logs.emplace();
}

void ServicesTest::new_run() {
    runs_.push_back(std::make_unique<RunContext>(*store_));
    device::AppIdentity app;
    app.identifier = "com.fruitroll.test";
    app.version = "9.9";
    device::set_app_identity(run(), app);
}

void ServicesTest::TearDown() {
    if (HasFailure() && logs) {
        std::cout << "---- captured log lines ----\n";
        for (const auto& l : logs->lines()) std::cout << log::format_line(l, false) << "\n";
    }
    logs.reset();
    log::set_stdout_enabled(true);
    trace::disable_all();
    for (const char* v : k_vars) ::unsetenv(v);
    // The error_code overload keeps a failed removal from throwing out of TearDown.
    std::error_code ec;
    std::filesystem::remove_all(temp_dir, ec);
    HVAPIManager::set_clock({});
    device::set_advertising_id_source({});
    while (!runs_.empty()) runs_.pop_back();
    // Goes after the runs, newest first, because they were built on this store.
    store_.reset();
    ::unsetenv("XDG_CONFIG_HOME");
}

void ServicesTest::set_env(const char* name, std::optional<std::string> value) {
    if (value) {
        ::setenv(name, value->c_str(), 1);
    } else {
        ::unsetenv(name);
    }
    reload();
}

void ServicesTest::configure_services(const std::string& base_url) {
    ::setenv("FRUITROLL_TRACKING_KEY", k_test_key, 1);
    ::setenv("FRUITROLL_TRACKING_HOST", base_url.c_str(), 1);
    ::setenv("FRUITROLL_GEO_URL", base_url.c_str(), 1);
    reload();
}

void ServicesTest::reload() {
    reload_service_config(run());
    HVAPIHelpers::reload_key(run());
}

bool ServicesTest::run_until(World& world, const std::function<bool()>& done, int max_frames) {
    for (int i = 0; i < max_frames; ++i) {
        if (done()) return true;
        world.step_frame(1.0f / 60);
    }
    // Checks once more, so a condition met by the very last frame still counts.
    return done();
}

void ServicesTest::step(World& world, int frames) {
    for (int i = 0; i < frames; ++i) world.step_frame(1.0f / 60);
}

std::vector<std::string> ServicesTest::lines_with(std::string_view fragment) const {
    std::vector<std::string> out;
    for (const auto& l : logs->lines())
        if (l.text.find(fragment) != std::string::npos) out.push_back(l.text);
    return out;
}

// Matches the whole line, unlike lines_with(); tests compare two results to prove the order of
// lines.
int ServicesTest::index_of(std::string_view text) const {
    const auto& lines = logs->lines();
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].text == text) return static_cast<int>(i);
    return -1;
}

}  // namespace fr::services::testing
