#pragma once
// Counts heap allocations in a benchmark program: link fr_bench_alloc and read
// fr::bench::allocations() before and after the code under measurement.
//
// Finding where a count comes from: run the program with FR_ALLOC_TRACE=N in the environment and
// the call stacks of the first N allocations made inside an AllocationTrace scope are written to
// stderr (raw addresses; `addr2line -f -C -e PROGRAM ADDRESS` names them).

#include <cstdint>

namespace fr::bench {
/// Every operator new since the program started.
std::uint64_t allocations();

/// While one is alive, counted allocations are traced when FR_ALLOC_TRACE asks for it.
class AllocationTrace {
  public:
    AllocationTrace();
    ~AllocationTrace();
    AllocationTrace(const AllocationTrace&) = delete;
    AllocationTrace& operator=(const AllocationTrace&) = delete;
};
}  // namespace fr::bench
