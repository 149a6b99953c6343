// The sound tool: every sound the game uses is made, audible, unclipped and of a sensible length;
// loops join without a click; output is the same every time; the game's WAV reader reads it back;
// the shipped files are the tool's output.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "platform/audio/wav.hpp"
#include "tools/soundgen/recipes.hpp"

using namespace fr::soundgen;

namespace {

double rms(const Buffer& b) {
    double s = 0;
    for (float v : b.samples) s += static_cast<double>(v) * v;
    return std::sqrt(s / static_cast<double>(b.samples.size()));
}

}  // namespace

TEST(SoundRecipes, EverySoundTheGameUsesIsThere) {
    for (const char* name : {"BT_Sound", "BT_Tap_Sound", "Animal_Destroy_Sound", "Wrong_Tap", "Win_Dialog",
                             "Fail_dialog", "Clock_Tick", "Fast_Clock", "Coin_Collect", "Fruit_Collect",
                             "Ball_Rolling", "Playarea_BG", "Dialog_Pop"})
        EXPECT_TRUE(find_recipe(name)) << name;
    EXPECT_FALSE(find_recipe("Nope"));
}

TEST(SoundRecipes, SoundsAreAudibleUnclippedAndShortUnlessTheyLoop) {
    for (const Recipe& r : recipes()) {
        SCOPED_TRACE(r.name);
        const Buffer b = r.make();
        EXPECT_GT(b.seconds(), 0.03f);
        EXPECT_LE(b.seconds(), r.loop ? 90.0f : 1.5f);
        EXPECT_LE(b.peak(), 0.9f) << "headroom below full scale";
        EXPECT_GT(b.peak(), 0.3f);
        EXPECT_GT(rms(b), 0.02);
        if (!r.loop) {
            EXPECT_LT(std::fabs(b.samples.back()), 0.02f) << "a one-shot fades out, no click at its end";
        }
    }
}

TEST(SoundRecipes, LoopsJoinWithoutAJump) {
    for (const Recipe& r : recipes()) {
        if (!r.loop) continue;
        SCOPED_TRACE(r.name);
        const Buffer b = r.make();
        // The step from the last sample to the first is no larger than the sound's usual steps.
        double typical = 0;
        for (std::size_t i = 1; i < b.samples.size(); ++i)
            typical = std::max(typical, static_cast<double>(std::fabs(b.samples[i] - b.samples[i - 1])));
        const double seam = std::fabs(b.samples.front() - b.samples.back());
        EXPECT_LE(seam, typical * 1.01 + 1e-6);
    }
}

TEST(SoundRecipes, OutputIsTheSameEveryTimeAndReadsBackAsMonoPcm) {
    const Recipe* r = find_recipe("Ball_Rolling");  // noise: the seeded generator is the risk
    ASSERT_TRUE(r);
    const auto a = to_wav(r->make()), b = to_wav(r->make());
    EXPECT_EQ(a, b);
    std::string error;
    auto wav = fr::audio::decode_wav(a, "Ball_Rolling.wav", false, error);
    ASSERT_TRUE(wav) << error;
    EXPECT_EQ(wav->info.channels, 1);
    EXPECT_EQ(wav->info.sample_rate, 22050);
    EXPECT_EQ(wav->info.bits_per_sample, 16);
    const Buffer buf = r->make();
    ASSERT_EQ(wav->samples.size(), buf.samples.size());
    for (std::size_t i = 0; i < buf.samples.size(); i += 997)
        EXPECT_NEAR(wav->samples[i] / 32767.0, buf.samples[i], 1.0 / 32767);
}

TEST(SoundRecipes, TheShippedSoundsAreTheToolsOutput) {
    for (const Recipe& r : recipes()) {
        SCOPED_TRACE(r.name);
        std::ifstream f(std::string(FR_SOURCE_DIR) + "/assets/sounds/" + r.name + ".wav", std::ios::binary);
        ASSERT_TRUE(f) << "run fruitroll-soundgen to make it";
        std::vector<std::uint8_t> shipped((std::istreambuf_iterator<char>(f)),
                                          std::istreambuf_iterator<char>());
        EXPECT_TRUE(shipped == to_wav(r.make()))
            << "assets/sounds/" << r.name << ".wav differs: run fruitroll-soundgen";
    }
}

