#include "platform/core/random.hpp"

#include <cassert>
#include <cmath>

namespace fr::random {
namespace {

constexpr std::uint64_t rotl(std::uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}

std::uint64_t splitmix64(std::uint64_t& s) {
    std::uint64_t z = (s += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

// Rejection sampling keeps the rare near-zero points out of normalisation, where rounding would
// make the direction lopsided.
constexpr float k_min_sqr_length = 1e-4f;

}  // namespace

void Generator::seed(std::uint64_t seed_value) {
    // splitmix64 is a bijection of its counter, so the four words are never all zero.
    std::uint64_t s = seed_value;
    for (auto& w : state_.words) w = splitmix64(s);
}

void Generator::set_state(const State& state) {
    const bool all_zero = state.words == std::array<std::uint64_t, 4>{};
    assert(!all_zero && "random::set_state: an all-zero state only ever yields zero");
    if (all_zero) {
        seed(k_default_seed);
        return;
    }
    state_ = state;
}

std::uint64_t Generator::next_u64() {
    auto& s = state_.words;
    const std::uint64_t result = rotl(s[1] * 5, 7) * 9;
    const std::uint64_t t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = rotl(s[3], 45);
    return result;
}

std::uint64_t Generator::below(std::uint64_t n) {
    assert(n > 0 && "random::below: the range is empty");
    if (n == 0) return 0;
    // Draws under 2^64 mod n would make the low residues likelier; redraw them.
    const std::uint64_t threshold = (0 - n) % n;
    std::uint64_t r = next_u64();
    while (r < threshold) r = next_u64();
    return r % n;
}

float Generator::value() {
    // 24 bits fill a float's significand; dividing by 2^24 − 1 (not 2^24) lets 1 come out too.
    // Both operands are exact in float and IEEE division is correctly rounded, so this is the
    // same on every machine.
    const auto bits = static_cast<std::uint32_t>(next_u64() >> 40);
    return static_cast<float>(bits) / 16777215.0f;
}

float Generator::range(float min, float max) {
    const float t = value();
    const float v = min + (max - min) * t;
    // Rounding in the product can step one ulp past an end; the ends are promised included.
    const float lo = min < max ? min : max;
    const float hi = min < max ? max : min;
    return v < lo ? lo : (v > hi ? hi : v);
}

int Generator::range(int min, int max) {
    if (min == max) return min;
    const std::int64_t span = static_cast<std::int64_t>(max) - static_cast<std::int64_t>(min);
    if (span > 0)
        return static_cast<int>(min + static_cast<std::int64_t>(below(static_cast<std::uint64_t>(span))));
    return static_cast<int>(min - static_cast<std::int64_t>(below(static_cast<std::uint64_t>(-span))));
}

Vec3 Generator::inside_unit_sphere() {
    for (;;) {
        Vec3 p{2.0f * value() - 1.0f, 2.0f * value() - 1.0f, 2.0f * value() - 1.0f};
        if (p.sqr_length() <= 1.0f) return p;
    }
}

Vec3 Generator::on_unit_sphere() {
    for (;;) {
        Vec3 p{2.0f * value() - 1.0f, 2.0f * value() - 1.0f, 2.0f * value() - 1.0f};
        const float sq = p.sqr_length();
        if (sq > k_min_sqr_length && sq <= 1.0f) return p / std::sqrt(sq);
    }
}

Vec2 Generator::inside_unit_circle() {
    for (;;) {
        Vec2 p{2.0f * value() - 1.0f, 2.0f * value() - 1.0f};
        if (p.sqr_length() <= 1.0f) return p;
    }
}

Quat Generator::rotation() {
    // A uniform point of the 4-ball, projected onto its surface, is a uniform unit quaternion.
    for (;;) {
        Quat q{2.0f * value() - 1.0f, 2.0f * value() - 1.0f, 2.0f * value() - 1.0f, 2.0f * value() - 1.0f};
        const float sq = dot(q, q);
        if (sq > k_min_sqr_length && sq <= 1.0f) {
            const float inv = 1.0f / std::sqrt(sq);
            return {q.x * inv, q.y * inv, q.z * inv, q.w * inv};
        }
    }
}

}  // namespace fr::random
