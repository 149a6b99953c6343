#pragma once
// A small synthesiser for the game's sound effects and music loop: oscillators, envelopes, noise,
// notes mixed into a mono buffer, and 16-bit PCM WAV output.
//
// Samples are floats in −1..1 at Buffer::rate frames per second; to_wav() converts them to 16-bit
// signed PCM, clipping anything beyond ±1 (recipes stay below 0.9). Everything is deterministic:
// noise comes from a seeded generator, so the same recipe gives the same bytes on every machine.
// Times in seconds, frequencies in hertz.

#include <cstdint>
#include <string>
#include <vector>

namespace fr::soundgen {

enum class Wave { sine, square, triangle, saw, noise };

/// Attack, decay to the sustain level, release at the end of the note; seconds, level 0..1.
struct Envelope {
    float attack = 0.005f;
    float decay = 0.05f;
    float sustain = 0.7f;
    float release = 0.05f;
};

struct Note {
    float start = 0;      ///< seconds into the buffer
    float length = 0.1f;  ///< seconds including the release
    float hz = 440;
    float end_hz = 0;  ///< > 0: the pitch slides linearly to this by the note's end
    Wave wave = Wave::sine;
    float volume = 0.5f;
    Envelope envelope;
    float vibrato_hz = 0, vibrato_depth = 0;  ///< depth as a fraction of the pitch
};

struct Buffer {
    int rate = 22050;
    std::vector<float> samples;

    explicit Buffer(float seconds, int sample_rate = 22050);
    float seconds() const { return static_cast<float>(samples.size()) / static_cast<float>(rate); }
    /// Adds a note; parts beyond the buffer's end wrap to its start when `wrap` (seamless loops).
    void add(const Note& note, std::uint32_t seed = 1, bool wrap = false);
    /// One-pole low-pass filter over the whole buffer (`cutoff` Hz); `loop` treats it as circular.
    void low_pass(float cutoff, bool loop = false);
    /// Scales so that the largest magnitude is `peak`.
    void normalise(float peak);
    /// Largest magnitude.
    float peak() const;
};

/// The envelope's level at time t of a note lasting `length`.
float envelope_level(const Envelope& e, float t, float length);

/// A mono 16-bit PCM WAV file of the buffer.
std::vector<std::uint8_t> to_wav(const Buffer& buffer);

/// The frequency of a note name: "A4" = 440, "C5", "F#3", "Eb4".
float note_hz(const std::string& name);

}  // namespace fr::soundgen