TEST(SoundRecipes, TheShippedCuesPeakAtOneLevel) {
    // Read back from the shipped files, so a cue made at another level shows here.
    for (const Recipe& r : recipes()) {
        if (r.name == "Playarea_BG" || r.name == "Ball_Rolling") continue;  // the beds sit lower
        SCOPED_TRACE(r.name);
        std::ifstream f(std::string(FR_SOURCE_DIR) + "/assets/sounds/" + r.name + ".wav", std::ios::binary);
        ASSERT_TRUE(f);
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(f)),
                                        std::istreambuf_iterator<char>());
        std::string error;
        auto wav = fr::audio::decode_wav(bytes, r.name + ".wav", false, error);
        ASSERT_TRUE(wav) << error;
        int peak = 0;
        for (std::int16_t v : wav->samples) peak = std::max(peak, std::abs(static_cast<int>(v)));
        EXPECT_NEAR(peak / 32767.0, 0.7, 0.005);
    }
}

TEST(SoundRecipes, TheMusicRunsAMinuteInSectionsOfDifferentWeight) {
    const Recipe* r = find_recipe("Playarea_BG");
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->loop);
    const Buffer b = r->make();
    EXPECT_GE(b.seconds(), 60.0f) << "long enough not to be heard repeating";
    // Four sections of 16 s: the intro (bass and pad) is the quietest, the chorus the fullest.
    auto section_rms = [&](int k) {
        const std::size_t n = b.samples.size() / 4;
        double sum = 0;
        for (std::size_t i = n * static_cast<std::size_t>(k); i < n * static_cast<std::size_t>(k + 1); ++i)
            sum += static_cast<double>(b.samples[i]) * b.samples[i];
        return std::sqrt(sum / static_cast<double>(n));
    };
    const double intro = section_rms(0), verse = section_rms(1), bridge = section_rms(2),
                 chorus = section_rms(3);
    EXPECT_LT(intro, verse);
    EXPECT_LT(intro, bridge);
    EXPECT_LT(verse, chorus * 1.001);
    // Each section has its own bars: the verse is not the intro again.
    double difference = 0;
    const std::size_t n = b.samples.size() / 4;
    for (std::size_t i = 0; i < n; i += 7) difference += std::fabs(b.samples[i] - b.samples[n + i]);
    EXPECT_GT(difference / static_cast<double>(n / 7), 0.01);
}

TEST(Synth, NotesAndEnvelopes) {
    EXPECT_FLOAT_EQ(note_hz("A4"), 440.0f);
    EXPECT_NEAR(note_hz("C5"), 523.25f, 0.01f);
    EXPECT_NEAR(note_hz("F#3"), 185.0f, 0.01f);
    EXPECT_NEAR(note_hz("Eb4"), 311.13f, 0.01f);
    EXPECT_EQ(note_hz("H2"), 0.0f);
    const Envelope e{0.1f, 0.1f, 0.5f, 0.2f};
    EXPECT_FLOAT_EQ(envelope_level(e, 0.05f, 1.0f), 0.5f);   // half-way up the attack
    EXPECT_FLOAT_EQ(envelope_level(e, 0.15f, 1.0f), 0.75f);  // half-way down the decay
    EXPECT_FLOAT_EQ(envelope_level(e, 0.5f, 1.0f), 0.5f);    // sustain
    EXPECT_FLOAT_EQ(envelope_level(e, 0.9f, 1.0f), 0.25f);   // half-way through the release
    EXPECT_FLOAT_EQ(envelope_level(e, 1.0f, 1.0f), 0.0f);

    Buffer b(1.0f, 8000);
    b.add({0, 1.0f, 100, 0, Wave::sine, 0.5f, {0, 0, 1, 0}});
    int crossings = 0;
    for (std::size_t i = 1; i < b.samples.size(); ++i)
        crossings += (b.samples[i - 1] < 0) != (b.samples[i] < 0);
    EXPECT_NEAR(crossings, 200, 2) << "a 100 Hz tone crosses zero 200 times a second";
}
