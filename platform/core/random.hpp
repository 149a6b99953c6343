#pragma once
// Random numbers: the Generator type. Each run owns one generator that game code draws from
// (RunContext::random(), or random() in a component); code that wants a stream of its own keeps
// its own Generator.
//
// Reproducibility: the bits come from xoshiro256** seeded through splitmix64, and every
// distribution below is written here with integer arithmetic, IEEE division and square roots
// only (no std:: distributions, no trigonometry), so one seed gives the same sequence on every
// standard library and every machine. A headless run seeded with `--seed` is therefore exactly
// reproducible. Before anyone seeds it, a run's generator starts from k_default_seed.
//
// Ranges, as game code in this genre expects them:
//   value()                 a float in [0, 1], both ends included (steps of 1/(2^24 − 1))
//   range(float a, float b) a float between a and b, both included, in either order
//   range(int a, int b)     an int from a (included) towards b (excluded); a when a == b. With
//                           b < a the result lies in (b, a]: a is still the included end.
// Single-threaded, like the rest of the engine.

#include <array>
#include <cstdint>

#include "platform/math/quat.hpp"
#include "platform/math/vec.hpp"

namespace fr::random {

inline constexpr std::uint64_t k_default_seed = 0x46525f5345454431ull;

/// The full state of a generator, to save and restore a stream exactly.
struct State {
    std::array<std::uint64_t, 4> words{};
    bool operator==(const State&) const = default;
};

class Generator {
  public:
    explicit Generator(std::uint64_t seed_value = k_default_seed) { seed(seed_value); }

    /// Restarts the sequence: the same seed always gives the same sequence.
    void seed(std::uint64_t seed_value);

    State state() const { return state_; }
    /// Continues from a state taken with state(); an all-zero state is refused (asserts) and
    /// replaced by the default seed, since xoshiro would only ever return zero from it.
    void set_state(const State& state);

    /// 64 raw bits.
    std::uint64_t next_u64();
    /// Uniform in [0, n); n must be at least 1 (0 asserts and returns 0). Unbiased.
    std::uint64_t below(std::uint64_t n);

    /// A float in [0, 1], both ends included.
    float value();
    /// A float between min and max, both included (either order).
    float range(float min, float max);
    /// An int from min (included) to max (excluded); min when they are equal.
    int range(int min, int max);

    /// A point inside or on the unit sphere, uniform by volume.
    Vec3 inside_unit_sphere();
    /// A point on the unit sphere (length 1), uniform over its surface.
    Vec3 on_unit_sphere();
    /// A point inside or on the unit circle, uniform by area.
    Vec2 inside_unit_circle();
    /// A uniformly distributed unit rotation.
    Quat rotation();

  private:
    State state_;
};

}  // namespace fr::random
