/*
 * Synthesises mono sound as float samples and encodes it as a 16-bit WAV file in memory. A Buffer
 * starts silent at a fixed length; add mixes notes into it, and low_pass and normalise then rework
 * all samples in place. Overlapping notes can sum past 1, and filtering changes the peak, so
 * normalise belongs last, before to_wav clips whatever is still out of range.
 */
#include "tools/soundgen/synth.hpp"

#include <algorithm>
#include <cmath>

namespace fr::soundgen {
namespace {

constexpr double k_two_pi = 6.283185307179586;

/// xorshift32: small, fast and the same everywhere.
struct Noise {
    // Must not be zero: the shifts and XORs would keep it at zero and each sample would be -1.
    std::uint32_t state;
    float next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state) / 2147483648.0f - 1.0f;
    }
};

// `phase` counts cycles, not radians, and only its fraction matters. The triangle runs from -1 at
// 0 through 0 at 0.25 to 1 at 0.5 and back. Noise ignores the phase and draws a new value on each
// call.
float wave_value(Wave w, double phase, Noise& noise) {
    const double p = phase - std::floor(phase);
    switch (w) {
        case Wave::sine:
            return static_cast<float>(std::sin(k_two_pi * p));
        case Wave::square:
            return p < 0.5 ? 1.0f : -1.0f;
        case Wave::triangle:
            return static_cast<float>(p < 0.5 ? 4.0 * p - 1.0 : 3.0 - 4.0 * p);
        case Wave::saw:
            return static_cast<float>(2.0 * p - 1.0);
        case Wave::noise:
            return noise.next();
    }
    return 0;
}

// Writes the low byte first whatever the host's byte order, as WAV requires.
void put16(std::vector<std::uint8_t>& b, std::uint32_t v) {
    b.push_back(static_cast<std::uint8_t>(v & 0xFF));
    b.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}
void put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}
void put_tag(std::vector<std::uint8_t>& b, const char* tag) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(tag[i]));
}

}  // namespace

Buffer::Buffer(float seconds, int sample_rate)
    : rate(sample_rate),
      samples(static_cast<std::size_t>(std::lround(seconds * static_cast<float>(sample_rate))), 0.0f) {}

// Rises to 1 over the attack, falls to the sustain level over the decay, then holds. With attack
// 0.01, decay 0.1 and sustain 0.5, the level at 0.06 s is 0.75.
float envelope_level(const Envelope& e, float t, float length) {
    if (t < 0 || t >= length) return 0;
    float level;
    if (t < e.attack)
        level = e.attack > 0 ? t / e.attack : 1.0f;
    else if (t < e.attack + e.decay)
        level = 1.0f - (1.0f - e.sustain) * (e.decay > 0 ? (t - e.attack) / e.decay : 1.0f);
    else
        level = e.sustain;
    // The release multiplies the level instead of replacing it, so a short note fades to zero at
    // its end even if still in its attack or decay.
    const float release_start = length - e.release;
    if (t > release_start && e.release > 0) level *= std::max(0.0f, (length - t) / e.release);
    return level;
}

void Buffer::add(const Note& n, std::uint32_t seed, bool wrap) {
    Noise noise{seed ? seed : 1u};
    const auto first = static_cast<long long>(std::lround(n.start * static_cast<float>(rate)));
    const auto count = static_cast<long long>(std::lround(n.length * static_cast<float>(rate)));
    const auto size = static_cast<long long>(samples.size());
    double phase = 0;
    for (long long i = 0; i < count; ++i) {
        long long at = first + i;
        // A note running past the end is cut off, or with `wrap` carries on at the start of the
        // buffer so that a loop joins up.
        if (at >= size) {
            if (!wrap) break;
            at %= size;
        }
        if (at < 0) continue;
        const float t = static_cast<float>(i) / static_cast<float>(rate);
        // Dividing by count - 1 makes the last sample land exactly on end_hz; a one-sample note
        // would otherwise divide by zero.
        const float along = count > 1 ? static_cast<float>(i) / static_cast<float>(count - 1) : 0.0f;
        float hz = n.end_hz > 0 ? n.hz + (n.end_hz - n.hz) * along : n.hz;
        if (n.vibrato_depth > 0)
            hz *= 1.0f + n.vibrato_depth * static_cast<float>(std::sin(k_two_pi * n.vibrato_hz * t));
        samples[static_cast<std::size_t>(at)] +=
            n.volume * envelope_level(n.envelope, t, n.length) * wave_value(n.wave, phase, noise);
        // Adding up each sample's share of a cycle keeps the wave continuous while a slide or
        // vibrato changes the pitch.
        phase += static_cast<double>(hz) / rate;
    }
}

