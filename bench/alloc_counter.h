#pragma once
// Counts heap allocations made through operator new in the bench program, so a bench can show
// that a steady-state step allocates nothing. alloc_counter.cpp replaces the global operator
// new/delete for the whole bench binary; no other bench file may define them.

#include <cstdint>

namespace bench {

// Allocations made through any form of operator new since the program started.
std::uint64_t allocationCount();

}  // namespace bench
