// The OpenAL backend on OpenAL Soft's loopback device: what a source plays is heard — at its
// pitch, at its volume, under the master volume, looping or ending — measured on the mixed
// samples themselves.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>

#include "audio_test_support.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/audio/audio_system.hpp"
#include "platform/audio/openal_backend.hpp"
#include "platform/core/log.hpp"
#include "platform/core/world.hpp"

using namespace fr;
using namespace fr::audio;

namespace {

constexpr int k_rate = 48000;

void put16(std::vector<std::uint8_t>& b, unsigned v) {
    b.push_back(static_cast<std::uint8_t>(v & 0xFF));
    b.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}
void put32(std::vector<std::uint8_t>& b, unsigned v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

/// Writes a mono 16-bit sine of `hz` lasting `seconds` at 44.1 kHz (so OpenAL resamples it).
std::string write_sine(const test::TempAssets& assets, const std::string& name, double hz, double seconds) {
    const int rate = 44100;
    const auto n = static_cast<unsigned>(seconds * rate);
    std::vector<std::uint8_t> b;
    for (char c : std::string("RIFF")) b.push_back(static_cast<std::uint8_t>(c));
    put32(b, 36 + n * 2);
    for (char c : std::string("WAVEfmt ")) b.push_back(static_cast<std::uint8_t>(c));
    put32(b, 16);
    put16(b, 1);
    put16(b, 1);
    put32(b, rate);
    put32(b, rate * 2);
    put16(b, 2);
    put16(b, 16);
    for (char c : std::string("data")) b.push_back(static_cast<std::uint8_t>(c));
    put32(b, n * 2);
    for (unsigned i = 0; i < n; ++i) {
        const double s = 0.5 * std::sin(2.0 * 3.14159265358979 * hz * i / rate);
        put16(b, static_cast<unsigned>(static_cast<std::int16_t>(std::lround(s * 32767))) & 0xFFFF);
    }
    const std::string path = "sounds/" + name + ".wav";
    std::ofstream(assets.dir() / path, std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    return path;
}

struct Heard {
    double hz = 0;   // from zero crossings of the left channel
    double rms = 0;  // of the left channel
};

Heard listen(const std::vector<float>& stereo) {
    Heard h;
    const std::size_t frames = stereo.size() / 2;
    if (frames < 2) return h;
    int crossings = 0;
    double sum = 0;
    for (std::size_t i = 0; i < frames; ++i) {
        const float s = stereo[2 * i];
        sum += static_cast<double>(s) * s;
        if (i > 0 && (stereo[2 * (i - 1)] < 0) != (s < 0)) ++crossings;
    }
    h.rms = std::sqrt(sum / static_cast<double>(frames));
    h.hz = crossings / 2.0 / (static_cast<double>(frames) / k_rate);
    return h;
}

class OpenAlTest : public ::testing::Test {
  protected:
    OpenAlTest() {
        std::string error;
        auto b = OpenAlBackend::open_loopback(k_rate, error);
        if (!b) {
            why_ = error;
            return;
        }
        backend_ = b.get();
        world.system<AudioSystem>().set_backend(std::move(b));
    }
    AudioSource& source(const std::string& clip) {
        auto& s = world.create_object("Speaker").add_component<AudioSource>();
        s.set_clip({clip});
        return s;
    }
    /// Mixes `seconds` of output, skipping the first 20 ms (the voice's fade-in).
    Heard hear(double seconds) {
        backend_->render(k_rate / 50);
        return listen(backend_->render(static_cast<int>(seconds * k_rate)));
    }

    test::TempAssets assets;
    World world{assets.run()};
    OpenAlBackend* backend_ = nullptr;
    std::string why_;
};

#define REQUIRE_LOOPBACK() \
    if (!backend_) GTEST_SKIP() << "OpenAL Soft's loopback device is not available: " << why_

}  // namespace

// Opening plays every ready source once on silence (to grow OpenAL's stock of updates at load):
// nothing of that may be heard, hold a voice, or leave a clip on a source.
TEST_F(OpenAlTest, AFreshDeviceIsSilentWithEveryReadySourceWaiting) {
    REQUIRE_LOOPBACK();
    EXPECT_EQ(backend_->source_count(), OpenAlBackend::k_ready_voices);
    EXPECT_EQ(backend_->voice_count(), 0u);
    const std::vector<float> out = backend_->render(k_rate / 10);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float s) { return s == 0.0f; }));
}