void Buffer::low_pass(float cutoff, bool loop) {
    if (samples.empty() || cutoff <= 0) return;
    const float dt = 1.0f / static_cast<float>(rate);
    const float rc = 1.0f / (static_cast<float>(k_two_pi) * cutoff);
    // The share of the gap to the input that the output closes per sample: a 260 Hz cutoff at
    // 44100 samples a second gives about 0.036.
    const float a = dt / (rc + dt);
    // For a loop, run once to settle the filter on the buffer's end, then filter for real.
    float y = 0;
    // This pass changes only `y`; starting the real pass from zero would leave a jump where the
    // loop joins.
    if (loop)
        for (float x : samples) y += a * (x - y);
    for (float& x : samples) {
        y += a * (x - y);
        x = y;
    }
}

float Buffer::peak() const {
    float p = 0;
    for (float s : samples) p = std::max(p, std::fabs(s));
    return p;
}

void Buffer::normalise(float target) {
    const float p = peak();
    // A silent buffer stays as it is, which avoids dividing by zero.
    if (p <= 0) return;
    for (float& s : samples) s *= target / p;
}

std::vector<std::uint8_t> to_wav(const Buffer& buf) {
    const auto frames = static_cast<std::uint32_t>(buf.samples.size());
    std::vector<std::uint8_t> b;
    b.reserve(44 + frames * 2);
    put_tag(b, "RIFF");
    // The RIFF size leaves out the first 8 bytes of the file: 100 frames make 200 data bytes, a
    // size of 236 and a file of 244.
    put32(b, 36 + frames * 2);
    put_tag(b, "WAVE");
    put_tag(b, "fmt ");
    put32(b, 16);
    put16(b, 1);  // integer PCM
    put16(b, 1);  // mono
    put32(b, static_cast<std::uint32_t>(buf.rate));
    put32(b, static_cast<std::uint32_t>(buf.rate) * 2);
    put16(b, 2);
    put16(b, 16);
    put_tag(b, "data");
    put32(b, frames * 2);
    for (float s : buf.samples) {
        // Without the clamp a sample of 1.5 would not fit in 16 bits; it becomes 32767.
        const float c = std::clamp(s, -1.0f, 1.0f);
        const auto v = static_cast<std::int16_t>(std::lround(c * 32767.0f));
        put16(b, static_cast<std::uint16_t>(v));
    }
    return b;
}

// Counts semitones from A4 (440 Hz) and returns 0 for a name it rejects, such as "C#" with no
// octave. "F#4" is 5 + 1 - 9 = -3 semitones, about 370 Hz.
float note_hz(const std::string& name) {
    static const int offsets[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') return 0;
    int semis = offsets[name[0] - 'A'];
    std::size_t i = 1;
    if (name[i] == '#') {
        ++semis;
        ++i;
    } else if (name[i] == 'b') {
        --semis;
        ++i;
    }
    if (i >= name.size()) return 0;
    const int octave = name[i] - '0';
    const int from_a4 = semis - 9 + (octave - 4) * 12;
    return 440.0f * std::pow(2.0f, static_cast<float>(from_a4) / 12.0f);
}

}  // namespace fr::soundgen
