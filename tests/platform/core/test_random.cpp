/*
 * Checks the random generator through its draws: the raw bits against a known sequence,
 * repeatability from a seed or a saved state, the bounds of int and float ranges, and the shape of
 * sphere, circle and rotation draws. A draw moves the generator's state, so two sequences can be
 * compared only when both start from the same state. The statistical checks run on fixed seeds, so
 * their outcome repeats and their tolerances do not fail by chance.
 */
#include "platform/core/random.hpp"
#include "platform/core/run_context.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <set>
#include <vector>

namespace fr::random {
namespace {

/// A mixed run of every kind of draw, flattened to floats for comparison.
std::vector<float> draws(Generator& g) {
    std::vector<float> out;
    for (int i = 0; i < 300; ++i) {
        out.push_back(g.value());
        out.push_back(g.range(-3.0f, 8.0f));
        out.push_back(static_cast<float>(g.range(0, 1000)));
        Vec3 p = g.inside_unit_sphere();
        Quat q = g.rotation();
        // Each round adds 3 + 5 = 8 floats, so a run is 2400 long. The kinds are interleaved on
        // one state, so a kind that consumed a different number of bits would also shift the
        // values after it.
        out.insert(out.end(), {p.x, p.y, p.z, q.x, q.w});
    }
    return out;
}

// The bits are the reference xoshiro256** sequence: from the state {1, 2, 3, 4} its first outputs
// are known, so a build on another standard library or compiler draws the same numbers.
TEST(Random, RawBitsFollowTheReferenceGenerator) {
    Generator g;
    g.set_state(State{{1, 2, 3, 4}});
    // By hand: an output is rotl(s1 * 5, 7) * 9, so s1 = 2 gives 10, then 1280, then 11520. The
    // step then xors s1 with s2 ^ s0, which is 2 ^ (3 ^ 1) = 0, hence the second output 0.
    const std::array<std::uint64_t, 4> expected = {11520ull, 0ull, 1509978240ull, 1215971899390074240ull};
    for (auto e : expected) EXPECT_EQ(g.next_u64(), e);
}

TEST(Random, SameSeedGivesTheSameSequence) {
    Generator a(42), b(42), c(43);
    const auto run_a = draws(a);
    EXPECT_EQ(run_a, draws(b));
    EXPECT_NE(run_a, draws(c));

    // Reseeding restarts; a saved state continues exactly.
    a.seed(42);
    EXPECT_EQ(draws(a), run_a);
    a.seed(7);
    // The state has to be taken before the draws, since they move it.
    State saved = a.state();
    const auto from_saved = draws(a);
    a.set_state(saved);
    EXPECT_EQ(draws(a), from_saved);

    // A run's generator behaves the same way, and every run starts from the default seed.
    RunContext run;
    EXPECT_EQ(run.random().state(), Generator().state());
    run.seed(42);
    const float first = run.random().value();
    const int second = run.random().range(0, 1000);
    run.seed(42);
    EXPECT_EQ(run.random().value(), first);
    EXPECT_EQ(run.random().range(0, 1000), second);
    RunContext next;
    EXPECT_EQ(next.random().state(), Generator().state()) << "a new run does not continue the last one";
}

TEST(Random, IntRangesIncludeMinAndExcludeMax) {
    Generator g(1);
    struct Case {
        int min, max;
    };
    const std::vector<Case> cases = {{0, 6},
                                     {-3, 2},
                                     {10, 11},
                                     {5, 2},
                                     {std::numeric_limits<int>::min(), std::numeric_limits<int>::max()},
                                     {std::numeric_limits<int>::max(), std::numeric_limits<int>::min()}};
    for (const auto& c : cases) {
        // For {5, 2} this gives lo = 3 and hi = 5. The + 1 cannot overflow because max < min here;
        // equal bounds would give an empty range and are checked apart below.
        const int lo = c.min < c.max ? c.min : c.max + 1;  // with max < min the range is (max, min]
        const int hi = c.min < c.max ? c.max - 1 : c.min;
        std::set<int> seen;
        for (int i = 0; i < 2000; ++i) {
            const int v = g.range(c.min, c.max);
            ASSERT_GE(v, lo) << c.min << ".." << c.max;
            ASSERT_LE(v, hi) << c.min << ".." << c.max;
            seen.insert(v);
        }
        // The difference is widened first because the full int range would overflow int. Only
        // narrow ranges must show each value: {0, 6} has 6, and 2000 draws are ample to meet them.
        if (static_cast<long long>(hi) - lo < 10) {
            EXPECT_EQ(seen.size(), static_cast<size_t>(hi - lo + 1));
        }
    }
    for (int v : {0, -7, 12345}) EXPECT_EQ(g.range(v, v), v);
}

TEST(Random, IntDrawsAreEvenlySpread) {
    Generator g(2024);
    std::array<int, 6> counts{};
    for (int i = 0; i < 60000; ++i) ++counts[static_cast<size_t>(g.range(0, 6))];
    // The expected count is 60000 / 6 = 10000 with a standard deviation of about 91, so 500 is
    // more than five deviations.
    for (int c : counts) EXPECT_NEAR(c, 10000, 500);
}

TEST(Random, FloatRangesHoldTheirEnds) {
    Generator g(3);
    struct Case {
        float min, max;
    };
    const std::vector<Case> cases = {
        {0.0f, 1.0f}, {0.1f, 0.3f}, {-5.0f, -4.999f}, {8.0f, 2.0f}, {-1e30f, 1e30f}};
    for (const auto& c : cases) {
        const float lo = std::fmin(c.min, c.max), hi = std::fmax(c.min, c.max);
        // Each starts at the opposite end, so the first draw replaces both.
        float seen_lo = hi, seen_hi = lo;
        for (int i = 0; i < 5000; ++i) {
            const float v = g.range(c.min, c.max);
            ASSERT_GE(v, lo);
            ASSERT_LE(v, hi);
            seen_lo = std::fmin(seen_lo, v);
            seen_hi = std::fmax(seen_hi, v);
        }
        // For {8, 2} some draw must fall below 2.06 and some above 7.94.
        EXPECT_LT(seen_lo, lo + (hi - lo) * 0.01f) << "draws cover the range";
        EXPECT_GT(seen_hi, hi - (hi - lo) * 0.01f);
    }
    EXPECT_EQ(g.range(2.5f, 2.5f), 2.5f);
    double sum = 0;
    for (int i = 0; i < 20000; ++i) {
        const float v = g.value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        sum += v;
    }
    // The mean of 20000 even draws deviates by about 0.002, a fifth of the tolerance.
    EXPECT_NEAR(sum / 20000, 0.5, 0.01);
}

TEST(Random, SpherePointsAndRotations) {
    Generator g(9);
    Vec3 mean{};
    for (int i = 0; i < 5000; ++i) {
        EXPECT_LE(g.inside_unit_sphere().sqr_length(), 1.0f);
        EXPECT_LE(g.inside_unit_circle().sqr_length(), 1.0f);
        const Vec3 s = g.on_unit_sphere();
        EXPECT_NEAR(s.length(), 1.0f, 1e-6f);
        mean += s;
        const Quat q = g.rotation();
        EXPECT_NEAR(std::sqrt(dot(q, q)), 1.0f, 1e-6f);
    }
    mean /= 5000.0f;
    // Opposite directions cancel: the mean of 5000 even unit vectors has a length near 1 /
    // sqrt(5000) = 0.014, while a bias to one side would leave a longer one.
    EXPECT_LT(mean.length(), 0.05f) << "directions are spread evenly";
}

}  // namespace
}  // namespace fr::random