TEST_F(OpenAlTest, AClipIsHeardAtItsPitch) {
    REQUIRE_LOOPBACK();
    const std::string clip = write_sine(assets, "Tone", 440, 2.0);
    struct Case {
        float pitch;
        double hz;
    } cases[] = {{1.0f, 440}, {1.5f, 660}, {0.5f, 220}, {2.0f, 880}};
    for (const auto& c : cases) {
        AudioSource& s = source(clip);
        s.set_pitch(c.pitch);
        s.play();
        Heard h = hear(0.25);
        EXPECT_NEAR(h.hz, c.hz, c.hz * 0.02) << "pitch " << c.pitch;
        EXPECT_GT(h.rms, 0.05) << "pitch " << c.pitch;
        s.stop();
        world.destroy(s.object());
        world.step_frame(1.0f / 60);
    }
}

TEST_F(OpenAlTest, MasterVolumeZeroSilencesEverythingAndVolumeScales) {
    REQUIRE_LOOPBACK();
    AudioSource& s = source(write_sine(assets, "Tone", 440, 2.0));
    s.play();
    const double full = hear(0.1).rms;
    ASSERT_GT(full, 0.05);

    s.set_volume(0.5f);
    EXPECT_NEAR(hear(0.1).rms / full, 0.5, 0.05) << "the source volume scales the amplitude";

    world.system<AudioSystem>().set_master_volume(0);
    EXPECT_LT(hear(0.1).rms, 1e-4) << "master volume 0 silences the output";
    EXPECT_TRUE(s.is_playing()) << "the voice keeps playing silently";

    world.system<AudioSystem>().set_master_volume(1);
    EXPECT_NEAR(hear(0.1).rms / full, 0.5, 0.05);
}

TEST_F(OpenAlTest, AVoiceEndsWithItsClipUnlessItLoops) {
    REQUIRE_LOOPBACK();
    const std::string clip = write_sine(assets, "Blip", 440, 0.1);
    AudioSource& once = source(clip);
    once.play();
    EXPECT_GT(hear(0.05).rms, 0.05);
    hear(0.2);  // past the clip's end
    EXPECT_LT(hear(0.05).rms, 1e-4);
    EXPECT_FALSE(once.is_playing());
    world.step_frame(1.0f / 60);
    EXPECT_EQ(backend_->voice_count(), 0u) << "a finished voice gives its source back";

    AudioSource& looped = source(clip);
    looped.set_loop(true);
    looped.play();
    hear(0.3);
    EXPECT_GT(hear(0.05).rms, 0.05) << "a looping voice goes on past its clip";
    looped.stop();
    EXPECT_LT(hear(0.05).rms, 1e-4) << "until stopped";
}

TEST_F(OpenAlTest, RestartingASourceCutsOffItsVoiceAndAnUnreadableClipIsSilent) {
    REQUIRE_LOOPBACK();
    AudioSource& s = source(write_sine(assets, "Tone", 440, 2.0));
    s.play();
    s.play();
    EXPECT_EQ(backend_->voice_count(), 1u);
    s.stop();

    log::LogCapture capture;
    log::set_stdout_enabled(false);
    std::ofstream(assets.dir() / "sounds/Broken.wav") << "not a wav";
    AudioSource& broken = source("sounds/Broken.wav");
    broken.play();
    broken.play();
    log::set_stdout_enabled(true);
    EXPECT_FALSE(broken.is_playing());
    EXPECT_LT(hear(0.05).rms, 1e-4);
    int errors = 0;
    for (const auto& l : capture.lines())
        errors += l.level == log::Level::error && l.text.find("Broken.wav") != std::string::npos;
    EXPECT_EQ(errors, 1) << "reported once";
}

TEST_F(OpenAlTest, ThreeDimensionalVoicesArePlacedAroundTheListener) {
    REQUIRE_LOOPBACK();
    AudioSource& s = source(write_sine(assets, "Tone", 440, 2.0));
    s.set_spatial_blend(1);
    s.transform().set_position({3, 0, 0});  // to the listener's right (listener at the origin, facing +z)
    s.play();
    backend_->render(k_rate / 50);
    std::vector<float> out = backend_->render(k_rate / 10);
    double left = 0, right = 0;
    for (std::size_t i = 0; i + 1 < out.size(); i += 2) {
        left += std::fabs(out[i]);
        right += std::fabs(out[i + 1]);
    }
    EXPECT_GT(right, left * 1.5) << "a source on the right is louder on the right";
}

