// Counts heap allocations made by the calling thread while a ScopedAllocationCount is alive, so a
// test can prove that the audio thread allocates nothing.
#pragma once

#include <cstddef>

namespace alloc_test
{
class ScopedAllocationCount
{
public:
    ScopedAllocationCount();
    ~ScopedAllocationCount();
    std::size_t count() const;
};
} // namespace alloc_test
