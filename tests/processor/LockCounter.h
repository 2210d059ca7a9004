// Counts the locks the calling thread takes or tries (mutexes, read-write locks, condition waits)
// while a ScopedLockCount is alive, so a test can prove that the audio thread never locks. Every
// lock of the framework and the standard library ends in one of these calls.
#pragma once

#include <cstddef>

namespace lock_test
{
class ScopedLockCount
{
public:
    ScopedLockCount();
    ~ScopedLockCount();
    std::size_t count() const;
};
} // namespace lock_test
