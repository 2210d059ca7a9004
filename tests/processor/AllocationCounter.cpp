/*
 * Replaces the global operator new and delete, so allocations made through them in the test
 * program pass through allocate(). That function adds to a per-thread counter while counting is
 * switched on. ScopedAllocationCount zeroes the counter and switches counting on, then off when it
 * is destroyed. Direct calls to malloc are not seen.
 */
#include "AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace
{
// Thread-local, so other threads' allocations neither enter the count nor race with it.
thread_local bool counting = false;
thread_local std::size_t allocations = 0;

void* allocate(std::size_t size, std::size_t alignment)
{
    if (counting)
        ++allocations;
    // malloc(0) may return null, which operator new would report as a failure by throwing.
    if (size == 0)
        size = 1;
    void* p = nullptr;
    // The plain forms pass 0 and use malloc; an alignment of 64 takes this branch. Memory from
    // either can be released with free().
    if (alignment > alignof(std::max_align_t))
    {
        if (posix_memalign(&p, alignment, size) != 0)
            p = nullptr;
    }
    else
        p = std::malloc(size);
    return p;
}
} // namespace

namespace alloc_test
{
ScopedAllocationCount::ScopedAllocationCount()
{
    allocations = 0;
    counting = true;
}
ScopedAllocationCount::~ScopedAllocationCount() { counting = false; }
std::size_t ScopedAllocationCount::count() const { return allocations; }
} // namespace alloc_test

void* operator new(std::size_t n)
{
    if (void* p = allocate(n, 0))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return allocate(n, 0); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return allocate(n, 0); }
void* operator new(std::size_t n, std::align_val_t a)
{
    if (void* p = allocate(n, static_cast<std::size_t>(a)))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n, std::align_val_t a) { return operator new(n, a); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
