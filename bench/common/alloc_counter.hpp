#pragma once
// Counts heap allocations in a benchmark program: link fr_bench_alloc and read
// fr::bench::allocations() before and after the code under measurement.

#include <cstdint>

namespace fr::bench {
/// Every operator new since the program started.
std::uint64_t allocations();
}  // namespace fr::bench