TEST_F(OpenAlTest, APooledVoiceIsReusedAndSoundsLikeANewOne) {
    REQUIRE_LOOPBACK();
    const std::string clip = write_sine(assets, "Tone", 440, 2.0);
    // The device opened with a few sources ready; nothing below needs more than it has.
    const std::size_t ready = backend_->source_count();
    EXPECT_EQ(ready, OpenAlBackend::k_ready_voices);
    AudioSource& plain = source(clip);
    plain.play();
    const Heard fresh = hear(0.2);
    plain.stop();
    ASSERT_GT(fresh.rms, 0.05);
    EXPECT_EQ(backend_->source_count(), ready);

    // A voice with everything changed: pitch, volume, loop, placed far to the right, paused.
    AudioSource& odd = source(clip);
    odd.set_pitch(2.0f);
    odd.set_volume(0.2f);
    odd.set_loop(true);
    odd.set_spatial_blend(1);
    odd.transform().set_position({40, 0, 0});
    odd.play();
    odd.pause();
    odd.stop();
    EXPECT_EQ(backend_->source_count(), ready) << "it took a waiting source";

    // Many plays in a row, each ending before the next: still that one source.
    for (int i = 0; i < 20; ++i) {
        plain.play();
        world.step_frame(1.0f / 60);
        plain.stop();
    }
    EXPECT_EQ(backend_->source_count(), ready);

    // The next voice on the reused source sounds as the very first one did: nothing of the odd
    // voice's pitch, volume, place or pause lingers, and it ends with its clip (no loop).
    plain.play();
    const Heard reused = hear(0.2);
    EXPECT_NEAR(reused.hz, fresh.hz, fresh.hz * 0.02);
    EXPECT_NEAR(reused.rms, fresh.rms, fresh.rms * 0.05);
    hear(2.0);
    EXPECT_FALSE(plain.is_playing()) << "not looping";
    world.step_frame(1.0f / 60);  // the ended voice gives its source back

    // Voices sounding together each get a source; the pool grows past the ready ones and keeps
    // them for later.
    std::vector<AudioSource*> crowd;
    for (std::size_t i = 0; i <= ready; ++i) {
        crowd.push_back(&source(clip));
        crowd.back()->play();
    }
    EXPECT_EQ(backend_->voice_count(), ready + 1);
    EXPECT_EQ(backend_->source_count(), ready + 1);
    for (AudioSource* s : crowd) s->stop();
    EXPECT_EQ(backend_->voice_count(), 0u);
    EXPECT_EQ(backend_->source_count(), ready + 1);
}

TEST_F(OpenAlTest, AWaitingSourceKeepsItsClipYetAnotherClipOnItIsHeardAsThatClip) {
    REQUIRE_LOOPBACK();
    const std::string low = write_sine(assets, "Low", 220, 2.0);
    const std::string high = write_sine(assets, "High", 660, 0.3);
    AudioSource& a = source(low);
    AudioSource& b = source(high);
    // Every waiting source holds the low clip, then the high one is played on one of them.
    std::vector<AudioSource*> lows;
    for (std::size_t i = 0; i < OpenAlBackend::k_ready_voices; ++i) {
        lows.push_back(&source(low));
        lows.back()->play();
    }
    for (AudioSource* s : lows) s->stop();
    b.play();
    EXPECT_NEAR(hear(0.2).hz, 660, 660 * 0.02) << "the high clip, not the buffer the source held";
    b.stop();
    // The same clip again on its waiting source starts from the beginning: heard whole, and over
    // when its 0.3 s are.
    b.play();
    EXPECT_NEAR(hear(0.2).hz, 660, 660 * 0.02);
    hear(0.2);
    EXPECT_FALSE(b.is_playing()) << "and it ends with its clip";
    a.play();
    EXPECT_NEAR(hear(0.2).hz, 220, 220 * 0.02);
    EXPECT_EQ(backend_->source_count(), OpenAlBackend::k_ready_voices);
}

TEST_F(OpenAlTest, APreloadedClipIsHeardOnTheSourceItWasGivenAtLoad) {
    REQUIRE_LOOPBACK();
    const std::string low = write_sine(assets, "Low", 220, 2.0);
    const std::string high = write_sine(assets, "High", 660, 2.0);
    world.system<AudioSystem>().preload({low});
    world.system<AudioSystem>().preload({high});
    AudioSource& b = source(high);
    b.play();
    EXPECT_NEAR(hear(0.2).hz, 660, 660 * 0.02);
    AudioSource& a = source(low);
    a.play();
    b.stop();
    EXPECT_NEAR(hear(0.2).hz, 220, 220 * 0.02);
    EXPECT_EQ(backend_->source_count(), OpenAlBackend::k_ready_voices) << "preloading made no source";
}
