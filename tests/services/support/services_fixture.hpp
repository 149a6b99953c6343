#pragma once
// Test fixture for the publisher layer: a clean process state per test.
//
// Each test starts like a fresh run: a run context of its own (an in-memory preference store, the
// repository's assets, empty hubs, fresh SDK stand-ins, coordinator and tracking-client state as a
// new run has them, no cached settings asset or configuration); the secrets come only from the
// environment the test sets (XDG_CONFIG_HOME points at an empty temporary folder, so no user's
// secrets file is read); an in-memory preference store; a fixed UTC clock; a fixed advertising
// identifier; a fixed application identity; every log line captured (stdout silenced, the lines
// are printed when the test fails).

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/log.hpp"
#include "platform/core/prefs.hpp"
#include "platform/core/run_context.hpp"
#include "platform/core/world.hpp"

namespace fr::services::testing {

/// The signing key of the tests (not a real key).
inline constexpr const char* k_test_key = "T3st-Key_16char!";
inline constexpr const char* k_test_idfa = "11111111-2222-3333-4444-555555555555";

class ServicesTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    /// Sets (or with nullopt unsets) a FRUITROLL_* variable and reloads the configuration.
    void set_env(const char* name, std::optional<std::string> value);
    /// Points the tracking and geolocation settings at `base_url` with the test key.
    void configure_services(const std::string& base_url);
    /// Reads the run's configuration and key again after environment changes.
    void reload();
    /// Starts the next run on the same device: a fresh run context on the same preference store
    /// (the earlier runs stay alive, so their worlds may still be stepped or destroyed).
    void new_run();

    /// Steps frames of `world` until `done()` or `max_frames` frames; true when done.
    static bool run_until(World& world, const std::function<bool()>& done, int max_frames = 2'000'000);
    static void step(World& world, int frames = 1);

    /// Texts of the captured lines that contain `fragment`, in order.
    std::vector<std::string> lines_with(std::string_view fragment) const;
    /// Index of the first captured line equal to `text`, or -1.
    int index_of(std::string_view text) const;

    /// The test's current run: worlds of the test are made in it (`World world{run()};`).
    RunContext& run() { return *runs_.back(); }
    /// The device's preference store (in memory), shared by the test's runs.
    Prefs& prefs() { return *store_; }

    std::int64_t clock_seconds = 1'767'225'600;  // 2026-01-01T00:00:00Z
    std::filesystem::path temp_dir;
    std::optional<log::LogCapture> logs;

  private:
    std::optional<Prefs> store_;
    std::vector<std::unique_ptr<RunContext>> runs_;  // in the order they started
};

}  // namespace fr::services::testing
