// Counts the locks the calling thread takes or tries (mutexes, read-write locks, condition waits)
// while a ScopedLockCount is alive, so a test can prove that the audio thread never locks. Every
// lock of the framework and the standard library ends in one of these calls.
#pragma once

#include <cstddef>

namespace lock_test
{
// The sanitizers put their own wrappers around the C library's locks, so a sanitizer build counts
// nothing; the optimised build, which CI runs too, does.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kCounting = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kCounting = false;
#else
constexpr bool kCounting = true;
#endif
#else
constexpr bool kCounting = true;
#endif

class ScopedLockCount
{
public:
    ScopedLockCount();
    ~ScopedLockCount();
    std::size_t count() const;
};
} // namespace lock_test
