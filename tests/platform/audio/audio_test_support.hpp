#pragma once
// Test support: a temporary assets folder holding WAV clips of chosen lengths.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/audio/wav.hpp"
#include "platform/core/run_context.hpp"

namespace fr::audio::test {

/// A run whose assets folder is a fresh folder for one test, and clips written into it; the
/// test's world is made in run().
class TempAssets {
  public:
    TempAssets() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = std::filesystem::path(::testing::TempDir()) /
               (std::string("fr_audio_") + info->test_suite_name() + "_" + info->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_ / "sounds");
        run_.set_assets_dir(dir_);
    }
    ~TempAssets() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    TempAssets(const TempAssets&) = delete;
    TempAssets& operator=(const TempAssets&) = delete;

    /// Writes sounds/<name>.wav of `seconds` at 8 kHz; returns its asset path.
    std::string clip(const std::string& name, double seconds) {
        std::string path = "sounds/" + name + ".wav";
        auto bytes = make_wav_bytes(8000, static_cast<std::uint64_t>(seconds * 8000));
        std::ofstream(dir_ / path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    const std::filesystem::path& dir() const { return dir_; }
    RunContext& run() { return run_; }

  private:
    RunContext run_;
    std::filesystem::path dir_;
};

}  // namespace fr::audio::test
