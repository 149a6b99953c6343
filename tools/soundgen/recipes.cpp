#include "tools/soundgen/recipes.hpp"

#include <cmath>

namespace fr::soundgen {
namespace {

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
    b.normalise(0.7f);
    return b;
}

Buffer dialog_pop() {
    // A soft rising bubble: the panel arrives, without competing with the jingles.
    Buffer b(0.16f);
    b.add({0, 0.12f, 320, 880, Wave::sine, 0.8f, pluck(0.1f, 0.03f)});
    b.add({0.02f, 0.08f, 640, 1760, Wave::triangle, 0.15f, pluck(0.06f)});
    b.low_pass(5000);
    b.normalise(0.7f);
    return b;
}

Buffer tap() {
    Buffer b(0.09f);
    b.add({0, 0.08f, 950, 620, Wave::sine, 0.8f, pluck(0.07f)});
    b.add({0, 0.03f, 1900, 1240, Wave::triangle, 0.2f, pluck(0.02f)});
    b.normalise(0.75f);
    return b;
}

Buffer destroy() {
    Buffer b(0.4f);
    b.add({0, 0.35f, 700, 180, Wave::square, 0.35f, pluck(0.3f, 0.05f)});
    b.add({0, 0.25f, 0, 0, Wave::noise, 0.45f, pluck(0.2f, 0.05f)}, 11);
    b.low_pass(3500);
    b.normalise(0.75f);
    return b;
}

Buffer wrong_tap() {
    Buffer b(0.34f);
    b.add({0.0f, 0.14f, 196, 185, Wave::square, 0.4f, held(0.005f, 0.8f, 0.03f)});
    b.add({0.16f, 0.18f, 147, 139, Wave::square, 0.4f, held(0.005f, 0.8f, 0.05f)});
    b.low_pass(1800);
    b.normalise(0.7f);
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
    b.normalise(0.8f);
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
    b.normalise(0.8f);
    return b;
}

void tick_at(Buffer& b, float t, float hz, float volume) {
    b.add({t, 0.03f, hz, hz * 0.8f, Wave::sine, volume, pluck(0.025f, 0.005f)});
    b.add({t, 0.008f, 0, 0, Wave::noise, volume * 0.5f, pluck(0.006f, 0.002f)}, 3);
}

Buffer clock_tick() {
    Buffer b(0.05f);
    tick_at(b, 0, 2100, 0.8f);
    b.normalise(0.7f);
    return b;
}

Buffer fast_clock() {
    // Four ticks a second, tick and tock, over one second: a seamless loop.
    Buffer b(1.0f);
    for (int i = 0; i < 4; ++i) tick_at(b, 0.25f * static_cast<float>(i), i % 2 ? 1700.0f : 2300.0f, 0.8f);
    b.normalise(0.7f);
    return b;
}

Buffer coin() {
    Buffer b(0.45f);
    b.add({0.0f, 0.08f, note_hz("B5"), 0, Wave::square, 0.3f, held(0.002f, 0.8f, 0.01f)});
    b.add({0.07f, 0.36f, note_hz("E6"), 0, Wave::square, 0.3f, {0.002f, 0.05f, 0.6f, 0.3f}});
    b.low_pass(7000);
    b.normalise(0.7f);
    return b;
}

Buffer fruit() {
    Buffer b(0.32f);
    b.add({0.0f, 0.3f, 420, 1250, Wave::sine, 0.6f, {0.005f, 0.1f, 0.6f, 0.12f}, 28, 0.03f});
    b.add({0.05f, 0.25f, 840, 2500, Wave::sine, 0.15f, {0.005f, 0.1f, 0.5f, 0.1f}});
    b.normalise(0.75f);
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

Buffer music() {
    // 16 beats at 120 per minute (8 s), one chord per bar: C, A minor, F, G. Bass on the beat,
    // an arpeggio in eighths, every note over before the loop ends.
    const float beat = 0.5f;
    Buffer b(16 * beat);
    const std::vector<std::vector<const char*>> chords = {{"C3", "C4", "E4", "G4"},
                                                          {"A2", "A3", "C4", "E4"},
                                                          {"F2", "F3", "A3", "C4"},
                                                          {"G2", "G3", "B3", "D4"}};
    for (std::size_t bar = 0; bar < chords.size(); ++bar) {
        const float bar_start = 4.0f * beat * static_cast<float>(bar);
        const auto& ch = chords[bar];
        for (int q = 0; q < 4; ++q)
            b.add({bar_start + beat * static_cast<float>(q),
                   beat * 0.9f,
                   note_hz(ch[0]),
                   0,
                   Wave::triangle,
                   0.35f,
                   {0.005f, 0.2f, 0.5f, 0.1f}});
        for (int e = 0; e < 8; ++e) {
            const char* n = ch[1 + static_cast<std::size_t>(e % 3)];
            b.add({bar_start + beat * 0.5f * static_cast<float>(e), beat * 0.45f, note_hz(n) * 2.0f, 0,
                   Wave::square, 0.08f, pluck(0.2f, 0.05f)});
        }
        b.add({bar_start, 4.0f * beat * 0.98f, note_hz(ch[2]), 0, Wave::sine, 0.12f, held(0.3f, 0.8f, 0.5f)});
    }
    b.low_pass(4500, true);
    b.normalise(0.6f);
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
