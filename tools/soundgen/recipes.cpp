#include "tools/soundgen/recipes.hpp"

#include <cmath>

namespace fr::soundgen {
namespace {

// Every one-shot cue (and the fast clock) peaks at the same level, so no cue jumps out of the
// mix; the rolling bed and the music sit lower.
constexpr float k_cue_peak = 0.7f;

Envelope pluck(float decay, float release = 0.02f) {
    return {0.002f, decay, 0.0f, release};
}
Envelope held(float attack, float sustain, float release) {
    return {attack, 0.05f, sustain, release};
}

Buffer click() {
    Buffer b(0.06f);
    b.add({0, 0.05f, 1400, 900, Wave::square, 0.35f, pluck(0.04f)});
    b.add({0, 0.02f, 0, 0, Wave::noise, 0.2f, pluck(0.015f)}, 7);
    b.low_pass(6000);
    b.normalise(k_cue_peak);
    return b;
}

Buffer dialog_pop() {
    // A soft rising bubble: the panel arrives, without competing with the jingles.
    Buffer b(0.16f);
    b.add({0, 0.12f, 320, 880, Wave::sine, 0.8f, pluck(0.1f, 0.03f)});
    b.add({0.02f, 0.08f, 640, 1760, Wave::triangle, 0.15f, pluck(0.06f)});
    b.low_pass(5000);
    b.normalise(k_cue_peak);
    return b;
}

Buffer tap() {
    Buffer b(0.09f);
    b.add({0, 0.08f, 950, 620, Wave::sine, 0.8f, pluck(0.07f)});
    b.add({0, 0.03f, 1900, 1240, Wave::triangle, 0.2f, pluck(0.02f)});
    b.normalise(k_cue_peak);
    return b;
}

Buffer destroy() {
    Buffer b(0.4f);
    b.add({0, 0.35f, 700, 180, Wave::square, 0.35f, pluck(0.3f, 0.05f)});
    b.add({0, 0.25f, 0, 0, Wave::noise, 0.45f, pluck(0.2f, 0.05f)}, 11);
    b.low_pass(3500);
    b.normalise(k_cue_peak);
    return b;
}

Buffer wrong_tap() {
    Buffer b(0.34f);
    b.add({0.0f, 0.14f, 196, 185, Wave::square, 0.4f, held(0.005f, 0.8f, 0.03f)});
    b.add({0.16f, 0.18f, 147, 139, Wave::square, 0.4f, held(0.005f, 0.8f, 0.05f)});
    b.low_pass(1800);
    b.normalise(k_cue_peak);
    return b;
}

Buffer jingle(const std::vector<const char*>& notes, float step, float last_length, Wave wave) {
    const float total = step * static_cast<float>(notes.size() - 1) + last_length + 0.05f;
    Buffer b(total);
    for (std::size_t i = 0; i < notes.size(); ++i) {
        const bool last = i + 1 == notes.size();
        const float len = last ? last_length : step * 1.6f;
        Note n{step * static_cast<float>(i),          len, note_hz(notes[i]), 0, wave, 0.35f,
               held(0.01f, 0.6f, last ? 0.4f : 0.08f)};
        if (last) {
            n.vibrato_hz = 5.5f;
            n.vibrato_depth = 0.006f;
        }
        b.add(n);
        b.add({n.start, len, n.hz * 2.0f, 0, Wave::sine, 0.12f, n.envelope});  // a bright octave above
    }
    b.low_pass(5000);
    b.normalise(k_cue_peak);
    return b;
}

Buffer win() {
    return jingle({"C5", "E5", "G5", "C6", "E6", "G6"}, 0.11f, 0.7f, Wave::triangle);
}

Buffer fail() {
    Buffer b = jingle({"G4", "F#4", "F4"}, 0.28f, 0.8f, Wave::square);
    // A slow downward bend on the last note: the "wah".
    Buffer bend(b.seconds(), b.rate);
    bend.add({0.56f, 0.8f, note_hz("E4"), note_hz("C4"), Wave::triangle, 0.3f, held(0.05f, 0.7f, 0.4f)});
    for (std::size_t i = 0; i < b.samples.size(); ++i) b.samples[i] += bend.samples[i];
    b.low_pass(2500);
    b.normalise(k_cue_peak);
    return b;
}

void tick_at(Buffer& b, float t, float hz, float volume) {
    b.add({t, 0.03f, hz, hz * 0.8f, Wave::sine, volume, pluck(0.025f, 0.005f)});
    b.add({t, 0.008f, 0, 0, Wave::noise, volume * 0.5f, pluck(0.006f, 0.002f)}, 3);
}

Buffer clock_tick() {
    Buffer b(0.05f);
    tick_at(b, 0, 2100, 0.8f);
    b.normalise(k_cue_peak);
    return b;
}

Buffer fast_clock() {
    // Four ticks a second, tick and tock, over one second: a seamless loop.
    Buffer b(1.0f);
    for (int i = 0; i < 4; ++i) tick_at(b, 0.25f * static_cast<float>(i), i % 2 ? 1700.0f : 2300.0f, 0.8f);
    b.normalise(k_cue_peak);
    return b;
}

Buffer coin() {
    Buffer b(0.45f);
    b.add({0.0f, 0.08f, note_hz("B5"), 0, Wave::square, 0.3f, held(0.002f, 0.8f, 0.01f)});
    b.add({0.07f, 0.36f, note_hz("E6"), 0, Wave::square, 0.3f, {0.002f, 0.05f, 0.6f, 0.3f}});
    b.low_pass(7000);
    b.normalise(k_cue_peak);
    return b;
}

Buffer fruit() {
    Buffer b(0.32f);
    b.add({0.0f, 0.3f, 420, 1250, Wave::sine, 0.6f, {0.005f, 0.1f, 0.6f, 0.12f}, 28, 0.03f});
    b.add({0.05f, 0.25f, 840, 2500, Wave::sine, 0.15f, {0.005f, 0.1f, 0.5f, 0.1f}});
    b.normalise(k_cue_peak);
    return b;
}

Buffer rolling() {
    // Low rumble: noise through a low-pass, with a slow swell; two seconds, wrapped seamlessly.
    Buffer b(2.0f);
    b.add({0, 2.0f, 0, 0, Wave::noise, 0.9f, {0, 0, 1, 0}}, 21, true);
    for (std::size_t i = 0; i < b.samples.size(); ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(b.rate);
        b.samples[i] *= 0.75f + 0.25f * std::sin(6.2831853f * 2.0f * t);  // two swells per loop
    }
    b.low_pass(260, true);
    b.low_pass(260, true);
    b.normalise(0.5f);
    return b;
}

/// One bar of the music: bass on the beats (or on 1 and 3), an arpeggio in eighths, a pad, a
/// melody in quarters and off-beat hats, each part on or off by section.
struct BarParts {
    bool arpeggio, melody, hats, half_time_bass;
    float bass_volume, melody_volume;
};

void music_bar(Buffer& b, float start, float beat, const std::vector<const char*>& chord,
               const std::vector<const char*>& tune, BarParts parts) {
    for (int q = 0; q < 4; ++q) {
        if (parts.half_time_bass && q % 2) continue;
        b.add({start + beat * static_cast<float>(q),
               beat * (parts.half_time_bass ? 1.8f : 0.9f),
               note_hz(chord[0]),
               0,
               Wave::triangle,
               parts.bass_volume,
               {0.005f, 0.2f, 0.5f, 0.1f}});
    }
    if (parts.arpeggio)
        for (int e = 0; e < 8; ++e) {
            const char* n = chord[1 + static_cast<std::size_t>(e % 3)];
            b.add({start + beat * 0.5f * static_cast<float>(e), beat * 0.45f, note_hz(n) * 2.0f, 0,
                   Wave::square, 0.07f, pluck(0.2f, 0.05f)});
        }
    if (parts.melody)
        for (std::size_t q = 0; q < tune.size(); ++q)
            if (tune[q][0] != '-')
                b.add({start + beat * static_cast<float>(q), beat * 0.9f, note_hz(tune[q]), 0, Wave::triangle,
                       parts.melody_volume, held(0.01f, 0.7f, 0.12f)});
    if (parts.hats)
        for (int e = 0; e < 4; ++e)
            b.add({start + beat * (static_cast<float>(e) + 0.5f), 0.05f, 0, 0, Wave::noise, 0.06f,
                   pluck(0.04f, 0.01f)},
                  static_cast<std::uint32_t>(17 + e));
    b.add({start, 4.0f * beat * 0.98f, note_hz(chord[2]), 0, Wave::sine, 0.12f, held(0.3f, 0.8f, 0.5f)});
}

Buffer music() {
    // 32 bars at 120 beats a minute (64 s) in four sections of eight bars:
    //   intro   C Am F G, bass and pad;
    //   verse   the same chords with the arpeggio and a melody;
    //   bridge  Dm G Em Am, half-time bass, arpeggio;
    //   chorus  F G C Am, everything with off-beat hats.
    // Every note is over before the loop ends, so the loop joins cleanly.
    const float beat = 0.5f;
    const float bar = 4 * beat;
    using Chord = std::vector<const char*>;
    const Chord C{"C3", "C4", "E4", "G4"}, Am{"A2", "A3", "C4", "E4"}, F{"F2", "F3", "A3", "C4"},
        G{"G2", "G3", "B3", "D4"}, Dm{"D3", "D4", "F4", "A4"}, Em{"E3", "E4", "G4", "B4"};
    struct Section {
        std::vector<Chord> chords;
        std::vector<std::vector<const char*>> tunes;
        BarParts parts;
    };
    const std::vector<Section> sections = {
        {{C, Am, F, G}, {}, {false, false, false, false, 0.22f, 0}},
        {{C, Am, F, G},
         {{"E5", "G5", "C6", "G5"},
          {"E5", "C5", "E5", "-"},
          {"F5", "A5", "C6", "A5"},
          {"G5", "-", "D5", "B4"}},
         {true, true, false, false, 0.35f, 0.14f}},
        {{Dm, G, Em, Am}, {}, {true, false, false, true, 0.35f, 0}},
        {{F, G, C, Am},
         {{"A5", "C6", "A5", "F5"},
          {"G5", "B5", "D6", "-"},
          {"E6", "D6", "C6", "G5"},
          {"A5", "-", "E5", "-"}},
         {true, true, true, false, 0.38f, 0.2f}},
    };
    Buffer b(32 * bar);
    int index = 0;
    for (const Section& s : sections)
        for (int i = 0; i < 8; ++i, ++index) {
            const std::size_t k = static_cast<std::size_t>(i % 4);
            music_bar(b, bar * static_cast<float>(index), beat, s.chords[k],
                      s.tunes.empty() ? std::vector<const char*>{} : s.tunes[k], s.parts);
        }
    b.low_pass(4500, true);
    b.normalise(0.6f);
    return b;
}

Buffer checkpoint() {
    // Two bright rising notes: a checkpoint taken.
    Buffer b(0.4f);
    b.add({0.0f, 0.12f, note_hz("E6"), 0, Wave::triangle, 0.4f, held(0.003f, 0.7f, 0.04f)});
    b.add({0.09f, 0.3f, note_hz("B6"), 0, Wave::triangle, 0.4f, {0.003f, 0.05f, 0.6f, 0.2f}});
    b.add({0.09f, 0.3f, note_hz("B5"), 0, Wave::sine, 0.2f, {0.003f, 0.05f, 0.6f, 0.2f}});
    b.low_pass(8000);
    b.normalise(k_cue_peak);
    return b;
}

Buffer death_fall() {
    // A falling whistle and a soft thud: the ball dropped off the track.
    Buffer b(0.7f);
    b.add({0.0f, 0.5f, 1400, 260, Wave::sine, 0.5f, {0.01f, 0.1f, 0.7f, 0.1f}});
    b.add({0.45f, 0.24f, 110, 50, Wave::sine, 0.8f, pluck(0.2f, 0.03f)});
    b.add({0.45f, 0.12f, 0, 0, Wave::noise, 0.3f, pluck(0.1f, 0.02f)}, 5);
    b.low_pass(3000);
    b.normalise(k_cue_peak);
    return b;
}

}  // namespace

const std::vector<Recipe>& recipes() {
    static const std::vector<Recipe> all = {
        {"BT_Sound", "button click", false, click},
        {"BT_Tap_Sound", "tap on a walker or passenger", false, tap},
        {"Animal_Destroy_Sound", "a match or a point scored", false, destroy},
        {"Wrong_Tap", "a wrong tap or a hazard", false, wrong_tap},
        {"Win_Dialog", "the win jingle", false, win},
        {"Fail_dialog", "the fail jingle", false, fail},
        {"Dialog_Pop", "a dialog opening", false, dialog_pop},
        {"Checkpoint", "a checkpoint taken", false, checkpoint},
        {"Death_Fall", "a fall into a death zone", false, death_fall},
        {"Clock_Tick", "one tick of the level clock", false, clock_tick},
        {"Fast_Clock", "fast ticking of the last seconds", true, fast_clock},
        {"Coin_Collect", "a coin picked up", false, coin},
        {"Fruit_Collect", "a matching track fruit", false, fruit},
        {"Ball_Rolling", "the ball rolling", true, rolling},
        {"Playarea_BG", "the background music", true, music},
    };
    return all;
}

const Recipe* find_recipe(const std::string& name) {
    for (const Recipe& r : recipes())
        if (r.name == name) return &r;
    return nullptr;
}

}  // namespace fr::soundgen
